#pragma once

// The walk of every error diffusion kernel at any strength, with or without
// serpentine rows. A template over the quantizer, which turns a color key
// (r | g << 8 | b << 16) into the index of the chosen color.
//
// Each share is applied to its neighbour when the pixel is chosen:
//   v' = clamp(round-half-even(v - e * weight * strength / (divisor * 100))).
// As in the Floyd-Steinberg walk, applying the shares in the order a pixel
// receives them gives the same result as pushing them at once: a pixel gets
// every share from two rows up, then every share from the row above, then
// those from its own row, and nothing reads it in between. So the shares of
// a finished row go to the rows below in vector passes, and only the shares
// along a row chain one pixel to the next.
//
// The arithmetic runs in single-precision floats, exactly, and without a
// division. The share is v - e a / b, v and e integers with |v| <= 255 and
// |e| <= 255, rounded half to even. a / b is kept as hi + lo (ShareRatio):
// hi has 16 significant bits, so e hi (at most 8 + 16 bits) is exact, and
// lo is the rest, rounded, which leaves hi + lo within 2^-39 of a / b
// relative to it. So e hi + (e lo rounded) lies within |x| 2^-38 of
// x = e a / b before its one rounding:
// - where x is a whole number or a half, x is a float whose half unit in
//   the last place is at least |x| 2^-24, so the sum rounds to x itself,
//   and v - x (a half or whole number below 512) is exact too: rounding
//   half to even then decides exactly as the rule does;
// - elsewhere x lies at least 1 / (2b) >= 1 / 9600 from any half, and the
//   two roundings (of the sum, at most 255 2^-24, and of v minus it, at
//   most 2^-15) stay below 5e-5: rounding to nearest gives the rule's
//   result.
// e hi being exact, e hi + (e lo) rounds the same whether an FMA adds them
// or an addition after a multiplication: every path gives the same bits.
// Along the row the walk takes e = W - c (W the chosen color, c the value
// it was chosen for) as (W hi - c hi) + (W lo - c lo), each product
// rounded: W hi and c hi are exact (8 + 16 bits) and so is their
// difference, e hi. |lo| < 2^-15 a / b, so W lo and c lo, below
// 2^-7 a / b, are each rounded by less than 2^-31 a / b, and their
// difference by as much again: the sum lies within 2^-29 a / b <= 2^-29 |x|
// of e hi + e lo when e is not 0 (and is 0 when it is), and both cases
// above hold as they are (a half unit in the last place of x is at least
// 2^-25 |x|; 2^-29 255 is far below 1 / 9600).

#include "base/Progress.h"
#include "imaging/DiffusionWalk.h"
#include "imaging/DitherKernel.h"
#include "imaging/DitherSettings.h"
#include "picture/Picture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tesserin::dither {

// a / b as hi + lo, see above.
struct ShareRatio {
    float hi = 0.0f;
    float lo = 0.0f;
};
ShareRatio shareRatio(int a, int b);

// One share as the passes over the rows below apply it.
struct PushRule {
    int dx = 0;
    int a = 0;
    int b = 1;
    ShareRatio ratio;
};

// The shares of a kernel at a strength, as the walk applies them.
struct Plan {
    explicit Plan(const DitherSettings &settings)
        : serpentine(settings.serpentine)
    {
        for (const ShareRule &r : shareRules(settings.kernel, settings.strength)) {
            if (r.dy == 0)
                along.push_back(r);
            else {
                below[r.dy - 1].push_back({r.dx, r.a, r.b, shareRatio(r.a, r.b)});
                rowsBelow = std::max(rowsBelow, r.dy);
            }
        }
    }
    std::vector<ShareRule> along;   // dy 0, dx 2 before dx 1
    std::vector<PushRule> below[2]; // dy 1 and dy 2, larger dx first
    int rowsBelow = 0;
    bool serpentine = false;

    int direction(int y) const { return serpentine && (y & 1) ? -1 : 1; }
};

// The largest dx of any kernel: error rows carry this many zero pixels of
// padding at both ends, so a share from outside the picture is a zero share
// and changes nothing.
constexpr int kReach = 2;

// The most shares a kernel sends to one row below.
constexpr int kMaxPushRules = 5;

// One share on a whole row below, pixels from .. to - 1: target byte i takes
// the error at byte i - 3 dx dir of the row above. err points at pixel 0.
void pushShares(uchar *below, const float *err, int from, int to, const PushRule *rules, int n, int dir);

