#include "workspace/PlanCommands.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "imaging/BestColors.h"
#include "imaging/ColorHistogram.h"
#include "imaging/PaletteReduction.h"
#include "imaging/RegionCleanup.h"
#include "imaging/StockPlan.h"
#include "workspace/ImagingCommands.h"
#include "workspace/ProjectSteps.h"

#include <numeric>

namespace tesserin {

std::vector<int> runPlannedReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                                     const MaterialPlan &plan, const Progress &progress)
{
    StepNote note(ws, steps::plannedReduction(method, palette, metric, plan, ws.dither));
    if (plan.changesReduction() && palette.rule() != PaletteRule::Nearest)
        throw Error(msg::planNeedsPalette());
    const Picture &source = ws.workingPicture();
    const std::int64_t cells = std::int64_t{source.width()} * source.height();
    std::vector<std::int64_t> limits(static_cast<std::size_t>(palette.size()), kNoLimit);
    const bool limited = plan.stock && plan.stock->limitsAny();
    if (limited) {
        limits = plan.stock->limits();
        limits.resize(static_cast<std::size_t>(palette.size()), kNoLimit);
        if (const std::int64_t missing = missingStock(cells, limits))
            throw Error(msg::notEnoughStock(missing));
    }

    // The entries that may be chosen: with a stock, not those of which there
    // are none.
    std::vector<int> open;
    for (int i = 0; i < palette.size(); ++i) {
        if (limits[static_cast<std::size_t>(i)] != 0)
            open.push_back(i);
    }
    std::vector<int> used = open;
    if (plan.maxColors > 0 && plan.maxColors < static_cast<int>(open.size())) {
        std::vector<Rgb> candidates;
        for (int i : open)
            candidates.push_back(palette.entry(i).rgb);
        const std::vector<ColorCount> colors = countDistinctColors(source);
        used.clear();
        for (int k : chooseBestColors(colors, candidates, plan.maxColors, metric, progress))
            used.push_back(open[static_cast<std::size_t>(k)]);
    }
    std::vector<Rgb> usedColors;
    std::vector<std::int64_t> usedLimits;
    for (int i : used) {
        usedColors.push_back(palette.entry(i).rgb);
        usedLimits.push_back(limits[static_cast<std::size_t>(i)]);
    }
    if (limited) {
        if (const std::int64_t missing = missingStock(cells, usedLimits))
            throw Error(msg::notEnoughStock(missing));
    }

    if (palette.rule() != PaletteRule::Nearest) {
        // A clean-up after the eight colors' or black and white's own rule.
        runPaletteReduction(ws, method, palette, metric, progress, ws.dither);
    } else {
        ws.changeWorkingPicture([&](Picture &picture) {
            if (limited)
                reduceWithStock(picture, usedColors, usedLimits, method, metric, progress);
            else
                reduceToPalette(picture, usedColors, method, metric, progress, ws.dither);
        });
    }
    if (plan.minRegion > 1)
        ws.changeWorkingPicture([&](Picture &picture) { mergeSmallRegions(picture, plan.minRegion); });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
    return used;
}

void runRegionCleanup(Workspace &ws, int minRegion)
{
    StepNote note(ws, steps::regionCleanup(minRegion));
    ws.changeWorkingPicture([&](Picture &picture) { mergeSmallRegions(picture, minRegion); });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

} // namespace tesserin
