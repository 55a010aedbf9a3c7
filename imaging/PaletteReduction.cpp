#include "imaging/PaletteReduction.h"

#include "imaging/DiffusionWalk.h"
#include "imaging/DitherWalk.h"

#include <cstring>
#include <new>

namespace tesserin {

namespace {

// Rows walked at once: each step waits on a table read, so more chains
// overlap more of the waiting.
constexpr int kPaletteBand = 8;

// A color as the walks' 16-bit lanes (R, G, B, 0) in one 64-bit word.
std::uint64_t laneWord(const Rgb &c)
{
    return c.r | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 32);
}

// The entries as such words.
std::vector<std::uint64_t> entryLanes(const NearestColor &nearest)
{
    std::vector<std::uint64_t> lanes;
    for (int i = 0; i < nearest.size(); ++i)
        lanes.push_back(laneWord(nearest.color(i)));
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

// The colors as the dither walk reads them: R, G, B, 0 as floats, 16 bytes
// each, and as 16-bit lanes for its integer step.
struct ColorLanes {
    explicit ColorLanes(const std::vector<Rgb> &colors)
        : lanes(new (std::align_val_t{16}) float[4 * colors.size()])
    {
        for (std::size_t i = 0; i < colors.size(); ++i) {
            words.push_back(laneWord(colors[i]));
            lanes[4 * i] = colors[i].r;
            lanes[4 * i + 1] = colors[i].g;
            lanes[4 * i + 2] = colors[i].b;
            lanes[4 * i + 3] = 0.0f;
        }
    }
    ~ColorLanes() { ::operator delete[](lanes, std::align_val_t{16}); }
    ColorLanes(const ColorLanes &) = delete;
    ColorLanes &operator=(const ColorLanes &) = delete;
    float *lanes;
    std::vector<std::uint64_t> words;
};

template <typename Quantizer>
void ditherWith(Picture &picture, const std::vector<Rgb> &colors, const Quantizer &quantize,
                const DitherSettings &dither, const Progress &progress)
{
    const ColorLanes lanes(colors);
    if (dither.kernel == DitherKernel::Ordered)
        return dither::orderedDither(picture, dither.strength, quantize, colors.data(), progress);
    dither::diffuse(picture, dither::Plan(dither), quantize, lanes.lanes, lanes.words.data(), colors.data(),
                    static_cast<int>(colors.size()), progress);
}

// Lists of more than 256 entries (either metric: the lookups are one path).
struct WideIndex {
    NearestColor *nearest;
    [[gnu::always_inline]] int operator()(std::uint32_t key) const { return nearest->findRgbWide(key); }
};

// Today's Floyd-Steinberg diffusion is the kernel at full strength along
// rows walked left to right; its own walk is kept for it.
bool isPlainDiffusion(const DitherSettings &dither)
{
    return dither.kernel == DitherKernel::FloydSteinberg && !dither.serpentine && dither.strength == 100;
}

} // namespace

void ditherColors(Picture &picture, ReductionColors colors, const DitherSettings &dither, const Progress &progress)
{
    if (picture.isEmpty())
        return;
    if (dither.kernel == DitherKernel::None || isPlainDiffusion(dither))
        return reduceColors(picture, ReductionMethod::Diffusion, colors, progress);
    if (colors == ReductionColors::Eight) {
        std::vector<Rgb> eight;
        for (int i = 0; i < 8; ++i)
            eight.push_back({static_cast<std::uint8_t>(i & 1 ? 255 : 0), static_cast<std::uint8_t>(i & 2 ? 255 : 0),
                             static_cast<std::uint8_t>(i & 4 ? 255 : 0)});
        const auto channels = [](std::uint32_t key) {
            return int((key & 0x80u) != 0) | (int((key & 0x8000u) != 0) << 1) | (int((key & 0x800000u) != 0) << 2);
        };
        return ditherWith(picture, eight, channels, dither, progress);
    }
    const auto threshold = [](std::uint32_t key) {
        return int((key & 0xFFu) + ((key >> 8) & 0xFFu) + (key >> 16) > 381);
    };
    ditherWith(picture, {{0, 0, 0}, {255, 255, 255}}, threshold, dither, progress);
}

void reduceToPalette(Picture &picture, const std::vector<Rgb> &colors, ReductionMethod method, ColorMetric metric,
                     const Progress &progress, const DitherSettings &dither)
{
    if (picture.isEmpty() || colors.empty())
        return;
    NearestColor nearest(colors, metric);
    if (dither.kernel != DitherKernel::None && !isPlainDiffusion(dither)) {
        if (nearest.wide())
            return ditherWith(picture, colors, WideIndex{&nearest}, dither, progress);
        return ditherWith(picture, colors, NearestColor::Narrow(nearest), dither, progress);
    }
    if (dither.kernel != DitherKernel::None)
        method = ReductionMethod::Diffusion;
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
