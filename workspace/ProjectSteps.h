#pragma once

#include "colortext/Palette.h"
#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "imaging/Crop.h"
#include "imaging/DitherSettings.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tesserin {

class Workspace;
struct MaterialPlan;

// The picture commands as a project records them: one JSON object a
// command, its name under "step" and its values under the command-line
// tool's option names, written as that tool reads them:
//   crop        "crop": "WxH+X+Y"
//   cells       "cells": "WxH", "fit": "contain|cover|stretch",
//               "pad-color": "R,G,B" or "none"
//   adjust      "brightness", "contrast", "saturation" (-100..100),
//               "gamma": "G.GG"
//   gray        nothing more
//   reduce      "reduce": "simple|diffusion"; "colors": "bw|8" or the
//               palette itself, "palette-gpl": the GIMP palette's text of
//               the entries in use, with "metric": "rgb|ciede2000";
//               "dither", "serpentine", "strength" when dithered; the
//               material plan's "max-colors", "stock-csv" (the stock
//               file's text) and "min-region" when it made the reduction
//   min-region  "min-region": N, the clean-up alone
//   stretch     "stretch": "WxH"
//   actual-size nothing more (the resize window's 等倍)
//   restore     nothing more (読込画像表示)
// The palette and the stock are kept as their text, not as a file name, so
// that a palette file edited or entries switched off since change nothing.
namespace steps {
QJsonObject crop(const CropRect &rect);
QJsonObject cells(const CellOptions &options);
QJsonObject adjustments(const Adjustments &adjustments);
QJsonObject gray();
QJsonObject reduction(ReductionMethod method, ReductionColors colors, const DitherSettings &dither);
QJsonObject paletteReduction(ReductionMethod method, const Palette &palette, ColorMetric metric,
                             const DitherSettings &dither);
QJsonObject plannedReduction(ReductionMethod method, const Palette &palette, ColorMetric metric,
                             const MaterialPlan &plan, const DitherSettings &dither);
QJsonObject regionCleanup(int minRegion);
QJsonObject stretch(int width, int height);
QJsonObject actualSize();
QJsonObject restore();
} // namespace steps

// Checks every step before any is replayed: a step this program does not
// know, or one whose values it cannot read, throws tesserin::Error naming
// it, so a refused project has changed and written nothing.
void checkSteps(const QJsonArray &steps);

// Replays the steps in order on the workspace's opened picture, through the
// same commands the windows run, so the pictures come out as they did and
// the workspace notes the same steps again. Throws tesserin::Error as
// checkSteps does, and as the commands do.
void replaySteps(Workspace &ws, const QJsonArray &steps);

// Whether the last material plan among the steps was made with this palette
// to the entry: after such steps the plan's shopping list still holds for
// that palette, as it did when the work was saved (a palette picked since a
// plan ends it).
bool lastPlanUsed(const QJsonArray &steps, const Palette &palette);

} // namespace tesserin
