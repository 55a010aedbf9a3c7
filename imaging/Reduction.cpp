#include "imaging/Reduction.h"

#include "imaging/DiffusionWalk.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesserin {

namespace {

using walk::reportRow;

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

// The two rules of error diffusion as quantizers of the walk.
struct BlackWhiteQuantizer {
#if defined(__SSE2__)
    inline __m128i operator()(__m128i c) const
    {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(c, _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 2, 1))),
                                          _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 1, 0, 2)));
        const __m128i high = _mm_cmpgt_epi16(sum, _mm_set1_epi16(381));
        return _mm_and_si128(_mm_srli_epi16(high, 8), _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1));
    }
#else
    inline Rgb operator()(int r, int g, int b) const { return blackWhiteRule(r, g, b); }
#endif
};

struct EightColorQuantizer {
#if defined(__SSE2__)
    inline __m128i operator()(__m128i c) const
    {
        const __m128i high = _mm_cmpgt_epi16(c, _mm_set1_epi16(127));
        return _mm_and_si128(_mm_srli_epi16(high, 8), _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1));
    }
#else
    inline Rgb operator()(int r, int g, int b) const { return eightColorChannelRule(r, g, b); }
#endif
};

} // namespace

namespace {
std::atomic<int> g_diffusionThreads{0};
} // namespace

void setDiffusionThreads(int threads)
{
    g_diffusionThreads.store(std::max(threads, 0), std::memory_order_relaxed);
}

int diffusionThreads()
{
    return g_diffusionThreads.load(std::memory_order_relaxed);
}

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
            walk::diffuseWith(picture, BlackWhiteQuantizer{}, progress);
        else
            walk::diffuseWith(picture, EightColorQuantizer{}, progress);
    }
}

} // namespace tesserin
