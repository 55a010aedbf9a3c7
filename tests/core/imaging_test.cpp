/*
 * Checks the imaging code from single-color rules up to whole commands: reduction to eight colors
 * or black and white, gray conversion, nearest-pixel stretching, aspect-locked sizes, number
 * parsing, BMP output and the workspace commands. Pictures are built from plain pixel vectors and
 * flattened back to them, so expected results can be written as literals. Error diffusion and the
 * vector kernels are compared with a slow or scalar counterpart on the same seeded random input,
 * which makes a failure repeatable. Command tests bring a Workspace into a known state first and
 * connect to its signals only afterwards, so just the command's own signals are counted. Tests
 * share constants and small helpers but no mutable state.
 */
#include "picture/PictureImage.h"
#include "workspace/ImagingCommands.h"
#include "imaging/IntegerText.h"
#include "imaging/Monochrome.h"
#include "imaging/OneColorBitmap.h"
#include "imaging/Reduction.h"
#include "imaging/ReductionKernels.h"
#include "imaging/Stretch.h"
#include "base/Error.h"
#include "picture/PictureFile.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace tesserin;

namespace {

// These are the eight corners of the RGB cube, every channel 0 or 255, and so the full set of
// colors an eight-color reduction may produce.
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kLightBlue{0, 255, 255}, kYellow{255, 255, 0}, kPurple{255, 0, 255};

// The vector is read row by row, top row first, without a bounds check, so it must hold at least w
// * h entries.
Picture pictureOf(int w, int h, const std::vector<Rgb> &pixels)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, pixels[static_cast<std::size_t>(y * w + x)]);
    return p;
}

// Walks in the same row order as pictureOf, so a result can be compared directly with the vector a
// picture was built from. A picture without pixels gives an empty vector.
std::vector<Rgb> pixelsOf(const Picture &p)
{
    std::vector<Rgb> out;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            out.push_back(p.pixel(x, y));
    return out;
}

// Random pictures leaning towards the ends of the range, so that shares are
// clamped often, with plain random pixels in between.
Picture randomPicture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    // A channel picks one of four kinds with equal chance: 0 to 12, 243 to 255, 120 to 132, or
    // anything. The middle band straddles the 127/128 threshold, where a share that is off by one
    // changes the resulting color.
    std::uniform_int_distribution<int> any(0, 255), kind(0, 3), edge(0, 12);
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto channel = [&] {
                switch (kind(rng)) {
                case 0: return edge(rng);
                case 1: return 255 - edge(rng);
                case 2: return 120 + edge(rng);
                default: return any(rng);
                }
            };
            // The three initializers run from left to right, so the generator is always drawn from
            // in the order red, green, blue and a seed keeps giving the same picture.
            const int r = channel(), g = channel(), b = channel();
            p.setPixel(x, y, {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
        }
    return p;
}

// Error diffusion exactly as described, one pixel at a time through the pixel
// access contract, with the shares computed in double precision and rounded
// by the current (to nearest, ties to even) rounding mode.
void referenceDiffusion(Picture &p, bool blackWhite)
{
    struct Neighbour { int dx, dy; float weight; };
    // The weights are 7/16, 3/16, 5/16 and 1/16. They add up to 1 and are exact in binary, so the
    // only rounding in this function is the explicit one below.
    const Neighbour neighbours[4] = {{1, 0, 0.4375f}, {-1, 1, 0.1875f}, {0, 1, 0.3125f}, {1, 1, 0.0625f}};
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            // The picture is changed in place, so this value already includes the shares pushed
            // here by the pixel to the left and by the row above. That makes the scan order, left
            // to right and top to bottom, part of the result.
            const Rgb c = p.pixel(x, y);
            const int v[3] = {c.r, c.g, c.b};
            int q[3];
            if (blackWhite) {
                // The channel sum is compared with 3 * 127 = 381: a sum of 381 stays black and 382
                // turns white.
                const int level = v[0] + v[1] + v[2] > 381 ? 255 : 0;
                q[0] = q[1] = q[2] = level;
            } else {
                // Each channel is decided alone and 128 counts as high. This matches
                // eightColorChannelRule, not eightColorTestRule, which turns a gray of 128 black.
                for (int i = 0; i < 3; ++i)
                    q[i] = v[i] > 127 ? 255 : 0;
            }
            for (const Neighbour &n : neighbours) {
                const int nx = x + n.dx, ny = y + n.dy;
                // A share that would land outside the picture is dropped and not handed to the
                // other neighbours, so their weights stay the same at the edges. No check for a
                // negative ny is needed because no neighbour lies above.
                if (nx < 0 || nx >= p.width() || ny >= p.height())
                    continue;
                const Rgb nc = p.pixel(nx, ny);
                const int nv[3] = {nc.r, nc.g, nc.b};
                std::uint8_t out[3];
                for (int i = 0; i < 3; ++i) {
                    // The error is the new value minus the old one, hence the subtraction below. A
                    // channel of 100 that becomes 0 has error -100, and a right neighbour of 100
                    // becomes 100 + 43.75 = 143.75, rounded to 144.
                    const double e = q[i] - v[i];
                    const double rounded = std::nearbyint(nv[i] - e * static_cast<double>(n.weight));
                    out[i] = static_cast<std::uint8_t>(std::clamp(rounded, 0.0, 255.0));
                }
                // The neighbour is stored as bytes after every single share. Rounding and clamping
                // therefore happen once per share; adding up all shares first and rounding once
                // would give different pictures.
                p.setPixel(nx, ny, {out[0], out[1], out[2]});
            }
            p.setPixel(x, y, {static_cast<std::uint8_t>(q[0]), static_cast<std::uint8_t>(q[1]),
                              static_cast<std::uint8_t>(q[2])});
        }
}

} // namespace

// ---------------------------------------------------------------- rules

struct RuleCase {
    Rgb in;
    Rgb out;
};

class EightColorTestSequence : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EightColorTestSequence, RuleAndSimpleReductionAgree)
{
    const RuleCase c = GetParam();
    // The rule is checked twice, as a plain function and through a one-pixel Simple reduction, so
    // a reduction loop that departs from the rule fails even when the rule itself is right.
    EXPECT_EQ(eightColorTestRule(c.in.r, c.in.g, c.in.b), c.out);
    Picture p = pictureOf(1, 1, {c.in});
    reduceColors(p, ReductionMethod::Simple, ReductionColors::Eight);
    EXPECT_EQ(p.pixel(0, 0), c.out);
}

