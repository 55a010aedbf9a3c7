#include "print/ChartPage.h"

#include "base/Error.h"
#include "base/Fonts.h"
#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "print/ChartFont.h"
#include "print/ChartPageDrawing.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tesserin {

namespace {

// The cells of a page whose texts are a palette's names: each cell prints
// its entry's mark, and a bare name counts for its entry.
void recordPaletteCells(RecordedChartPage &page, const ColorTextGrid &grid, int width, int height)
{
    const ChartPageGeometry &g = page.result.geometry;
    const Palette &palette = *grid.palette();
    const QFontMetricsF cellMetrics(chartFont(g.cellPitch));
    const bool counted = grid.mode() == ColorTextMode::Name;
    std::vector<std::uint16_t> textOfEntry(static_cast<std::size_t>(palette.size()), 0);
    page.result.paletteCounts.assign(static_cast<std::size_t>(palette.size()), 0);
    page.cells.assign(static_cast<std::size_t>(g.columnsPerPage) * static_cast<std::size_t>(g.rowsPerPage), 0);
    std::size_t cell = 0;
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const int c = g.firstColumn + i - 1;
        for (int j = 1; j <= g.rowsPerPage; ++j, ++cell) {
            const int r = g.firstRow + j - 1;
            if (c > width || r > height || c > grid.width() || r > grid.height())
                continue;
            const int entry = palette.indexOf(grid.picture().pixel(c - 1, r - 1));
            if (entry < 0)
                continue;
            const auto e = static_cast<std::size_t>(entry);
            if (textOfEntry[e] == 0) {
                const QString mark = page.options.blackWhiteMarks ? chartBlackWhiteMark(palette.mark(entry))
                                                                  : palette.mark(entry);
                RecordedChartPage::Text t{mark, cellMetrics.horizontalAdvance(mark)};
                if (t.advance > g.cellPitch)
                    t.narrowing = g.cellPitch / t.advance;
                page.texts.append(t);
                textOfEntry[e] = static_cast<std::uint16_t>(page.texts.size());
            }
            page.cells[cell] = textOfEntry[e];
            if (counted)
                ++page.result.paletteCounts[e];
        }
    }
    page.result.legendLines = chartPaletteLegend(palette, page.result.paletteCounts, g.pageColumn,
                                                 g.pageRow, ChartLegendLayout::charsPerLine(page.options));
    page.result.legend = page.result.legendLines.join(QLatin1Char(' '));
}

} // namespace

bool chartPageFits(const ChartPageGeometry &geometry)
{
    return geometry.cellPitch > 0;
}

RecordedChartPage recordChartPage(const ColorTextGrid &grid, int width, int height, const ChartSettings &settings,
                                  const ChartPageGrid &pageGrid)
{
    // The chart names the Windows faces; a page drawn by the batch tool or
    // a test must look as the program draws it.
    mapWindowsFonts();
    RecordedChartPage page;
    ChartPageGeometry &g = page.result.geometry;
    g = chartPageGeometry(width, height, settings, pageGrid);
    // A pitch of 0 would draw every cell at one point.
    if (!chartPageFits(g))
        throw Error(msg::chartPageTooDense());
    if (const QString refusal = chartGridRefusal(g, height, settings); !refusal.isEmpty())
        throw Error(refusal);
    if (grid.palette() && !chartUsesPalette(grid)) {
        // The eight colors with their names in UTF-8: the same chart as in
        // Shift_JIS, which is what the cells are made from.
        const ColorTextGrid eight(grid.picture(), grid.width(), grid.height(), grid.mode());
        return recordChartPage(eight, width, height, settings, pageGrid);
    }
    if (const QString refusal = chartLegendRefusal(g, grid, settings); !refusal.isEmpty())
        throw Error(refusal);
    page.options = settings;
    if (chartUsesPalette(grid)
        && (grid.mode() == ColorTextMode::Name || grid.mode() == ColorTextMode::NameWithPosition)) {
        recordPaletteCells(page, grid, width, height);
        return page;
    }

    const QFontMetricsF cellMetrics(chartFont(g.cellPitch));
    // A cell prints its first two bytes (or its only one), so those bytes
    // alone tell its text: the number of the text of each, 0 while unseen.
    // The four text forms start with a name or "(" and a digit, so a page
    // has a handful of texts at most.
    std::vector<std::uint16_t> textOfStart(0x20000, 0);
    page.cells.assign(static_cast<std::size_t>(g.columnsPerPage) * static_cast<std::size_t>(g.rowsPerPage), 0);
    QByteArray text;
    text.reserve(64);
    std::size_t cell = 0;
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const int c = g.firstColumn + i - 1;
        for (int j = 1; j <= g.rowsPerPage; ++j, ++cell) {
            const int r = g.firstRow + j - 1;
            text.clear();
            if (c <= width && r <= height)
                grid.appendCell(text, c - 1, r - 1);
            if (text.isEmpty())
                continue;
            const auto *bytes = reinterpret_cast<const uchar *>(text.constData());
            const std::size_t start = text.size() >= 2 ? std::size_t(bytes[0]) << 8 | bytes[1] : 0x10000 | bytes[0];
            std::uint16_t &number = textOfStart[start];
            if (number == 0) {
                const QString s = chartCellPrint(text, settings.blackWhiteMarks);
                page.texts.append({s, cellMetrics.horizontalAdvance(s)});
                number = static_cast<std::uint16_t>(page.texts.size());
            }
            page.cells[cell] = number;
            // A name is 2 or 4 bytes; only a text that is exactly one counts.
            if (text.size() == 2 || text.size() == 4) {
                const int name = chartNameIndex(text);
                if (name >= 0)
                    ++page.result.counts[static_cast<std::size_t>(name)];
            }
        }
    }
    page.result.legend = chartLegend(page.result.counts, settings.pageColumn, settings.pageRow);
    return page;
}

void drawChartPage(QPainter &painter, const RecordedChartPage &page)
{
    // The chart names the Windows faces; a page drawn by the batch tool or
    // a test must look as the program draws it.
    mapWindowsFonts();
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    drawChartCells(painter, page);
    drawChartLegend(painter, page);
    if (page.options.gridLines)
        drawChartGrid(painter, page);
    painter.restore();
}

void playChartPage(QPainter &painter, const RecordedChartPage &page, const QSizeF &area)
{
    painter.save();
    painter.scale(area.width() / ChartPageGeometry::sheetWidth, area.height() / ChartPageGeometry::sheetHeight);
    drawChartPage(painter, page);
    painter.restore();
}

void playChartPage(QPainter &painter, const RecordedChartPage &page, const PrinterMetrics &metrics)
{
    painter.save();
    painter.translate(-metrics.physicalOffsetX, -metrics.physicalOffsetY);
    // 0.1 mm in device pixels.
    painter.scale(metrics.dpiX / 254.0, metrics.dpiY / 254.0);
    drawChartPage(painter, page);
    painter.restore();
}

} // namespace tesserin
