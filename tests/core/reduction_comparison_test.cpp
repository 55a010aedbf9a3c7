// The figures the compare window shows: colors used and the mean CIEDE2000
// difference from the prepared picture, against independent calculations,
// and that a compared reduction is the one 実行 makes.
#include "base/Error.h"
#include "imaging/Ciede2000.h"
#include "imaging/PaletteReduction.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PlanCommands.h"
#include "workspace/ReductionComparison.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tesserin;

namespace {

// A picture with a great many colors, so that each reduction has to change it. Width and height
// must be at least 2 because of the divisions by w - 1 and h - 1; the tests use 40 by 30 and 10 by
// 10.
Picture photo(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)), std::uint8_t((x * y) % 256)});
    return p;
}

} // namespace

TEST(ReductionComparison, FiguresMatchAnIndependentCount)
{
    struct Case {
        const char *name;
        Picture a, b;
        int colorsOfB;
        // The CIEDE2000 difference averaged over all pixels, unchanged ones included.
        double mean;
    };
    // Red on the left, blue on the right.
    Picture twoColors = Picture::filled(2, 1, {255, 0, 0});
    twoColors.setPixel(1, 0, {0, 0, 255});
    // Worked out from the color formula for a single pair, without the averaging function under
    // test.
    const double redToBlue = ciede2000(srgbToLab({255, 0, 0}), srgbToLab({0, 0, 255}));
    // With one of two pixels changed the mean is (0 + d) / 2; with all six changed it is 6d / 6 =
    // d. Pictures of different sizes have no matching pixels and give 0.
    const Case cases[] = {
        {"same picture", twoColors, twoColors, 2, 0.0},
        {"one pixel changed of two", twoColors, Picture::filled(2, 1, {255, 0, 0}), 1, redToBlue / 2},
        {"every pixel changed", Picture::filled(3, 2, {255, 0, 0}), Picture::filled(3, 2, {0, 0, 255}), 1, redToBlue},
        {"sizes differ", twoColors, Picture::filled(1, 1, {0, 0, 0}), 1, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(distinctColors(c.b), c.colorsOfB);
        // The tolerance leaves room for rounding in the sum.
        EXPECT_NEAR(meanCiede2000(c.a, c.b), c.mean, 1e-9);
    }
}

// Each setting gives the picture 実行 gives on the workspace, and the figures
// of that picture; the prepared picture is not changed.
TEST(ReductionComparison, ResultIsWhatTheMainWindowMakes)
{
    const Picture prepared = photo(40, 30);
    const auto web16 = std::make_shared<const Palette>(Palette::shipped(QStringLiteral("web16")));
    struct Case {
        const char *name;
        ReductionSetting setting;
    };
    // The last two values are the dithering and the color count, here left at their defaults.
    // Where a palette is given it decides the colors, and the ReductionColors value beside it
    // plays no part.
    const Case cases[] = {
        {"eight colors, diffusion", {ReductionMethod::Diffusion, ReductionColors::Eight, nullptr, ColorMetric::Rgb, {}, 0}},
        {"black and white, simple", {ReductionMethod::Simple, ReductionColors::BlackWhite, nullptr, ColorMetric::Rgb, {}, 0}},
        {"web16, ciede2000, diffusion", {ReductionMethod::Diffusion, ReductionColors::Eight, web16, ColorMetric::Ciede2000, {}, 0}},
        {"web16, rgb, simple", {ReductionMethod::Simple, ReductionColors::Eight, web16, ColorMetric::Rgb, {}, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture before = prepared;
        const ReductionResult result = reduceForComparison(prepared, c.setting);
        Workspace ws;
        // The workspace gets a picture built separately from the same formula, so both ways start
        // from equal pixels without sharing the one under comparison.
        ws.setWorkingPicture(photo(40, 30));
        if (c.setting.palette)
            runPaletteReduction(ws, c.setting.method, *c.setting.palette, c.setting.metric);
        else
            runReduction(ws, c.setting.method, c.setting.colors);
        EXPECT_TRUE(result.picture == ws.workingPicture());
        EXPECT_TRUE(prepared == before);
        EXPECT_EQ(result.colorsUsed, distinctColors(ws.workingPicture()));
        // The source has many colors, so a single color or a difference of zero would mean that
        // the figures were not filled in or the picture was not reduced properly.
        EXPECT_GT(result.colorsUsed, 1);
        EXPECT_GT(result.meanDifference, 0.0);
        EXPECT_DOUBLE_EQ(result.meanDifference, meanCiede2000(prepared, ws.workingPicture()));
    }
}

// The dithering and the best N colors of a setting reach the reduction: the
// picture is the one the palette reduction makes with that dithering, and
// the one the material plan makes with that many colors.
TEST(ReductionComparison, DitheringAndColorCountAreThoseOfTheMainWindow)
{
    const Picture prepared = photo(40, 30);
    const auto web16 = std::make_shared<const Palette>(Palette::shipped(QStringLiteral("web16")));
    // Two settings that differ in kernel, direction and strength, so mixing up any of these fields
    // would show.
    const DitherSettings atkinson80{DitherKernel::Atkinson, true, 80};
    const DitherSettings ordered50{DitherKernel::Ordered, false, 50};
    struct Case {
        const char *name;
        ReductionSetting setting;
        bool differsFromPlain; // from the same setting without dithering or choice
    };
    const Case cases[] = {
        {"web16, atkinson 80 % serpentine", {ReductionMethod::Simple, ReductionColors::Eight, web16, ColorMetric::Rgb, atkinson80, 0}, true},
        {"web16, ciede2000, ordered 50 %", {ReductionMethod::Diffusion, ReductionColors::Eight, web16, ColorMetric::Ciede2000, ordered50, 0}, true},
        {"eight colors, atkinson 80 % serpentine", {ReductionMethod::Simple, ReductionColors::Eight, nullptr, ColorMetric::Rgb, atkinson80, 0}, true},
        {"black and white, ordered 50 %", {ReductionMethod::Diffusion, ReductionColors::BlackWhite, nullptr, ColorMetric::Rgb, ordered50, 0}, true},
        {"web16, best 4, simple", {ReductionMethod::Simple, ReductionColors::Eight, web16, ColorMetric::Rgb, {}, 4}, true},
        {"web16, best 3, atkinson 80 % serpentine", {ReductionMethod::Simple, ReductionColors::Eight, web16, ColorMetric::Ciede2000, atkinson80, 3}, true},
        {"web16, best 16 of 16", {ReductionMethod::Diffusion, ReductionColors::Eight, web16, ColorMetric::Rgb, {}, 16}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReductionSetting &s = c.setting;
        // Starts as a copy: the two direct reductions below change it in place, while the plan
        // replaces it with the workspace's picture.
        Picture expected = prepared;
        // Asked before the palette, because a setting with a color count also has a palette and
        // would otherwise take the plain palette path.
        if (s.maxColors > 0) {
            Workspace ws;
            ws.setWorkingPicture(prepared);
            // The planned reduction takes its dithering from the workspace, so it has to be set
            // before the call.
            ws.dither = s.dither;
            MaterialPlan plan;
            plan.maxColors = s.maxColors;
            runPlannedReduction(ws, s.method, *s.palette, s.metric, plan);
            expected = ws.workingPicture();
        } else if (s.palette) {
            reduceToPalette(expected, s.palette->colors(), s.method, s.metric, {}, s.dither);
        } else {
            // This call takes no method: the dithering decides, whether the setting says Simple or
            // Diffusion.
            ditherColors(expected, s.colors, s.dither);
        }
        const ReductionResult result = reduceForComparison(prepared, s);
        EXPECT_TRUE(result.picture == expected);
        // The dithering and the choice do reach the picture (all 16 of 16
        // entries is the palette itself).
        ReductionSetting plain = s;
        // Both the dithering and the count are cleared, leaving the bare reduction to compare
        // with. The two results must be equal exactly when the case says so, which is only for 16
        // of 16.
        plain.dither = {};
        plain.maxColors = 0;
        EXPECT_EQ(reduceForComparison(prepared, plain).picture == result.picture, !c.differsFromPlain);

        if (s.maxColors > 0) {
            // At most and not exactly, since a chosen color need not end up in the picture.
            EXPECT_LE(result.colorsUsed, s.maxColors);
            // The best colors are picked from the palette and not mixed anew, so each pixel must
            // be one of its entries. The check is fatal to stop at the first stray pixel instead
            // of reporting up to 1200.
            const std::vector<Rgb> entries = s.palette->colors();
            for (int y = 0; y < result.picture.height(); ++y)
                for (int x = 0; x < result.picture.width(); ++x)
                    ASSERT_NE(std::find(entries.begin(), entries.end(), result.picture.pixel(x, y)), entries.end());
        }
    }
}

// The best N colors need a palette of free colors, as the plan does.
TEST(ReductionComparison, ColorCountOfAFixedPaletteIsRefused)
{
    const auto eight = std::make_shared<const Palette>(Palette::shipped(QStringLiteral("8")));
    // The refusal depends on this palette having a rule other than Nearest; if that changed, the
    // test would no longer check what it is for.
    ASSERT_NE(eight->rule(), PaletteRule::Nearest);
    ReductionSetting s;
    s.palette = eight;
    // Four is fewer than the eight colors, so the refusal cannot come from asking for too many.
    s.maxColors = 4;
    EXPECT_THROW(reduceForComparison(photo(10, 10), s), Error);
}
