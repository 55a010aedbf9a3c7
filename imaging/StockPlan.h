#pragma once

#include "base/Progress.h"
#include "imaging/ColorHistogram.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"

#include <cstdint>
#include <vector>

namespace tesserin {

// An entry's stock: how many cells it may fill; kNoLimit for as many as
// the picture needs.
constexpr std::int64_t kNoLimit = -1;

// How many cells the stock cannot fill: 0 when some entry has no limit or
// the limits add up to the cells; else the cells beyond their sum.
std::int64_t missingStock(std::int64_t cells, const std::vector<std::int64_t> &limits);

// So many pixels of colors[color] become entry entry.
struct StockFlow {
    int color = 0;
    int entry = 0;
    std::int64_t pixels = 0;
};

// The cost of one pixel of c as entry e in the stock plan: the squared RGB
// distance, or the CIEDE2000 difference in ten-thousandths, rounded (the
// solver needs whole numbers).
std::int64_t stockCost(Rgb c, Rgb e, ColorMetric metric);

// The least total cost (see stockCost) that sends every pixel to an entry
// without any entry going over its limit: a transportation problem between
// the picture's distinct colors and the entries. Needs missingStock() == 0.
// Solved exactly by LEMON's network simplex (a well-kept, widely used
// implementation whose speed on such dense problems is among the best
// published) on a small part of the problem: a picture of more than 4096
// colors is planned first with its colors merged by their high bits, and
// the entries' prices found there leave most colors far cheaper at one
// entry than at any other. Those start fixed to it; the solver sees the
// others with arcs to their nearest entries at those prices. Arcs whose
// reduced cost under the solution's potentials is negative are added, and
// fixed colors that another entry undercuts are freed, until there are none:
// which proves the solution optimal over all arcs. Exact up to 50 000
// colors (any picture of 200 x 200 cells); beyond, the merged colors' plan
// is shared out among their colors, nearest entry first: within the limits,
// near the least cost, not proven least. Flows in order of color, then
// entry. progress hears of each round of the solver; asking it to stop
// throws Stopped.
std::vector<StockFlow> planStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                 const std::vector<std::int64_t> &limits, ColorMetric metric,
                                 const Progress &progress = {});

// Reduces the picture in place to the entries without using any entry more
// often than its limit. Simple: the plan of planStock; the pixels of one
// color take their entries nearest first, in reading order. Diffusion: the
// usual Floyd-Steinberg walk, where each pixel takes the nearest entry that
// still has stock (see diffuseWithStock). Throws tesserin::Error with the
// missing cells when the stock cannot cover the picture, and Stopped when
// progress asks to stop while the plan is made; the picture is then
// unchanged.
void reduceWithStock(Picture &picture, const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits,
                     ReductionMethod method, ColorMetric metric, const Progress &progress = {});

} // namespace tesserin
