#pragma once

#include "base/Progress.h"
#include "imaging/DitherSettings.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"
#include "picture/Picture.h"

#include <vector>

namespace tesserin {

// Reduces the picture in place to the nearest of the given colors (up to
// NearestColor::kMaxColors; nothing changes for none). Simple: each pixel becomes its nearest
// color. Diffusion: the walk, shares and rounding of reduceColors, with the
// nearest color as the chosen one; with the eight pure colors and the RGB
// metric it gives reduceColors' eight-color diffusion bit for bit. Ties go
// to the earlier color. progress is told of finished row bands.
// A dither other than None replaces the method: an error diffusion kernel
// at its strength (Floyd-Steinberg at full strength without serpentine rows
// is the diffusion above), or the ordered pattern.
void reduceToPalette(Picture &picture, const std::vector<Rgb> &colors, ReductionMethod method,
                     ColorMetric metric = ColorMetric::Rgb, const Progress &progress = {},
                     const DitherSettings &dither = {});

// The eight colors or black and white by their diffusion rules (each
// channel above 127; R + G + B above 381) with a dither other than None.
void ditherColors(Picture &picture, ReductionColors colors, const DitherSettings &dither,
                  const Progress &progress = {});

} // namespace tesserin
