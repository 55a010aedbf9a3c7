// The figures the compare window shows: colors used and the mean CIEDE2000
// difference from the prepared picture, against independent calculations,
// and that a compared reduction is the one 実行 makes.
#include "imaging/Ciede2000.h"
#include "workspace/ImagingCommands.h"
#include "workspace/ReductionComparison.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

using namespace tesserin;

namespace {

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
        double mean;
    };
    Picture twoColors = Picture::filled(2, 1, {255, 0, 0});
    twoColors.setPixel(1, 0, {0, 0, 255});
    const double redToBlue = ciede2000(srgbToLab({255, 0, 0}), srgbToLab({0, 0, 255}));
    const Case cases[] = {
        {"same picture", twoColors, twoColors, 2, 0.0},
        {"one pixel changed of two", twoColors, Picture::filled(2, 1, {255, 0, 0}), 1, redToBlue / 2},
        {"every pixel changed", Picture::filled(3, 2, {255, 0, 0}), Picture::filled(3, 2, {0, 0, 255}), 1, redToBlue},
        {"sizes differ", twoColors, Picture::filled(1, 1, {0, 0, 0}), 1, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(distinctColors(c.b), c.colorsOfB);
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
    const Case cases[] = {
        {"eight colors, diffusion", {ReductionMethod::Diffusion, ReductionColors::Eight, nullptr, ColorMetric::Rgb}},
        {"black and white, simple", {ReductionMethod::Simple, ReductionColors::BlackWhite, nullptr, ColorMetric::Rgb}},
        {"web16, ciede2000, diffusion", {ReductionMethod::Diffusion, ReductionColors::Eight, web16, ColorMetric::Ciede2000}},
        {"web16, rgb, simple", {ReductionMethod::Simple, ReductionColors::Eight, web16, ColorMetric::Rgb}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture before = prepared;
        const ReductionResult result = reduceForComparison(prepared, c.setting);
        Workspace ws;
        ws.setWorkingPicture(photo(40, 30));
        if (c.setting.palette)
            runPaletteReduction(ws, c.setting.method, *c.setting.palette, c.setting.metric);
        else
            runReduction(ws, c.setting.method, c.setting.colors);
        EXPECT_TRUE(result.picture == ws.workingPicture());
        EXPECT_TRUE(prepared == before);
        EXPECT_EQ(result.colorsUsed, distinctColors(ws.workingPicture()));
        EXPECT_GT(result.colorsUsed, 1);
        EXPECT_GT(result.meanDifference, 0.0);
        EXPECT_DOUBLE_EQ(result.meanDifference, meanCiede2000(prepared, ws.workingPicture()));
    }
}
