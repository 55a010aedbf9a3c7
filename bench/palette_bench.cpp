// In-process speed of reduction to a palette on a 5000 x 5000 photo-like
// picture (smooth gradients, soft shapes and grain, fixed seed): error
// diffusion and simple approximation to 64, 256 and 450 colors (past 256
// the lookup keeps 16-bit answers) by RGB distance,
// and diffusion and simple approximation by CIEDE2000. Each iteration works on a fresh copy (copying
// excluded) and builds its nearest-color table afresh, as a real run does.
// Items per second are pixels on wall time, as diffusion runs on several
// threads; its second argument is the number of threads (0: the automatic
// choice, 1: one thread).
#include "imaging/Ciede2000.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Reduction.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace tesserin;

namespace {

using bench::freshCopy;
using bench::kSide;
using bench::photo;

// A palette of n colors spread over the RGB cube (fixed seed), as a maker's
// range of tiles or beads is.
std::vector<Rgb> paletteOf(int n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<Rgb> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back({static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                          static_cast<std::uint8_t>(d(rng))});
    return colors;
}

void reduce(benchmark::State &state, ReductionMethod method, ColorMetric metric)
{
    const std::vector<Rgb> colors = paletteOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Picture p = freshCopy();
        state.ResumeTiming();
        reduceToPalette(p, colors, method, metric);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void diffuse(benchmark::State &state, ColorMetric metric)
{
    setDiffusionThreads(static_cast<int>(state.range(1)));
    reduce(state, ReductionMethod::Diffusion, metric);
    setDiffusionThreads(0);
}

void BM_PaletteDiffusion(benchmark::State &s) { diffuse(s, ColorMetric::Rgb); }
void BM_PaletteSimple(benchmark::State &s) { reduce(s, ReductionMethod::Simple, ColorMetric::Rgb); }
void BM_PaletteDiffusionCiede2000(benchmark::State &s) { diffuse(s, ColorMetric::Ciede2000); }
void BM_PaletteSimpleCiede2000(benchmark::State &s) { reduce(s, ReductionMethod::Simple, ColorMetric::Ciede2000); }

// One CIEDE2000 difference; items are differences.
void BM_Ciede2000(benchmark::State &state)
{
    const Lab a = srgbToLab({200, 30, 40}), b = srgbToLab({20, 140, 160});
    for (auto _ : state)
        benchmark::DoNotOptimize(ciede2000(a, b));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PaletteDiffusion)
    ->Args({64, 0})
    ->Args({256, 0})
    ->Args({450, 0})
    ->Args({64, 1})
    ->Args({256, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteSimple)->Arg(64)->Arg(256)->Arg(450)->UseRealTime()->Unit(benchmark::kMillisecond);
// Most 4 x 4 x 4 cubes of colors are answered whole; the colors of the
// others cost a CIEDE2000 search each.
BENCHMARK(BM_PaletteDiffusionCiede2000)
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({256, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteSimpleCiede2000)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ciede2000);

BENCHMARK_MAIN();
