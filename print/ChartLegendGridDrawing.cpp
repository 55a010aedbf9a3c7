#include "print/ChartFont.h"
#include "print/ChartGridLayout.h"
#include "print/ChartLegendLayout.h"
#include "print/ChartPageDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace tesserin {

namespace {

// ---- Grid lines, their numbers and the page map (the gridLines option) ----

// Whether edge k of a run of cells starting at picture cell first (from 1)
// is a tenth line of the picture: lines are counted from the picture's own
// first column or row, so they run on across pages.
bool isTenthLine(int first, int k)
{
    return (first - 1 + k) % 10 == 0;
}

void drawGridLines(QPainter &painter, const ChartPageGeometry &g)
{
    const int pitch = g.cellPitch;
    const qreal x0 = g.left;
    const qreal y0 = -g.top;
    const qreal x1 = x0 + qreal(g.shownColumns) * pitch;
    const qreal y1 = y0 + qreal(g.shownRows) * pitch;
    // Thin lines first, the heavy ones over them; each line is one stroke
    // across the page, not a rectangle per cell.
    for (const bool heavy : {false, true}) {
        QPen pen(Qt::black, heavy ? ChartGridLayout::heavyLine : ChartGridLayout::thinLine);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        for (int i = 0; i <= g.shownColumns; ++i)
            if (isTenthLine(g.firstColumn, i) == heavy)
                painter.drawLine(QLineF(x0 + qreal(i) * pitch, y0, x0 + qreal(i) * pitch, y1));
        for (int j = 0; j <= g.shownRows; ++j)
            if (isTenthLine(g.firstRow, j) == heavy)
                painter.drawLine(QLineF(x0, y0 + qreal(j) * pitch, x1, y0 + qreal(j) * pitch));
    }
}

void drawGridNumbers(QPainter &painter, const ChartPageGeometry &g)
{
    const int pitch = g.cellPitch;
    const QFont numberFont = chartFont(ChartGridLayout::numberHeight);
    const QFontMetricsF metrics(numberFont);
    const qreal baselineDown = baselineBelowTop(numberFont);
    painter.setFont(numberFont);
    painter.setPen(Qt::black);
    // Column numbers stand above the cells, centred on their line.
    const qreal columnTop = -g.top - ChartGridLayout::numberGap - ChartGridLayout::numberHeight;
    for (int i = 0; i <= g.shownColumns; ++i) {
        const int column = g.firstColumn - 1 + i;
        if (column == 0 || !isTenthLine(g.firstColumn, i))
            continue;
        const QString text = QString::number(column);
        const qreal x = g.left + qreal(i) * pitch - metrics.horizontalAdvance(text) / 2;
        painter.drawText(QPointF(x, columnTop + baselineDown), text);
    }
    // Row numbers stand left of the cells, ending before the gap, their
    // middle on their line.
    for (int j = 0; j <= g.shownRows; ++j) {
        const int row = g.firstRow - 1 + j;
        if (row == 0 || !isTenthLine(g.firstRow, j))
            continue;
        const QString text = QString::number(row);
        const qreal x = g.left - ChartGridLayout::numberGap - metrics.horizontalAdvance(text);
        const qreal top = -g.top + qreal(j) * pitch - ChartGridLayout::numberHeight / 2.0;
        painter.drawText(QPointF(x, top + baselineDown), text);
    }
}

// A small map of all pages in the bottom margin's right corner, this page
// filled.
void drawPageMap(QPainter &painter, const ChartPageGeometry &g, const ChartOptions &options)
{
    const qreal side = std::min(qreal(ChartGridLayout::mapHeight) / g.pageRowCount,
                                qreal(ChartGridLayout::mapWidth) / g.pageColumnCount);
    const qreal right = ChartPageGeometry::sheetWidth - 10 * options.leftRightMargin;
    const qreal top = ChartPageGeometry::sheetHeight - 10 * options.topBottomMargin + ChartGridLayout::numberGap;
    const qreal left = right - side * g.pageColumnCount;
    painter.setPen(QPen(Qt::black, ChartGridLayout::thinLine));
    for (int row = 1; row <= g.pageRowCount; ++row)
        for (int column = 1; column <= g.pageColumnCount; ++column) {
            const bool here = column == g.pageColumn && row == g.pageRow;
            painter.setBrush(here ? QBrush(Qt::black) : QBrush(Qt::white));
            painter.drawRect(QRectF(left + (column - 1) * side, top + (row - 1) * side, side, side));
        }
}

} // namespace

void drawChartLegend(QPainter &painter, const RecordedChartPage &page)
{
    const ChartPageGeometry &g = page.result.geometry;
    const QString &legend = page.result.legend;
    const QFont legendFont = chartFont(ChartPageGeometry::legendHeight);
    const qreal legendBaseline = -g.legendY + baselineBelowTop(legendFont);
    painter.setFont(legendFont);
    if (!page.result.legendLines.isEmpty()) {
        // A palette's legend: its lines one under another, each character
        // 1.5 mm on from the last as in the eight colors' line (a character
        // outside the basic plane is one character).
        qreal baseline = legendBaseline;
        for (const QString &line : page.result.legendLines) {
            int k = 1;
            for (qsizetype at = 0; at < line.size(); ++k) {
                const qsizetype length = line.at(at).isHighSurrogate() && at + 1 < line.size() ? 2 : 1;
                painter.drawText(QPointF(g.legendCharX(k), baseline), line.mid(at, length));
                at += length;
            }
            baseline += ChartLegendLayout::lineStep;
        }
        return;
    }
    // One character every 1.5 mm whatever its width.
    for (int k = 1; k <= legend.size(); ++k)
        painter.drawText(QPointF(g.legendCharX(k), legendBaseline), QString(legend.at(k - 1)));
}

void drawChartGrid(QPainter &painter, const RecordedChartPage &page)
{
    const ChartPageGeometry &g = page.result.geometry;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    drawGridLines(painter, g);
    drawGridNumbers(painter, g);
    drawPageMap(painter, g, page.options);
    painter.restore();
}

} // namespace tesserin
