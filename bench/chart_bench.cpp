// The viewer's set-up on the largest picture (counts and grid model over the
// color text snapshot), the chart's preview and the chart written to PDF.
#include "colortext/ColorTextGrid.h"
#include "windows/ChartGridModel.h"
#include "print/ChartJob.h"
#include "print/ChartPage.h"
#include "print/ChartPdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

using namespace tesserin;

namespace {

// An eight-color picture, every pixel named.
Picture eightColors(int w, int h)
{
    static const Rgb colors[8] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255},
                                  {0, 255, 255}, {255, 255, 0}, {255, 0, 255}, {0, 0, 0}};
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, colors[(x / 7 + y / 5) % 8]);
    return p;
}

double residentMB()
{
    long pages = 0, resident = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The viewer's on-show step and grid set-up for a 5001 x 5001 picture: the
// counts of the eight names and the model over the snapshot. The memory the
// viewer adds is reported beside the picture's own 75 MB.
void BM_ViewerOpen5001(benchmark::State &state)
{
    const Picture picture = eightColors(5001, 5001);
    double added = 0;
    for (auto _ : state) {
        const double before = residentMB();
        const ColorTextGrid grid(picture, 5001, 5001, 0);
        const auto counts = countChartNames(grid);
        ChartGridModel model;
        model.setGrid(grid, 5001, 5001);
        // A screenful of cells, as the view asks for them.
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        benchmark::DoNotOptimize(counts);
        added = residentMB() - before;
    }
    state.counters["added_MB"] = added;
}
BENCHMARK(BM_ViewerOpen5001)->Unit(benchmark::kMillisecond)->Iterations(3);

// One chart page recorded and drawn onto the viewer's preview area (233 x 313
// pixels), as the preview command does: the page must show in under 0.3 s up
// to 1000 x 1000 cells. Arguments: picture width and height, column and row
// divisions, text form. The last two rows go beyond that: a page of 1600 x
// 1200 cells, and the R-G-B form with positions, whose texts are the longest
// to make.
void BM_ChartPreview(benchmark::State &state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const Picture picture = eightColors(w, h);
    const ColorTextGrid grid(picture, w, h, int(state.range(4)));
    ChartOptions o;
    o.columnDivisions = int(state.range(2));
    o.rowDivisions = int(state.range(3));
    QImage preview(233, 313, QImage::Format_RGB32);
    int cells = 0;
    for (auto _ : state) {
        const ChartJob job(grid, w, h, o);
        preview.fill(Qt::white);
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const auto page = job.recordedPage({1, 1});
        playChartPage(painter, *page, QSizeF(preview.size()));
        cells = page->result.geometry.columnsPerPage * page->result.geometry.rowsPerPage;
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_ChartPreview)
    ->ArgNames({"w", "h", "cdiv", "rdiv", "mode"})
    ->Args({280, 184, 1, 1, 0})
    ->Args({480, 640, 1, 1, 0})
    ->Args({1000, 1000, 1, 1, 0})
    ->Args({2000, 2000, 2, 2, 0})
    ->Args({100, 100, 1, 1, 0})
    ->Args({1600, 1200, 1, 1, 0})
    ->Args({1000, 1000, 1, 1, 3})
    ->Unit(benchmark::kMillisecond);

// Every page of a 200 x 300 chart, 4 x 6 pages of 50 x 50 cells, into one PDF.
void BM_ChartPdf200x300(benchmark::State &state)
{
    const Picture picture = eightColors(200, 300);
    const ColorTextGrid grid(picture, 200, 300, 0);
    ChartPdfOptions o;
    o.columnDivisions = 4;
    o.rowDivisions = 6;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        pages = writeChartPdf(out, grid, 200, 300, o);
        bytes = out.size();
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pages"] = pages;
    state.counters["pdf_KB"] = bytes / 1024.0;
}
BENCHMARK(BM_ChartPdf200x300)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages with grid lines, numbers and the page map: the lines are
// one stroke per cell edge across the page, so they should cost well under
// half of the plain pages' time (compare with BM_ChartPdf200x300).
void BM_ChartPdf200x300Grid(benchmark::State &state)
{
    const Picture picture = eightColors(200, 300);
    const ColorTextGrid grid(picture, 200, 300, 0);
    ChartPdfOptions o;
    o.columnDivisions = 4;
    o.rowDivisions = 6;
    o.gridLines = true;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        pages = writeChartPdf(out, grid, 200, 300, o);
        bytes = out.size();
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pages"] = pages;
    state.counters["pdf_KB"] = bytes / 1024.0;
}
BENCHMARK(BM_ChartPdf200x300Grid)->Unit(benchmark::kMillisecond)->Iterations(3);

// One page of a 100 x 100 chart: the PDF's size (fonts embedded once, text
// as text).
void BM_ChartPdfOnePage100(benchmark::State &state)
{
    const Picture picture = eightColors(100, 100);
    const ColorTextGrid grid(picture, 100, 100, 0);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writeChartPdf(out, grid, 100, 100, ChartPdfOptions{});
        bytes = out.size();
    }
    state.counters["pdf_KB"] = bytes / 1024.0;
}
BENCHMARK(BM_ChartPdfOnePage100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chart in each style on one page (divisions 1 x 1) of side x side
// cells: the PDF's bytes per cell for text, color and symbols. Arguments:
// side, style (0 text, 1 color, 2 symbols).
void BM_ChartPdfStyle(benchmark::State &state)
{
    const int side = int(state.range(0));
    const Picture picture = eightColors(side, side);
    const ColorTextGrid grid(picture, side, side, 0);
    ChartPdfOptions o;
    o.style = ChartStyle(state.range(1));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writeChartPdf(out, grid, side, side, o);
        bytes = out.size();
    }
    state.counters["pdf_KB"] = bytes / 1024.0;
    state.counters["bytes_per_cell"] = double(bytes) / (double(side) * side);
}
BENCHMARK(BM_ChartPdfStyle)
    ->ArgNames({"side", "style"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A 1000 x 1000 chart to build from on boards of 100 x 100 cells with an
// overview: 100 board pages, the overview and the totals.
void BM_ChartPdfBoards1000(benchmark::State &state)
{
    const Picture picture = eightColors(1000, 1000);
    const ColorTextGrid grid(picture, 1000, 1000, 0);
    ChartPdfOptions o;
    o.style = ChartStyle(state.range(0));
    o.boardWidth = o.boardHeight = 100;
    o.overview = true;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        pages = writeChartPdf(out, grid, 1000, 1000, o);
        bytes = out.size();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_KB"] = bytes / 1024.0;
    state.counters["bytes_per_cell"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ChartPdfBoards1000)->ArgNames({"style"})->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// One page of a styled chart drawn onto the viewer's preview area: a page of
// 1000 x 1000 cells in color (one picture, a pixel a cell) and a board page.
// Arguments: side, style, board side (0: none).
void BM_ChartPreviewStyle(benchmark::State &state)
{
    const int side = int(state.range(0));
    const Picture picture = eightColors(side, side);
    const ColorTextGrid grid(picture, side, side, 0);
    ChartOptions o;
    o.style = ChartStyle(state.range(1));
    o.boardWidth = o.boardHeight = int(state.range(2));
    QImage preview(233, 313, QImage::Format_RGB32);
    for (auto _ : state) {
        const ChartJob job(grid, side, side, o);
        preview.fill(Qt::white);
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing);
        job.drawPreview(painter, job.page(0), QSizeF(preview.size()));
    }
}
BENCHMARK(BM_ChartPreviewStyle)
    ->ArgNames({"side", "style", "board"})
    ->Args({1000, 1, 0})
    ->Args({1000, 2, 0})
    ->Args({1000, 1, 29})
    ->Args({1000, 2, 29})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
