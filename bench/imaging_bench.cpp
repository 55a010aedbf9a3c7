// In-process speed of the picture operations on a 5000 × 5000 photo-like
// picture (smooth gradients, soft shapes and grain, fixed seed). Each
// iteration works on a fresh copy; copying is excluded from the timing.
// Items per second are counted on CPU time: on a shared machine the wall time
// of a one-thread loop mostly measures the other processes.
#include "imaging/Monochrome.h"
#include "imaging/Reduction.h"
#include "imaging/Stretch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace tesserin;

namespace {

constexpr int kSide = 5000;

const Picture &photo()
{
    static const Picture picture = [] {
        Picture p(kSide, kSide);
        std::mt19937 rng(20240601);
        std::normal_distribution<double> grain(0.0, 6.0);
        std::uniform_real_distribution<double> place(0.0, kSide);
        struct Blob { double x, y, r, c[3]; };
        Blob blobs[24];
        for (Blob &b : blobs) {
            b = {place(rng), place(rng), 200 + place(rng) / 5, {place(rng) / 20, place(rng) / 20, place(rng) / 20}};
        }
        for (int y = 0; y < kSide; ++y) {
            uchar *row = p.row(y);
            for (int x = 0; x < kSide; ++x) {
                double c[3] = {255.0 * x / kSide, 255.0 * y / kSide, 128 + 100 * std::sin((x + y) / 700.0)};
                for (const Blob &b : blobs) {
                    const double dx = x - b.x, dy = y - b.y;
                    if (dx * dx + dy * dy < b.r * b.r)
                        for (int i = 0; i < 3; ++i)
                            c[i] = (c[i] + b.c[i]) / 2;
                }
                const double n = grain(rng);
                for (int i = 0; i < 3; ++i)
                    row[3 * x + i] = static_cast<uchar>(std::clamp(c[i] + n, 0.0, 255.0));
            }
        }
        return p;
    }();
    return picture;
}

// A private copy of the pixels (the shared QImage would otherwise be written
// through copy-on-write inside the timed region).
Picture freshCopy()
{
    const Picture &src = photo();
    Picture copy(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(copy.row(y), src.constRow(y), 3 * static_cast<std::size_t>(src.width()));
    return copy;
}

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

void BM_DiffusionEight(benchmark::State &s) { reduce(s, ReductionMethod::Diffusion, ReductionColors::Eight); }
void BM_DiffusionBlackWhite(benchmark::State &s) { reduce(s, ReductionMethod::Diffusion, ReductionColors::BlackWhite); }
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

BENCHMARK(BM_DiffusionEight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffusionBlackWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleEight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleBlackWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Monochrome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch)->Arg(2 * kSide)->Arg(kSide / 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
