#pragma once

#include "base/Progress.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"
#include "picture/Picture.h"

#include <vector>

namespace tesserin {

// Reduces the picture in place to the nearest of the given colors (up to
// 256; nothing changes for none). Simple: each pixel becomes its nearest
// color. Diffusion: the walk, shares and rounding of reduceColors, with the
// nearest color as the chosen one; with the eight pure colors and the RGB
// metric it gives reduceColors' eight-color diffusion bit for bit. Ties go
// to the earlier color. progress is told of finished row bands.
void reduceToPalette(Picture &picture, const std::vector<Rgb> &colors, ReductionMethod method,
                     ColorMetric metric = ColorMetric::Rgb, const Progress &progress = {});

} // namespace tesserin
