#include "print/ChartPage.h"

#include "base/Error.h"
#include "base/Fonts.h"
#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "colortext/EightColorPalette.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStringDecoder>
#include <QtMath>
#include <algorithm>
#include <limits>
#include <numeric>

namespace tesserin {

namespace {

QFont chartFont(int height)
{
    QFont font(QStringLiteral("@ＭＳ明朝"));
    font.setPixelSize(std::max(height, 1));
    // Glyphs are scaled onto the printer: unhinted outlines keep their
    // proportions at every size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(false);
    return font;
}

// How far below the top of its em box a character's baseline lies. That is
// the font's ascent, and once more the part of it beyond its whole pixels:
// where the printed charts have always had their characters (the page used
// to be replayed from the top of each text's line, found from the rounded
// ascent). Keeping it keeps every printed and PDF page as it was.
qreal baselineBelowTop(const QFont &font)
{
    const qreal ascent = QFontMetricsF(font).ascent();
    return ascent - QFontMetrics(font).ascent() + ascent;
}

// Cells at least this many device pixels across are drawn as text on a
// raster device too: there are few of them, and the glyphs keep their exact
// places.
constexpr qreal kTextCellPixels = 12;
// The largest picture of the cells made for a raster device; a bigger one
// (a whole sheet at thousands of dots an inch) is drawn as text instead.
constexpr qint64 kMaxCellImagePixels = qint64(64) * 1024 * 1024;
// Room around a copied glyph for ink beyond its cell, in device pixels.
constexpr int kGlyphMargin = 2;

// A mark wider than its cell, squeezed across to fill the cell from its
// left edge: the characters keep the cell's height, so they read as well as
// a single one.
void drawNarrowed(QPainter &painter, const QPointF &baselineStart, const RecordedChartPage::Text &t)
{
    painter.save();
    painter.translate(baselineStart);
    painter.scale(t.narrowing, 1);
    painter.drawText(QPointF(0, 0), t.text);
    painter.restore();
}

// One character per cell, in the cells' order: columns from the left, each
// from the top. This is what printers and PDFs get.
void drawCellTexts(QPainter &painter, const RecordedChartPage &page)
{
    const ChartPageGeometry &g = page.result.geometry;
    const int pitch = g.cellPitch;
    const QFont cellFont = chartFont(pitch);
    const qreal baseline = baselineBelowTop(cellFont);
    painter.setFont(cellFont);
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const qreal cellLeft = g.cellRight(i) - pitch;
        for (int j = 1; j <= g.rowsPerPage; ++j) {
            const int k = page.cellText(i, j);
            if (k == 0)
                continue;
            const RecordedChartPage::Text &t = page.texts[k - 1];
            // The character stands upright in its square: its em box is the
            // cell, starting at the cell's top edge, centred across.
            const qreal cellTop = -g.cellTop(j);
            if (t.narrowing != 1) {
                drawNarrowed(painter, QPointF(cellLeft, cellTop + baseline), t);
                continue;
            }
            painter.drawText(QPointF(cellLeft + (pitch - t.advance) / 2, cellTop + baseline), t.text);
        }
    }
}

// A text drawn in a cell of sx x sy device pixels per sheet unit, with the
// cell's top-left corner at (margin, margin) + phase (under a pixel) of an
// image holding only ink (black, premultiplied: the alpha is all there is).
QImage glyphImage(const RecordedChartPage::Text &t, const QFont &cellFont, int pitch, qreal sx, qreal sy, int margin,
                  const QPointF &phase = {})
{
    QImage img(qCeil(pitch * sx) + 2 * margin + 1, qCeil(pitch * sy) + 2 * margin + 1,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(margin + phase.x(), margin + phase.y());
    p.scale(sx, sy);
    p.setFont(cellFont);
    p.setPen(Qt::black);
    if (t.narrowing != 1)
        drawNarrowed(p, QPointF(0, baselineBelowTop(cellFont)), t);
    else
        p.drawText(QPointF((pitch - t.advance) / 2, baselineBelowTop(cellFont)), t.text);
    return img;
}

// Where the cell edges fall on the device: edge k (0..count) of a run of
// cells starting at start, pitch apart, scaled by scale.
std::vector<qreal> cellEdges(qreal start, int count, int pitch, qreal scale)
{
    std::vector<qreal> edges(static_cast<std::size_t>(count) + 1);
    for (int k = 0; k <= count; ++k)
        edges[static_cast<std::size_t>(k)] = start + scale * (qreal(k) * pitch);
    return edges;
}

// A cell edge on the device as a whole pixel and the quarter of a pixel
// beyond it nearest to the edge: copies drawn at quarter pixels stay within
// an eighth of a pixel of their cells, where whole pixels would shift a row
// of cells by up to half a pixel all one way.
constexpr int kPhases = 4;
std::vector<std::pair<int, int>> pixelAndPhase(const std::vector<qreal> &edges, int origin)
{
    std::vector<std::pair<int, int>> out;
    out.reserve(edges.size());
    for (qreal e : edges) {
        int pixel = qFloor(e);
        int phase = qRound((e - pixel) * kPhases);
        if (phase == kPhases) {
            ++pixel;
            phase = 0;
        }
        out.emplace_back(pixel - origin, phase);
    }
    return out;
}

// Cells of a few device pixels: each text drawn once at the cell's size (for
// each quarter-pixel phase it is needed at) and copied to every cell printing
// it.
void copyGlyphs(QImage &out, const QPoint &origin, const RecordedChartPage &page, const std::vector<qreal> &xs,
                const std::vector<qreal> &ys, qreal sx, qreal sy)
{
    const ChartPageGeometry &g = page.result.geometry;
    const QFont cellFont = chartFont(g.cellPitch);
    const auto columns = pixelAndPhase(xs, origin.x());
    const auto rows = pixelAndPhase(ys, origin.y());
    // Drawn when first needed: text k - 1, phase across, phase down.
    std::vector<QImage> glyphs(static_cast<std::size_t>(page.texts.size()) * kPhases * kPhases);
    const auto glyphFor = [&](int k, int phaseX, int phaseY) -> const QImage & {
        QImage &glyph = glyphs[(static_cast<std::size_t>(k - 1) * kPhases + static_cast<std::size_t>(phaseY)) * kPhases
                               + static_cast<std::size_t>(phaseX)];
        if (glyph.isNull())
            glyph = glyphImage(page.texts[k - 1], cellFont, g.cellPitch, sx, sy, kGlyphMargin,
                               QPointF(qreal(phaseX) / kPhases, qreal(phaseY) / kPhases));
        return glyph;
    };

    const int outWidth = out.width();
    const int outHeight = out.height();
    const qsizetype stride = out.bytesPerLine() / 4;
    quint32 *const bits = reinterpret_cast<quint32 *>(out.bits());
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const auto [columnPixel, phaseX] = columns[static_cast<std::size_t>(i - 1)];
        const int left = columnPixel - kGlyphMargin;
        for (int j = 1; j <= g.rowsPerPage; ++j) {
            const int k = page.cellText(i, j);
            if (k == 0)
                continue;
            const auto [rowPixel, phaseY] = rows[static_cast<std::size_t>(j - 1)];
            const QImage &glyph = glyphFor(k, phaseX, phaseY);
            const int top = rowPixel - kGlyphMargin;
            const int x0 = std::max(left, 0);
            const int x1 = std::min(left + glyph.width(), outWidth);
            const int y0 = std::max(top, 0);
            const int y1 = std::min(top + glyph.height(), outHeight);
            for (int y = y0; y < y1; ++y) {
                const quint32 *src = reinterpret_cast<const quint32 *>(glyph.constScanLine(y - top)) + (x0 - left);
                quint32 *dst = bits + y * stride + x0;
                // Black ink only, so a pixel is its alpha. Two cells meet in
                // a pixel with ink from different parts of it: the ink adds.
                for (int x = x0; x < x1; ++x, ++src, ++dst)
                    *dst = std::min<quint32>((*dst >> 24) + (*src >> 24), 255) << 24;
            }
        }
    }
}

// The share of one device pixel that each cell of a run covers: for cell
// k, the pixels from spans[first[k]] to spans[first[k + 1]] with their
// covered lengths.
struct PixelSpans {
    std::vector<int> first;
    std::vector<std::pair<int, float>> spans;
};

PixelSpans pixelSpans(const std::vector<qreal> &edges, int origin, int size)
{
    PixelSpans s;
    s.first.reserve(edges.size());
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        s.first.push_back(static_cast<int>(s.spans.size()));
        const qreal a = edges[k] - origin;
        const qreal b = edges[k + 1] - origin;
        for (int px = std::max(qFloor(a), 0); px < std::min(qCeil(b), size); ++px) {
            const qreal covered = std::min<qreal>(b, px + 1) - std::max<qreal>(a, px);
            if (covered > 0)
                s.spans.emplace_back(px, float(covered));
        }
    }
    s.first.push_back(static_cast<int>(s.spans.size()));
    return s;
}

