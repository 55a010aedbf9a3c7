#include "imaging/PaletteReduction.h"

#include "imaging/DiffusionWalk.h"

#include <cstring>

namespace tesserin {

namespace {

// Rows walked at once: each step waits on a table read, so more chains
// overlap more of the waiting.
constexpr int kPaletteBand = 8;

// The entries as the walk's 16-bit lanes (R, G, B, 0), one 64-bit word each.
std::vector<std::uint64_t> entryLanes(const NearestColor &nearest)
{
    std::vector<std::uint64_t> lanes;
    for (int i = 0; i < nearest.size(); ++i) {
        const Rgb c = nearest.color(i);
        lanes.push_back(c.r | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 32));
    }
    return lanes;
}

template <ColorMetric Metric>
struct PaletteQuantizer {
    NearestColor *nearest;
    [[gnu::always_inline]] int find(std::uint32_t key) const
    {
        return Metric == ColorMetric::Rgb ? nearest->findRgb(key) : nearest->findLab(key);
    }
    const std::uint64_t *lanes;
#if defined(__SSE2__)
    // Always inlined: a call here would sit in the chain from one pixel to
    // the next, and the walk's rows interleave only when the whole step is
    // one loop body.
    [[gnu::always_inline]] inline __m128i operator()(__m128i c) const
    {
        // Lane 3 holds the next pixel's red byte, so only three bytes make the key.
        const auto key = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, c))) & 0xFFFFFFu;
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(lanes + find(key)));
    }
#else
    inline Rgb operator()(int r, int g, int b) const
    {
        return nearest->color(find(NearestColor::keyOf(static_cast<std::uint8_t>(r),
                                                                static_cast<std::uint8_t>(g),
                                                                static_cast<std::uint8_t>(b))));
    }
#endif
};

void simpleNearest(Picture &picture, NearestColor &nearest, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const Rgb c = nearest.color(nearest.find(NearestColor::keyOf(p[0], p[1], p[2])));
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
        walk::reportRow(progress, y, h);
    }
}

} // namespace

void reduceToPalette(Picture &picture, const std::vector<Rgb> &colors, ReductionMethod method, ColorMetric metric,
                     const Progress &progress)
{
    if (picture.isEmpty() || colors.empty())
        return;
    NearestColor nearest(colors, metric);
    if (method == ReductionMethod::Simple) {
        simpleNearest(picture, nearest, progress);
        return;
    }
    const std::vector<std::uint64_t> lanes = entryLanes(nearest);
    if (metric == ColorMetric::Rgb)
        walk::diffuseWith<PaletteQuantizer<ColorMetric::Rgb>, kPaletteBand>(
            picture, PaletteQuantizer<ColorMetric::Rgb>{&nearest, lanes.data()}, progress);
    else
        walk::diffuseWith<PaletteQuantizer<ColorMetric::Ciede2000>, kPaletteBand>(
            picture, PaletteQuantizer<ColorMetric::Ciede2000>{&nearest, lanes.data()}, progress);
}

} // namespace tesserin
