#include "imaging/Ciede2000.h"
#include "imaging/DitherKernel.h"
#include "imaging/DitherWalk.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Reduction.h"
#include "picture/Picture.h"
#include "picture/PictureImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

using namespace tesserin;

namespace {

// A picture ImageMagick draws from one of its built-in images.
Picture magickPicture(const QString &builtIn)
{
    QProcess proc;
    proc.start(QStringLiteral("convert"), QStringList{builtIn, QStringLiteral("ppm:-")});
    if (!proc.waitForStarted())
        throw std::runtime_error("cannot start convert (ImageMagick); scripts/install-deps.sh installs it");
    proc.waitForFinished(-1);
    const QImage image = QImage::fromData(proc.readAllStandardOutput(), "PPM");
    if (image.isNull())
        throw std::runtime_error("convert gave no picture");
    return pictureOfImage(image);
}

std::vector<Rgb> randomColors(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<Rgb> out;
    for (int i = 0; i < n; ++i)
        out.push_back({static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                       static_cast<std::uint8_t>(d(rng))});
    return out;
}

// Gradients under grain, so that errors of every size reach every row.
Picture gradient(int w, int h, unsigned seed)
{
    Picture p(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-60, 60);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + grain(rng), 0, 255)); };
            p.setPixel(x, y, {c(255 * x / std::max(w - 1, 1)), c(255 * y / std::max(h - 1, 1)), c(128)});
        }
    return p;
}

bool samePixels(const Picture &a, const Picture &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constRow(y), b.constRow(y), 3 * static_cast<std::size_t>(a.width())) != 0)
            return false;
    return true;
}