// The mean ink of each text over its cell, 0 to 1.
std::vector<float> meanInk(const RecordedChartPage &page)
{
    // Drawn with the cell 32 pixels square, the mean is good to a fraction
    // of a gray level.
    constexpr int side = 32;
    const int pitch = page.result.geometry.cellPitch;
    const QFont cellFont = chartFont(pitch);
    const qreal scale = qreal(side) / pitch;
    std::vector<float> ink;
    ink.reserve(static_cast<std::size_t>(page.texts.size()));
    for (const RecordedChartPage::Text &t : page.texts) {
        const QImage glyph = glyphImage(t, cellFont, pitch, scale, scale, 0);
        qint64 sum = 0;
        for (int y = 0; y < side; ++y) {
            const quint32 *p = reinterpret_cast<const quint32 *>(glyph.constScanLine(y));
            for (int x = 0; x < side; ++x)
                sum += qAlpha(p[x]);
        }
        ink.push_back(float(double(sum) / (255.0 * side * side)));
    }
    return ink;
}

// Cells smaller than a device pixel: each pixel gets the mean ink of the
// cells over it, each weighted by the part of the pixel it covers.
void averageInk(QImage &out, const QPoint &origin, const RecordedChartPage &page, const std::vector<qreal> &xs,
                const std::vector<qreal> &ys)
{
    const ChartPageGeometry &g = page.result.geometry;
    const std::vector<float> ink = meanInk(page);
    const PixelSpans columns = pixelSpans(xs, origin.x(), out.width());
    const PixelSpans rows = pixelSpans(ys, origin.y(), out.height());
    const int width = out.width();
    std::vector<float> sum(static_cast<std::size_t>(width) * static_cast<std::size_t>(out.height()), 0.0f);
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const auto cb = columns.spans.begin() + columns.first[static_cast<std::size_t>(i - 1)];
        const auto ce = columns.spans.begin() + columns.first[static_cast<std::size_t>(i)];
        for (int j = 1; j <= g.rowsPerPage; ++j) {
            const int k = page.cellText(i, j);
            if (k == 0)
                continue;
            const float m = ink[static_cast<std::size_t>(k - 1)];
            const auto rb = rows.spans.begin() + rows.first[static_cast<std::size_t>(j - 1)];
            const auto re = rows.spans.begin() + rows.first[static_cast<std::size_t>(j)];
            for (auto r = rb; r != re; ++r) {
                float *line = sum.data() + static_cast<std::size_t>(r->first) * static_cast<std::size_t>(width);
                const float mr = m * r->second;
                for (auto c = cb; c != ce; ++c)
                    line[c->first] += mr * c->second;
            }
        }
    }
    for (int y = 0; y < out.height(); ++y) {
        quint32 *dst = reinterpret_cast<quint32 *>(out.scanLine(y));
        const float *s = sum.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const int alpha = std::clamp(qRound(s[x] * 255.0f), 0, 255);
            dst[x] = quint32(alpha) << 24;
        }
    }
}

