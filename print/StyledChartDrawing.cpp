/*
 * Paints the sheets that StyledChartPlan has laid out, in units of 0.1 mm with y running down.
 * drawSheet picks the drawing by the kind of sheet, and the helpers above it share the chart's key
 * and options, so a legend shows a cell as the page does. A page of cells is built in layers, from
 * colors through symbols to lines, each painted over the one before. The preview, recognized by
 * its raster engine, gets a cheaper form of the colors and drops symbols too small to read, while
 * other devices get rectangles and text.
 */
#include "print/StyledChart.h"

#include "base/Fonts.h"
#include "picture/PictureImage.h"
#include "print/ChartGridLayout.h"
#include "print/ChartPageDrawing.h"
#include "print/ChartSymbols.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <map>

namespace tesserin {

namespace {

QColor colorOf(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// The options are copied into the base part of the settings, and the page numbers are then set on
// top.
ChartSettings settingsOf(const ChartOptions &options, int pageColumn, int pageRow)
{
    ChartSettings s;
    static_cast<ChartOptions &>(s) = options;
    s.pageColumn = pageColumn;
    s.pageRow = pageRow;
    return s;
}

// A raster device (the preview) on which a cell is this many pixels or
// fewer gets no symbols: they would be specks.
constexpr qreal kSmallestSymbolPixels = 4;

// A painter without an engine counts as not raster and so gets the full drawing.
bool onRaster(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

qreal devicePixelsPerUnit(const QPainter &painter)
{
    // The off-diagonal terms carry the scale when the sheet is turned. A quarter turn at half size
    // has m11 = 0 and m21 = 0.5 or -0.5, and the sum is still 0.5. The smaller of the two axes
    // decides.
    const QTransform t = painter.deviceTransform();
    return std::min(std::abs(t.m11()) + std::abs(t.m21()), std::abs(t.m22()) + std::abs(t.m12()));
}

// What a cell prints in this style: the symbol, or in the text style the
// entry's mark (black as a full square, white blank with those marks on).
QString cellText(const ChartKey &key, int entry, const ChartOptions &options)
{
    if (options.style != ChartStyle::Text)
        return key.symbols.at(entry);
    return options.blackWhiteMarks ? chartBlackWhiteMark(key.marks.at(entry)) : key.marks.at(entry);
}

// A text set in the symbols' face so that it fills at most 80 % of a square
// of side pitch, centred: its glyphs and where the first one starts.
struct PlacedSymbol {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> offsets; // from the square's top-left corner
};

// The font starts at 80 % of the pitch and shrinks only when the text is wider than 90 % of it.
// With a pitch of 50 the size is 40; two glyphs 40 wide each make 80, over the limit of 45, so the
// size becomes 40 * 45 / 80 = 22.5.
PlacedSymbol placeSymbol(const QString &text, qreal pitch)
{
    PlacedSymbol p;
    QRawFont raw = QRawFont::fromFont(ChartSymbols::font(std::max(1, qRound(pitch * 0.8))));
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    qreal width = 0;
    for (const QPointF &a : advances)
        width += a.x();
    if (width > pitch * 0.9) {
        raw.setPixelSize(raw.pixelSize() * pitch * 0.9 / width);
        // Advances belong to a size, so they are read again after the change; the glyph indexes
        // stay valid for the same face.
        advances = raw.advancesForGlyphIndexes(glyphs);
        width = 0;
        for (const QPointF &a : advances)
            width += a.x();
    }
    // The em box's middle on the square's middle.
    const qreal baseline = pitch / 2 + (raw.ascent() - raw.descent()) / 2;
    // The leftover width is split evenly, and each glyph then starts where the one before it ends.
    qreal x = (pitch - width) / 2;
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
        p.offsets.append(QPointF(x, baseline));
        x += advances.at(k).x();
    }
    p.font = raw;
    p.glyphs = glyphs;
    return p;
}

// The text's top lies four tenths of the way down the top margin, leaving the rest for the title
// itself and the arrows over the cells.
void drawTitle(QPainter &painter, const QString &title, const ChartOptions &options)
{
    painter.setFont(ChartSymbols::font(StyledLegendLayout::titleHeight));
    painter.setPen(Qt::black);
    const QFontMetricsF m(painter.font());
    painter.drawText(QPointF(10 * options.leftRightMargin, 4 * options.topBottomMargin + m.ascent()), title);
}

// A small map of the boards (or pages) in the top margin's right corner,
// the ones this page holds filled.
void drawPageMap(QPainter &painter, int columns, int rows, const QRect &filled, const ChartOptions &options)
{
    // It ends above the arrows that mark the centre over the cells.
    const qreal height = std::clamp(6 * options.topBottomMargin - 40, 20, int(ChartGridLayout::mapHeight));
    // The tighter of the two directions sets the side, so the boxes stay square and the map keeps
    // within both limits. Rows and columns must be at least 1.
    const qreal side = std::min(height / rows, qreal(ChartGridLayout::mapWidth) / columns);
    const qreal right = ChartPageGeometry::sheetWidth - 10 * options.leftRightMargin;
    const qreal top = 4 * options.topBottomMargin;
    // The map is placed from its right edge, so a narrow one still ends at the margin.
    const qreal left = right - side * columns;
    painter.setPen(QPen(Qt::black, ChartGridLayout::thinLine));
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            // Both the loop and the rectangle number the boards from 1.
            painter.setBrush(filled.contains(column, row) ? QBrush(Qt::black) : QBrush(Qt::white));
            painter.drawRect(QRectF(left + (column - 1) * side, top + (row - 1) * side, side, side));
        }
}

// One row of a legend: swatch, the cell as the chart prints it, code and
// name, and the count at the right.
void drawLegendRow(QPainter &painter, const ChartKey &key, const LegendItem &item, const ChartOptions &options,
                   qreal x, qreal y)
{
    // Leaves 5 units free above and below in a row of 50. The two boxes start at 0 and 50, and the
    // label at 100.
    constexpr int box = 40;
    const Rgb c = key.colors[std::size_t(item.entry)];
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colorOf(c));
    painter.drawRect(QRectF(x, y + 5, box, box));
    // In the other styles the chart's cells stay white, so the second box does too.
    const bool filled = options.style == ChartStyle::Color;
    painter.setBrush(filled ? colorOf(c) : QColor(Qt::white));
    painter.drawRect(QRectF(x + 50, y + 5, box, box));
    const QString text = cellText(key, item.entry, options);
    QFont symbolFont = ChartSymbols::font(32);
    // Two characters give 32, the same as one; three give 21. The text thus stays narrow enough
    // for the box as symbols grow longer.
    if (text.size() > 1)
        symbolFont.setPixelSize(std::max(1, 64 / int(text.size())));
    painter.setFont(symbolFont);
    painter.setPen(filled && !blackInkOn(c) ? Qt::white : Qt::black);
    painter.drawText(QRectF(x + 50, y + 5, box, box), Qt::AlignCenter, text);

