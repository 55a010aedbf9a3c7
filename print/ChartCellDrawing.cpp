#include "print/ChartFont.h"
#include "print/ChartPageDrawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace tesserin {

namespace {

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

} // namespace

void drawChartCells(QPainter &painter, const RecordedChartPage &page)
{
    if (!drawCellsAsImage(painter, page))
        drawCellTexts(painter, page);
}

} // namespace tesserin
