#pragma once

#include "base/Progress.h"
#include "imaging/ColorHistogram.h"
#include "imaging/NearestColor.h"

#include <vector>

namespace tesserin {

// What a picture costs when each of its colors becomes the nearest of the
// given entries: the sum over its pixels of the squared RGB distance, or of
// the CIEDE2000 difference, to that entry. This is the total the simple
// reduction to those entries gives.
double reductionCost(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, ColorMetric metric);

// The n entries most used when the picture is reduced (simple) to all of
// them, ties to the earlier entry, in palette order. The plain way to pick n
// colors, and the floor chooseBestColors never falls below.
std::vector<int> mostUsedEntries(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, int n,
                                 ColorMetric metric);

// The n entries (indexes, in palette order) whose simple reduction of the
// picture costs least (see reductionCost): the p-median problem over the
// picture's distinct colors, weighted by their counts. A greedy start and
// the most used entries are each improved by swapping one chosen entry for
// one other until no swap helps; the better end wins, and it is never worse
// than mostUsedEntries. The same input gives the same choice. With n at
// least the number of entries, every entry is chosen.
// A picture with very many colors is searched on colors merged by their
// high bits, which changes the search and not the final comparison: both
// ends and the most used entries are costed on the exact colors.
// progress is told of the search's rounds; a stop throws Stopped.
std::vector<int> chooseBestColors(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, int n,
                                  ColorMetric metric, const Progress &progress = {});

// The n entries for a plan under stock (limits per entry, kNoLimit for
// none): never a choice whose stock falls short of the picture's cells when
// some n entries have enough, and among those the search aims at the least
// cost of the stock plan (planStock). It starts from chooseBestColors'
// choice, which stands when its stock does not bind; else swaps ranked as
// the fast interchange prices them, the best few of each round planned
// with their stock (on the colors merged to at most 1024), improve it and
// the most used entries, and the cheaper plan of the three wins (a good
// choice, not proven best). The same input gives the same choice. progress
// as for chooseBestColors.
std::vector<int> chooseBestColorsWithStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                           const std::vector<std::int64_t> &limits, int n, ColorMetric metric,
                                           const Progress &progress = {});

} // namespace tesserin
