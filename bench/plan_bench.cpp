// In-process speed of the material plans on photo-like pictures (the
// benchmarks' 5000 x 5000 photo, sampled down to the side given, so every
// pixel keeps its grain and the picture has as many colors as a photo of
// that size): the best 12 of 300 entries (the choice and the reduction to
// them, from the pixels), the best 12 of DMC's range or of 300 entries under
// a stock that binds, the exact plan under stock limits that bind on every
// entry, the walk with stock, and the clean-up of small regions.
// Items per second are pixels.
#include "colortext/Palette.h"
#include "imaging/BestColors.h"
#include "imaging/ColorHistogram.h"
#include "imaging/PaletteReduction.h"
#include "imaging/RegionCleanup.h"
#include "imaging/StockPlan.h"
#include "imaging/Stretch.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

using namespace tesserin;

namespace {

const Picture &photoOf(int side)
{
    static std::map<int, Picture> made;
    auto it = made.find(side);
    if (it == made.end())
        it = made.emplace(side, side == bench::kSide ? bench::photo() : stretchNearest(bench::photo(), side, side)).first;
    return it->second;
}

// 300 entries spread over the RGB cube (fixed seed), as a maker's range is.
std::vector<Rgb> range300()
{
    std::mt19937 rng(300);
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<Rgb> colors;
    for (int i = 0; i < 300; ++i)
        colors.push_back({static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                          static_cast<std::uint8_t>(d(rng))});
    return colors;
}

void bestTwelve(benchmark::State &state, ColorMetric metric)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<Rgb> entries = range300();
    const Picture &source = photoOf(side);
    for (auto _ : state) {
        Picture p = source;
        const std::vector<int> chosen = chooseBestColors(countDistinctColors(p), entries, 12, metric);
        std::vector<Rgb> colors;
        for (int i : chosen)
            colors.push_back(entries[static_cast<std::size_t>(i)]);
        reduceToPalette(p, colors, ReductionMethod::Simple, metric);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["colors"] = static_cast<double>(countDistinctColors(source).size());
}

void BM_BestTwelveOf300(benchmark::State &state) { bestTwelve(state, ColorMetric::Rgb); }
BENCHMARK(BM_BestTwelveOf300)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BestTwelveOf300Ciede2000(benchmark::State &state) { bestTwelve(state, ColorMetric::Ciede2000); }
BENCHMARK(BM_BestTwelveOf300Ciede2000)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The best 12 under stock, as the plan makes it: the choice, then the exact
// plan with the chosen entries' stock. Every entry may fill a little more
// than an eighth of the cells, one and a half times a twelfth: the entries
// the free choice uses most run out, and the choice must move.
void bestTwelveWithStock(benchmark::State &state, const std::vector<Rgb> &entries)
{
    const int side = static_cast<int>(state.range(0));
    const Picture &source = photoOf(side);
    const std::vector<std::int64_t> limits(entries.size(), std::int64_t{side} * side / 8 + 1);
    for (auto _ : state) {
        Picture p = source;
        const std::vector<int> chosen = chooseBestColorsWithStock(countDistinctColors(p), entries, limits, 12, ColorMetric::Rgb);
        std::vector<Rgb> colors;
        std::vector<std::int64_t> chosenLimits;
        for (int i : chosen) {
            colors.push_back(entries[static_cast<std::size_t>(i)]);
            chosenLimits.push_back(limits[static_cast<std::size_t>(i)]);
        }
        reduceWithStock(p, colors, chosenLimits, ReductionMethod::Simple, ColorMetric::Rgb);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_BestTwelveOfDmcWithStock(benchmark::State &state)
{
    std::vector<Rgb> entries;
    const Palette dmc = Palette::shipped(QStringLiteral("dmc"));
    for (int i = 0; i < dmc.size(); ++i)
        entries.push_back(dmc.entry(i).rgb);
    bestTwelveWithStock(state, entries);
}
BENCHMARK(BM_BestTwelveOfDmcWithStock)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BestTwelveOf300WithStock(benchmark::State &state) { bestTwelveWithStock(state, range300()); }
BENCHMARK(BM_BestTwelveOf300WithStock)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each entry may fill twice its fair share of the cells: most entries near
// the photo's colors run out.
std::vector<std::int64_t> bindingLimits(int side)
{
    return std::vector<std::int64_t>(300, std::int64_t{side} * side * 2 / 300 + 1);
}

void stock(benchmark::State &state, ReductionMethod method)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<Rgb> entries = range300();
    const std::vector<std::int64_t> limits = bindingLimits(side);
    const Picture &source = photoOf(side);
    for (auto _ : state) {
        Picture p = source;
        reduceWithStock(p, entries, limits, method, ColorMetric::Rgb);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["colors"] = static_cast<double>(countDistinctColors(source).size());
}

void BM_StockExact300(benchmark::State &state) { stock(state, ReductionMethod::Simple); }
BENCHMARK(BM_StockExact300)->Arg(200)->Arg(400)->Arg(700)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StockDiffusion300(benchmark::State &state) { stock(state, ReductionMethod::Diffusion); }
BENCHMARK(BM_StockDiffusion300)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegionCleanup(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    Picture reduced = photoOf(side);
    std::vector<Rgb> entries = range300();
    entries.resize(40);
    reduceToPalette(reduced, entries, ReductionMethod::Diffusion, ColorMetric::Rgb);
    for (auto _ : state) {
        Picture p = reduced;
        benchmark::DoNotOptimize(mergeSmallRegions(p, 4));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_RegionCleanup)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