// Every outcome with a channel of exactly 128 ("below" 100, "above" 200),
// then the worked examples.
INSTANTIATE_TEST_SUITE_P(
    Cases, EightColorTestSequence,
    ::testing::Values(
        RuleCase{{100, 100, 128}, kBlack}, RuleCase{{100, 128, 100}, kBlack}, RuleCase{{100, 128, 128}, kBlack},
        RuleCase{{100, 128, 200}, kLightBlue}, RuleCase{{100, 200, 128}, kLightBlue},
        RuleCase{{128, 100, 100}, kBlack}, RuleCase{{128, 100, 128}, kBlack}, RuleCase{{128, 100, 200}, kPurple},
        RuleCase{{128, 128, 100}, kBlack}, RuleCase{{128, 128, 128}, kBlack}, RuleCase{{128, 128, 200}, kPurple},
        RuleCase{{128, 200, 100}, kYellow}, RuleCase{{128, 200, 128}, kYellow},
        RuleCase{{128, 200, 200}, kLightBlue}, RuleCase{{200, 100, 128}, kPurple},
        RuleCase{{200, 128, 100}, kYellow}, RuleCase{{200, 128, 128}, kPurple}, RuleCase{{200, 128, 200}, kPurple},
        RuleCase{{200, 200, 128}, kYellow},
        // no 128: each channel on its own
        RuleCase{{129, 0, 0}, kRed}, RuleCase{{0, 129, 127}, kGreen}, RuleCase{{127, 0, 255}, kBlue},
        RuleCase{{129, 129, 129}, kWhite}, RuleCase{{127, 255, 255}, kLightBlue}, RuleCase{{255, 255, 0}, kYellow},
        RuleCase{{255, 127, 200}, kPurple}, RuleCase{{127, 127, 127}, kBlack},
        // worked examples
        RuleCase{{200, 128, 0}, kYellow}, RuleCase{{128, 0, 0}, kBlack}));

TEST(EightColorChannelRule, CountsExactly128AsHigh)
{
    // The same input gives black under eightColorTestRule, as the cases above list. The two rules
    // differ only when a channel is exactly 128, so they must not be swapped for one another.
    EXPECT_EQ(eightColorChannelRule(128, 128, 128), kWhite);
    EXPECT_EQ(eightColorChannelRule(127, 128, 0), kGreen);
    EXPECT_EQ(eightColorChannelRule(0, 127, 255), kBlue);
}

// The simple methods run as fast loops over whole rows; they must give what
// the per-color rules give for every one of the 16.7 million colors.
TEST(SimpleReduction, EveryColorFollowsItsRule)
{
    // 4096 * 4096 is 2^24, exactly the number of 24-bit colors, so each color appears once.
    Picture p(4096, 4096);
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            // The pixel's running number is used as its color, with red in the top byte and blue
            // in the lowest. The casts keep just the low eight bits of each shifted value.
            const int c = y * 4096 + x;
            p.setPixel(x, y, {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                              static_cast<std::uint8_t>(c)});
        }
    for (ReductionColors colors : {ReductionColors::Eight, ReductionColors::BlackWhite}) {
        // The reduction overwrites its picture, so it gets a copy. The untouched original is
        // needed to look up each input color, and again for the second color mode.
        Picture out = p;
        reduceColors(out, ReductionMethod::Simple, colors);
        int wrong = 0;
        for (int y = 0; y < 4096; ++y)
            for (int x = 0; x < 4096; ++x) {
                const Rgb in = p.pixel(x, y);
                const Rgb want = colors == ReductionColors::Eight ? eightColorTestRule(in.r, in.g, in.b)
                                                                  : blackWhiteRule(in.r, in.g, in.b);
                // The counter rises only on a mismatch, because && skips the increment otherwise.
                // The first four wrong colors are printed and the rest are just counted, which
                // keeps a broken rule from flooding the log with millions of lines.
                if (out.pixel(x, y) != want && ++wrong < 5)
                    ADD_FAILURE() << int(in.r) << "," << int(in.g) << "," << int(in.b);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BlackWhiteRule, SumAbove381IsWhite)
{
    EXPECT_EQ(blackWhiteRule(127, 127, 127), kBlack);
    EXPECT_EQ(blackWhiteRule(127, 127, 128), kWhite);
    // The sum is unweighted: 255 + 0 + 126 is 381 and stays black although one channel is at its
    // maximum.
    EXPECT_EQ(blackWhiteRule(255, 0, 126), kBlack);
    EXPECT_EQ(blackWhiteRule(255, 0, 127), kWhite);
}

TEST(ApplyShare, RoundsHalfToEvenThenClamps)
{
    // Each case is a channel value v, an error e and a weight k in sixteenths, with the expected
    // result v - e * k / 16. For {72, -72, 7} that is 72 + 31.5 = 103.5, halfway between two
    // integers, and the even one, 104, is taken.
    struct { int v, e, k, want; } cases[] = {
        {100, -100, 7, 144},  // 143.75
        {0, -136, 5, 42},     // 42.5 -> 42
        {0, -299, 5, 93},     // 93.4375
        {50, 0, 5, 50},       // no error
        {72, -72, 7, 104},    // 103.5 -> 104
        {90, -8, 1, 90},      // 90.5 -> 90
        {91, -8, 1, 92},      // 91.5 -> 92
        {250, -128, 5, 255},  // 290 clamped
        {10, 127, 7, 0},      // negative clamped
        {0, 8, 1, 0},         // -0.5 -> 0 (even)
        {1, 24, 1, 0},        // -0.5 -> 0
        {1, 8, 3, 0},         // -0.5 -> 0
        {2, 8, 5, 0},         // -0.5 -> 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(applyShare(c.v, c.e, c.k), c.want) << c.v << " " << c.e << " " << c.k;
    // Against the rounding of the floating-point unit for every input.
    for (int k : {1, 3, 5, 7})
        for (int v = 0; v <= 255; ++v)
            for (int e = -255; e <= 255; ++e) {
                // The weights k / 16 and the products are exact in a double, so nearbyint does the
                // only rounding, to nearest with ties to even in the default mode. The loops cover
                // 4 * 256 * 511 = 523264 inputs, the full range of byte values and of errors
                // between bytes.
                const double want = std::clamp(std::nearbyint(v - e * (k / 16.0)), 0.0, 255.0);
                ASSERT_EQ(applyShare(v, e, k), static_cast<int>(want)) << v << " " << e << " " << k;
            }
}

// ---------------------------------------------------------------- worked examples

struct ReductionExample {
    // Also becomes part of the test's name through the generator at the end of the suite, so it
    // must be unique among the cases and made of characters allowed in an identifier.
    const char *name;
    ReductionMethod method;
    ReductionColors colors;
    int w, h;
    std::vector<Rgb> in;
    std::vector<Rgb> out;
};

class ReductionExamples : public ::testing::TestWithParam<ReductionExample> {};

TEST_P(ReductionExamples, GiveTheDescribedPicture)
{
    const ReductionExample &c = GetParam();
    Picture p = pictureOf(c.w, c.h, c.in);
    reduceColors(p, c.method, c.colors);
    EXPECT_EQ(pixelsOf(p), c.out);
    // The reference reaches the same picture, so the example also checks it.
    if (c.method == ReductionMethod::Diffusion) {
        // Starts again from the example's input, because p has already been overwritten by its own
        // reduction.
        Picture ref = pictureOf(c.w, c.h, c.in);
        referenceDiffusion(ref, c.colors == ReductionColors::BlackWhite);
        EXPECT_EQ(pixelsOf(ref), c.out);
    }
}

constexpr auto S = ReductionMethod::Simple;
constexpr auto D = ReductionMethod::Diffusion;
constexpr auto BW = ReductionColors::BlackWhite;
constexpr auto E8 = ReductionColors::Eight;

// Two cases depend on single roundings. In the 2x2 case, rounding 112.5 up to 113 would let the
// next share of 15.375 lift the bottom left to 128, which is red. In the 3x2 case the bottom
// middle receives 247 + 12.75 and later 255 + 44.625, and is cut to 255 both times, so it passes
// on no error and the bottom right stays at 121, black. Carrying the excess along would push that
// last pixel over 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReductionExamples,
    ::testing::Values(
        ReductionExample{"diffusion_128_white", D, E8, 1, 1, {{128, 128, 128}}, {kWhite}},
        ReductionExample{"simple_128_black", S, E8, 1, 1, {{128, 128, 128}}, {kBlack}},
        ReductionExample{"simple_bw_381", S, BW, 1, 1, {{127, 127, 127}}, {kBlack}},
        ReductionExample{"simple_bw_382", S, BW, 1, 1, {{127, 127, 128}}, {kWhite}},
        ReductionExample{"diffusion_bw_381", D, BW, 1, 1, {{127, 127, 127}}, {kBlack}},
        ReductionExample{"diffusion_bw_382", D, BW, 1, 1, {{127, 127, 128}}, {kWhite}},
        // First black with error -100; the second gets 143.75 -> 144 and turns white.
        ReductionExample{"diffusion_bw_row", D, BW, 2, 1, {{100, 100, 100}, {100, 100, 100}}, {kBlack, kWhite}},
        // The bottom left reaches only 127 because 112.5 rounds to 112.
        ReductionExample{"diffusion_2x2_half_even", D, E8, 2, 2,
                         {{72, 0, 0}, {50, 0, 0}, {90, 0, 0}, {26, 0, 0}},
                         {kBlack, kBlack, kBlack, kBlack}},
        // The bottom middle is clamped to 255 twice; the excess is lost.
        ReductionExample{"diffusion_3x2_clamped", D, E8, 3, 2,
                         {{167, 0, 0}, {81, 0, 0}, {50, 0, 0}, {121, 0, 0}, {240, 0, 0}, {97, 0, 0}},
                         {kRed, kBlack, kBlack, kBlack, kRed, kBlack}},
        // One pixel wide: only the pixel below receives a share, 5/16 of -100
        // (31.25 -> 31): 97 + 31 = 128 turns white, 128 counting as high.
        ReductionExample{"diffusion_one_column", D, E8, 1, 2, {{100, 100, 100}, {97, 97, 97}}, {kBlack, kWhite}},
        // 96 + 31 = 127 stays black (sum 381); 7/16 would have made it white.
        ReductionExample{"diffusion_one_column_bw", D, BW, 1, 2, {{100, 100, 100}, {96, 96, 96}}, {kBlack, kBlack}}),
    [](const auto &info) { return std::string(info.param.name); });

// The fast diffusion and the pixel-by-pixel reference on one random picture.
static testing::AssertionResult diffusionMatchesReference(int w, int h, ReductionColors colors, unsigned seed)
{
    const Picture original = randomPicture(w, h, seed);
    // Both copies come from one picture, so any difference in the results comes from the two
    // algorithms and not from the input.
    Picture fast = original;
    Picture ref = original;
    reduceColors(fast, D, colors);
    referenceDiffusion(ref, colors == BW);
    if (pixelsOf(fast) == pixelsOf(ref))
        return testing::AssertionSuccess();
    // The size and color mode go into the message because the callers run many combinations in a
    // loop. The seed is not printed; it follows from the position in that loop.
    return testing::AssertionFailure() << w << "x" << h << " colors " << int(colors) << " differs from the reference";
}

TEST(Diffusion, MatchesThePixelByPixelReference)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 2}, {17, 13}, {333, 37}, {64, 64}};
    // The seed advances with every combination, so each size and color mode gets its own picture,
    // yet the same one on every run.
    unsigned seed = 1;
    for (auto [w, h] : sizes)
        for (ReductionColors colors : {E8, BW})
            EXPECT_TRUE(diffusionMatchesReference(w, h, colors, seed++));
}