// The cells as one picture in device pixels, for a raster device on which
// they are small. False when this device is not one for it.
bool drawCellsAsImage(QPainter &painter, const RecordedChartPage &page)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform toDevice = painter.deviceTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || toDevice.type() > QTransform::TxScale
        || toDevice.m11() <= 0 || toDevice.m22() <= 0)
        return false;
    const ChartPageGeometry &g = page.result.geometry;
    const qreal sx = toDevice.m11();
    const qreal sy = toDevice.m22();
    if (std::min(g.cellPitch * sx, g.cellPitch * sy) >= kTextCellPixels)
        return false;

    const std::vector<qreal> xs = cellEdges(toDevice.dx() + sx * g.left, g.columnsPerPage, g.cellPitch, sx);
    const std::vector<qreal> ys = cellEdges(toDevice.dy() + sy * -g.top, g.rowsPerPage, g.cellPitch, sy);
    const QPoint origin(qFloor(xs.front()) - kGlyphMargin, qFloor(ys.front()) - kGlyphMargin);
    const QSize size(qCeil(xs.back()) + kGlyphMargin + 1 - origin.x(), qCeil(ys.back()) + kGlyphMargin + 1 - origin.y());
    if (qint64(size.width()) * size.height() > kMaxCellImagePixels)
        return false;

    QImage cells(size, QImage::Format_ARGB32_Premultiplied);
    cells.fill(Qt::transparent);
    if (g.cellPitch * sx < 1 || g.cellPitch * sy < 1)
        averageInk(cells, origin, page, xs, ys);
    else
        copyGlyphs(cells, origin, page, xs, ys, sx, sy);

    // One device pixel per image pixel: the world transform is set so that
    // the whole transform is a move to the picture's corner.
    painter.save();
    const QTransform beyondWorld = painter.worldTransform().inverted() * toDevice;
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * beyondWorld.inverted());
    painter.drawImage(QPoint(0, 0), cells);
    painter.restore();
    return true;
}

