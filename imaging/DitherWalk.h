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
// The arithmetic runs in single-precision floats, exactly: v, e, a and b are
// integers, b v - a e stays below 2^24 and is exact, and the quotient by b
// lies within 512 of zero, where the division's rounding error (below
// 2^-15) is smaller than the distance 1 / (2b) >= 1 / 9600 from a true
// quotient to any half that it is not. So rounding the float quotient to
// nearest, halves to even, gives the exact result.

#include "base/Progress.h"
#include "imaging/DiffusionWalk.h"
#include "imaging/DitherKernel.h"
#include "imaging/DitherSettings.h"
#include "picture/Picture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tesserin::dither {

// The shares of a kernel at a strength, as the walk applies them.
struct Plan {
    explicit Plan(const DitherSettings &settings)
        : serpentine(settings.serpentine)
    {
        for (const ShareRule &r : shareRules(settings.kernel, settings.strength)) {
            if (r.dy == 0)
                along.push_back(r);
            else {
                below[r.dy - 1].push_back(r);
                rowsBelow = std::max(rowsBelow, r.dy);
            }
        }
    }
    std::vector<ShareRule> along;    // dy 0, dx 2 before dx 1
    std::vector<ShareRule> below[2]; // dy 1 and dy 2, larger dx first
    int rowsBelow = 0;
    bool serpentine = false;

    int direction(int y) const { return serpentine && (y & 1) ? -1 : 1; }
};

// The largest dx of any kernel: error rows carry this many zero pixels of
// padding at both ends, so a share from outside the picture is a zero share
// and changes nothing.
constexpr int kReach = 2;

// One share on a whole row below, pixels from .. to - 1: target byte i takes
// the error at byte i - 3 dx dir of the row above. err points at pixel 0.
void pushShares(uchar *below, const float *err, int from, int to, const ShareRule *rules, int n, int dir);

// The walk along one row: the shares from the rows above are in; each pixel
// gets the shares of its own row, is chosen, and leaves its error in err.
// Only the pixels from .. to - 1 in walking order are visited.
template <typename Quantizer>
void walkRow(uchar *row, float *err, int width, int dir, const std::vector<ShareRule> &along,
             const Quantizer &quantize, const float *colorLanes, int from, int to)
{
#if defined(__SSE2__)
    __m128 a[2], b[2];
    const int n = static_cast<int>(along.size());
    int offset[2] = {0, 0};
    for (int k = 0; k < n; ++k) {
        a[k] = _mm_set1_ps(static_cast<float>(along[static_cast<std::size_t>(k)].a));
        b[k] = _mm_set1_ps(static_cast<float>(along[static_cast<std::size_t>(k)].b));
        offset[k] = -3 * along[static_cast<std::size_t>(k)].dx * dir;
    }
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    for (int i = from; i < to; ++i) {
        const int x = dir > 0 ? i : width - 1 - i;
        uchar *p = row + 3 * x;
        float *e = err + 3 * x;
        __m128 v = _mm_setr_ps(p[0], p[1], p[2], 0.0f);
        for (int k = 0; k < n; ++k) {
            const __m128 from = _mm_loadu_ps(e + offset[k]);
            const __m128 t = _mm_sub_ps(_mm_mul_ps(v, b[k]), _mm_mul_ps(from, a[k]));
            v = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_div_ps(t, b[k])));
            v = _mm_min_ps(_mm_max_ps(v, zero), top);
        }
        const __m128i c16 = _mm_packs_epi32(_mm_cvtps_epi32(v), _mm_setzero_si128());
        const auto key = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16))) & 0xFFFFFFu;
        const int chosen = quantize(key);
        const __m128 q = _mm_load_ps(colorLanes + 4 * chosen);
        const __m128 diff = _mm_sub_ps(q, v);
        _mm_storel_pi(reinterpret_cast<__m64 *>(e), diff);
        _mm_store_ss(e + 2, _mm_shuffle_ps(diff, diff, _MM_SHUFFLE(2, 2, 2, 2)));
        p[0] = static_cast<uchar>(colorLanes[4 * chosen]);
        p[1] = static_cast<uchar>(colorLanes[4 * chosen + 1]);
        p[2] = static_cast<uchar>(colorLanes[4 * chosen + 2]);
    }