// Rows are walked several at a time, each trailing the one above by a stretch
// of pixels, and the first and last pixel of a row take their own paths: every
// narrow width, widths around the stretch length and every height of a few
// rows (leaving groups of rows part filled) must still match the reference.
TEST(Diffusion, MatchesTheReferenceAtEveryRowGroupingAndEdge)
{
    const int widths[] = {1, 2, 3, 4, 5, 7, 31, 32, 33, 63, 64, 65, 66, 127, 129, 200};
    // Starts well above the seeds 1 to 16 used by the test before, so the pictures of the two
    // tests come from different seeds. In total 16 widths, 11 heights and 2 color modes make 352
    // pictures.
    unsigned seed = 1000;
    for (int w : widths)
        for (int h = 1; h <= 11; ++h)
            for (ReductionColors colors : {E8, BW})
                ASSERT_TRUE(diffusionMatchesReference(w, h, colors, seed++));
}

// The vector kernels that push a row's shares below must agree with the
// plain one byte for byte, tails included.
TEST(Diffusion, VectorKernelsMatchThePlainOne)
{
    std::vector<kernels::PushBelow> fast{kernels::bestPushBelow()};
#if defined(__x86_64__) || defined(__i386__)
    fast.push_back(kernels::pushBelowSse2);
    // The AVX2 kernel may run only where the processor has those instructions; elsewhere the call
    // would end the whole test program with an illegal instruction. The other kernel tests guard
    // their AVX2 versions in the same way.
    if (__builtin_cpu_supports("avx2"))
        fast.push_back(kernels::pushBelowAvx2);
#endif
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255), error(-255, 255);
    // The lengths lie on and around multiples of 8 and 16, so a kernel meets rows shorter than one
    // vector, rows that fill vectors exactly and rows with a remainder. Lengths that are no
    // multiple of 3 are included too, although real rows consist of whole pixels.
    for (std::size_t bytes : {1u, 3u, 7u, 8u, 15u, 16u, 17u, 33u, 300u, 1001u}) {
        std::vector<unsigned char> below(bytes);
        // The error row has three extra entries at each end, one pixel's worth of channels, and
        // they stay zero. A neighbour position outside the row thus contributes no share, without
        // a special case for the first and last pixel.
        std::vector<std::int16_t> err(bytes + 6, 0);
        for (auto &b : below)
            b = static_cast<unsigned char>(byte(rng));
        // Fills only the middle part, from index 3 up to bytes + 2, so that the zero margins on
        // both sides survive.
        for (std::size_t i = 3; i < bytes + 3; ++i)
            err[i] = static_cast<std::int16_t>(error(rng));
        std::vector<unsigned char> want = below;
        kernels::pushBelowScalar(want.data(), err.data(), bytes);
        for (kernels::PushBelow kernel : fast) {
            // Kernels add into the row they are given, so each one needs a fresh copy of the
            // starting bytes; reusing the buffer would add the shares twice.
            std::vector<unsigned char> got = below;
            kernel(got.data(), err.data(), bytes);
            EXPECT_EQ(got, want) << bytes;
        }
    }
}