    painter.setPen(Qt::black);
    const QFont textFont = ChartSymbols::font(StyledLegendLayout::textHeight);
    painter.setFont(textFont);
    const QFontMetricsF m(textFont);
    const QString count = QString::number(item.count);
    const qreal countWidth = m.horizontalAdvance(count);
    // The 30 units left free separate the count from the next column's swatch.
    const qreal right = x + StyledLegendLayout::columnWidth - 30;
    const qreal baseline = y + 5 + (box + m.ascent() - m.descent()) / 2;
    painter.drawText(QPointF(right - countWidth, baseline), count);
    const QString code = key.codes.at(item.entry);
    const QString label = code.isEmpty() ? key.names.at(item.entry) : code + QLatin1Char(' ') + key.names.at(item.entry);
    // What lies between the label's start and 20 units before the count. With a count 40 wide that
    // is 570 - 40 - 20 - 100 = 410 units, and a longer label is cut with an ellipsis.
    const qreal room = right - countWidth - 20 - (x + 100);
    painter.drawText(QPointF(x + 100, baseline), m.elidedText(label, Qt::ElideRight, room));
}

void drawLegendRows(QPainter &painter, const ChartKey &key, const std::vector<LegendItem> &items, int from, int to,
                    qreal top, const ChartOptions &options)
{
    const int columns = StyledLegendLayout::columns(options);
    const qreal left = 10 * options.leftRightMargin;
    // Rounded up, so that the items never need more than the available columns. Seven items in
    // three columns make three rows, and item 4, counted from 0, lands in the second column's
    // second row. An empty range gives 0 rows, but then the loop that divides by it does not run.
    const int rows = (to - from + columns - 1) / columns;
    // Down each column first, as a reader runs down a list.
    for (int k = from; k < to; ++k) {
        const int n = k - from;
        // Keeps the row's pen, brush and font from reaching the next row or the caller.
        painter.save();
        drawLegendRow(painter, key, items[std::size_t(k)], options, left + (n / rows) * StyledLegendLayout::columnWidth,
                      top + (n % rows) * StyledLegendLayout::rowHeight);
        painter.restore();
    }
}

// Arrows in the margins pointing at the picture's centre lines, on a page
// they cross.
void drawCentreArrows(QPainter &painter, const ChartPageGeometry &g, int width, int height)
{
    // An arrow reaches 35 units out from the cells, gap included; the page map leaves 40 units of
    // the margin for it.
    constexpr qreal size = 30;
    constexpr qreal gap = 5;
    const qreal pitch = g.cellPitch;
    const qreal left = g.left;
    const qreal top = -g.top;
    const qreal right = left + g.shownColumns * pitch;
    const qreal bottom = top + g.shownRows * pitch;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The centre counted in cells from this page's left edge. A chart 101 cells wide on a page
    // starting at column 41 gives 50.5 - 40 = 10.5, the middle of the eleventh cell; an even width
    // puts the arrow on a cell line.
    const qreal centreColumn = width / 2.0 - (g.firstColumn - 1);
    // Both ends are included, so a centre that falls exactly on the edge of a page is still marked
    // there.
    if (centreColumn >= 0 && centreColumn <= g.shownColumns) {
        const qreal x = left + centreColumn * pitch;
        painter.drawPolygon(QPolygonF({{x, top - gap}, {x - size / 2, top - gap - size}, {x + size / 2, top - gap - size}}));
        painter.drawPolygon(
            QPolygonF({{x, bottom + gap}, {x - size / 2, bottom + gap + size}, {x + size / 2, bottom + gap + size}}));
    }
    // The same for the rows, with the arrows left and right of the cells.
    const qreal centreRow = height / 2.0 - (g.firstRow - 1);
    if (centreRow >= 0 && centreRow <= g.shownRows) {
        const qreal y = top + centreRow * pitch;
        painter.drawPolygon(QPolygonF({{left - gap, y}, {left - gap - size, y - size / 2}, {left - gap - size, y + size / 2}}));
        painter.drawPolygon(
            QPolygonF({{right + gap, y}, {right + gap + size, y - size / 2}, {right + gap + size, y + size / 2}}));
    }
}

} // namespace

