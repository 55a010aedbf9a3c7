// In-process speed of the dithering family on the 5000 x 5000 photo-like
// picture, to a palette of 64 colors by RGB distance (CIEDE2000 for one
// kernel): every kernel walked left to right and with serpentine rows, and
// the ordered pattern. Each iteration works on a fresh copy (copying
// excluded) and builds its nearest-color table afresh, as a real run does.
// Items per second are pixels on wall time; the last argument is the
// number of threads.
#include "imaging/DitherKernel.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Reduction.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace tesserin;

namespace {

using bench::freshCopy;
using bench::kSide;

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

// range(0): the kernel, range(1): serpentine, range(2): the metric,
// range(3): threads.
void BM_Dither(benchmark::State &state)
{
    const auto kernel = static_cast<DitherKernel>(state.range(0));
    const bool serpentine = state.range(1) != 0;
    const auto metric = static_cast<ColorMetric>(state.range(2));
    state.SetLabel((ditherKernelName(kernel) + (serpentine ? QStringLiteral(" serpentine") : QString())
                    + (metric == ColorMetric::Ciede2000 ? QStringLiteral(" ciede2000") : QString()))
                       .toStdString());
    const std::vector<Rgb> colors = paletteOf(64);
    setDiffusionThreads(static_cast<int>(state.range(3)));
    for (auto _ : state) {
        state.PauseTiming();
        Picture p = freshCopy();
        state.ResumeTiming();
        reduceToPalette(p, colors, ReductionMethod::Simple, metric, {}, {kernel, serpentine, 100});
        benchmark::DoNotOptimize(p.constRow(0));
    }
    setDiffusionThreads(0);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void kernels(benchmark::internal::Benchmark *b)
{
    for (int k = static_cast<int>(DitherKernel::FloydSteinberg); k <= static_cast<int>(DitherKernel::SierraLite); ++k)
        for (int serpentine : {0, 1})
            for (int threads : {2, 1})
                b->Args({k, serpentine, static_cast<int>(ColorMetric::Rgb), threads});
    b->Args({static_cast<int>(DitherKernel::Ordered), 0, static_cast<int>(ColorMetric::Rgb), 1});
    for (int threads : {2, 1}) {
        b->Args({static_cast<int>(DitherKernel::FloydSteinberg), 0, static_cast<int>(ColorMetric::Ciede2000), threads});
        b->Args({static_cast<int>(DitherKernel::JarvisJudiceNinke), 0, static_cast<int>(ColorMetric::Ciede2000), threads});
    }
}

} // namespace

BENCHMARK(BM_Dither)->Apply(kernels)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
