#pragma once

#include "base/Progress.h"
#include "colortext/Palette.h"
#include "colortext/StockList.h"
#include "imaging/NearestColor.h"
#include "imaging/Reduction.h"
#include "workspace/Workspace.h"

#include <memory>
#include <vector>

namespace tesserin {

// What a plan for a real material asks beyond the reduction to a palette.
struct MaterialPlan {
    int maxColors = 0;                      // at most this many entries; 0: any number
    std::shared_ptr<const StockList> stock; // limits per entry; null: none
    int minRegion = 0;                      // clean-up of regions under this many cells; 0 or 1: none

    // Whether the reduction itself changes (the best colors or the stock);
    // a clean-up alone works on whatever the picture holds.
    bool changesReduction() const { return maxColors > 0 || (stock && stock->limitsAny()); }
};

// The reduction of the working picture to a palette's entries with a plan,
// in this order: the best maxColors entries are chosen (entries with a
// stock of 0 are left out of the choice), the picture is reduced to them
// (with the stock's limits when given), then small regions are cleaned up.
// The stock is checked against the picture before any work (with a number
// of colors, against the largest stocks of that many entries): too little
// stock throws tesserin::Error saying how many cells are missing, and the
// picture stays as it was. With both a number of colors and a stock, the
// entries are chosen by chooseBestColorsWithStock. Shows the working picture and refreshes the size text as
// runPaletteReduction does, and records the plan's stock in the workspace
// for the shopping list. Returns the entries the reduction used.
// progress is told of the choice, the reduction and the clean-up; a stop in
// any of them throws Stopped with the picture as it was (the steps work on
// a copy).
std::vector<int> runPlannedReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                                     const MaterialPlan &plan, const Progress &progress = {});

// The clean-up alone, on the working picture as it is; a stop throws
// Stopped with the picture as it was.
void runRegionCleanup(Workspace &ws, int minRegion, const Progress &progress = {});

} // namespace tesserin