// The shares along a row, from the pixel two back (none when the kernel
// has none) and the one just before.
struct AlongShares {
    explicit AlongShares(const std::vector<ShareRule> &along)
    {
        for (const ShareRule &r : along) {
            (r.dx == 2 ? a2 : a1) = r.a;
            (r.dx == 2 ? b2 : b1) = r.b;
        }
    }
    int a1 = 0, b1 = 1, a2 = 0, b2 = 1;

    // Whether both shares are a / 2^s with 1 <= s <= kMaxShift (or none):
    // the walk then rounds them in 16-bit integers (see RowWalker).
    bool shifts() const { return shiftOf(a1, b1) >= 0 && shiftOf(a2, b2) >= 0; }
    // s for a / b = a / 2^s, 1 when a is 0, -1 when neither.
    static int shiftOf(int a, int b)
    {
        if (a == 0)
            return 1;
        for (int s = 1; s <= kMaxShift; ++s)
            if (b == 1 << s)
                return s;
        return -1;
    }
    // 2^s 255 + 2^s 255 + 2^(s - 1) stays below 2^15.
    static constexpr int kMaxShift = 6;
};

// What the steps read for a chosen entry: its color as floats (R, G, B, 0,
// 16 bytes an entry) and as 16-bit lanes in a word; in the shift form, the
// word times a1 (see RowWalker::stepShift); in the float form, the color
// times hi1 and times lo1 of the share from the pixel before, as floats, 8
// an entry (see RowWalker::step).
struct EntryTables {
    const float *colorLanes = nullptr;
    const std::uint64_t *colorWords = nullptr;
    const std::uint64_t *shareWords = nullptr;
    const float *shareLanes = nullptr;
};

// One row being walked. The errors of the two pixels just visited stay in
// registers for the shares along the row; each pixel's error also goes to
// err for the rows below, and the entry chosen for it to picked. The colors
// go into the row afterwards (writeChosen): a byte store may write any
// object, so the compiler would read every constant of the step afresh
// after each one.
struct RowWalker {
    uchar *row = nullptr;
    float *err = nullptr;         // pixel 0; padded
    std::int32_t *picked = nullptr; // pixel 0
    int x = 0;            // next pixel
    int dir = 1;
#if defined(__SSE2__)
    // The errors of the last two pixels: floats, or in the shift form 16-bit
    // integers (lanes 0..2, the rest 0) kept in the same registers; in the
    // shift form also a1 e1 (see stepShift), in the float form e1 hi1 +
    // e1 lo1 (see step).
    __m128 e1 = _mm_setzero_ps(), e2 = _mm_setzero_ps(), m1 = _mm_setzero_ps();

    struct Lanes {
        explicit Lanes(const AlongShares &s)
        {
            const ShareRatio r1 = shareRatio(s.a1, s.b1), r2 = shareRatio(s.a2, s.b2);
            hi1 = _mm_set1_ps(r1.hi);
            lo1 = _mm_set1_ps(r1.lo);
            hi2 = _mm_set1_ps(r2.hi);
            lo2 = _mm_set1_ps(r2.lo);
            two = s.a2 != 0;
            if (s.shifts()) {
                const int s1 = AlongShares::shiftOf(s.a1, s.b1), s2 = AlongShares::shiftOf(s.a2, s.b2);
                a1 = _mm_set1_epi16(static_cast<short>(s.a1));
                a2 = _mm_set1_epi16(static_cast<short>(s.a2));
                shift1 = _mm_cvtsi32_si128(s1);
                shift2 = _mm_cvtsi32_si128(s2);
                // Lanes 3..7 stay 0 through a share: (0 + 2^(s - 1) - 1) >> s.
                bias1 = _mm_set1_epi16(static_cast<short>((1 << (s1 - 1)) - 1));
                bias2 = _mm_set1_epi16(static_cast<short>((1 << (s2 - 1)) - 1));
            }
        }
        __m128 hi1, lo1, hi2, lo2;
        __m128i a1 = _mm_setzero_si128(), a2 = _mm_setzero_si128();
        __m128i shift1 = _mm_setzero_si128(), shift2 = _mm_setzero_si128();
        __m128i bias1 = _mm_setzero_si128(), bias2 = _mm_setzero_si128();
        bool two;
    };

    // clamp(round-half-even((2^s v - a e) / 2^s)) in 16-bit lanes, exact:
    // t = 2^s v - a e fits (AlongShares::kMaxShift); with t = 2^s q + r,
    // adding 2^(s - 1) - 1 and the lowest bit of q carries into q exactly
    // when r is above the half, or is the half and q is odd. The clamp is
    // left to the caller.
    [[gnu::always_inline]] static inline __m128i shiftShare(__m128i v, __m128i e, __m128i a, __m128i shift,
                                                            __m128i bias)
    {
        return roundShift(_mm_sub_epi16(_mm_sll_epi16(v, shift), _mm_mullo_epi16(e, a)), shift, bias);
    }
    // round-half-even(t / 2^s), as above.
    [[gnu::always_inline]] static inline __m128i roundShift(__m128i t, __m128i shift, __m128i bias)
    {
        const __m128i odd = _mm_and_si128(_mm_sra_epi16(t, shift), _mm_set1_epi16(1));
        return _mm_sra_epi16(_mm_add_epi16(_mm_add_epi16(t, bias), odd), shift);
    }