// The kernels that find a color's nearest entry must give the plain
// search's answer: the earlier entry on a tie, never a padding entry. The
// entries and colors lie on coarse grids, so ties are everywhere.
TEST(NearestEntry, EveryKernelGivesTheFirstNearestEntry)
{
    std::vector<kernels::NearestEntry> kernelsToTry{kernels::nearestEntryScalar, kernels::bestNearestEntry()};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        kernelsToTry.push_back(kernels::nearestEntryAvx2);
#endif
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(0, 4), fine(0, 8);
    // Gives 0, 64, 128, 192 or 255, the last being 256 cut to the byte range. The searched colors
    // below lie on a grid of 32, so a channel of 32 is equally far from 0 and 64 and exact ties
    // are frequent.
    const auto coarse = [&] { return std::min(64 * step(rng), 255); };
    for (std::size_t m : {1u, 7u, 8u, 9u, 40u, 300u}) {
        // Rounds the count up to a multiple of 8, since the kernels are handed whole groups of
        // eight: 1 becomes 8, 9 becomes 16 and 300 becomes 304, while 8 stays 8.
        const std::size_t padded = (m + 7) & ~std::size_t{7};
        // All channels begin at kFarChannel and only the first m entries are overwritten below, so
        // the padding must lose against every real entry. With m = 1, seven of the eight entries
        // passed in are padding.
        std::vector<std::int32_t> er(padded, kernels::kFarChannel), eg = er, eb = er;
        for (std::size_t j = 0; j < m; ++j) {
            er[j] = coarse();
            eg[j] = coarse();
            eb[j] = coarse();
        }
        for (int k = 0; k < 500; ++k) {
            const int r = std::min(32 * fine(rng), 255), g = std::min(32 * fine(rng), 255), b = std::min(32 * fine(rng), 255);
            std::size_t want = 0;
            // The expected answer is searched among the m real entries only, while the kernels see
            // the padded arrays. A kernel that picks a padding entry therefore returns an index of
            // m or more and fails.
            for (std::size_t j = 1; j < m; ++j) {
                const auto d = [&](std::size_t i) {
                    return (r - er[i]) * (r - er[i]) + (g - eg[i]) * (g - eg[i]) + (b - eb[i]) * (b - eb[i]);
                };
                // The strict comparison keeps the earlier entry when distances are equal. With <=
                // the last one would win, and the kernels would be held to the wrong rule.
                if (d(j) < d(want))
                    want = j;
            }
            for (kernels::NearestEntry kernel : kernelsToTry)
                ASSERT_EQ(kernel(er.data(), eg.data(), eb.data(), padded, r, g, b), want) << m << ' ' << r << ',' << g << ',' << b;
        }
    }
}

// The kernels that list a row's entries below a bound must list exactly
// those, in order, tails included; a cost equal to the bound is not below.
TEST(EntriesBelow, EveryKernelListsTheEntriesBelowTheBoundInOrder)
{
    std::vector<kernels::EntriesBelow> kernelsToTry{kernels::entriesBelowScalar, kernels::bestEntriesBelow()};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        kernelsToTry.push_back(kernels::entriesBelowAvx2);
#endif
    std::mt19937 rng(12);
    // The costs are small whole numbers, exact as floats, so costs equal to the bounds 3 and 10
    // turn up often and check that such an entry is left out.
    std::uniform_int_distribution<int> cost(0, 20);
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 33u, 300u}) {
        std::vector<float> row(n);
        for (float &c : row)
            c = static_cast<float>(cost(rng));
        // The bounds include both extremes: 0 lists nothing because no cost is negative, while
        // 20.5 and infinity list the entire row.
        for (const float bound : {0.0f, 3.0f, 10.0f, 20.5f, std::numeric_limits<float>::infinity()}) {
            std::vector<std::uint32_t> want;
            for (std::size_t j = 0; j < n; ++j) {
                if (row[j] < bound)
                    want.push_back(static_cast<std::uint32_t>(j));
            }
            for (kernels::EntriesBelow kernel : kernelsToTry) {
                // The buffer has room for n indices because a bound above all costs lists every
                // entry. The kernel returns how many it wrote, and the resize cuts off the unused
                // rest so that the two lists can be compared as a whole.
                std::vector<std::uint32_t> got(n);
                got.resize(kernel(row.data(), n, bound, got.data()));
                EXPECT_EQ(got, want) << n << ' ' << bound;
            }
        }
    }
}

// The kernels that add a color's weighted costs to every entry's total must
// give the plain loop's totals to the bit, over many colors and tails
// included: the greedy choice compares those totals.
TEST(AddWeightedLeast, EveryKernelGivesThePlainTotalsToTheBit)
{
    std::vector<kernels::AddWeightedLeast> kernelsToTry{kernels::bestAddWeightedLeast()};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        kernelsToTry.push_back(kernels::addWeightedLeastAvx2);
#endif
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> cost(0.0f, 200000.0f);
    std::uniform_real_distribution<double> weight(1.0, 5000.0);
    for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 300u}) {
        std::vector<double> want(n, 0.0);
        // Each kernel has its own row of running totals, started at zero and kept through all 50
        // colors. A tiny rounding difference in one color is thus carried along to the final
        // comparison.
        std::vector<std::vector<double>> got(kernelsToTry.size(), want);
        for (int color = 0; color < 50; ++color) {
            std::vector<float> row(n);
            for (float &c : row)
                c = cost(rng);
            // The first color has no effective bound. Later bounds come from the same range as the
            // costs, so a row normally has costs on both sides of the bound.
            const float bound = color == 0 ? std::numeric_limits<float>::infinity() : cost(rng);
            // Every third weight stays a whole number, the others get 0.1 added, which has no
            // exact binary form. That exposes kernels that multiply, round or add in another way
            // than the plain loop.
            const double w = std::floor(weight(rng)) + (color % 3 == 0 ? 0.0 : 0.1);
            kernels::addWeightedLeastScalar(want.data(), row.data(), n, bound, w);
            for (std::size_t k = 0; k < kernelsToTry.size(); ++k)
                kernelsToTry[k](got[k].data(), row.data(), n, bound, w);
        }
        for (const std::vector<double> &totals : got)
            for (std::size_t j = 0; j < n; ++j)
                ASSERT_EQ(totals[j], want[j]) << n << ' ' << j;
    }
}