void StyledChartPlan::drawSheet(QPainter &painter, PageNumber number) const
{
    mapWindowsFonts();
    const StyledSheet &sheet = this->sheet(number);
    painter.save();
    // The chart's pictures have one pixel a cell and are enlarged. Smoothing would blur
    // neighboring colors into each other.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const ChartOptions &o = m_options;
    switch (sheet.kind) {
    case StyledSheet::Kind::Overview:
        drawOverview(painter);
        break;
    case StyledSheet::Kind::Totals:
        // The first totals sheet carries no number, even when more follow.
        drawTitle(painter, sheet.page.part > 1 ? QStringLiteral("Totals (%1)").arg(sheet.page.part) : QStringLiteral("Totals"), o);
        drawLegendRows(painter, m_key, m_totals, sheet.legendFrom, sheet.legendTo, 10 * o.topBottomMargin, o);
        break;
    case StyledSheet::Kind::Legend:
        // Part 1 is titled "legend (2)", since the space below the cells counts as the first
        // piece.
        drawTitle(painter, pageTitle(sheet.page.column, sheet.page.row) + QStringLiteral("  legend (%1)").arg(sheet.page.part + 1), o);
        // The sheet's range indexes this page's own items, not the totals.
        drawLegendRows(painter, m_key, pageItems(sheet.page.column, sheet.page.row), sheet.legendFrom, sheet.legendTo,
                       10 * o.topBottomMargin, o);
        break;
    case StyledSheet::Kind::Cells:
        drawCellsSheet(painter, sheet);
        break;
    }
    painter.restore();
}

