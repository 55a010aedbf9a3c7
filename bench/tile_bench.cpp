// The tiles PDF of a big picture: seconds per sheet and the process's peak
// memory while writing it. Target: peak memory under three times the
// picture's pixels (3 bytes each) plus 100 MB; every sheet holds only its own
// tile's pixels, so the PDF grows with the picture, not with the sheets.
// The print window's preview of one sheet, at one pixel per millimetre:
// it reads only the pixels it shows, so the whole of a 5000 x 5000 picture
// previews in about the time of one tile of it (target: under 20 ms), and
// never copies the picture.
#include "print/TileJob.h"
#include "print/TilePdf.h"
#include "print/TilePlan.h"


#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

namespace {

tesserin::Picture noisePicture(int side)
{
    tesserin::Picture p(side, side);
    std::mt19937 rng(7);
    for (int y = 0; y < side; ++y) {
        uchar *row = p.row(y);
        for (int i = 0; i < 3 * side; ++i)
            row[i] = static_cast<uchar>(rng() >> 24);
    }
    return p;
}

double peakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_TilesPdf(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const int divisions = static_cast<int>(state.range(1));
    const tesserin::Picture picture = noisePicture(side);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiles.pdf"));
    tesserin::TilePdfOptions options;
    options.columns = divisions;
    options.rows = divisions;
    const int sheets = divisions * divisions;
    for (auto _ : state)
        tesserin::writeTilesPdf(path, picture, options);
    const double pixelsMB = 3.0 * side * side / (1024.0 * 1024.0);
    state.counters["sheets"] = sheets;
    state.counters["s_per_sheet"] =
        benchmark::Counter(sheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = peakMB();
    state.counters["limit_MB"] = 3 * pixelsMB + 100;
    state.counters["pdf_MB"] = QFileInfo(path).size() / (1024.0 * 1024.0);
}
// The small run first: the peak is the whole process's.
BENCHMARK(BM_TilesPdf)->Args({1000, 4})->Args({5000, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The preview as the print window draws it: the job's own page for a
// borderless A4 printer at 1200 dpi, scaled onto one pixel a millimetre, for
// a picture divided into divisions x divisions.
void BM_TilePreview(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const int divisions = static_cast<int>(state.range(1));
    const tesserin::Picture picture = noisePicture(side);
    tesserin::TileSettings settings;
    settings.columns = divisions;
    settings.rows = divisions;
    const tesserin::TileJob job(picture, tesserin::tilePlan(picture, settings));
    const tesserin::PrinterMetrics printer = tesserin::wholeSheetMetrics(job.paper(), job.orientation(), 1200);
    const double before = peakMB();
    for (auto _ : state) {
        const QImage preview = job.previewPage({1, 1}, printer);
        benchmark::DoNotOptimize(preview.constBits());
    }
    state.counters["peak_growth_MB"] = peakMB() - before;
}
BENCHMARK(BM_TilePreview)->Args({5000, 1})->Args({5000, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the numbers are drawn as text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