    // The pixel's bytes as r | g << 8 | b << 16: red and green in one read.
    [[gnu::always_inline]] static inline std::uint32_t pixelKey(const uchar *p)
    {
        std::uint16_t rg;
        std::memcpy(&rg, p, sizeof rg);
        return rg | (static_cast<std::uint32_t>(p[2]) << 16);
    }

    // v - e a / b before rounding; exact where it matters, see above.
    [[gnu::always_inline]] static inline __m128 share(__m128 v, __m128 e, __m128 hi, __m128 lo)
    {
        return _mm_sub_ps(v, _mm_add_ps(_mm_mul_ps(e, hi), _mm_mul_ps(e, lo)));
    }

    // Always inlined: the rows of a band interleave only when their steps
    // sit in one loop body.
    template <bool Shift, typename Quantizer>
    [[gnu::always_inline]] inline void step(const Lanes &s, const Quantizer &quantize, const EntryTables &tables)
    {
        if constexpr (Shift)
            return stepShift(s, quantize, tables.colorWords, tables.shareWords);
        const std::uint32_t in = pixelKey(row + 3 * x);
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(in));
        const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
        if (s.two) {
            // Rounded half to even (the processor's rounding) and clamped.
            const __m128 q = _mm_cvtepi32_ps(_mm_cvtps_epi32(share(v, e2, s.hi2, s.lo2)));
            v = _mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        }
        // The last share is on the chain from one pixel to the next: its
        // result is rounded to integers and clamped by the saturating packs
        // that make the key, and only then turned back to floats for the
        // error, beside the table read. e1 hi + e1 lo comes carried in m1,
        // made as the entry is read (below).
        const __m128 t = _mm_sub_ps(v, m1);
        const __m128i c16 = _mm_packs_epi32(_mm_cvtps_epi32(t), _mm_setzero_si128());
        const __m128i c8 = _mm_packus_epi16(c16, c16);
        const auto key = static_cast<std::uint32_t>(_mm_cvtsi128_si32(c8)) & 0xFFFFFFu;
        const __m128 chosenFrom = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(c8, _mm_setzero_si128()),
                                                                     _mm_setzero_si128()));
        // e1 = W - c for the chosen color W and the value c it was chosen
        // for, and e1 hi + e1 lo = (W hi - c hi) + (W lo - c lo): W hi and
        // W lo come from a table, and c hi and c lo are multiplied during the
        // lookup, so that no multiplication stands between the table read
        // and the next pixel (exact where it matters: see the top).
        const __m128 ch = _mm_mul_ps(chosenFrom, s.hi1), cl = _mm_mul_ps(chosenFrom, s.lo1);
        const auto chosen = static_cast<std::uint32_t>(quantize(key));
        const float *const products = tables.shareLanes + 8 * chosen;
        m1 = _mm_add_ps(_mm_sub_ps(_mm_load_ps(products), ch), _mm_sub_ps(_mm_load_ps(products + 4), cl));
        e2 = e1;
        e1 = _mm_sub_ps(_mm_load_ps(tables.colorLanes + 4 * chosen), chosenFrom);
        float *e = err + 3 * x;
        _mm_storel_pi(reinterpret_cast<__m64 *>(e), e1);
        _mm_store_ss(e + 2, _mm_shuffle_ps(e1, e1, _MM_SHUFFLE(2, 2, 2, 2)));
        picked[x] = static_cast<std::int32_t>(chosen);
        x += dir;
    }

    // The step when both shares along the row are shifts: the chain from one
    // pixel to the next is then a few integer operations, and the key comes
    // out of the saturating pack, which is the clamp. a1 e1 is carried as
    // a1 W - a1 c, W the chosen color and c the value it was chosen for: a1 W
    // is read from a table beside W (shareWords), and a1 c is multiplied
    // while the color is looked up, so that only two subtractions stand
    // between the table read and the next pixel's rounding.
    template <typename Quantizer>
    [[gnu::always_inline]] inline void stepShift(const Lanes &s, const Quantizer &quantize,
                                                 const std::uint64_t *colorWords, const std::uint64_t *shareWords)
    {
        const std::uint32_t in = pixelKey(row + 3 * x);
        __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(in)), _mm_setzero_si128());
        if (s.two) {
            v = shiftShare(v, _mm_castps_si128(e2), s.a2, s.shift2, s.bias2);
            v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
        }
        const __m128i t = _mm_sub_epi16(_mm_sll_epi16(v, s.shift1), _mm_castps_si128(m1));
        const __m128i c8 = _mm_packus_epi16(roundShift(t, s.shift1, s.bias1), _mm_setzero_si128());
        const auto key = static_cast<std::uint32_t>(_mm_cvtsi128_si32(c8));
        const __m128i c = _mm_unpacklo_epi8(c8, _mm_setzero_si128());
        const __m128i ac = _mm_mullo_epi16(c, s.a1);
        const auto chosen = static_cast<std::uint32_t>(quantize(key));
        const __m128i d = _mm_sub_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(colorWords + chosen)), c);
        m1 = _mm_castsi128_ps(
            _mm_sub_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(shareWords + chosen)), ac));
        e2 = e1;
        e1 = _mm_castsi128_ps(d);
        // The rows below take the error as floats, sign-extended from 16 bits.
        const __m128 f = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(d, d), 16));
        float *e = err + 3 * x;
        _mm_storel_pi(reinterpret_cast<__m64 *>(e), f);
        _mm_store_ss(e + 2, _mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 2, 2, 2)));
        picked[x] = static_cast<std::int32_t>(chosen);
        x += dir;
    }
