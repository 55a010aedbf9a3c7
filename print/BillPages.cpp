/*
 * Lays out the shopping list as a table and paints it one sheet at a time. The constructor works
 * out once how many rows fit between the margins and so how many sheets there are; the row ranges
 * and the painting rest on those two numbers. Painting takes its column positions from the list
 * and the options, then moves a single y down the sheet, from title to heading to entries to
 * totals. Margins are multiplied by 10 to become sheet units.
 */
#include "print/BillPages.h"

#include "base/Fonts.h"
#include "print/ChartSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace tesserin {

namespace {

// Where the table's columns stand: each number right-aligned at its right
// edge, the name taking what the others leave.
struct BillColumns {
    qreal swatch = 0;
    qreal code = 0;
    qreal name = 0;
    qreal nameEnd = 0;
    qreal count = 0; // right edges from here on
    qreal pack = 0;
    qreal packs = 0;
    qreal cost = 0;
};

// Places code and name from the left margin and the numbers from the right one, so the name column
// absorbs any change in width. When nothing is sold, pack, packs and cost stay 0 and must not be
// drawn at; draw tests the same anySold.
BillColumns columnsFor(const ShoppingList &list, const ChartOptions &options)
{
    BillColumns c;
    const qreal left = 10 * options.leftRightMargin;
    const qreal right = ChartPageGeometry::sheetWidth - 10 * options.leftRightMargin;
    c.swatch = left;
    c.code = left + 60;
    c.name = c.code + 220;
    if (list.anySold) {
        c.cost = right;
        c.packs = c.cost - 260;
        c.pack = c.packs - 130;
        c.count = c.pack - 130;
    } else {
        c.count = right;
    }
    // Keeps 180 units left of the count's right edge for its digits.
    c.nameEnd = c.count - 180;
    return c;
}

// Measures with the painter's current font, so the font must be set before the call.
void drawRight(QPainter &painter, qreal right, qreal baseline, const QString &text)
{
    const QFontMetricsF m(painter.font());
    painter.drawText(QPointF(right - m.horizontalAdvance(text), baseline), text);
}

// A text cut with an ellipsis to a width: long names must not run into the
// next column.
void drawCut(QPainter &painter, qreal x, qreal width, qreal baseline, const QString &text)
{
    const QFontMetricsF m(painter.font());
    painter.drawText(QPointF(x, baseline), m.elidedText(text, Qt::ElideRight, std::max<qreal>(width - 15, 0)));
}

} // namespace

// The list must not be null: its size is read here.
BillSheets::BillSheets(std::shared_ptr<const ShoppingList> list, const ChartOptions &options)
    : m_list(std::move(list)), m_options(options)
{
    const int top = 10 * options.topBottomMargin + titleHeight + rowHeight;
    const int bottom = ChartPageGeometry::sheetHeight - 10 * options.topBottomMargin;
    // The division drops a partial row. At least 1 is kept even when the margins leave no room,
    // since the next division is by this number.
    m_linesPerSheet = std::max(1, (bottom - top) / rowHeight);
    // The totals take one line after the last entry, on the last sheet.
    const int lines = int(m_list->lines.size()) + 1;
    // Rounds up. With 40 rows a sheet, 39 entries and the totals give 79 / 40 = 1 sheet; 40
    // entries give 80 / 40 = 2, the second holding only the totals.
    m_sheets = std::max(1, (lines + m_linesPerSheet - 1) / m_linesPerSheet);
}

int BillSheets::firstLine(int part) const
{
    return std::min(int(m_list->lines.size()), (std::clamp(part, 1, m_sheets) - 1) * m_linesPerSheet);
}

// In that second case sheet 2 runs from 40 to min(40, 80) = 40, an empty range.
int BillSheets::lastLine(int part) const
{
    return std::min(int(m_list->lines.size()), std::clamp(part, 1, m_sheets) * m_linesPerSheet);
}