QString StyledChartPlan::pageTitle(int pageColumn, int pageRow) const
{
    const ChartPageGeometry g = chartPageGeometry(m_width, m_height, settingsOf(m_options, pageColumn, pageRow), m_pageGrid);
    const QString range = QStringLiteral("columns %1-%2, rows %3-%4")
                              .arg(g.firstColumn)
                              .arg(g.firstColumn + g.shownColumns - 1)
                              .arg(g.firstRow)
                              .arg(g.firstRow + g.shownRows - 1);
    // Without boards the page's own label stands in for a board name.
    if (!m_options.hasBoards())
        return chartPageLabel(pageColumn, pageRow) + QStringLiteral("   ") + range;
    const int firstBoardColumn = (g.firstColumn - 1) / m_options.boardWidth + 1;
    const int firstBoardRow = (g.firstRow - 1) / m_options.boardHeight + 1;
    // The page's last cell is firstColumn + shownColumns - 1, and one less again counts it from 0,
    // hence the 2. With boards 50 wide, a page of columns 51 to 100 gives 99 / 50 + 1 = 2, the
    // same board as its first column. Subtracting only 1 would name a third board that the page
    // does not touch.
    const int lastBoardColumn = (g.firstColumn + g.shownColumns - 2) / m_options.boardWidth + 1;
    const int lastBoardRow = (g.firstRow + g.shownRows - 2) / m_options.boardHeight + 1;
    QString name = boardName(firstBoardColumn, firstBoardRow);
    // The range names two opposite corners, so a page of two by two boards reads "A-1 to B-2".
    if (lastBoardColumn != firstBoardColumn || lastBoardRow != firstBoardRow)
        name += QStringLiteral(" to ") + boardName(lastBoardColumn, lastBoardRow);
    return name + QStringLiteral("   ") + range;
}

