#include "imaging/Reduction.h"

#include "imaging/ReductionKernels.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesserin {

namespace {

// How many rows go between two progress reports.
constexpr int kProgressRows = 64;

void reportRow(const Progress &progress, int y, int height)
{
    if ((y + 1) % kProgressRows == 0 || y + 1 == height)
        report(progress, y + 1, height);
}

void simpleBlackWhite(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        uchar *const end = p + 3 * w;
        for (; p != end; p += 3) {
            const uchar v = (p[0] + p[1] + p[2] > 381) ? 255 : 0;
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
        reportRow(progress, y, h);
    }
}

// Every channel simply becomes 255 when it is 128 or more and 0 otherwise,
// unless a channel is exactly 128, where the order of the tests decides.
// Pixels holding a 128 are settled first by the full test sequence; their
// results (0 or 255) are left unchanged by the plain threshold that follows,
// which then runs over the whole row as one vectorisable byte loop.
void simpleEight(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        uchar *const row = picture.row(y);
        uchar *p = row;
        std::size_t left = rowBytes;
        while (left > 0) {
            auto *hit = static_cast<uchar *>(std::memchr(p, 128, left));
            if (!hit)
                break;
            const std::size_t pixel = static_cast<std::size_t>(hit - row) / 3;
            uchar *px = row + 3 * pixel;
            const Rgb c = eightColorTestRule(px[0], px[1], px[2]);
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            p = px + 3;
            left = rowBytes - 3 * (pixel + 1);
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = row[i] >= 128 ? 255 : 0;
        reportRow(progress, y, h);
    }
}

// Error diffusion. Applying the shares in the order each pixel receives them
// gives the same result as visiting the pixels one by one and pushing every
// share at once: a pixel gets its three shares from the row above (all pushed
// once the pixel above right has been visited) before the share from its left
// neighbour, and nothing reads it in between. So along a row only the right
// share chains one pixel to the next; the shares into the row below are
// pushed in vector passes as soon as the pixels above them are settled.
//
// The chain along a row is latency bound, so a band of rows is walked at
// once: each row trails the one above it by a chunk of pixels and every step
// advances all rows of the band by one pixel, giving the processor
// independent chains to overlap.

// One row being walked: its pixels, the errors it leaves for the row below
// (one zero pixel of padding at both ends, see kernels::PushBelow) and the
// error of the last pixel visited.
struct RowWalk {
    uchar *row = nullptr;
    std::int16_t *err = nullptr; // padding pixel; pixel x at err[3 * x + 3]
    int x = 0;                   // next pixel to visit
    int ready = 0;               // pixels that have all their shares from above
#if defined(__SSE2__)
    // The three channels side by side in 16-bit lanes 0..2; lane 3 stays 0.
    __m128i e = _mm_setzero_si128();

    // One pixel. Four bytes are read at once (the fourth, the next pixel's
    // red, is ignored) except at the last pixel of a row (Last), where
    // nothing may follow in memory. Exactly three are written: a store
    // reaching into the next pixel would hold up its read until the store
    // has left the processor, and that wait would sit in the chain.
    template <bool BlackWhite, bool Last = false>
    inline void step()
    {
        uchar *p = row + 3 * x;
        std::uint32_t in;
        if constexpr (Last)
            in = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        else
            std::memcpy(&in, p, 4);
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(in));
        const __m128i v = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        // applyShare(v, e, 7) on every lane; 16v - 7e stays within 16 bits.
        const __m128i t = _mm_sub_epi16(_mm_slli_epi16(v, 4), _mm_sub_epi16(_mm_slli_epi16(e, 3), e));
        const __m128i odd = _mm_and_si128(_mm_srai_epi16(t, 4), _mm_set1_epi16(1));
        __m128i c = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(7)), odd), 4);
        c = _mm_min_epi16(_mm_max_epi16(c, _mm_setzero_si128()), _mm_set1_epi16(255));
        __m128i high; // all ones in the lanes that become 255
        if constexpr (BlackWhite) {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(c, _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 2, 1))),
                                              _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 1, 0, 2)));
            high = _mm_cmpgt_epi16(sum, _mm_set1_epi16(381));
        } else {
            high = _mm_cmpgt_epi16(c, _mm_set1_epi16(127));
        }
        const __m128i rgb = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
        const __m128i q = _mm_and_si128(_mm_srli_epi16(high, 8), rgb);
        e = _mm_and_si128(_mm_sub_epi16(q, c), rgb);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(err + 3 * x + 3), e);
        const auto o = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
        const auto rg = static_cast<std::uint16_t>(o);
        std::memcpy(p, &rg, 2);
        p[2] = static_cast<uchar>(o >> 16);
        ++x;
    }
