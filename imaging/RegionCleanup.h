#pragma once

#include "base/Progress.h"
#include "picture/Picture.h"

#include <cstdint>

namespace tesserin {

// Removes the lone cells and small specks of a reduced picture: a region
// (cells of one color joined through their four neighbours) of fewer than
// minCells cells takes the color of its largest neighbouring region, and
// joins it and every other region of that color beside it. This repeats
// until no region smaller than minCells has another color beside it (a
// picture of one color stays as it is). The order makes it the same on
// every run: the smallest region goes first, of equal ones the one whose
// first cell in reading order comes first; of equally large neighbours the
// one whose first cell comes first wins. Colors only move between existing
// regions, so no new color appears. Returns how many cells changed color.
// progress is told of the finding and the merging of the regions; a stop
// throws Stopped with the picture untouched (it is written only at the end).
std::int64_t mergeSmallRegions(Picture &picture, int minCells, const Progress &progress = {});

} // namespace tesserin