// The nearest color by comparing with every one; ties go to the earlier.
int plainNearest(const std::vector<Rgb> &colors, ColorMetric metric, int r, int g, int b)
{
    const Rgb c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Rgb e = colors[i];
        const double d = metric == ColorMetric::Ciede2000
                             ? ciede2000(srgbToLab(c), srgbToLab(e))
                             : double((c.r - e.r) * (c.r - e.r) + (c.g - e.g) * (c.g - e.g) + (c.b - e.b) * (c.b - e.b));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// round-half-to-even(n / d) for d > 0, in 64-bit integers.
std::int64_t roundHalfEven(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return q;
}

using Choose = std::function<Rgb(int r, int g, int b)>;

// The rule itself, pixel by pixel: rows top to bottom, the second, fourth,
// ... right to left with the kernel mirrored when serpentine; the chosen
// color's error e = chosen - value goes to each neighbour inside the
// picture at once, as clamp(round-half-even(value - e w s / (divisor 100))).
void referenceDither(Picture &picture, DitherKernel kernel, bool serpentine, int strength, const Choose &choose)
{
    const DiffusionKernel k = diffusionKernel(kernel);
    const int w = picture.width(), h = picture.height();
    std::vector<int> value(3 * static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = picture.pixel(x, y);
            int *v = &value[3 * (static_cast<std::size_t>(y) * w + x)];
            v[0] = c.r;
            v[1] = c.g;
            v[2] = c.b;
        }
    for (int y = 0; y < h; ++y) {
        const bool mirrored = serpentine && y % 2 == 1;
        for (int i = 0; i < w; ++i) {
            const int x = mirrored ? w - 1 - i : i;
            int *v = &value[3 * (static_cast<std::size_t>(y) * w + x)];
            const Rgb q = choose(v[0], v[1], v[2]);
            const int chosen[3] = {q.r, q.g, q.b};
            picture.setPixel(x, y, q);
            for (const KernelEntry &entry : k.entries) {
                const int nx = x + (mirrored ? -entry.dx : entry.dx), ny = y + entry.dy;
                if (nx < 0 || nx >= w || ny >= h)
                    continue;
                int *n = &value[3 * (static_cast<std::size_t>(ny) * w + nx)];
                for (int c = 0; c < 3; ++c) {
                    const std::int64_t e = chosen[c] - v[c];
                    const std::int64_t d = std::int64_t{k.divisor} * 100;
                    n[c] = static_cast<int>(std::clamp<std::int64_t>(
                        roundHalfEven(n[c] * d - e * entry.weight * strength, d), 0, 255));
                }
            }
        }
    }
}

Choose nearestOf(const std::vector<Rgb> &colors, ColorMetric metric)
{
    return [colors, metric](int r, int g, int b) { return colors[static_cast<std::size_t>(plainNearest(colors, metric, r, g, b))]; };
}

struct DiffusionThreads {
    explicit DiffusionThreads(int n) { setDiffusionThreads(n); }
    ~DiffusionThreads() { setDiffusionThreads(0); }
};

const DitherKernel kKernels[] = {
    DitherKernel::FloydSteinberg, DitherKernel::JarvisJudiceNinke, DitherKernel::Stucki,
    DitherKernel::Atkinson,       DitherKernel::Burkes,            DitherKernel::Sierra3,
    DitherKernel::Sierra2,        DitherKernel::SierraLite,
};

TEST(Dither, EveryKernelFollowsTheRule)
{
    const std::vector<Rgb> palette64 = randomColors(64, 21), palette7 = randomColors(7, 22);
    const struct {
        const char *what;
        Picture picture;
    } pictures[] = {
        {"rose", magickPicture(QStringLiteral("rose:"))},
        {"1 x 6", gradient(1, 6, 1)},
        {"6 x 1", gradient(6, 1, 2)},
        {"2 x 5", gradient(2, 5, 3)},
        {"300 x 9", gradient(300, 9, 4)},
    };
    const int strengths[] = {100, 80, 37, 0};
    for (const DitherKernel kernel : kKernels)
        for (const bool serpentine : {false, true})
            for (const int strength : strengths)
                for (const auto &pic : pictures)
                    for (const auto *colors : {&palette64, &palette7})
                        for (const int threads : {1, 2}) {
                            SCOPED_TRACE(testing::Message()
                                         << ditherKernelName(kernel).toStdString() << (serpentine ? " serpentine" : "")
                                         << " " << strength << "% on " << pic.what << ", " << colors->size()
                                         << " colors, " << threads << " threads");
                            const DiffusionThreads useThreads(threads);
                            Picture fast = pic.picture, plain = pic.picture;
                            reduceToPalette(fast, *colors, ReductionMethod::Simple, ColorMetric::Rgb, {},
                                            {kernel, serpentine, strength});
                            referenceDither(plain, kernel, serpentine, strength, nearestOf(*colors, ColorMetric::Rgb));
                            ASSERT_TRUE(samePixels(fast, plain));
                        }
}

// Today's Floyd-Steinberg diffusion is the rule at full strength without
// serpentine rows: the walk kept for it and the rule agree to the byte.
TEST(Dither, TodaysDiffusionIsFloydSteinbergAtFullStrength)
{
    const Picture rose = magickPicture(QStringLiteral("rose:"));
    for (const auto &colors : {randomColors(64, 5), randomColors(256, 6)}) {
        Picture today = rose, plain = rose, named = rose;
        reduceToPalette(today, colors, ReductionMethod::Diffusion);
        reduceToPalette(named, colors, ReductionMethod::Simple, ColorMetric::Rgb, {},
                        {DitherKernel::FloydSteinberg, false, 100});
        referenceDither(plain, DitherKernel::FloydSteinberg, false, 100, nearestOf(colors, ColorMetric::Rgb));
        EXPECT_TRUE(samePixels(today, plain));
        EXPECT_TRUE(samePixels(named, plain));
    }
}

TEST(Dither, CiedeMetricFollowsTheRule)
{
    const std::vector<Rgb> colors = randomColors(24, 31);
    const Picture picture = gradient(40, 12, 9);
    for (const DitherKernel kernel : {DitherKernel::JarvisJudiceNinke, DitherKernel::Atkinson})
        for (const bool serpentine : {false, true}) {
            SCOPED_TRACE(testing::Message() << ditherKernelName(kernel).toStdString() << (serpentine ? " serpentine" : ""));
            Picture fast = picture, plain = picture;
            reduceToPalette(fast, colors, ReductionMethod::Simple, ColorMetric::Ciede2000, {},
                            {kernel, serpentine, 90});
            referenceDither(plain, kernel, serpentine, 90, nearestOf(colors, ColorMetric::Ciede2000));
            EXPECT_TRUE(samePixels(fast, plain));
        }
}

// The eight colors and black and white keep their own choice rules under
// every kernel.
TEST(Dither, EightColorsAndBlackWhiteByTheirRules)
{
    const Picture rose = magickPicture(QStringLiteral("rose:"));
    const struct {
        const char *what;
        ReductionColors colors;
        Choose choose;
    } cases[] = {
        {"eight", ReductionColors::Eight, [](int r, int g, int b) { return eightColorChannelRule(r, g, b); }},
        {"black and white", ReductionColors::BlackWhite, [](int r, int g, int b) { return blackWhiteRule(r, g, b); }},
    };
    for (const auto &c : cases)
        for (const DitherKernel kernel : {DitherKernel::FloydSteinberg, DitherKernel::Stucki, DitherKernel::SierraLite})
            for (const bool serpentine : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << " " << ditherKernelName(kernel).toStdString()
                                                << (serpentine ? " serpentine" : ""));
                Picture fast = rose, plain = rose;
                ditherColors(fast, c.colors, {kernel, serpentine, 60});
                referenceDither(plain, kernel, serpentine, 60, c.choose);
                EXPECT_TRUE(samePixels(fast, plain));
            }
}

