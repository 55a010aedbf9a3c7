#pragma once

#include "colortext/Palette.h"
#include "imaging/DitherSettings.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"
#include "base/Progress.h"
#include "workspace/Workspace.h"

namespace tesserin {

// The main window's "実行": reduces the working picture in place, then shows
// it (the resize mode goes back to 0) and refreshes the size text with its
// size, also when no picture is open (0×0). A dither other than None
// replaces the method.
void runReduction(Workspace &ws, ReductionMethod method, ReductionColors colors, const Progress &progress = {},
                  const DitherSettings &dither = {});

// The same as runReduction, to a palette: the eight colors and black and
// white by their own rules (metric aside), any other palette by nearest entry.
void runPaletteReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                         const Progress &progress = {}, const DitherSettings &dither = {});

// The main window's "モノクロ変換": turns the working picture gray in place;
// shows it (resize mode 0) only when a pixel was visited, and refreshes the
// size text in every case.
void runMonochrome(Workspace &ws, const Progress &progress = {});

// The resize window's "OK" in "拡大率の指定" mode: stretches the working
// picture to width x height as the stretched view, shows it and refreshes the
// size text with the new size. A refused size throws tesserin::Error and
// leaves the shown view as it was.
void runStretch(Workspace &ws, int width, int height);

// The resize window's "OK" in "等倍" mode: drops the stretched view and shows
// the working picture (the mode stays), and refreshes the size text.
void showActualSize(Workspace &ws);

} // namespace tesserin