TEST(Reduction, SecondRunChangesNothingAndLeavesOnlyTargetColors)
{
    for (auto method : {S, D})
        for (auto colors : {E8, BW}) {
            Picture once = randomPicture(40, 30, 99);
            reduceColors(once, method, colors);
            for (const Rgb &c : pixelsOf(once)) {
                for (std::uint8_t ch : {c.r, c.g, c.b})
                    ASSERT_TRUE(ch == 0 || ch == 255);
                if (colors == BW) {
                    ASSERT_TRUE(c.r == c.g && c.g == c.b);
                }
            }
            // The second run must be a no-op for both methods: every channel is already 0 or 255,
            // so each pixel maps to itself, its error is 0 and diffusion has nothing to pass on.
            Picture twice = once;
            reduceColors(twice, method, colors);
            EXPECT_EQ(pixelsOf(twice), pixelsOf(once));
        }
}

TEST(Reduction, ReportsProgressUpToTheLastRow)
{
    // Progress is counted in rows, not pixels: the callback must always see a total of 130, the
    // height, although the picture has 650 pixels.
    Picture p = randomPicture(5, 130, 3);
    std::vector<std::int64_t> done;
    reduceColors(p, D, E8, [&](std::int64_t d, std::int64_t total) {
        EXPECT_EQ(total, 130);
        done.push_back(d);
        return true;
    });
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), 130);
    // Equal neighbouring values are accepted; progress may repeat a number but must not go back.
    // How many reports arrive is left open, apart from there being at least one.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
}

// ---------------------------------------------------------------- monochrome

TEST(Monochrome, FloorOfTheAverage)
{
    // The average is cut off, not rounded: 255 + 255 + 254 = 764, and 764 / 3 = 254.67 gives 254,
    // while {1, 1, 0} gives 0.
    const std::pair<Rgb, int> cases[] = {
        {{255, 255, 255}, 255}, {{0, 0, 255}, 85},   {{255, 255, 254}, 254}, {{1, 1, 0}, 0},
        {{100, 101, 102}, 101}, {{255, 0, 0}, 85},   {{0, 255, 0}, 85},      {{255, 255, 0}, 170},
        {{0, 255, 255}, 170},   {{255, 0, 255}, 170}, {{0, 0, 0}, 0},
    };
    std::vector<Rgb> in;
    for (const auto &c : cases)
        in.push_back(c.first);
    Picture p = pictureOf(static_cast<int>(in.size()), 1, in);
    // The return value says whether at least one pixel was visited. The command runMonochrome
    // behaves differently for a picture without pixels, so this result matters beyond the test.
    EXPECT_TRUE(toMonochrome(p));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto g = static_cast<std::uint8_t>(cases[i].second);
        EXPECT_EQ(p.pixel(static_cast<int>(i), 0), (Rgb{g, g, g})) << i;
    }
    // A gray pixel is left as it is, because 3g / 3 is exactly g. A second conversion must
    // therefore change nothing.
    const Picture gray = p;
    toMonochrome(p);
    EXPECT_EQ(p, gray);
}

TEST(Monochrome, EmptyPictureVisitsNothing)
{
    Picture empty;
    EXPECT_FALSE(toMonochrome(empty));
}

// ---------------------------------------------------------------- commands on the workspace

TEST(ImagingCommands, ReductionShowsTheWorkingPictureAndResetsTheMode)
{
    Workspace ws;
    // The state is set up so that each effect of the command is visible: another view is shown,
    // the resize mode is 1 and the size text belongs to the 4x2 view.
    ws.setWorkingPicture(pictureOf(2, 1, {{200, 10, 10}, {10, 10, 10}}));
    ws.setStretchedPicture(Picture(4, 2));
    ws.showStretchedView();
    ws.setResizeMode(1);
    ws.refreshSize(4, 2);
    std::vector<int> modes;
    // Connected after setResizeMode(1), so the list holds only the modes announced by the command.
    // The expected {0} also rules out a repeated signal.
    QObject::connect(&ws, &Workspace::resizeModeChanged, [&](int mode) { modes.push_back(mode); });

    runReduction(ws, S, E8);

    EXPECT_EQ(pixelsOf(ws.workingPicture()), (std::vector<Rgb>{kRed, kBlack}));
    EXPECT_TRUE(ws.workingPictureVisible());
    EXPECT_FALSE(ws.stretchedPictureVisible());
    EXPECT_FALSE(ws.stretchedPicture().isEmpty()); // hidden, not cleared
    EXPECT_EQ(ws.resizeMode(), 0);
    EXPECT_EQ(modes, std::vector<int>{0});
    EXPECT_EQ(ws.sizeText(), QStringLiteral("2×1"));
}

TEST(ImagingCommands, ReductionWithoutPictureStillRefreshes)
{
    Workspace ws;
    ws.setResizeMode(1);
    // Unlike the gray conversion, a reduction does its refresh even without any pixels: the mode
    // goes back to 0 and the empty working picture becomes the visible one.
    runReduction(ws, D, BW);
    EXPECT_EQ(ws.sizeText(), QStringLiteral("0×0"));
    EXPECT_EQ(ws.resizeMode(), 0);
    EXPECT_TRUE(ws.workingPictureVisible());
    EXPECT_FALSE(ws.stretchedPictureVisible());
}

TEST(ImagingCommands, MonochromeShowsTheWorkingPictureOnlyWhenAPixelWasVisited)
{
    Workspace ws;
    ws.setWorkingPicture(pictureOf(1, 1, {{0, 0, 255}}));
    ws.setStretchedPicture(Picture(2, 2));
    ws.showStretchedView();
    ws.setResizeMode(1);
    runMonochrome(ws);
    EXPECT_EQ(ws.workingPicture().pixel(0, 0), (Rgb{85, 85, 85}));
    EXPECT_TRUE(ws.workingPictureVisible());
    EXPECT_FALSE(ws.stretchedPictureVisible());
    EXPECT_EQ(ws.resizeMode(), 0);
    EXPECT_EQ(ws.sizeText(), QStringLiteral("1×1"));

    Workspace none;
    none.showStretchedView();
    none.setResizeMode(1);
    // With no pixel visited the command must leave the mode and the shown view alone, which is why
    // both were set to values other than those the first half of the test ends with.
    runMonochrome(none);
    EXPECT_EQ(none.resizeMode(), 1);
    EXPECT_FALSE(none.workingPictureVisible());
    EXPECT_TRUE(none.stretchedPictureVisible());
    EXPECT_EQ(none.sizeText(), QStringLiteral("0×0"));
}

// The resize window's two commands, seen as the windows see them: the
// stretched view, which view is shown, the size text and the signals the
// main window refreshes on. Each case starts from one of three states.
enum class ShownBefore { Nothing, WorkingPicture, StretchedView };

struct ViewCommandCase {
    const char *name;
    ShownBefore before;
    std::function<void(Workspace &)> command;
    bool refused;
    QSize image2; // (0, 0): empty
    bool workingPictureVisible, stretchedPictureVisible;
    const char *sizeText;
    // The exact number of visibility signals expected. It is 0 when the command ends in the view
    // that was already showing.
    int visibilityChanges;
};

// GoogleTest finds this overload through the type's namespace, so it has to stay beside the
// struct. Failures then show the case name instead of a raw byte dump.
void PrintTo(const ViewCommandCase &c, std::ostream *os)
{
    *os << c.name;
}