#else
    // The same pixel step one channel at a time; every read and write is
    // exact, so the last pixel needs no path of its own.
    int eR = 0, eG = 0, eB = 0;

    template <bool BlackWhite, bool Last = false>
    inline void step()
    {
        uchar *p = row + 3 * x;
        const int r = applyShare(p[0], eR, 7);
        const int g = applyShare(p[1], eG, 7);
        const int b = applyShare(p[2], eB, 7);
        int qr, qg, qb;
        if constexpr (BlackWhite) {
            qr = qg = qb = (r + g + b > 381) ? 255 : 0;
        } else {
            qr = r > 127 ? 255 : 0;
            qg = g > 127 ? 255 : 0;
            qb = b > 127 ? 255 : 0;
        }
        eR = qr - r;
        eG = qg - g;
        eB = qb - b;
        p[0] = static_cast<uchar>(qr);
        p[1] = static_cast<uchar>(qg);
        p[2] = static_cast<uchar>(qb);
        std::int16_t *e = err + 3 * x + 3;
        e[0] = static_cast<std::int16_t>(eR);
        e[1] = static_cast<std::int16_t>(eG);
        e[2] = static_cast<std::int16_t>(eB);
        ++x;
    }
#endif
};

// Pixels a band row advances per round; the row below trails by about this.
constexpr int kChunk = 64;

// Rows walked at once.
constexpr int kBand = 4;

// The walks are copied into locals for the loop so that their errors stay in
// registers rather than going through memory on every step.
template <bool BlackWhite, std::size_t... I>
inline void stepAll(RowWalk *rows, int steps, std::index_sequence<I...>)
{
    RowWalk local[] = {rows[I]...};
    for (int i = 0; i < steps; ++i)
        (local[I].template step<BlackWhite>(), ...);
    ((rows[I] = local[I]), ...);
}

// Walks the rows y .. y + Rows - 1; the first has had all its shares from
// above already. errs holds Rows padded error rows.
template <bool BlackWhite, int Rows>
void walkBand(Picture &picture, int y, std::int16_t *errs, std::size_t errStride, kernels::PushBelow pushBelow)
{
    const int w = picture.width();
    RowWalk rows[Rows];
    for (int j = 0; j < Rows; ++j) {
        rows[j].row = picture.row(y + j);
        rows[j].err = errs + static_cast<std::size_t>(j) * errStride;
    }
    rows[0].ready = w;
    while (rows[Rows - 1].x < w) {
        // All rows step together as far as each may go, short of the last
        // pixel of a row; then each finishes its own part of the round.
        int limit[Rows];
        int together = w;
        for (int j = 0; j < Rows; ++j) {
            limit[j] = j == 0 ? std::min(rows[0].x + kChunk, w) : rows[j].ready;
            together = std::min(together, std::min(limit[j], w - 1) - rows[j].x);
        }
        if (together > 0)
            stepAll<BlackWhite>(rows, together, std::make_index_sequence<Rows>{});
        for (int j = 0; j < Rows; ++j) {
            while (rows[j].x < std::min(limit[j], w - 1))
                rows[j].template step<BlackWhite>();
            if (rows[j].x == w - 1 && limit[j] == w)
                rows[j].template step<BlackWhite, true>();
        }
        // A pixel below is settled from above once the pixel above right of
        // it has been visited (or lies outside the picture).
        for (int j = 0; j + 1 < Rows; ++j) {
            const int settled = rows[j].x == w ? w : std::max(rows[j].x - 1, 0);
            RowWalk &below = rows[j + 1];
            if (settled > below.ready) {
                const std::size_t from = 3 * static_cast<std::size_t>(below.ready);
                pushBelow(below.row + from, rows[j].err + from, 3 * static_cast<std::size_t>(settled - below.ready));
                below.ready = settled;
            }
        }
    }
}

template <bool BlackWhite, int Rows = kBand>
void walkAnyBand(int rows, Picture &picture, int y, std::int16_t *errs, std::size_t errStride,
                 kernels::PushBelow pushBelow)
{
    if constexpr (Rows > 1) {
        if (rows < Rows)
            return walkAnyBand<BlackWhite, Rows - 1>(rows, picture, y, errs, errStride, pushBelow);
    }
    walkBand<BlackWhite, Rows>(picture, y, errs, errStride, pushBelow);
}

template <bool BlackWhite>
void diffuse(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    const std::size_t errStride = rowBytes + 6;
    std::vector<std::int16_t> errs(errStride * kBand, 0);
    const kernels::PushBelow pushBelow = kernels::bestPushBelow();
    for (int y = 0; y < h;) {
        const int rows = std::min(kBand, h - y);
        walkAnyBand<BlackWhite>(rows, picture, y, errs.data(), errStride, pushBelow);
        const int last = y + rows - 1;
        if (last + 1 < h)
            pushBelow(picture.row(last + 1), errs.data() + static_cast<std::size_t>(rows - 1) * errStride, rowBytes);
        for (; y <= last; ++y)
            reportRow(progress, y, h);
    }
}

} // namespace

void reduceColors(Picture &picture, ReductionMethod method, ReductionColors colors, const Progress &progress)
{
    if (picture.isEmpty())
        return;
    if (method == ReductionMethod::Simple) {
        if (colors == ReductionColors::BlackWhite)
            simpleBlackWhite(picture, progress);
        else
            simpleEight(picture, progress);
    } else {
        if (colors == ReductionColors::BlackWhite)
            diffuse<true>(picture, progress);
        else
            diffuse<false>(picture, progress);
    }
}

} // namespace tesserin
