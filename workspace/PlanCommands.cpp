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

#include <algorithm>
#include <numeric>

namespace tesserin {

namespace {

// The cells the best n of the entries can cover at most: the n largest
// stocks (0 when some entry has no limit, or n reaches every entry).
std::int64_t missingForChoice(std::int64_t cells, std::vector<std::int64_t> limits, int n)
{
    if (n <= 0 || n >= static_cast<int>(limits.size()))
        return missingStock(cells, limits);
    std::sort(limits.begin(), limits.end(), [](std::int64_t a, std::int64_t b) {
        return a == kNoLimit ? b != kNoLimit : b != kNoLimit && a > b;
    });
    limits.resize(static_cast<std::size_t>(n));
    return missingStock(cells, limits);
}

// The progress handed to a reduction step, which may or may not honour a
// stop by itself (some steps only end early, some run to their end): the
// answer is passed on and kept, so the plan throws Stopped once the step
// returns.
Progress watchStop(const Progress &progress, bool &stop)
{
    if (!progress)
        return {};
    return [&progress, &stop](std::int64_t done, std::int64_t total) {
        const bool goOn = report(progress, done, total);
        stop = stop || !goOn;
        return goOn;
    };
}

} // namespace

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
    }

    // The entries that may be chosen: with a stock, not those of which there
    // are none.
    std::vector<int> open;
    std::vector<std::int64_t> openLimits;
    for (int i = 0; i < palette.size(); ++i) {
        if (limits[static_cast<std::size_t>(i)] != 0) {
            open.push_back(i);
            openLimits.push_back(limits[static_cast<std::size_t>(i)]);
        }
    }
    const bool choosing = plan.maxColors > 0 && plan.maxColors < static_cast<int>(open.size());
    if (limited) {
        if (const std::int64_t missing = missingForChoice(cells, openLimits, choosing ? plan.maxColors : 0))
            throw Error(msg::notEnoughStock(missing));
    }
    std::vector<int> used = open;
    if (choosing) {
        std::vector<Rgb> candidates;
        for (int i : open)
            candidates.push_back(palette.entry(i).rgb);
        const std::vector<ColorCount> colors = countDistinctColors(source);
        const std::vector<int> chosen =
            limited ? chooseBestColorsWithStock(colors, candidates, openLimits, plan.maxColors, metric, progress)
                    : chooseBestColors(colors, candidates, plan.maxColors, metric, progress);
        used.clear();
        for (int k : chosen)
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

    const auto steps = [&](Picture &picture) {
        bool stop = false;
        if (palette.rule() != PaletteRule::Nearest) {
            // A clean-up after the eight colors' or black and white's own rule.
            Workspace scratch;
            scratch.setWorkingPicture(std::move(picture));
            runPaletteReduction(scratch, method, palette, metric, watchStop(progress, stop), ws.dither);
            picture = scratch.workingPicture();
        } else if (limited) {
            reduceWithStock(picture, usedColors, usedLimits, method, metric, watchStop(progress, stop));
        } else {
            reduceToPalette(picture, usedColors, method, metric, watchStop(progress, stop), ws.dither);
        }
        if (stop)
            throw Stopped{};
        if (plan.minRegion > 1)
            mergeSmallRegions(picture, plan.minRegion, progress);
    };
    if (progress) {
        // The steps work on a copy, which becomes the working picture only
        // when all of them are done: a stop anywhere leaves the picture as
        // it was.
        Picture copy = ws.workingPicture();
        steps(copy);
        ws.setWorkingPicture(std::move(copy));
    } else {
        // Nobody can stop: in place, without the copy's memory.
        ws.changeWorkingPicture(steps);
    }
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    ws.setPlan(plan.stock);
    note.commit();
    return used;
}

void runRegionCleanup(Workspace &ws, int minRegion, const Progress &progress)
{
    StepNote note(ws, steps::regionCleanup(minRegion));
    // The clean-up writes the picture only once it is done, so a stop
    // leaves it as it was also in place.
    ws.changeWorkingPicture([&](Picture &picture) { mergeSmallRegions(picture, minRegion, progress); });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

} // namespace tesserin
