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

// The source index under the centre of destination index dest, when
// destSize cells are laid over srcSize cells in proportion:
// floor((dest + 1/2) * srcSize / destSize), in integers so that no rounding
// moves a centre that falls exactly on a border. Every nearest-pixel picture
// (the stretched view, the tile pictures) takes its pixels by this rule.
constexpr int nearestSourceIndex(int dest, int destSize, int srcSize)
{
    return static_cast<int>(((2LL * dest + 1) * srcSize) / (2LL * destSize));
}

// The largest side the aspect lock lets either side take.
inline constexpr int kAspectLockLimit = 5000;

// The two sides after the aspect lock: the one given and its partner.
struct LockedSize {
    int typed;
    int partner;
};

// The aspect lock of the resize window (and of tesserin-batch's --stretch
// with one side left out): the typed side is brought down to limit, the
// partner follows from it by partnerSize; a partner above limit becomes limit
// and the typed side then follows from the partner the same way. ownSide is
// the picture's side the typed value is for, otherSide the partner's.
// Throws like partnerSize (ownSide 0, or otherSide 0 once the partner is
// clamped).
LockedSize lockAspect(int typed, int ownSide, int otherSide, int limit = kAspectLockLimit);

} // namespace tesserin
