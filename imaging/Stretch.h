#pragma once

#include "picture/Picture.h"

namespace tesserin {

// The source picture stretched or shrunk to width x height, nearest
// neighbour: every pixel takes the color of one source pixel, the one under
// its centre when columns and rows are mapped in proportion; nothing is
// blended. An empty source gives a black picture of that size. Throws
// tesserin::Error for a size of zero or less or too large to hold; the
// source is never touched.
Picture stretchNearest(const Picture &source, int width, int height);

// The partner size of the resize lock: typed / ownSide * otherSide in
// extended precision, each step rounded to nearest, then truncated toward
// zero (3 x 15, width 25 gives 124, not 125). Throws tesserin::Error when
// ownSide is 0 or the result does not fit an int.
int partnerSize(int typed, int ownSide, int otherSide);

// The largest number of pixels a stretched view may have.
inline constexpr long long kMaxStretchPixels = 400'000'000;

} // namespace tesserin