#else
    int e1[3] = {0, 0, 0}, e2[3] = {0, 0, 0};

    struct Lanes {
        explicit Lanes(const AlongShares &s) : shares(s) {}
        AlongShares shares;
    };

    template <bool Shift, typename Quantizer>
    inline void step(const Lanes &s, const Quantizer &quantize, const EntryTables &tables)
    {
        const uchar *p = row + 3 * x;
        int v[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = applyRationalShare(p[c], e2[c], s.shares.a2, s.shares.b2);
            v[c] = applyRationalShare(v[c], e1[c], s.shares.a1, s.shares.b1);
        }
        const int chosen = quantize(static_cast<std::uint32_t>(v[0] | (v[1] << 8) | (v[2] << 16)));
        for (int c = 0; c < 3; ++c) {
            e2[c] = e1[c];
            e1[c] = static_cast<int>(tables.colorLanes[4 * chosen + c]) - v[c];
            err[3 * x + c] = static_cast<float>(e1[c]);
        }
        picked[x] = chosen;
        x += dir;
    }
#endif
};

// The errors of one row being walked, padded with zeros at both ends. A
// row's shares are all sent down before its walker takes another row.
struct ErrorRow {
    explicit ErrorRow(int width)
        : data(3 * static_cast<std::size_t>(width + 2 * kReach), 0.0f), picked(static_cast<std::size_t>(width), 0)
    {
    }
    float *pixels() { return data.data() + 3 * kReach; }
    std::vector<float> data;
    std::vector<std::int32_t> picked;
};

