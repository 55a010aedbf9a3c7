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
// The stock is checked against the picture before any work, and again
// against the chosen entries before the picture changes: too little stock
// throws tesserin::Error saying how many cells are missing, and the picture
// stays as it was. Shows the working picture and refreshes the size text as
// runPaletteReduction does. Returns the entries the reduction used.
// progress is told of the choice and then of the reduction; stopping in the
// choice reduces with the best entries found so far.
std::vector<int> runPlannedReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                                     const MaterialPlan &plan, const Progress &progress = {});

// The clean-up alone, on the working picture as it is.
void runRegionCleanup(Workspace &ws, int minRegion);

} // namespace tesserin