class ViewCommands : public ::testing::TestWithParam<ViewCommandCase> {};

TEST_P(ViewCommands, ShowWhatTheResizeWindowAsks)
{
    const ViewCommandCase &c = GetParam();
    // The six pixels all differ and none is purple, the color of the old stretched view. A command
    // that stretches the old view instead of the working picture is therefore caught by the pixel
    // comparison.
    const Picture working = pictureOf(3, 2, {kRed, kGreen, kBlue, kWhite, kBlack, kYellow});
    const Picture oldView = Picture::filled(5, 5, kPurple);
    Workspace ws;
    if (c.before != ShownBefore::Nothing) {
        ws.setOpenedPicture(working);
        ws.showWorkingPicture();
        ws.refreshSize(3, 2);
    }
    // Builds on the block above: the stretched state has a working picture as well, which
    // showActualSize can go back to.
    if (c.before == ShownBefore::StretchedView) {
        ws.setStretchedPicture(oldView);
        ws.showStretchedView();
        ws.refreshSize(5, 5);
    }
    ws.setResizeMode(1);
    // Taken before the command runs and used twice: as the source for the expected stretch, and to
    // prove that the working picture was not modified. In the Nothing state it is empty.
    const Picture image1 = ws.workingPicture();
    int pictureChanges = 0, visibilityChanges = 0, modeChanges = 0;
    QStringList sizeTexts;
    // The counters are attached after all the setup calls, so the signals sent by the preparation
    // are not counted.
    QObject::connect(&ws, &Workspace::picturesChanged, [&] { ++pictureChanges; });
    QObject::connect(&ws, &Workspace::visibilityChanged, [&] { ++visibilityChanges; });
    QObject::connect(&ws, &Workspace::resizeModeChanged, [&] { ++modeChanges; });
    QObject::connect(&ws, &Workspace::sizeTextChanged, [&](const QString &t) { sizeTexts << t; });

    if (c.refused)
        EXPECT_THROW(c.command(ws), Error);
    else
        c.command(ws);

    // An empty pair of braces in the table makes a default QSize, which is (-1, -1). It counts as
    // empty and is turned into (0, 0), the size an empty picture reports.
    EXPECT_EQ(QSize(ws.stretchedPicture().width(), ws.stretchedPicture().height()), c.image2.isEmpty() ? QSize(0, 0) : c.image2);
    if (!c.refused && !c.image2.isEmpty()) {
        // The expected view is computed from the working picture, even for StretchAgain. Repeated
        // stretching thus starts from the full picture each time and does not pile up losses.
        EXPECT_EQ(ws.stretchedPicture(), stretchNearest(image1, c.image2.width(), c.image2.height()));
    }
    EXPECT_EQ(ws.workingPictureVisible(), c.workingPictureVisible);
    EXPECT_EQ(ws.stretchedPictureVisible(), c.stretchedPictureVisible);
    EXPECT_EQ(ws.sizeText(), QString::fromUtf8(c.sizeText));
    EXPECT_EQ(visibilityChanges, c.visibilityChanges);
    // The windows hear of every change and of nothing when refused.
    EXPECT_EQ(pictureChanges > 0, !c.refused);
    // Exactly one size text is expected from a successful command, even if the text stays the
    // same, as when the actual size is already shown.
    EXPECT_EQ(sizeTexts, c.refused ? QStringList() : QStringList{QString::fromUtf8(c.sizeText)});
    // Neither command touches the working picture or the mode.
    EXPECT_EQ(ws.workingPicture(), image1);
    EXPECT_EQ(ws.resizeMode(), 1);
    EXPECT_EQ(modeChanges, 0);
}

// Returns a command with the size stored by value, since the table entries run long after this
// call has returned and a reference to w or h would then dangle.
const auto stretchTo = [](int w, int h) { return [w, h](Workspace &ws) { runStretch(ws, w, h); }; };

