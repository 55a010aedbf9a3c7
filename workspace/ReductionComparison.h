#pragma once

#include "colortext/Palette.h"
#include "imaging/DitherSettings.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"
#include "picture/Picture.h"

#include <QJsonObject>

#include <memory>

namespace tesserin {

class Workspace;

// One setting of the compare window: how the prepared picture is reduced.
// With a palette the palette's colors are used (the metric chooses the
// nearest entry); without one, black and white or the eight colors. The
// dithering replaces the method as it does in the main window's reduction.
// maxColors above 0 (with a palette) reduces to the best that many entries,
// as the material plan without stock does.
struct ReductionSetting {
    ReductionMethod method = ReductionMethod::Diffusion;
    ReductionColors colors = ReductionColors::Eight;
    std::shared_ptr<const Palette> palette;
    ColorMetric metric = ColorMetric::Rgb;
    DitherSettings dither;
    int maxColors = 0;
};

// A reduced picture with what tells it from the others: how many distinct
// colors it uses and how far, on average, each pixel moved from the
// prepared picture (CIEDE2000).
struct ReductionResult {
    Picture picture;
    int colorsUsed = 0;
    double meanDifference = 0;
    // The reduction as a project step.
    QJsonObject step;
};

// Reduces a copy of the prepared picture as the main window's 実行 would
// (or, with maxColors, the material plan); the prepared picture itself is
// left as it is. maxColors with a palette of fixed colors (eight colors,
// black and white) throws tesserin::Error, as the plan does.
ReductionResult reduceForComparison(const Picture &prepared, const ReductionSetting &setting);

// "これを使う": the result becomes the working picture, shown, as one step
// that a project replays by the result's reduction. When the working
// picture is no longer the one compared, the step is kept all the same: the
// project then replays the reduction on the picture as it is.
void useComparisonResult(Workspace &ws, const ReductionResult &result);

// The number of distinct colors in the picture.
int distinctColors(const Picture &picture);
// The mean CIEDE2000 difference of corresponding pixels of two pictures of
// one size; 0 for empty pictures.
double meanCiede2000(const Picture &a, const Picture &b);

} // namespace tesserin
