/*
 * Reduces a prepared picture with one setting, measures the outcome and can make it a workspace's
 * working picture. reduceForComparison runs the ordinary reduction commands on a scratch
 * workspace, then takes the picture and the recorded step from it. useComparisonResult later
 * applies both to the real workspace without reducing again.
 */
#include "workspace/ReductionComparison.h"

#include "imaging/Ciede2000.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PlanCommands.h"
#include "workspace/Workspace.h"

#include <unordered_map>
#include <vector>

namespace tesserin {

namespace {

// Packs three bytes into 24 bits, first byte highest: 18, 52, 86 gives 0x123456.
std::uint32_t keyOf(const uchar *p) { return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; }

} // namespace

ReductionResult reduceForComparison(const Picture &prepared, const ReductionSetting &setting)
{
    // The same command as 実行, on a workspace of its own.
    Workspace scratch;
    scratch.setWorkingPicture(prepared);
    // The plan takes its dithering from the workspace, as in the main window.
    scratch.dither = setting.dither;
    // maxColors counts only together with a palette; without one it is ignored and the fixed
    // colors are used.
    if (setting.palette && setting.maxColors > 0) {
        MaterialPlan plan;
        plan.maxColors = setting.maxColors;
        runPlannedReduction(scratch, setting.method, *setting.palette, setting.metric, plan);
    } else if (setting.palette) {
        runPaletteReduction(scratch, setting.method, *setting.palette, setting.metric, {}, setting.dither);
    } else {
        runReduction(scratch, setting.method, setting.colors, {}, setting.dither);
    }
    ReductionResult result;
    result.picture = scratch.workingPicture();
    // last() needs a list that is not empty, so whichever command ran above has to have noted its
    // step on the scratch workspace.
    result.step = scratch.steps().last().toObject();
    result.colorsUsed = distinctColors(result.picture);
    result.meanDifference = meanCiede2000(prepared, result.picture);
    return result;
}

void useComparisonResult(Workspace &ws, const ReductionResult &result)
{
    StepNote note(ws, result.step);
    ws.setWorkingPicture(result.picture);
    ws.showWorkingPicture();
    note.commit();
}

int distinctColors(const Picture &picture)
{
    // One flag for each of the 16,777,216 possible keys, so any key is a valid index.
    std::vector<bool> seen(std::size_t(1) << 24);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *row = picture.constRow(y);
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t key = keyOf(row + 3 * x);
            if (!seen[key]) {
                seen[key] = true;
                ++count;
            }
        }
    }
    return count;
}

double meanCiede2000(const Picture &a, const Picture &b)
{
    // Pictures of different sizes also give 0, so a 0 does not prove that they are equal. The test
    // keeps the division below from dividing by zero.
    if (a.isEmpty() || a.width() != b.width() || a.height() != b.height())
        return 0;
    // A photo has many colors but a reduced picture few: each distinct pair
    // is measured once.
    std::unordered_map<std::uint64_t, double> differences;
    std::unordered_map<std::uint32_t, Lab> labs;
    const auto lab = [&labs](std::uint32_t key) {
        auto it = labs.find(key);
        if (it == labs.end())
            it = labs.emplace(key, srgbToLab({std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)})).first;
        return it->second;
    };
    long double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constRow(y);
        const uchar *rb = b.constRow(y);
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t ka = keyOf(ra + 3 * x);
            const std::uint32_t kb = keyOf(rb + 3 * x);
            // The two 24-bit keys fill 48 bits without overlapping, so each ordered pair has its
            // own key.
            const std::uint64_t pair = std::uint64_t(ka) << 24 | kb;
            auto it = differences.find(pair);
            if (it == differences.end())
                it = differences.emplace(pair, ka == kb ? 0.0 : ciede2000(lab(ka), lab(kb))).first;
            // Added for every pixel, also for a pair already measured, so frequent colors weigh
            // more. Two pixels with differences 0 and 3 give a mean of 1.5.
            sum += it->second;
        }
    }
    return static_cast<double>(sum / (static_cast<long double>(a.width()) * a.height()));
}

} // namespace tesserin
