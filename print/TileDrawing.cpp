#include "print/TileDrawing.h"

#include "imaging/Stretch.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tesserin {

QImage tileSourceImage(const Picture &picture, const QRect &source)
{
    QImage tile(source.size(), QImage::Format_RGB888);
    tile.fill(Qt::white);
    const QRect inside = source.intersected(QRect(0, 0, picture.width(), picture.height()));
    if (inside.isEmpty())
        return tile;
    const int dx = inside.left() - source.left();
    const int bytes = 3 * inside.width();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(tile.scanLine(y - source.top()) + 3 * dx, picture.constRow(y) + 3 * inside.left(), bytes);
    return tile;
}

static void drawNumber(QPainter &painter, const TileSheet &sheet)
{
    if (sheet.numberPixels <= 0)
        return;
    QFont font = painter.font();
    font.setPixelSize(sheet.numberPixels);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     tileNumberText(sheet.column, sheet.row));
}

Picture makeTilePicture(const Picture &picture, const TileGrid &grid, const TileSheet &sheet)
{
    const int w = grid.width;
    const int h = grid.height;
    Picture out(w, h);
    const QRect src = grid.source(sheet.column, sheet.row);

    // Source column of every destination column, by pixel centres.
    std::vector<int> sx(w);
    for (int x = 0; x < w; ++x)
        sx[x] = src.left() + nearestSourceIndex(x, w, grid.tileWidth);
    const uchar white[3] = {255, 255, 255};
    for (int y = 0; y < h; ++y) {
        const int sy = src.top() + nearestSourceIndex(y, h, grid.tileHeight);
        uchar *d = out.row(y);
        const bool rowInside = sy >= 0 && sy < picture.height();
        const uchar *s = rowInside ? picture.constRow(sy) : nullptr;
        for (int x = 0; x < w; ++x, d += 3) {
            const uchar *p = (s && sx[x] >= 0 && sx[x] < picture.width()) ? s + 3 * sx[x] : white;
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }

    if (sheet.numberPixels > 0) {
        QImage image = out.image();
        {
            QPainter painter(&image);
            drawNumber(painter, sheet);
        }
        out = Picture(image);
    }
    return out;
}

void drawTileSheet(QPainter &painter, const Picture &picture, const TileGrid &grid, const TileSheet &sheet,
                   const QRect &target)
{
    if (target.isEmpty())
        return;
    const QRect source = grid.source(sheet.column, sheet.row);
    // The whole picture as one tile (one column, one row) is drawn from the
    // picture itself: copying it would cost the whole picture again.
    const QImage tile = source == QRect(0, 0, picture.width(), picture.height())
                            ? picture.image()
                            : tileSourceImage(picture, source);
    painter.save();
    // Repeat or drop whole pixels, never blend, and keep the pixels exact in
    // a PDF or print stream (Qt would otherwise store them as JPEG).
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(target), tile, QRectF(tile.rect()));
    // The number lives in tile-picture coordinates (W x H) and is scaled
    // with them, as if written into the enlarged tile: what does not fit the
    // tile picture is cut off there, never drawn onto the paper around it.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / grid.width, qreal(target.height()) / grid.height);
    drawNumber(painter, sheet);
    painter.restore();
}

} // namespace tesserin