// The order of the steps decides what stays visible: the colors come first because they would
// cover the rest, and the board edges and grid go over the symbols. The legend comes last, below
// the cells.
void StyledChartPlan::drawCellsSheet(QPainter &painter, const StyledSheet &sheet) const
{
    const ChartOptions &o = m_options;
    const ChartPageGeometry g =
        chartPageGeometry(m_width, m_height, settingsOf(o, sheet.page.column, sheet.page.row), m_pageGrid);
    const int columns = g.shownColumns;
    const int rows = g.shownRows;
    const qreal pitch = g.cellPitch;
    const qreal left = g.left;
    // The geometry's top has the opposite sign to the sheet's downward y.
    const qreal top = -g.top;

    // Each cell's entry + 1, 0 for none, columns from the left, each from
    // the top.
    std::vector<std::uint16_t> cells(std::size_t(columns) * std::size_t(rows), 0);
    {
        // Lives as long as the reference below, which may be bound to it.
        const Palette eight = Palette::eightColors();
        // This has to be the palette m_key was made from, because the entry numbers found here
        // index the key's colors, marks and symbols.
        const Palette &palette = m_grid.palette() && m_grid.palette()->rule() != PaletteRule::EightColors
                                     ? *m_grid.palette()
                                     : eight;
        const Picture &picture = m_grid.picture();
        for (int i = 0; i < columns; ++i) {
            const int x = g.firstColumn - 1 + i;
            for (int j = 0; j < rows; ++j) {
                const int y = g.firstRow - 1 + j;
                // Places of the page outside the chart or the grid keep 0 and get neither color
                // nor symbol.
                if (x >= m_width || y >= m_height || x >= m_grid.width() || y >= m_grid.height())
                    continue;
                // Inside the grid but outside the picture a cell is white, as it is when the plan
                // counts.
                const Rgb c = x < picture.width() && y < picture.height() ? picture.pixel(x, y) : Rgb{255, 255, 255};
                // A color the palette does not hold gives a negative entry and leaves the cell
                // empty too.
                const int entry = palette.indexOf(c);
                if (entry >= 0)
                    cells[std::size_t(i) * std::size_t(rows) + std::size_t(j)] = std::uint16_t(entry + 1);
            }
        }
    }
    // Cells of one column lie next to each other, which suits the search for runs down a column.
    const auto cellAt = [&](int i, int j) { return cells[std::size_t(i) * std::size_t(rows) + std::size_t(j)]; };

    drawTitle(painter, pageTitle(sheet.page.column, sheet.page.row), o);

    // The cells' colors: on the preview one picture, a pixel a cell; on a
    // printer or a PDF one rectangle for each run of equal cells down a
    // column.
    if (o.style == ChartStyle::Color) {
        if (onRaster(painter)) {
            QImage image(columns, rows, QImage::Format_RGB32);
            // Empty cells are never set below, so they need the white from here.
            image.fill(Qt::white);
            for (int i = 0; i < columns; ++i)
                for (int j = 0; j < rows; ++j)
                    if (const int e = cellAt(i, j))
                        image.setPixel(i, j, colorOf(m_key.colors[std::size_t(e - 1)]).rgb());
            painter.drawImage(QRectF(left, top, columns * pitch, rows * pitch), image);
        } else {
            // Without a pen no outline widens the cells.
            painter.setPen(Qt::NoPen);
            for (int i = 0; i < columns; ++i)
                for (int j = 0; j < rows;) {
                    const int e = cellAt(i, j);
                    int end = j + 1;
                    // Cells 3, 3, 3, 0, 5 give one rectangle three cells high and one of a single
                    // cell, and the empty run is skipped. One rectangle for a run also leaves no
                    // seams between equal cells.
                    while (end < rows && cellAt(i, end) == e)
                        ++end;
                    if (e != 0)
                        painter.fillRect(QRectF(left + i * pitch, top + j * pitch, pitch, (end - j) * pitch),
                                         colorOf(m_key.colors[std::size_t(e - 1)]));
                    // Takes the place of the loop's missing increment.
                    j = end;
                }
        }
    }

    // Thin cell lines where the cells are white, so that a row can be
    // followed across the page.
    if (o.style != ChartStyle::Color && !o.gridLines) {
        QPen pen(QColor(160, 160, 160), 1);
        painter.setPen(pen);
        // One line more than there are cells, so the far edge is closed.
        for (int i = 0; i <= columns; ++i)
            painter.drawLine(QLineF(left + i * pitch, top, left + i * pitch, top + rows * pitch));
        for (int j = 0; j <= rows; ++j)
            painter.drawLine(QLineF(left, top + j * pitch, left + columns * pitch, top + j * pitch));
    }

    // The symbols (or marks): all cells of one entry in one run of glyphs,
    // so a PDF sets each as text in the one embedded face.
    if (!onRaster(painter) || pitch * devicePixelsPerUnit(painter) > kSmallestSymbolPixels) {
        // Both maps are keyed by entry + 1, as in cells. An entry's text is shaped once, when its
        // first cell turns up, and the result is reused for the others.
        std::map<int, PlacedSymbol> placed;
        std::map<int, QList<QPointF>> positions;
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                const int e = cellAt(i, j);
                if (e == 0)
                    continue;
                auto it = placed.find(e);
                if (it == placed.end())
                    it = placed.emplace(e, placeSymbol(cellText(m_key, e - 1, o), pitch)).first;
                // Each cell adds one position for each glyph, in glyph order, so the list's length
                // is a multiple of the glyph count.
                QList<QPointF> &at = positions[e];
                for (const QPointF &offset : it->second.offsets)
                    at.append(QPointF(left + i * pitch, top + j * pitch) + offset);
            }
        for (const auto &[e, at] : positions) {
            const PlacedSymbol &p = placed.at(e);
            // An entry whose text has no glyphs, such as an empty mark, draws nothing. Skipping it
            // here also keeps the remainder below from dividing by zero.
            if (p.glyphs.isEmpty())
                continue;
            QList<quint32> glyphs;
            glyphs.reserve(at.size());
            // Repeats the glyphs in step with the positions: two glyphs a and b over three cells
            // give a b a b a b for six positions.
            for (qsizetype k = 0; k < at.size(); ++k)
                glyphs.append(p.glyphs.at(k % p.glyphs.size()));
            QGlyphRun run;
            run.setRawFont(p.font);
            run.setGlyphIndexes(glyphs);
            run.setPositions(at);
            // White ink is for dark fills only; in the styles without color the symbol stands on
            // white paper and stays black.
            const bool white = o.style == ChartStyle::Color && !blackInkOn(m_key.colors[std::size_t(e - 1)]);
            painter.setPen(white ? Qt::white : Qt::black);
            // The positions are already sheet coordinates, so the run itself starts at the origin.
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }

    // Board edges inside the page, heavier than any cell line.
    if (o.hasBoards()) {
        painter.setPen(QPen(Qt::black, ChartGridLayout::heavyLine));
        painter.setBrush(Qt::NoBrush);
        // The cell's number in the whole chart decides, not its place on the page. With boards 50
        // wide and a page from column 41, the edge falls at i = 10. The page's last line is drawn
        // in any case, even when the board goes on overleaf.
        for (int i = 0; i <= columns; ++i)
            if ((g.firstColumn - 1 + i) % o.boardWidth == 0 || i == columns)
                painter.drawLine(QLineF(left + i * pitch, top, left + i * pitch, top + rows * pitch));
        for (int j = 0; j <= rows; ++j)
            if ((g.firstRow - 1 + j) % o.boardHeight == 0 || j == rows)
                painter.drawLine(QLineF(left, top + j * pitch, left + columns * pitch, top + j * pitch));
    }

    if (o.gridLines) {
        // Just the geometry and the options are filled in; the other fields keep their defaults.
        RecordedChartPage grid;
        grid.result.geometry = g;
        grid.options = o;
        drawChartGrid(painter, grid);
    }
    drawCentreArrows(painter, g, m_width, m_height);

    // Which boards (or pages) this page is.
    if (o.hasBoards()) {
        // Rounded up, so a board that is only partly filled counts: 101 cells in boards of 50 make
        // three.
        const int boardColumns = (m_width + o.boardWidth - 1) / o.boardWidth;
        const int boardRows = (m_height + o.boardHeight - 1) / o.boardHeight;
        // A QRect made from two points includes both, so the corners are the first and the last
        // board on the page. The last one is found with the same - 2 as in pageTitle.
        const QRect here(QPoint((g.firstColumn - 1) / o.boardWidth + 1, (g.firstRow - 1) / o.boardHeight + 1),
                         QPoint((g.firstColumn + columns - 2) / o.boardWidth + 1, (g.firstRow + rows - 2) / o.boardHeight + 1));
        // At least one board each way, as the map divides by both numbers.
        drawPageMap(painter, std::max(boardColumns, 1), std::max(boardRows, 1), here, o);
    } else if (!o.gridLines) {
        // A rectangle of one by one fills exactly this page's box. With grid lines and no boards
        // the page gets no map from here.
        drawPageMap(painter, m_pageColumns, m_pageRows, QRect(sheet.page.column, sheet.page.row, 1, 1), o);
    }

    // Starts two row heights under the cells, as the plan assumed when it set legendTo. Items from
    // legendTo on are listed on the legend sheets that follow.
    const int legendTop = int(top + rows * pitch) + 2 * StyledLegendLayout::rowHeight;
    drawLegendRows(painter, m_key, pageItems(sheet.page.column, sheet.page.row), 0, sheet.legendTo, legendTop, o);
}

