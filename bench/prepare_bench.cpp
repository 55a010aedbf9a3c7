// In-process speed of preparing the 5000 x 5000 photo-like picture: crop,
// size in cells (area averaging), adjustments, and the three together as
// tesserin-batch runs them. The cells run on the number of threads given as
// the argument; timings are wall time, since the threads are the point.
#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "imaging/Crop.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

using namespace tesserin;

namespace {

using bench::kSide;
using bench::photo;

const CropRect kCrop{100, 150, 4800, 4700};
const Adjustments kAdjustments{10, 25, 20, 120};

void BM_Crop(benchmark::State &state)
{
    photo(); // made once, outside the timing
    for (auto _ : state) {
        Picture p = cropPicture(photo(), kCrop);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void cells(benchmark::State &state, CellOptions options)
{
    photo(); // made once, outside the timing
    for (auto _ : state) {
        Picture p = resizeToCells(photo(), options, int(state.range(0)));
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_Cells58Contain(benchmark::State &s) { cells(s, {58, 58, CellFit::Contain}); }
void BM_Cells400x300Cover(benchmark::State &s) { cells(s, {400, 300, CellFit::Cover}); }
void BM_Cells1999x1333Stretch(benchmark::State &s) { cells(s, {1999, 1333, CellFit::Stretch}); }

// Adjustments on the whole picture, the case without --cells.
void BM_AdjustmentsWhole(benchmark::State &state)
{
    photo(); // made once, outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        Picture p = photo();
        p.row(0);
        state.ResumeTiming();
        applyAdjustments(p, kAdjustments, int(state.range(0)));
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Crop, then cells, then adjustments, as --crop --cells --contrast ... do.
void BM_CropCellsAdjustments(benchmark::State &state)
{
    const CellOptions options{int(state.range(1)), int(state.range(2)), CellFit::Cover};
    photo(); // made once, outside the timing
    for (auto _ : state) {
        Picture p = cropPicture(photo(), kCrop);
        p = resizeToCells(p, options, int(state.range(0)));
        applyAdjustments(p, kAdjustments);
        benchmark::DoNotOptimize(p.constRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

} // namespace

BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cells58Contain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cells400x300Cover)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cells1999x1333Stretch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustmentsWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CropCellsAdjustments)
    ->Args({1, 58, 58})
    ->Args({2, 58, 58})
    ->Args({2, 400, 300})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
