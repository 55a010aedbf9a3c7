// Material palettes in process: reading a shipped range from the program's
// resources (DMC's 454 entries), and counting the cells of each entry (the
// viewer's counts and the CSV's palette index) on a 5000 x 5000 picture
// already reduced to 256, 454 and 1024 entries. Items per second are cells.
#include "colortext/Palette.h"

#include "bench/support/Photo.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tesserin;

namespace {

using bench::kSide;
using bench::photo;

// n entries spread over the RGB cube, each a distinct color.
Palette paletteOf(int n)
{
    std::vector<PaletteEntry> entries;
    for (int i = 0; i < n; ++i)
        entries.emplace_back(Rgb{std::uint8_t(i * 37), std::uint8_t(i * 11 + i / 256), std::uint8_t(i / 4 + 3)},
                             QStringLiteral("e%1").arg(i), QStringLiteral("C%1").arg(i));
    return Palette(QStringLiteral("bench"), std::move(entries));
}

// The photo with each pixel replaced by an entry, as after a reduction:
// neighbouring pixels mostly share an entry, as they do there.
Picture reducedPhoto(const Palette &palette)
{
    Picture p = photo();
    const int n = palette.size();
    for (int y = 0; y < kSide; ++y) {
        uchar *row = p.row(y);
        for (int x = 0; x < kSide; ++x, row += 3) {
            const int i = ((row[0] / 8) * 31 + (row[1] / 8) * 7 + row[2] / 8) % n;
            const Rgb c = palette.entry(i).rgb;
            row[0] = c.r;
            row[1] = c.g;
            row[2] = c.b;
        }
    }
    return p;
}

void BM_PaletteCount(benchmark::State &state)
{
    const Palette palette = paletteOf(int(state.range(0)));
    const Picture picture = reducedPhoto(palette);
    for (auto _ : state)
        benchmark::DoNotOptimize(palette.count(picture, kSide, kSide));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ShippedPaletteLoad(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Palette::shipped(QStringLiteral("dmc")));
    state.SetItemsProcessed(state.iterations() * 454);
}

} // namespace

BENCHMARK(BM_PaletteCount)->Arg(256)->Arg(454)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippedPaletteLoad)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