void StyledChartPlan::drawOverview(QPainter &painter) const
{
    const ChartOptions &o = m_options;
    drawTitle(painter, QStringLiteral("Overview"), o);
    // The first page stands for all here: its pitch gives the cell size and its cell counts give
    // the page steps.
    const ChartPageGeometry g = chartPageGeometry(m_width, m_height, settingsOf(o, 1, 1), m_pageGrid);
    // A size set in the options wins. Otherwise the pitch, in tenths of a millimetre, is
    // converted, so 25 becomes 2.5 mm.
    const qreal cellMm = o.cellSizeMm > 0 ? o.cellSizeMm : g.cellPitch / 10.0;
    QStringList info;
    info << QStringLiteral("%1 x %2 cells").arg(m_width).arg(m_height);
    if (o.hasBoards())
        info << QStringLiteral("%1 x %2 boards of %3 x %4 cells")
                    .arg((m_width + o.boardWidth - 1) / o.boardWidth)
                    .arg((m_height + o.boardHeight - 1) / o.boardHeight)
                    .arg(o.boardWidth)
                    .arg(o.boardHeight);
    else
        info << QStringLiteral("%1 x %2 pages").arg(m_pageColumns).arg(m_pageRows);
    // Cells times millimetres, divided by 10 for centimetres: 200 cells of 2.5 mm make 50.0 cm.
    info << QStringLiteral("%1 x %2 cm at %3 mm a cell")
                .arg(m_width * cellMm / 10, 0, 'f', 1)
                .arg(m_height * cellMm / 10, 0, 'f', 1)
                .arg(cellMm, 0, 'f', 1);
    const QFont textFont = ChartSymbols::font(StyledLegendLayout::textHeight);
    painter.setFont(textFont);
    const QFontMetricsF m(textFont);
    // Moves down a row with each line of text, and the picture starts where it ends.
    qreal y = 10 * o.topBottomMargin;
    for (const QString &line : info) {
        painter.drawText(QPointF(10 * o.leftRightMargin, y + m.ascent()), line);
        y += StyledLegendLayout::rowHeight;
    }

    // The picture as large as the rest of the sheet holds it.
    const qreal areaLeft = 10 * o.leftRightMargin;
    // Leaves one blank row between the text and the picture.
    const qreal areaTop = y + StyledLegendLayout::rowHeight;
    const qreal areaWidth = ChartPageGeometry::sheetWidth - 20 * o.leftRightMargin;
    const qreal areaHeight = ChartPageGeometry::sheetHeight - 10 * o.topBottomMargin - areaTop;
    // With no cells, or margins that leave no room, the sheet ends with its text. The divisions
    // below also depend on this.
    if (m_width <= 0 || m_height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return;
    // One scale for both directions keeps the cells square. An area of 1900 by 2000 for 100 by 200
    // cells allows 19 and 10, and the 10 is taken.
    const qreal cell = std::min(areaWidth / m_width, areaHeight / m_height);
    const QRectF target(areaLeft, areaTop, cell * m_width, cell * m_height);
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const Picture &picture = m_grid.picture();
    // Cells beyond the picture's edge stay white.
    for (int yy = 0; yy < std::min(m_height, picture.height()); ++yy)
        for (int xx = 0; xx < std::min(m_width, picture.width()); ++xx)
            image.setPixel(xx, yy, colorOf(picture.pixel(xx, yy)).rgb());
    painter.drawImage(target, image);

    // The boards (or pages) over it, each with its name.
    const int stepX = o.hasBoards() ? o.boardWidth : g.columnsPerPage;
    // Both steps must be above 0, or the loops that advance by them would not end.
    const int stepY = o.hasBoards() ? o.boardHeight : g.rowsPerPage;
    painter.setPen(QPen(Qt::black, ChartGridLayout::heavyLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    // Starts at the second board and stops short of the far edge, because the frame already draws
    // both outer lines.
    for (int x = stepX; x < m_width; x += stepX)
        painter.drawLine(QLineF(target.left() + x * cell, target.top(), target.left() + x * cell, target.bottom()));
    for (int yy = stepY; yy < m_height; yy += stepY)
        painter.drawLine(QLineF(target.left(), target.top() + yy * cell, target.right(), target.top() + yy * cell));
    // A quarter of the board's shorter side, kept between 10 and 60 units. Twenty cells of 10
    // units give 50; fifty cells would give 125 and are held to 60.
    const qreal labelHeight = std::clamp(std::min(stepX, stepY) * cell / 4, 10.0, 60.0);
    QFont labelFont = ChartSymbols::font(int(labelHeight));
    painter.setFont(labelFont);
    // Runs while a board still begins inside the chart, so a partial one at the right or the
    // bottom is named as well.
    for (int by = 0; by * stepY < m_height; ++by)
        for (int bx = 0; bx * stepX < m_width; ++bx) {
            const QString name = o.hasBoards() ? boardName(bx + 1, by + 1) : chartPageLabel(bx + 1, by + 1);
            // The last board in a row or column is cut at the chart's edge, which keeps its name
            // centred on the part that is there.
            const QRectF box(target.left() + bx * stepX * cell, target.top() + by * stepY * cell,
                             std::min(stepX, m_width - bx * stepX) * cell, std::min(stepY, m_height - by * stepY) * cell);
            const QRectF label = QFontMetricsF(labelFont).boundingRect(name).translated(0, 0);
            // A white plate 5 units larger than the text on each side, so the name can be read
            // over any color of the picture.
            const QRectF back(box.center().x() - label.width() / 2 - 5, box.center().y() - labelHeight / 2 - 5,
                              label.width() + 10, labelHeight + 10);
            painter.fillRect(back, Qt::white);
            painter.setPen(Qt::black);
            painter.drawText(back, Qt::AlignCenter, name);
        }
}

} // namespace tesserin