// Ordered dithering: the 8 x 8 Bayer threshold t at (x mod 8, y mod 8)
// moves every channel by round-half-even((2t - 63) s / 200) before the
// nearest color is chosen.
TEST(Dither, OrderedFollowsThePattern)
{
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},     {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22},  {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},    {63, 31, 55, 23, 61, 29, 53, 21},
    };
    const std::vector<Rgb> colors = randomColors(12, 41);
    const Picture picture = gradient(37, 19, 10);
    for (const int strength : {100, 45, 0}) {
        SCOPED_TRACE(strength);
        Picture fast = picture;
        reduceToPalette(fast, colors, ReductionMethod::Simple, ColorMetric::Rgb, {},
                        {DitherKernel::Ordered, false, strength});
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int o = static_cast<int>(roundHalfEven((2 * bayer[y % 8][x % 8] - 63) * strength, 200));
                const Rgb c = picture.pixel(x, y);
                const auto moved = [o](int v) { return std::clamp(v + o, 0, 255); };
                const Rgb want = colors[static_cast<std::size_t>(
                    plainNearest(colors, ColorMetric::Rgb, moved(c.r), moved(c.g), moved(c.b)))];
                ASSERT_EQ(fast.pixel(x, y), want) << x << ", " << y;
            }
    }
}

// Lists of up to 1024 entries, by either metric, through the diffusion
// walks (which look colors up from several threads at once), against the
// rule with the nearest color found by comparing with every entry.
TEST(Dither, LongListsFollowTheRule)
{
    const Picture rose = magickPicture(QStringLiteral("rose:"));
    const struct {
        const char *what;
        std::vector<Rgb> colors;
        ColorMetric metric;
        DitherKernel kernel;
    } cases[] = {
        {"450 RGB", randomColors(450, 51), ColorMetric::Rgb, DitherKernel::Stucki},
        {"1024 RGB", randomColors(1024, 52), ColorMetric::Rgb, DitherKernel::Sierra3},
        {"1024 RGB, today's diffusion", randomColors(1024, 53), ColorMetric::Rgb, DitherKernel::FloydSteinberg},
        {"600 CIEDE2000", randomColors(600, 54), ColorMetric::Ciede2000, DitherKernel::Burkes},
    };
    const DiffusionThreads useThreads(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Picture fast = rose, plain = rose;
        reduceToPalette(fast, c.colors, ReductionMethod::Simple, c.metric, {}, {c.kernel, false, 100});
        referenceDither(plain, c.kernel, false, 100, nearestOf(c.colors, c.metric));
        EXPECT_TRUE(samePixels(fast, plain));
    }
}

// The walks keep a / b as two floats and never divide; for every share of
// every kernel at every strength, and every value and error a channel can
// have, that arithmetic (with or without a fused multiply-add) lands where
// the rule's exact rational rounding does.
TEST(Dither, FloatSharesAreExactForEveryKernelAndStrength)
{
    std::set<std::pair<int, int>> ratios;
    for (const DitherKernel kernel : kKernels)
        for (int strength = 0; strength <= 100; ++strength)
            for (const ShareRule &r : shareRules(kernel, strength))
                ratios.insert({r.a, r.b});
    for (const auto &[a, b] : ratios) {
        const dither::ShareRatio ratio = dither::shareRatio(a, b);
        for (int e = -255; e <= 255; ++e) {
            const float fe = static_cast<float>(e);
            const float added = fe * ratio.hi + fe * ratio.lo;
            const float fused = std::fma(fe, ratio.hi, fe * ratio.lo);
            for (int v = 0; v <= 255; ++v) {
                const int want = applyRationalShare(v, e, a, b);
                const auto rounded = [v](float share) {
                    return std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(v) - share)), 0, 255);
                };
                ASSERT_EQ(rounded(added), want) << a << " / " << b << ", v " << v << ", e " << e;
                ASSERT_EQ(rounded(fused), want) << a << " / " << b << ", v " << v << ", e " << e;
            }
        }
    }
}