// Refused commands must leave everything as it was: ZeroWidthRefused keeps the 5x5 view and its
// text, and TooLargeRefused, asking for 10^10 pixels, leaves the working picture showing. Starting
// from Nothing, both the stretch and the actual size count one visibility change.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewCommands,
    ::testing::Values(
        ViewCommandCase{"StretchFromTheWorkingPicture", ShownBefore::WorkingPicture, stretchTo(7, 4), false,
                        {7, 4}, false, true, "7×4", 1},
        ViewCommandCase{"StretchAgain", ShownBefore::StretchedView, stretchTo(2, 1), false, {2, 1}, false, true,
                        "2×1", 0},
        ViewCommandCase{"StretchWithoutPictureIsBlack", ShownBefore::Nothing, stretchTo(3, 2), false, {3, 2},
                        false, true, "3×2", 1},
        ViewCommandCase{"ZeroWidthRefused", ShownBefore::StretchedView, stretchTo(0, 5), true, {5, 5}, false,
                        true, "5×5", 0},
        ViewCommandCase{"TooLargeRefused", ShownBefore::WorkingPicture, stretchTo(100000, 100000), true, {}, true,
                        false, "3×2", 0},
        ViewCommandCase{"ActualSizeFromTheStretchedView", ShownBefore::StretchedView, showActualSize, false, {},
                        true, false, "3×2", 1},
        ViewCommandCase{"ActualSizeWhenAlreadyShown", ShownBefore::WorkingPicture, showActualSize, false, {}, true,
                        false, "3×2", 0},
        ViewCommandCase{"ActualSizeWithoutPicture", ShownBefore::Nothing, showActualSize, false, {}, true, false,
                        "0×0", 1}),
    [](const ::testing::TestParamInfo<ViewCommandCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stretch

// A picture whose pixel tells its own position, so that the stretched view
// shows which source pixel each of its pixels took.
Picture coordinatePicture(int w, int h)
{
    // Column and row are stored in one byte each, so neither side may exceed 256 or positions
    // would repeat. The largest source used below is 200 wide.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77});
    return p;
}

TEST(Stretch, TakesTheSourcePixelUnderEachCentre)
{
    const std::pair<int, int> sources[] = {{4, 3}, {7, 5}, {1, 1}, {200, 3}};
    const std::pair<int, int> targets[] = {{8, 6}, {2, 1}, {13, 11}, {3, 250}, {1, 1}, {199, 2}};
    for (auto [sw, sh] : sources)
        for (auto [w, h] : targets) {
            const Picture src = coordinatePicture(sw, sh);
            const Picture out = stretchNearest(src, w, h);
            ASSERT_EQ(out.width(), w);
            ASSERT_EQ(out.height(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Rgb c = out.pixel(x, y);
                    ASSERT_EQ(c.b, 77) << "blended";
                    // The taken column's extent covers the centre of x.
                    const double cx = (x + 0.5) * sw / w, cy = (y + 0.5) * sh / h;
                    // Both ends of the extent are allowed, because a centre can fall exactly on
                    // the border of two source columns. From 4 columns to 2, the centre of x = 0
                    // maps to 1.0 and columns 0 and 1 both pass here; the NearestSourceIndex cases
                    // settle which one is taken.
                    ASSERT_TRUE(c.r <= cx && cx <= c.r + 1) << sw << "x" << sh << "->" << w << "x" << h << " x " << x;
                    ASSERT_TRUE(c.g <= cy && cy <= c.g + 1) << sw << "x" << sh << "->" << w << "x" << h << " y " << y;
                }
        }
}

TEST(Stretch, DoublingMakesBlocksAndHalvingKeepsColorsUnblended)
{
    const Picture src = pictureOf(2, 2, {kRed, kGreen, kBlue, kWhite});
    const Picture big = stretchNearest(src, 4, 4);
    EXPECT_EQ(pixelsOf(big), (std::vector<Rgb>{kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen, kBlue, kBlue,
                                               kWhite, kWhite, kBlue, kBlue, kWhite, kWhite}));
    // Halving takes columns and rows 1 and 3 of the doubled picture, one from each 2x2 block, so
    // the original comes back exactly.
    const Picture small = stretchNearest(big, 2, 2);
    EXPECT_EQ(small, src);
    EXPECT_EQ(stretchNearest(src, 2, 2), src);
}

TEST(Stretch, RefusesBadSizesAndLeavesTheSourceAlone)
{
    const Picture src = pictureOf(2, 1, {kRed, kBlue});
    // Besides zero and negative sides this covers sizes whose pixel count does not fit an int:
    // INT_MAX * 2 is 4294967294. The check must not rely on a product computed in int.
    const std::pair<int, int> bad[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -3}, {100000, 100000}, {INT_MAX, 2}};
    for (auto [w, h] : bad) {
        EXPECT_THROW(stretchNearest(src, w, h), Error) << w << "x" << h;
    }
    EXPECT_EQ(pixelsOf(src), (std::vector<Rgb>{kRed, kBlue}));
}

TEST(Stretch, EmptySourceGivesABlackPicture)
{
    const Picture out = stretchNearest(Picture(), 3, 2);
    EXPECT_EQ(out.width(), 3);
    EXPECT_EQ(out.height(), 2);
    EXPECT_EQ(out.pixel(2, 1), kBlack);
}

TEST(NearestSourceIndex, IndexUnderEachCentre)
{
    struct Case {
        int dest, destSize, srcSize, want;
    };
    // The wanted index is (dest + 0.5) * srcSize / destSize, rounded down. For 1 of 3 over 2 that
    // is 1.5 * 2 / 3 = 1, and for 0 of 1 over 7 it is 3.5, giving 3. In the cases near the int
    // range even 2 * dest no longer fits an int.
    const Case cases[] = {
        {0, 4, 2, 0}, {1, 4, 2, 0}, {2, 4, 2, 1}, {3, 4, 2, 1}, // doubled
        {0, 2, 4, 1}, {1, 2, 4, 3},                             // halved: centre on a border takes the right one
        {0, 3, 2, 0}, {1, 3, 2, 1}, {2, 3, 2, 1},               // 2 over 3
        {0, 1, 7, 3},                                           // one cell: the middle
        {5, 7, 7, 5},                                           // same size: itself
        // Sides near the int range must not overflow on the way.
        {1999999999, 2000000000, 2000000000, 1999999999},
        {2147483646, 2147483647, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nearestSourceIndex(c.dest, c.destSize, c.srcSize), c.want)
            << c.dest << " of " << c.destSize << " over " << c.srcSize;
}

struct PartnerCase {
    // The typed side is divided by its own original side, multiplied by the other original side,
    // and cut towards zero.
    int typed, own, other, want;
};

class PartnerSize : public ::testing::TestWithParam<PartnerCase> {};

TEST_P(PartnerSize, TruncatesTheExtendedQuotientTimesTheOtherSide)
{
    const PartnerCase c = GetParam();
    EXPECT_EQ(partnerSize(c.typed, c.own, c.other), c.want);
}

// The case 25, 3, 15 pins down the arithmetic. The exact result is 125, but with a 64-bit mantissa
// 25 / 3 is rounded slightly down, and times 15 it stays just below 125, so 124 is expected. With
// a double the quotient is rounded up and the result would be 125. The last case shows the cut
// towards zero: -7.5 becomes -7, not -8.
INSTANTIATE_TEST_SUITE_P(Cases, PartnerSize,
                         ::testing::Values(PartnerCase{320, 640, 480, 240}, PartnerCase{100, 640, 480, 75},
                                           PartnerCase{101, 640, 480, 75}, PartnerCase{240, 480, 640, 320},
                                           PartnerCase{25, 3, 15, 124}, PartnerCase{6000, 1000, 100, 600},
                                           PartnerCase{5000, 1000, 100, 500}, PartnerCase{600, 100, 1000, 6000},
                                           PartnerCase{0, 7, 9, 0}, PartnerCase{-10, 4, 3, -7}));

TEST(PartnerSizeErrors, DivisionByZeroAndOverflowAreErrors)
{
    EXPECT_THROW(partnerSize(25, 0, 15), Error);
    // Zero divided by zero is an error too, so a typed 0 gives no shortcut past the check of the
    // own side.
    EXPECT_THROW(partnerSize(0, 0, 15), Error);
    // The product is 10^10 in size, beyond the int range in either direction, and must be reported
    // instead of wrapped.
    EXPECT_THROW(partnerSize(2000000000, 1, 5), Error);
    EXPECT_THROW(partnerSize(-2000000000, 1, 5), Error);
}

struct LockCase {
    const char *name;
    int typed, own, other, limit;
    LockedSize want;
};

void PrintTo(const LockCase &c, std::ostream *os)
{
    *os << c.name;
}

class LockAspect : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockAspect, TypedSideAndPartnerWithinTheLimit)
{
    const LockCase c = GetParam();
    const LockedSize got = lockAspect(c.typed, c.own, c.other, c.limit);
    EXPECT_EQ(got.typed, c.want.typed);
    EXPECT_EQ(got.partner, c.want.partner);
}

// This default limit is 5000, as the cases at and above the limit show. OtherLimit passes 60 to
// prove that the parameter is honoured.
constexpr int L = kAspectLockLimit;

// The typed side is limited first, then the partner is computed and limited, and only if the
// partner was cut is the typed side worked out again. In OtherLimit, 50 / 10 * 20 = 100 is cut to
// 60, and 60 / 20 * 10 = 30 becomes the typed side. FlatPicture has another side of 0; its partner
// 0 is within the limit, so the division by that side never takes place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockAspect,
    ::testing::Values(
        LockCase{"Proportional", 320, 640, 480, L, {320, 240}},
        LockCase{"PartnerTruncated", 101, 640, 480, L, {101, 75}},
        LockCase{"ExtendedPrecisionTruncation", 25, 3, 15, L, {25, 124}},
        LockCase{"TypedAtTheLimit", 5000, 1000, 100, L, {5000, 500}},
        LockCase{"TypedAboveTheLimit", 6000, 1000, 100, L, {5000, 500}},
        LockCase{"PartnerAtTheLimitStays", 500, 100, 1000, L, {500, 5000}},
        LockCase{"PartnerAboveTheLimit", 501, 100, 1000, L, {500, 5000}},
        // The typed side follows from the clamped partner, truncated again:
        // 5000 / 15 * 7 = 2333.3, not the 2400 typed.
        LockCase{"TypedFollowsTheClampedPartner", 2400, 7, 15, L, {2333, 5000}},
        LockCase{"BothAboveTheLimit", 6000, 100, 1000, L, {500, 5000}},
        LockCase{"OtherLimit", 50, 10, 20, 60, {30, 60}},
        LockCase{"Zero", 0, 7, 9, L, {0, 0}},
        LockCase{"Negative", -10, 4, 3, L, {-10, -7}},
        LockCase{"FlatPicture", 10, 5, 0, L, {10, 0}}),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

TEST(LockAspectErrors, DivisionByZeroAndOverflowAreErrors)
{
    EXPECT_THROW(lockAspect(25, 0, 15), Error);
    // Brought down to the limit first, the division still fails.
    EXPECT_THROW(lockAspect(6000, 0, 15), Error);
    // The limit is raised to INT_MAX so that the typed value is not brought down first. With the
    // default limit it would become 5000 and the partner 25000, and nothing would overflow.
    EXPECT_THROW(lockAspect(2000000000, 1, 5, INT_MAX), Error);
}

// ---------------------------------------------------------------- integer text

TEST(IntegerText, WholeNumbersOnly)
{
    // A sign, leading zeros and a leading blank are accepted, as are both ends of the int range.
    const std::pair<const char *, int> good[] = {{"12", 12}, {"0", 0},   {"-5", -5},
                                                 {"+3", 3},  {" 7", 7},  {"2147483647", 2147483647},
                                                 {"-2147483648", INT_MIN}, {"007", 7}};
    for (auto [text, want] : good)
        EXPECT_EQ(integerFromText(QString::fromUtf8(text)), want) << text;
    // Nothing is parsed partially: trailing letters or a fraction make the whole text invalid.
    // Values one beyond either end of the range are refused as well, and so are full-width digits.
    const char *bad[] = {"", " ", "-", "abc", "12a", "1.5", "2147483648", "-2147483649", "99999999999999999999", "１２"};
    for (const char *text : bad)
        EXPECT_THROW(integerFromText(QString::fromUtf8(text)), Error) << text;
}

// ---------------------------------------------------------------- one-color bitmap

TEST(OneColorBitmap, LowEightBitsOfEachValue)
{
    // 300 is 256 + 44 and gives 44, -1 has all low bits set and gives 255, and 263 gives 7.
    // Out-of-range values wrap around; they are neither clamped nor refused.
    const QImage p = oneColorPicture(300, -1, 256 + 7);
    ASSERT_EQ(p.size(), QSize(300, 300));
    EXPECT_EQ(p.pixelColor(0, 0), QColor(44, 255, 7));
    EXPECT_EQ(p.pixelColor(299, 299), QColor(44, 255, 7));
}

TEST(OneColorBitmap, WritesAStandard24BitBmp)
{
    const QByteArray bytes = bmp24Bytes(oneColorPicture(255, 0, 10));
    // The 54 bytes are the 14-byte file header and the 40-byte info header. A row takes 900 bytes,
    // already a multiple of 4, so this size needs no row padding.
    ASSERT_EQ(bytes.size(), 54 + 300 * 300 * 3);
    // Reads an n-byte little-endian number by starting at its last, highest byte and shifting the
    // lower ones in. The cast to an unsigned byte keeps values from 128 up from being
    // sign-extended into the higher bits.
    auto le = [&](int at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // The header fields checked from here on are the file size, the offset of the pixels, the info
    // header size, width, height, bits per pixel and compression, where 0 means uncompressed.
    EXPECT_EQ(le(2, 4), 54u + 270000u);
    EXPECT_EQ(le(10, 4), 54u);
    EXPECT_EQ(le(14, 4), 40u);
    EXPECT_EQ(le(18, 4), 300u);
    EXPECT_EQ(le(22, 4), 300u);
    EXPECT_EQ(le(28, 2), 24u);
    EXPECT_EQ(le(30, 4), 0u);
    // Pixels are stored blue, green, red.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[54]), 10);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[56]), 255);

    QImage back;
    // Qt's own BMP reader serves as an independent judge here, in case the writer and the offsets
    // above share the same misunderstanding.
    ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
    EXPECT_EQ(back.size(), QSize(300, 300));
    EXPECT_EQ(back.pixelColor(150, 150), QColor(255, 0, 10));
}

// The one-color file is the saved-picture encoding, differing only in its
// header's resolution (72 dpi both ways, as the maker has always written).
TEST(OneColorBitmap, IsTheGeneralEncodingAt72Dpi)
{
    QImage odd(3, 2, QImage::Format_RGB888);
    odd.fill(QColor(1, 2, 3));
    odd.setPixelColor(2, 1, QColor(9, 8, 7));
    // The 3-pixel-wide picture is included because its rows need padding, while the 300-pixel rows
    // of the one-color picture do not.
    for (const QImage &picture : {oneColorPicture(12, 200, 34), odd}) {
        const QByteArray bytes = bmp24Bytes(picture);
        QByteArray general = encodeBmp(pictureOfImage(picture));
        ASSERT_EQ(bytes.size(), general.size());
        // Bytes 38 to 45 hold the horizontal and vertical resolution in pixels per metre: 0x0b13
        // is 2835, which is 72 / 0.0254 rounded. The explicit length 8 is needed because the text
        // contains zero bytes.
        EXPECT_EQ(bytes.mid(38, 8), QByteArray("\x13\x0b\x00\x00\x13\x0b\x00\x00", 8)); // 2835, 2835
        // Copies the resolution into the general encoding, after which the two files must be
        // identical in all other bytes, headers and row padding included.
        general.replace(38, 8, bytes.mid(38, 8));
        EXPECT_EQ(bytes, general);
    }
}

TEST(OneColorBitmap, PaddedRowsForOddWidths)
{
    QImage odd(3, 2, QImage::Format_RGB888);
    odd.fill(QColor(1, 2, 3));
    odd.setPixelColor(0, 0, QColor(9, 8, 7));
    const QByteArray bytes = bmp24Bytes(odd);
    // Three pixels take 9 bytes and each BMP row is filled up to a multiple of 4, so a row
    // occupies 12 bytes and the file 78.
    EXPECT_EQ(bytes.size(), 54 + 2 * 12);
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
    // The file stores the bottom row first, so reading opposite corners back checks the row order
    // as well as the padding. A wrong row length would shift the second stored row, which holds
    // the pixel at (0, 0).
    EXPECT_EQ(back.pixelColor(0, 0), QColor(9, 8, 7));
    EXPECT_EQ(back.pixelColor(2, 1), QColor(1, 2, 3));
}
