// In-process speed of the picture operations on a 5000 × 5000 photo-like
// picture (smooth gradients, soft shapes and grain, fixed seed). Each
// iteration works on a fresh copy; copying is excluded from the timing.
// Items per second are counted on CPU time: on a shared machine the wall time
// of a one-thread loop mostly measures the other processes. Error diffusion
// runs on several threads, so it is counted on wall time, once with the
// automatic choice of threads (argument 0) and once on one thread (1).
#include "imaging/Monochrome.h"
#include "imaging/Reduction.h"
#include "imaging/Stretch.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace tesserin;

namespace {

using bench::freshCopy;
using bench::kSide;
using bench::photo;

void reduce(benchmark::State &state, ReductionMethod method, ReductionColors colors)
{
    for (auto _ : state) {
        state.PauseTiming();
        Picture p = freshCopy();
        state.ResumeTiming();
        reduceColors(p, method, colors);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void diffuse(benchmark::State &state, ReductionColors colors)
{
    setDiffusionThreads(static_cast<int>(state.range(0)));
    reduce(state, ReductionMethod::Diffusion, colors);
    setDiffusionThreads(0);
}

void BM_DiffusionEight(benchmark::State &s) { diffuse(s, ReductionColors::Eight); }
void BM_DiffusionBlackWhite(benchmark::State &s) { diffuse(s, ReductionColors::BlackWhite); }
void BM_SimpleEight(benchmark::State &s) { reduce(s, ReductionMethod::Simple, ReductionColors::Eight); }
void BM_SimpleBlackWhite(benchmark::State &s) { reduce(s, ReductionMethod::Simple, ReductionColors::BlackWhite); }

void BM_Monochrome(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Picture p = freshCopy();
        state.ResumeTiming();
        benchmark::DoNotOptimize(toMonochrome(p));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Items are the pixels made.
void BM_Stretch(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const Picture &src = photo();
    for (auto _ : state) {
        Picture out = stretchNearest(src, side, side);
        benchmark::DoNotOptimize(out.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

} // namespace

BENCHMARK(BM_DiffusionEight)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffusionBlackWhite)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleEight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleBlackWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Monochrome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch)->Arg(2 * kSide)->Arg(kSide / 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