// Along a row the walk takes e = W - c (the chosen color and the value it
// was chosen for) as (W hi - c hi) + (W lo - c lo), with W's products from
// a table: for the share from the pixel before, of every kernel at every
// strength, every W and c (by their difference, each sum that occurs) and
// every value, with or without a fused multiply-add, that lands where the
// rule does.
TEST(Dither, CarriedFloatSharesAreExactForEveryKernelAndStrength)
{
    std::set<std::pair<int, int>> ratios;
    for (const DitherKernel kernel : kKernels)
        for (int strength = 0; strength <= 100; ++strength)
            for (const ShareRule &r : shareRules(kernel, strength))
                if (r.dy == 0 && r.dx == 1)
                    ratios.insert({r.a, r.b});
    ASSERT_TRUE(ratios.count({7, 48}) && ratios.count({4, 21}) && ratios.count({0, 1}));
    for (const auto &[a, b] : ratios) {
        const dither::ShareRatio ratio = dither::shareRatio(a, b);
        std::vector<std::set<float>> sums(511);
        for (int w = 0; w <= 255; ++w)
            for (int c = 0; c <= 255; ++c) {
                const float fw = static_cast<float>(w), fc = static_cast<float>(c);
                const float hi = fw * ratio.hi - fc * ratio.hi;
                std::set<float> &at = sums[static_cast<std::size_t>(w - c + 255)];
                at.insert(hi + (fw * ratio.lo - fc * ratio.lo));
                at.insert(hi + std::fma(-fc, ratio.lo, fw * ratio.lo));
            }
        for (int e = -255; e <= 255; ++e)
            for (const float sum : sums[static_cast<std::size_t>(e + 255)])
                for (int v = 0; v <= 255; ++v) {
                    const int got = std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(v) - sum)), 0, 255);
                    ASSERT_EQ(got, applyRationalShare(v, e, a, b)) << a << " / " << b << ", v " << v << ", e " << e;
                }
    }
}

#if defined(__SSE2__)
// Shares of a power-of-two denominator are rounded in 16-bit integers along
// the rows; for each such share of every kernel at every strength, and every
// value and error, in all three lanes at once, that lands where the rule does.
TEST(Dither, ShiftSharesAreExactForEveryKernelAndStrength)
{
    std::set<std::pair<int, int>> ratios;
    for (const DitherKernel kernel : kKernels)
        for (int strength = 0; strength <= 100; ++strength)
            for (const ShareRule &r : shareRules(kernel, strength))
                if (r.dy == 0 && dither::AlongShares::shiftOf(r.a, r.b) >= 0)
                    ratios.insert({r.a, r.b});
    ASSERT_TRUE(ratios.count({7, 16}) && ratios.count({1, 2}) && ratios.count({0, 1}));
    for (const auto &[a, b] : ratios) {
        const int s = dither::AlongShares::shiftOf(a, b);
        const __m128i lanesA = _mm_set1_epi16(static_cast<short>(a)), shift = _mm_cvtsi32_si128(s);
        const __m128i bias = _mm_set1_epi16(static_cast<short>((1 << (s - 1)) - 1));
        for (int e = -255; e <= 255; ++e)
            for (int v = 0; v <= 255; v += 2) {
                // Two values and two errors in lanes 0..2.
                const __m128i values = _mm_setr_epi16(static_cast<short>(v), static_cast<short>(v + 1),
                                                      static_cast<short>(255 - v), 0, 0, 0, 0, 0);
                const __m128i errors = _mm_setr_epi16(static_cast<short>(e), static_cast<short>(e),
                                                      static_cast<short>(-e), 0, 0, 0, 0, 0);
                const __m128i got = _mm_packus_epi16(dither::RowWalker::shiftShare(values, errors, lanesA, shift, bias),
                                                     _mm_setzero_si128());
                const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(got));
                const int want[3] = {applyRationalShare(v, e, a, b), applyRationalShare(v + 1, e, a, b),
                                     applyRationalShare(255 - v, -e, a, b)};
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(static_cast<int>((bytes >> (8 * c)) & 0xFFu), want[c])
                        << a << " / " << b << ", lane " << c << ", v " << v << ", e " << e;
                ASSERT_EQ(bytes >> 24, 0u) << "lane 3 stays 0";
            }
    }
}
#endif

TEST(Dither, KernelNamesRoundTrip)
{
    const QStringList names = ditherKernelNames();
    for (const QString &name : names)
        EXPECT_EQ(ditherKernelName(ditherKernelOfName(name)), name);
    EXPECT_EQ(ditherKernelOfName(QStringLiteral("floyd")), DitherKernel::None);
}

} // namespace