void drawLegend(QPainter &painter, const RecordedChartPage &page)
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
                QString mark = palette.mark(entry);
                if (page.options.blackWhiteMarks) {
                    if (mark == QStringLiteral("黒"))
                        mark = QStringLiteral("■");
                    else if (mark == QStringLiteral("白"))
                        mark = QStringLiteral("　");
                }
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

std::array<int, 8> countChartNames(const ColorTextGrid &grid)
{
    std::array<int, 8> counts{};
    // Only the bare-name form has texts equal to a name: the name with a
    // position always ends in "]" and the R-G-B forms start with "(". So the
    // count is the count of pixels whose color has a name, read straight from
    // the pixels instead of making 25 million texts.
    if (grid.mode() != ColorTextMode::Name)
        return counts;
    const Picture &picture = grid.picture();
    const int w = std::min(grid.width(), picture.width());
    const int h = std::min(grid.height(), picture.height());
    for (int y = 0; y < h; ++y) {
        const uchar *p = picture.constRow(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int row = EightColorPalette::indexOf(p[0], p[1], p[2]);
            if (row >= 0)
                ++counts[static_cast<std::size_t>(EightColorPalette::color(row).countIndex)];
        }
    }
    return counts;
}

bool chartUsesPalette(const ColorTextGrid &grid)
{
    return grid.palette() && grid.palette()->rule() != PaletteRule::EightColors;
}

int chartTotal(const ColorTextGrid &grid)
{
    if (!chartUsesPalette(grid)) {
        const std::array<int, 8> counts = countChartNames(grid);
        return std::accumulate(counts.begin(), counts.end(), 0);
    }
    if (grid.mode() != ColorTextMode::Name)
        return 0;
    const std::vector<std::int64_t> counts = grid.palette()->count(grid.picture(), grid.width(), grid.height());
    return static_cast<int>(std::min<std::int64_t>(std::accumulate(counts.begin(), counts.end(), std::int64_t(0)),
                                                   std::numeric_limits<int>::max()));
}

