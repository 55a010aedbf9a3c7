#include "print/ChartPdf.h"

#include "print/ChartPage.h"
#include "base/AtomicFile.h"
#include "base/Error.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <numeric>

namespace tesserin {

namespace {

ChartSettings settingsFor(const ChartPdfOptions &o, int pageColumn, int pageRow)
{
    ChartSettings s;
    s.columnDivisions = o.columnDivisions;
    s.rowDivisions = o.rowDivisions;
    s.pageColumn = pageColumn;
    s.pageRow = pageRow;
    s.leftRightMargin = o.leftRightMargin;
    s.topBottomMargin = o.topBottomMargin;
    s.blackWhiteMarks = o.blackWhiteMarks;
    return s;
}

} // namespace

QString chartNothingToPrintMessage()
{
    return QStringLiteral("印刷する色テキストがありません（色名だけの色テキストが1つもありません）");
}

int writeChartPdf(QIODevice &out, const ColorTextGrid &grid, int width, int height, const ChartPdfOptions &options,
                  const Progress &progress)
{
    // The same condition as the viewer's: a picture and a non-zero total.
    const std::array<int, 8> counts = width > 0 && height > 0 ? countChartNames(grid) : std::array<int, 8>{};
    if (std::accumulate(counts.begin(), counts.end(), 0) == 0)
        throw Error(chartNothingToPrintMessage());
    if (!chartPageFits(chartPageGeometry(width, height, settingsFor(options, 1, 1))))
        throw Error(chartPageTooDenseMessage());

    const ChartSplit split = chartSplit(width, height, options.columnDivisions, options.rowDivisions);
    const int pages = split.pageColumnCount * split.pageRowCount;

    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("Tesserin"));
    writer.setTitle(QStringLiteral("Tesserin chart"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    PrinterMetrics metrics; // the whole sheet is printable: no offsets
    metrics.dpiX = metrics.dpiY = writer.resolution();

    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("PDFを書き出せません"));
    int done = 0;
    bool stopped = false;
    try {
        for (int row = 1; row <= split.pageRowCount && !stopped; ++row)
            for (int column = 1; column <= split.pageColumnCount; ++column) {
                if (!report(progress, done, pages)) {
                    stopped = true; // the document keeps the pages done
                    break;
                }
                if (done > 0)
                    writer.newPage();
                const RecordedChartPage page = recordChartPage(grid, width, height, settingsFor(options, column, row));
                playChartPage(painter, page.picture, metrics);
                ++done;
            }
        if (!stopped)
            report(progress, done, pages);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    return done;
}

int writeChartPdf(const QString &path, const ColorTextGrid &grid, int width, int height,
                  const ChartPdfOptions &options, const Progress &progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int pages = writeChartPdf(buffer, grid, width, height, options, progress);
    buffer.close();
    AtomicFile file(path);
    file.write(buffer.data());
    file.commit();
    return pages;
}

} // namespace tesserin
