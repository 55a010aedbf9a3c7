// In-process speed of reduction to a palette on a 5000 x 5000 photo-like
// picture (smooth gradients, soft shapes and grain, fixed seed): error
// diffusion and simple approximation to 64 and 256 colors by RGB distance,
// and diffusion by CIEDE2000. Each iteration works on a fresh copy (copying
// excluded) and builds its nearest-color table afresh, as a real run does.
// Items per second are pixels on CPU time.
#include "imaging/Ciede2000.h"
#include "imaging/PaletteReduction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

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

void BM_PaletteDiffusion(benchmark::State &s) { reduce(s, ReductionMethod::Diffusion, ColorMetric::Rgb); }
void BM_PaletteSimple(benchmark::State &s) { reduce(s, ReductionMethod::Simple, ColorMetric::Rgb); }
void BM_PaletteDiffusionCiede2000(benchmark::State &s) { reduce(s, ReductionMethod::Diffusion, ColorMetric::Ciede2000); }

// One CIEDE2000 difference; items are differences.
void BM_Ciede2000(benchmark::State &state)
{
    const Lab a = srgbToLab({200, 30, 40}), b = srgbToLab({20, 140, 160});
    for (auto _ : state)
        benchmark::DoNotOptimize(ciede2000(a, b));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PaletteDiffusion)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteSimple)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
// Every new color costs a CIEDE2000 search over the entries its lower bound
// cannot rule out, so one size is enough.
BENCHMARK(BM_PaletteDiffusionCiede2000)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ciede2000);

BENCHMARK_MAIN();