// The chosen colors of the pixels from .. to - 1 into their row.
inline void writeChosen(uchar *row, const std::int32_t *picked, const Rgb *colors, int from, int to)
{
    for (int x = from; x < to; ++x) {
        const Rgb c = colors[picked[x]];
        uchar *p = row + 3 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
}

// What every walker of one picture shares.
template <typename Quantizer, bool Shift>
struct WalkContext {
    const Plan &plan;
    const Quantizer &quantize;
    EntryTables tables;
    const Rgb *colors;
    RowWalker::Lanes lanes;
};

// Walks rows one after the other on the calling thread; serpentine rows
// start where the row above ends, so they cannot overlap.
template <typename Quantizer, bool Shift>
void diffuseRows(Picture &picture, const WalkContext<Quantizer, Shift> &walk, const Progress &progress)
{
    const int w = picture.width(), h = picture.height();
    ErrorRow errs(w);
    for (int y = 0; y < h; ++y) {
        const int dir = walk.plan.direction(y);
        RowWalker row;
        row.row = picture.row(y);
        row.err = errs.pixels();
        row.picked = errs.picked.data();
        row.dir = dir;
        row.x = dir > 0 ? 0 : w - 1;
        for (int i = 0; i < w; ++i)
            row.step<Shift>(walk.lanes, walk.quantize, walk.tables);
        writeChosen(row.row, row.picked, walk.colors, 0, w);
        for (int dy = 1; dy <= walk.plan.rowsBelow && y + dy < h; ++dy) {
            const auto &rules = walk.plan.below[dy - 1];
            pushShares(picture.row(y + dy), row.err, 0, w, rules.data(), static_cast<int>(rules.size()), dir);
        }
        walk::reportRow(progress, y, h);
    }
}

// How far the pixels of one row have their shares from above: from two rows
// up (twoUp) and from both (ready). One cache line each, so that the rows
// of the two threads do not disturb each other.
struct alignas(64) RowHandoff {
    std::atomic<int> twoUp{0};
    std::atomic<int> ready{0};
};

template <typename Quantizer, bool Shift, std::size_t... I>
[[gnu::always_inline]] inline void stepAll(RowWalker *rows, int steps, const WalkContext<Quantizer, Shift> &walk,
                                           std::index_sequence<I...>)
{
    // Locals, so that the compiler sees that nothing the steps store changes them.
    RowWalker local[] = {rows[I]...};
    const RowWalker::Lanes lanes = walk.lanes;
    const Quantizer quantize = walk.quantize;
    const EntryTables tables = walk.tables;
    for (int i = 0; i < steps; ++i)
        (local[I].template step<Shift>(lanes, quantize, tables), ...);
    ((rows[I] = local[I]), ...);
}

// Steps the first count rows (at most Rows) together.
template <typename Quantizer, bool Shift, int Rows>
[[gnu::always_inline]] inline void stepRows(RowWalker *rows, int count, int steps, const WalkContext<Quantizer, Shift> &walk)
{
    if constexpr (Rows > 1) {
        if (count < Rows)
            return stepRows<Quantizer, Shift, Rows - 1>(rows, count, steps, walk);
    }
    stepAll(rows, steps, walk, std::make_index_sequence<Rows>{});
}

// Pixels the first row of a band advances per round.
constexpr int kDitherChunk = 128;
// Rows a thread walks at once: each step waits on its table reads, so
// several chains side by side overlap the waiting. Four keep every row's
// state in registers; six spilled it and were slower.
constexpr int kDitherBand = 4;

// A band of Rows rows from y, each trailing the one above it. A row walks as
// far as its pixels have their shares from above (the first row of the band
// by a chunk at a time); as it goes, the shares it settles go down at once:
// first to the row two below (whose pixels then have everything from this
// row), then to the row below, once the row above has sent that row its
// shares from two up. So every pixel gets the same shares in the same order
// as on one thread, and the result is the same to the bit.
template <typename Quantizer, bool Shift, int Rows>
void walkWaveBand(const walk::PictureRows &picture, int y0, std::vector<ErrorRow> &errs,
                  const WalkContext<Quantizer, Shift> &walk, RowHandoff *handoffs, const int lag[2])
{
    const int w = picture.width, h = picture.height;
    RowWalker rows[Rows];
    int pushed1[Rows], pushed2[Rows], limit[Rows], written[Rows];
    for (int j = 0; j < Rows; ++j) {
        rows[j].row = picture.row(y0 + j);
        rows[j].err = errs[static_cast<std::size_t>(j)].pixels();
        rows[j].picked = errs[static_cast<std::size_t>(j)].picked.data();
        pushed1[j] = pushed2[j] = written[j] = 0;
    }
    const auto settledBelow = [&](int visited, int dy) { return visited == w ? w : std::max(visited - lag[dy - 1], 0); };
    while (rows[Rows - 1].x < w) {
        for (int j = 0; j < Rows; ++j) {
            RowHandoff &mine = handoffs[y0 + j];
            int ready = mine.ready.load(std::memory_order_acquire);
            if (j == 0) {
                const int want = std::min(rows[0].x + kDitherChunk, w);
                if (ready < want)
                    ready = walk::waitFor(mine.ready, want);
                ready = std::min(ready, want);
            }
            limit[j] = ready;
        }
        // The rows that may go on step together: at the start of a band the
        // lower rows have not begun and at its end the upper ones are done,
        // and the rows between still overlap their chains.
        int first = 0, last = Rows - 1;
        while (first < last && limit[first] <= rows[first].x)
            ++first;
        while (last > first && limit[last] <= rows[last].x)
            --last;
        int together = w;
        for (int j = first; j <= last; ++j)
            together = std::min(together, limit[j] - rows[j].x);
        if (together > 0)
            stepRows<Quantizer, Shift, Rows>(rows + first, last - first + 1, together, walk);
        for (int j = 0; j < Rows; ++j) {
            RowWalker &row = rows[j];
            while (row.x < limit[j])
                row.step<Shift>(walk.lanes, walk.quantize, walk.tables);
            writeChosen(row.row, row.picked, walk.colors, written[j], row.x);
            written[j] = row.x;
            const int y = y0 + j;
            if (y + 2 < h && walk.plan.rowsBelow == 2) {
                const int settled = settledBelow(row.x, 2);
                if (settled > pushed2[j]) {
                    const auto &rules = walk.plan.below[1];
                    pushShares(picture.row(y + 2), row.err, pushed2[j], settled, rules.data(),
                               static_cast<int>(rules.size()), 1);
                    pushed2[j] = settled;
                    walk::publish(handoffs[y + 2].twoUp, settled);
                }
            }
            if (y + 1 < h) {
                RowHandoff &next = handoffs[y + 1];
                int settled = settledBelow(row.x, 1);
                int twoUp = next.twoUp.load(std::memory_order_acquire);
                if (twoUp < settled && row.x == w)
                    twoUp = walk::waitFor(next.twoUp, settled);
                settled = std::min(settled, twoUp);
                if (settled > pushed1[j]) {
                    const auto &rules = walk.plan.below[0];
                    pushShares(picture.row(y + 1), row.err, pushed1[j], settled, rules.data(),
                               static_cast<int>(rules.size()), 1);
                    pushed1[j] = settled;
                    walk::publish(next.ready, settled);
                }
            }
        }
    }
}

template <typename Quantizer, bool Shift, int Rows = kDitherBand>
void walkAnyWaveBand(int rows, const walk::PictureRows &picture, int y0, std::vector<ErrorRow> &errs,
                     const WalkContext<Quantizer, Shift> &walk, RowHandoff *handoffs, const int lag[2])
{
    if constexpr (Rows > 1) {
        if (rows < Rows)
            return walkAnyWaveBand<Quantizer, Shift, Rows - 1>(rows, picture, y0, errs, walk, handoffs, lag);
    }
    walkWaveBand<Quantizer, Shift, Rows>(picture, y0, errs, walk, handoffs, lag);
}

// Rows walked left to right, in bands, on one thread or several as a
// wavefront: each thread takes the next band not yet taken, and its first
// row trails the last row of the band above just as the rows inside a band
// trail each other.
template <typename Quantizer, bool Shift>
void diffuseWavefront(Picture &whole, const WalkContext<Quantizer, Shift> &walk, const Progress &progress, int threads)
{
    const walk::PictureRows picture(whole);
    const int w = picture.width, h = picture.height;
    // A pixel below is settled once every pixel it takes a share from has
    // been visited: up to -dx pixels to its right.
    int lag[2] = {0, 0};
    for (int dy = 1; dy <= 2; ++dy)
        for (const PushRule &r : walk.plan.below[dy - 1])
            lag[dy - 1] = std::max(lag[dy - 1], -r.dx);
    const std::unique_ptr<RowHandoff[]> handoffs(new RowHandoff[static_cast<std::size_t>(h)]);
    handoffs[0].ready.store(w, std::memory_order_relaxed);
    // Rows with no row two up, and every row when the kernel reaches one
    // row down, have nothing to wait for from two up.
    for (int y = 0; y < h; ++y)
        if (walk.plan.rowsBelow < 2 || y < 2)
            handoffs[static_cast<std::size_t>(y)].twoUp.store(w, std::memory_order_relaxed);
    const int bands = (h + kDitherBand - 1) / kDitherBand;
    std::atomic<int> nextBand{0};
    int reported = 0;
    // As in walk::diffuseThreaded, the helpers stop taking bands when the
    // walkers keep being stopped by the system: a stopped thread holds up
    // every band below its own.
    std::atomic<long> preempted{0};
    const auto start = std::chrono::steady_clock::now();
    const auto busy = [&] {
        const long times = preempted.load(std::memory_order_relaxed);
        if (times < walk::kBusyPreemptions)
            return false;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return times > std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
                           / walk::kQuietMilliseconds;
    };
    const auto walkBands = [&](bool caller) {
        std::vector<ErrorRow> errs(kDitherBand, ErrorRow(w));
        long seen = walk::preemptions();
        while (caller || !busy()) {
            const int k = nextBand.fetch_add(1, std::memory_order_relaxed);
            if (k >= bands)
                return;
            const int y0 = k * kDitherBand;
            const int rows = std::min(kDitherBand, h - y0);
            walkAnyWaveBand(rows, picture, y0, errs, walk, handoffs.get(), lag);
            const long now = walk::preemptions();
            preempted.fetch_add(now - seen, std::memory_order_relaxed);
            seen = now;
            if (caller)
                for (; reported < y0 + rows; ++reported)
                    walk::reportRow(progress, reported, h);
        }
    };
    walk::walkOnThreads(threads, walkBands);
    for (; reported < h; ++reported)
        walk::reportRow(progress, reported, h);
}

// Serpentine rows on two threads. A row starts where the row above ended,
// so the rows themselves cannot overlap; the calling thread walks them one
// after the other, and a helper pushes each row's shares down behind it, as
// its pixels are settled, chunk by chunk. When a row is walked, the
// calling thread itself pushes into the next row whatever the helper has
// not (the end of the row, where the next row starts), once the helper has
// finished every push of the row before. So every pixel gets its shares in
// the same order as on one thread. The helper also writes the chosen colors
// of the rows it has handed over, so that the calling thread does nothing
// but walk; the entries it reads stay in their ring slot until the calling
// thread has waited for the next row's handover.
// On a machine where other work keeps taking the processors (see
// walk::diffuseThreaded), the wait at every row's end for a helper the
// system has stopped would cost more than the pushes: the walker then tells
// the helper to stop, and does every push itself from the row where it
// stopped.
struct alignas(64) SerpentineRow {
    std::atomic<int> walked{0};   // pixels visited, in walking order; w + 1 when the row is done
    std::atomic<int> handedOver{-1}; // where the helper stopped pushing into the row below
};

template <typename Quantizer, bool Shift>
void diffuseSerpentine(Picture &whole, const WalkContext<Quantizer, Shift> &walk, const Progress &progress)
{
    constexpr int kChunk = 256;
    constexpr int kRing = 4; // error rows: the helper is at most one row behind
    const walk::PictureRows picture(whole);
    const int w = picture.width, h = picture.height;
    int lag[2] = {0, 0};
    for (int dy = 1; dy <= 2; ++dy)
        for (const PushRule &r : walk.plan.below[dy - 1])
            lag[dy - 1] = std::max(lag[dy - 1], -r.dx);
    std::vector<ErrorRow> errs(kRing, ErrorRow(w));
    const std::unique_ptr<SerpentineRow[]> rows(new SerpentineRow[static_cast<std::size_t>(h)]);
    // Pushes the shares of row y into row y + dy for the pixels from .. to
    // - 1 counted in row y's walking order.
    const auto push = [&](int y, int dy, int from, int to) {
        if (to <= from || y + dy >= h || dy > walk.plan.rowsBelow)
            return;
        const int dir = walk.plan.direction(y);
        const auto &rules = walk.plan.below[dy - 1];
        pushShares(picture.row(y + dy), errs[static_cast<std::size_t>(y % kRing)].pixels(), dir > 0 ? from : w - to,
                   dir > 0 ? to : w - from, rules.data(), static_cast<int>(rules.size()), dir);
    };
    const auto settled = [&](int walked, int dy) { return walked >= w ? w : std::max(walked - lag[dy - 1], 0); };
    std::atomic<bool> solo{false};
    std::atomic<int> helperStopped{h + 1}; // the first row the helper left alone
    const auto helper = [&] {
        for (int y = 0; y < h; ++y) {
            if (solo.load(std::memory_order_acquire)) {
                walk::publish(helperStopped, y);
                return;
            }
            SerpentineRow &row = rows[static_cast<std::size_t>(y)];
            int seen = 0, pushed1 = 0, pushed2 = 0;
            for (;;) {
                const int walked = walk::waitFor(row.walked, seen + 1);
                if (walked > w) {
                    // The row is done: the rest into the row below is the
                    // walker's; the row two below is not needed yet.
                    walk::publish(row.handedOver, pushed1);
                    push(y, 2, pushed2, w);
                    writeChosen(picture.row(y), errs[static_cast<std::size_t>(y % kRing)].picked.data(),
                                walk.colors, 0, w);
                    break;
                }
                seen = walked;
                push(y, 2, pushed2, settled(walked, 2));
                pushed2 = settled(walked, 2);
                push(y, 1, pushed1, settled(walked, 1));
                pushed1 = settled(walked, 1);
            }
        }
    };
    std::thread pusher;
    bool threaded = true;
    try {
        pusher = std::thread(helper);
    } catch (...) {
        threaded = false;
    }
    if (!threaded)
        return diffuseRows(whole, walk, progress);
    const auto start = std::chrono::steady_clock::now();
    const long preemptedBefore = walk::preemptions();
    for (int y = 0; y < h; ++y) {
        RowWalker row;
        row.row = picture.row(y);
        row.err = errs[static_cast<std::size_t>(y % kRing)].pixels();
        row.picked = errs[static_cast<std::size_t>(y % kRing)].picked.data();
        row.dir = walk.plan.direction(y);
        row.x = row.dir > 0 ? 0 : w - 1;
        for (int i = 0; i < w;) {
            const int end = std::min(i + kChunk, w);
            // As a band of one row, so that its constants and errors stay in registers.
            stepAll(&row, end - i, walk, std::make_index_sequence<1>{});
            i = end;
            if (i < w)
                walk::publish(rows[static_cast<std::size_t>(y)].walked, i);
        }
        walk::publish(rows[static_cast<std::size_t>(y)].walked, w + 1);
        // Either the helper hands the row over, or it has stopped before it.
        SerpentineRow &done = rows[static_cast<std::size_t>(y)];
        int handedOver = -1;
        for (int spin = 0;; ++spin) {
            handedOver = done.handedOver.load(std::memory_order_acquire);
            if (handedOver >= 0 || helperStopped.load(std::memory_order_acquire) <= y)
                break;
            if (spin > 2048)
                std::this_thread::yield();
        }
        if (handedOver >= 0) {
            push(y, 1, handedOver, w);
        } else {
            push(y, 2, 0, w);
            push(y, 1, 0, w);
            writeChosen(row.row, row.picked, walk.colors, 0, w);
        }
        walk::reportRow(progress, y, h);
        if (!solo.load(std::memory_order_relaxed)) {
            const long times = walk::preemptions() - preemptedBefore;
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (times >= walk::kBusyPreemptions && times > elapsed.count() / walk::kQuietMilliseconds)
                solo.store(true, std::memory_order_release);
        }
    }
    pusher.join();
}

// The walk on as many threads as a diffusion may take (see
// setDiffusionThreads).
template <typename Quantizer, bool Shift>
void diffuseWith(Picture &picture, const WalkContext<Quantizer, Shift> &walk, const Progress &progress)
{
    const int threads = walk::walkThreads(picture.width(), picture.height(), kDitherBand);
    if (walk.plan.serpentine)
        return threads > 1 ? diffuseSerpentine(picture, walk, progress) : diffuseRows(picture, walk, progress);
    diffuseWavefront(picture, walk, progress, threads);
}

// The products of the entries' colors with hi1 and lo1 (see RowWalker::step).
std::vector<float> shareLanes(const AlongShares &along, const float *colorLanes, int count);

template <typename Quantizer>
void diffuse(Picture &picture, const Plan &plan, const Quantizer &quantize, const float *colorLanes,
             const std::uint64_t *colorWords, const Rgb *colors, int count, const Progress &progress)
{
    const AlongShares along(plan.along);
    const RowWalker::Lanes lanes(along);
#if defined(__SSE2__)
    if (along.shifts()) {
        // Each 16-bit lane times a1 stays below 2^15 (AlongShares::kMaxShift).
        std::vector<std::uint64_t> shareWords(colorWords, colorWords + count);
        for (std::uint64_t &w : shareWords)
            w *= static_cast<std::uint64_t>(along.a1);
        return diffuseWith(picture,
                           WalkContext<Quantizer, true>{plan, quantize, {colorLanes, colorWords, shareWords.data(), nullptr},
                                                        colors, lanes},
                           progress);
    }
    const std::vector<float> products = shareLanes(along, colorLanes, count);
    const float *const productLanes = products.data();
#else
    const float *const productLanes = nullptr;
#endif
    diffuseWith(picture,
                WalkContext<Quantizer, false>{plan, quantize, {colorLanes, colorWords, nullptr, productLanes}, colors, lanes},
                progress);
}

// The ordered pattern: an 8 x 8 Bayer matrix, thresholds 0..63.
int bayer8(int x, int y);

// Ordered dithering: each channel moves by the pattern's offset at the
// pixel, round-half-even((2 t - 63) * strength / 200) for the threshold t
// (-31.5 .. 31.5 at full strength: a spread of 64 levels), is clamped, and
// the quantizer chooses among the colors.
template <typename Quantizer>
void orderedDither(Picture &picture, int strength, const Quantizer &quantize, const Rgb *colors,
                   const Progress &progress)
{
    int offsets[64];
    for (int t = 0; t < 64; ++t) {
        const int v = (2 * t - 63) * strength;
        int q = v >= 0 ? v / 200 : -((-v + 199) / 200);
        const int r2 = 2 * (v - q * 200);
        if (r2 > 200 || (r2 == 200 && (q & 1)))
            ++q;
        offsets[t] = q;
    }
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int o = offsets[bayer8(x, y)];
            const auto c = [&](int v) { return static_cast<std::uint32_t>(std::clamp(v + o, 0, 255)); };
            const int chosen = quantize(c(p[0]) | (c(p[1]) << 8) | (c(p[2]) << 16));
            p[0] = colors[chosen].r;
            p[1] = colors[chosen].g;
            p[2] = colors[chosen].b;
        }
        walk::reportRow(progress, y, h);
    }
}

} // namespace tesserin::dither