QStringList chartPaletteLegend(const Palette &palette, const std::vector<int> &counts, int pageColumn, int pageRow,
                               int maxChars)
{
    QStringList items;
    for (int i = 0; i < palette.size(); ++i) {
        const QString &mark = palette.mark(i);
        const QString &name = palette.entry(i).name;
        const QString count = QString::number(counts[static_cast<std::size_t>(i)]);
        items.append(mark == name ? mark + QLatin1Char('=') + count
                                  : mark + QLatin1Char('(') + name + QStringLiteral(")=") + count);
    }
    items.append(QStringLiteral("page") + QString::number(pageColumn) + QLatin1Char('-') + QString::number(pageRow));

    const qsizetype width = std::max(maxChars, 1);
    QStringList lines;
    QString line;
    for (qsizetype n = 0; n < items.size(); ++n) {
        // Entries stand two spaces apart, the page three as on the eight
        // colors' line.
        const QString gap = n + 1 == items.size() ? QStringLiteral("   ") : QStringLiteral("  ");
        QString item = items.at(n);
        if (!line.isEmpty() && line.size() + gap.size() + item.size() <= width) {
            line += gap + item;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        // Only an entry longer than a whole line is broken, never inside a
        // character outside the basic plane.
        while (item.size() > width) {
            qsizetype cut = width;
            if (item.at(cut - 1).isHighSurrogate() && cut > 1)
                --cut;
            lines.append(item.left(cut));
            item = item.mid(cut);
        }
        line = item;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

int ChartLegendLayout::charsPerLine(const ChartOptions &options)
{
    return (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin) / ChartPageGeometry::legendPitch;
}

int ChartLegendLayout::minimumTopBottomMargin(int lines, const ChartOptions &options)
{
    // The legend's top lies at 0.4 x the margin, the cells' at the whole
    // margin (the grid numbers above them when they are on): its lines need
    // 0.6 x the margin.
    const int needed = (std::max(lines, 1) - 1) * lineStep + ChartPageGeometry::legendHeight
                       + (options.gridLines ? ChartGridLayout::numberGap + ChartGridLayout::numberHeight : 0);
    return (needed + 5) / 6;
}

QString chartLegendRefusal(const ChartPageGeometry &geometry, const ColorTextGrid &grid, const ChartOptions &options)
{
    if (!chartUsesPalette(grid) || grid.mode() != ColorTextMode::Name)
        return {};
    // The widest legend any page can have: every count as large as a page.
    const int cells = static_cast<int>(std::min<qint64>(qint64(geometry.columnsPerPage) * geometry.rowsPerPage,
                                                        std::numeric_limits<int>::max()));
    const std::vector<int> counts(static_cast<std::size_t>(grid.palette()->size()), cells);
    const int lines = int(chartPaletteLegend(*grid.palette(), counts, geometry.pageColumnCount, geometry.pageRowCount,
                                             ChartLegendLayout::charsPerLine(options))
                              .size());
    const int minimum = ChartLegendLayout::minimumTopBottomMargin(lines, options);
    if (options.topBottomMargin < minimum)
        return msg::chartLegendNoRoom(lines, minimum);
    return {};
}

bool chartPageFits(const ChartPageGeometry &geometry)
{
    return geometry.cellPitch > 0;
}

int ChartGridLayout::minimumLeftRightMargin(int pictureHeight)
{
    // The widest row number (its digits half a character wide each), the
    // gap, and a millimetre to the sheet's edge; rounded up to whole mm.
    const int digits = int(QString::number(std::max(pictureHeight, 1)).size());
    const int needed = (digits * numberHeight + 1) / 2 + numberGap + 10;
    return (needed + 9) / 10;
}

QString chartGridRefusal(const ChartPageGeometry &geometry, int pictureHeight, const ChartOptions &options)
{
    if (!options.gridLines)
        return {};
    if (geometry.cellPitch < ChartGridLayout::minimumCellPitch)
        return msg::chartGridCellsTooSmall();
    if (options.topBottomMargin < ChartGridLayout::minimumTopBottomMargin())
        return msg::chartGridNoRoomTop(ChartGridLayout::minimumTopBottomMargin());
    const int left = ChartGridLayout::minimumLeftRightMargin(pictureHeight);
    if (options.leftRightMargin < left)
        return msg::chartGridNoRoomLeft(left);
    return {};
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
    QStringDecoder decoder("CP932");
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
                const QString s = decoder.decode(chartCellPrint(text, settings.blackWhiteMarks));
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
    if (!drawCellsAsImage(painter, page))
        drawCellTexts(painter, page);
    drawLegend(painter, page);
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