void BillSheets::draw(QPainter &painter, int part) const
{
    mapWindowsFonts();
    // Clamped as in firstLine and lastLine, so the title, the rows and the test for the last sheet
    // agree on the part.
    part = std::clamp(part, 1, m_sheets);
    const ShoppingList &list = *m_list;
    const BillColumns c = columnsFor(list, m_options);
    const qreal left = c.swatch;
    const qreal right = ChartPageGeometry::sheetWidth - 10 * m_options.leftRightMargin;
    painter.save();
    painter.setPen(Qt::black);

    painter.setFont(ChartSymbols::font(titleHeight));
    QString title = QStringLiteral("買い物リスト");
    if (m_sheets > 1)
        title += QStringLiteral("（%1/%2）").arg(part).arg(m_sheets);
    // Text is placed by its baseline, so the ascent is added to bring its top to the margin.
    painter.drawText(QPointF(left, 10 * m_options.topBottomMargin + QFontMetricsF(painter.font()).ascent()), title);

    painter.setFont(ChartSymbols::font(textHeight));
    // Taken after the font change, as the centring below depends on it: with ascent 30 and descent
    // 8 the baseline is (55 + 30 - 8) / 2 = 38.5 below the row's top, leaving 8.5 free above and
    // below.
    const QFontMetricsF m(painter.font());
    // The baseline of a line whose top is y: the text centred in the line.
    const auto baseline = [&](qreal y) { return y + (rowHeight + m.ascent() - m.descent()) / 2; };
    qreal y = 10 * m_options.topBottomMargin + titleHeight + rowHeight / 2.0;
    painter.drawText(QPointF(c.code, baseline(y)), QStringLiteral("コード"));
    painter.drawText(QPointF(c.name, baseline(y)), QStringLiteral("名前"));
    drawRight(painter, c.count, baseline(y), QStringLiteral("個数"));
    if (list.anySold) {
        drawRight(painter, c.pack, baseline(y), QStringLiteral("入数"));
        drawRight(painter, c.packs, baseline(y), QStringLiteral("袋数"));
        drawRight(painter, c.cost, baseline(y), QStringLiteral("金額"));
    }
    y += rowHeight;
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(left, y), QPointF(right, y));

    for (int k = firstLine(part); k < lastLine(part); ++k) {
        const ShoppingLine &line = list.lines[std::size_t(k)];
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor(line.color.r, line.color.g, line.color.b));
        // A swatch 40 wide and 35 high, ending 15 units before the code.
        painter.drawRect(QRectF(c.swatch + 5, y + 10, 40, rowHeight - 20));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        drawCut(painter, c.code, c.name - c.code, baseline(y), line.code);
        drawCut(painter, c.name, c.nameEnd - c.name, baseline(y), line.name);
        drawRight(painter, c.count, baseline(y), QString::number(line.count));
        // Tested for each entry: in a list where only some are sold, the others leave these three
        // columns blank. A sold entry needs anySold to be set, or its columns have no position.
        if (line.sold) {
            drawRight(painter, c.pack, baseline(y), QString::number(line.pack));
            drawRight(painter, c.packs, baseline(y), QString::number(line.packs));
            drawRight(painter, c.cost, baseline(y), list.priceText(line.cost));
        }
        y += rowHeight;
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }

    // Here y is just below the last entry, or below the heading if the sheet has none.
    if (part == m_sheets) {
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(c.code, baseline(y)), QStringLiteral("合計"));
        // The number of entries, while the count column gets the sum of their counts.
        painter.drawText(QPointF(c.name, baseline(y)), QStringLiteral("%1 色").arg(list.lines.size()));
        drawRight(painter, c.count, baseline(y), QString::number(list.totalCount));
        if (list.anySold) {
            drawRight(painter, c.packs, baseline(y), QString::number(list.totalPacks));
            drawRight(painter, c.cost, baseline(y), list.priceText(list.totalCost));
        }
    }
    painter.restore();
}

} // namespace tesserin