#else
    for (int i = from; i < to; ++i) {
        const int x = dir > 0 ? i : width - 1 - i;
        uchar *p = row + 3 * x;
        float *e = err + 3 * x;
        int v[3] = {p[0], p[1], p[2]};
        for (const ShareRule &r : along)
            for (int c = 0; c < 3; ++c)
                v[c] = applyRationalShare(v[c], static_cast<int>(e[c - 3 * r.dx * dir]), r.a, r.b);
        const int chosen = quantize(static_cast<std::uint32_t>(v[0] | (v[1] << 8) | (v[2] << 16)));
        for (int c = 0; c < 3; ++c) {
            const float q = colorLanes[4 * chosen + c];
            e[c] = q - static_cast<float>(v[c]);
            p[c] = static_cast<uchar>(q);
        }
    }
#endif
}

// The errors of the row a walker is on, padded with zeros at both ends. A
// row's shares are all sent down before its walker takes the next row.
struct ErrorRow {
    // One float more at the end: the walk reads four at once.
    explicit ErrorRow(int width) : data(3 * static_cast<std::size_t>(width + 2 * kReach) + 1, 0.0f) {}
    float *pixels() { return data.data() + 3 * kReach; }
    std::vector<float> data;
};

// Walks rows one after the other on the calling thread.
template <typename Quantizer>
void diffuseRows(Picture &picture, const Plan &plan, const Quantizer &quantize, const float *colorLanes,
                 const Progress &progress)
{
    const int w = picture.width(), h = picture.height();
    ErrorRow errs(w);
    for (int y = 0; y < h; ++y) {
        const int dir = plan.direction(y);
        float *err = errs.pixels();
        walkRow(picture.row(y), err, w, dir, plan.along, quantize, colorLanes, 0, w);
        for (int dy = 1; dy <= plan.rowsBelow && y + dy < h; ++dy) {
            const auto &rules = plan.below[dy - 1];
            pushShares(picture.row(y + dy), err, 0, w, rules.data(), static_cast<int>(rules.size()), dir);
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

// Rows walked left to right on several threads, as a wavefront: each thread
// takes the next row not yet taken and walks it in chunks as far as its
// pixels have their shares from above. As a chunk is walked, the shares it
// settles go down at once: first to the row two below (whose pixels then
// have everything from this row), then to the row below, once the row
// above has sent that row its shares from two up. So every pixel gets the
// same shares in the same order as on one thread, and the result is the
// same to the bit.
template <typename Quantizer>
void diffuseWavefront(Picture &whole, const Plan &plan, const Quantizer &quantize, const float *colorLanes,
                      const Progress &progress, int threads)
{
    constexpr int kDitherChunk = 256;
    const walk::PictureRows picture(whole);
    const int w = picture.width, h = picture.height;
    // A pixel below is settled once every pixel it takes a share from has
    // been visited: up to -dx pixels to its right.
    int lag[2] = {0, 0};
    for (int dy = 1; dy <= 2; ++dy)
        for (const ShareRule &r : plan.below[dy - 1])
            lag[dy - 1] = std::max(lag[dy - 1], -r.dx);
    const std::unique_ptr<RowHandoff[]> handoffs(new RowHandoff[static_cast<std::size_t>(h)]);
    handoffs[0].ready.store(w, std::memory_order_relaxed);
    // Rows with no row two up, and every row when the kernel reaches one
    // row down, have nothing to wait for from two up.
    for (int y = 0; y < h; ++y)
        if (plan.rowsBelow < 2 || y < 2)
            handoffs[static_cast<std::size_t>(y)].twoUp.store(w, std::memory_order_relaxed);
    std::atomic<int> nextRow{0};
    int reported = 0;
    const auto settledBelow = [&](int visited, int dy) { return visited == w ? w : std::max(visited - lag[dy - 1], 0); };
    const auto walkRows = [&](bool caller) {
        ErrorRow errs(w);
        for (;;) {
            const int y = nextRow.fetch_add(1, std::memory_order_relaxed);
            if (y >= h)
                return;
            float *err = errs.pixels();
            uchar *row = picture.row(y);
            RowHandoff &mine = handoffs[static_cast<std::size_t>(y)];
            int visited = 0, pushed1 = 0, pushed2 = 0;
            while (visited < w) {
                const int want = std::min(visited + kDitherChunk, w);
                int ready = mine.ready.load(std::memory_order_acquire);
                if (ready < want)
                    ready = walk::waitFor(mine.ready, want);
                walkRow(row, err, w, 1, plan.along, quantize, colorLanes, visited, std::min(ready, w));
                visited = std::min(ready, w);
                if (y + 2 < h && plan.rowsBelow == 2) {
                    const int settled = settledBelow(visited, 2);
                    const auto &rules = plan.below[1];
                    pushShares(picture.row(y + 2), err, pushed2, settled, rules.data(),
                               static_cast<int>(rules.size()), 1);
                    pushed2 = settled;
                    walk::publish(handoffs[static_cast<std::size_t>(y + 2)].twoUp, settled);
                }
                if (y + 1 < h) {
                    RowHandoff &next = handoffs[static_cast<std::size_t>(y + 1)];
                    int settled = settledBelow(visited, 1);
                    int twoUp = next.twoUp.load(std::memory_order_acquire);
                    if (twoUp < settled && visited == w)
                        twoUp = walk::waitFor(next.twoUp, settled);
                    settled = std::min(settled, twoUp);
                    if (settled > pushed1) {
                        const auto &rules = plan.below[0];
                        pushShares(picture.row(y + 1), err, pushed1, settled, rules.data(),
                                   static_cast<int>(rules.size()), 1);
                        pushed1 = settled;
                        walk::publish(next.ready, settled);
                    }
                }
            }
            if (caller)
                for (; reported <= y; ++reported)
                    walk::reportRow(progress, reported, h);
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(walkRows, false);
    } catch (...) {
        // Fewer threads than asked for: the ones started share the rows.
    }
    walkRows(true);
    for (std::thread &t : helpers)
        t.join();
    for (; reported < h; ++reported)
        walk::reportRow(progress, reported, h);
}

// The walk on as many threads as a diffusion may take (see
// setDiffusionThreads); serpentine rows, which start where the row above
// ends, on one.
template <typename Quantizer>
void diffuse(Picture &picture, const Plan &plan, const Quantizer &quantize, const float *colorLanes,
             const Progress &progress)
{
    const int threads = walk::walkThreads(picture.width(), picture.height(), 1);
    if (threads > 1 && !plan.serpentine)
        return diffuseWavefront(picture, plan, quantize, colorLanes, progress, threads);
    diffuseRows(picture, plan, quantize, colorLanes, progress);
}

// The ordered pattern: an 8 x 8 Bayer matrix, thresholds 0..63.
int bayer8(int x, int y);

// Ordered dithering: each channel moves by the pattern's offset at the
// pixel, round-half-even((2 t - 63) * strength / 200) for the threshold t
// (-31.5 .. 31.5 at full strength: a spread of 64 levels), is clamped, and
// the quantizer chooses among the colors.
template <typename Quantizer>
void orderedDither(Picture &picture, int strength, const Quantizer &quantize, const float *colorLanes,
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
            p[0] = static_cast<uchar>(colorLanes[4 * chosen]);
            p[1] = static_cast<uchar>(colorLanes[4 * chosen + 1]);
            p[2] = static_cast<uchar>(colorLanes[4 * chosen + 2]);
        }
        walk::reportRow(progress, y, h);
    }
}

} // namespace tesserin::dither
