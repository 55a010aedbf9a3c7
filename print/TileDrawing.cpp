#include "print/TileDrawing.h"

#include "base/Messages.h"
#include "imaging/Stretch.h"
#include "picture/PictureImage.h"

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
        QImage image = paintableImageOfPicture(out);
        QPainter painter(&image);
        drawNumber(painter, sheet);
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
                            ? imageOfPicture(picture)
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

// ---- Sheets for a wall ----

namespace {

// Short lines at each corner of the kept part, in line with its edges and
// clear of the corner, so that a cut along them leaves exactly the tile.
void drawCutMarks(QPainter &painter, const QRectF &kept, int dpi)
{
    const double gap = mmToDevice(1, dpi);
    const double length = mmToDevice(5, dpi);
    painter.setPen(QPen(Qt::black, mmToDevice(0.2, dpi)));
    const double xs[2] = {kept.left(), kept.right()};
    const double ys[2] = {kept.top(), kept.bottom()};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const double x = xs[a], y = ys[b];
            const double outX = a == 0 ? -1 : 1;
            const double outY = b == 0 ? -1 : 1;
            painter.drawLine(QLineF(x + outX * gap, y, x + outX * (gap + length), y));
            painter.drawLine(QLineF(x, y + outY * gap, x, y + outY * (gap + length)));
        }
}

// On each edge that meets a neighbour: a cross on the middle of the kept
// edge, and the neighbour's number beside the sheet on that side.
void drawAlignmentMarks(QPainter &painter, const TileGrid &grid, const TileSheet &sheet, const QRectF &kept,
                        const QRect &frame, int dpi)
{
    const double arm = mmToDevice(2, dpi);
    const double gap = mmToDevice(1, dpi);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, qRound(mmToDevice(3, dpi))));
    painter.setFont(font);
    struct Edge {
        bool present;
        int column, row;
        QPointF middle;
        QRectF label;
        Qt::Alignment align;
    };
    const double big = mmToDevice(kMarkMarginMm, dpi);
    const QRectF f(frame);
    const Edge edges[] = {
        {sheet.column > 1, sheet.column - 1, sheet.row, QPointF(kept.left(), kept.center().y()),
         QRectF(f.left() - gap - big, kept.center().y() - big / 2, big, big), Qt::AlignRight | Qt::AlignVCenter},
        {sheet.column < grid.columnMax, sheet.column + 1, sheet.row, QPointF(kept.right(), kept.center().y()),
         QRectF(f.right() + gap, kept.center().y() - big / 2, big, big), Qt::AlignLeft | Qt::AlignVCenter},
        {sheet.row > 1, sheet.column, sheet.row - 1, QPointF(kept.center().x(), kept.top()),
         QRectF(kept.center().x() - big, f.top() - gap - big, 2 * big, big), Qt::AlignHCenter | Qt::AlignBottom},
        {sheet.row < grid.rowMax, sheet.column, sheet.row + 1, QPointF(kept.center().x(), kept.bottom()),
         QRectF(kept.center().x() - big, f.bottom() + gap, 2 * big, big), Qt::AlignHCenter | Qt::AlignTop},
    };
    for (const Edge &e : edges) {
        if (!e.present)
            continue;
        // White under black, so the cross shows on any picture.
        for (const auto &[color, width] : {std::pair{QColor(Qt::white), 0.6}, std::pair{QColor(Qt::black), 0.2}}) {
            painter.setPen(QPen(color, mmToDevice(width, dpi)));
            painter.drawLine(QLineF(e.middle.x() - arm, e.middle.y(), e.middle.x() + arm, e.middle.y()));
            painter.drawLine(QLineF(e.middle.x(), e.middle.y() - arm, e.middle.x(), e.middle.y() + arm));
        }
        painter.setPen(Qt::black);
        painter.drawText(e.label, int(e.align) | Qt::TextSingleLine, tileNumberText(e.column, e.row));
    }
}

} // namespace

namespace {

// The sheet's own number where the finished poster does not show it: with
// marks into the margin above the kept part, right of its top-left cut mark;
// else into the lower glue strip, which the sheet below covers, on a white
// box so that it reads over any picture. It keeps the size it has on a
// plain sheet of the same scale, made smaller where the room is narrower.
void drawNumberOutsideKept(QPainter &painter, const TileGrid &grid, const TileSheet &sheet,
                           const TileSheetPlace &place, bool marks, int dpi)
{
    if (sheet.numberPixels <= 0 || grid.height <= 0)
        return;
    const double gap = mmToDevice(1, dpi);
    const QRectF frame(place.frame);
    QRectF room;
    if (marks)
        room = QRectF(place.kept.left() + gap, frame.top() - mmToDevice(kMarkMarginMm, dpi) + gap,
                      std::max(place.kept.width(), mmToDevice(30, dpi)), mmToDevice(kMarkMarginMm, dpi) - 2 * gap);
    else
        room = QRectF(frame.left(), place.kept.bottom(), place.kept.width(), frame.bottom() - place.kept.bottom());
    if (room.height() <= 0)
        return;
    const double onPlainSheet = double(sheet.numberPixels) * place.kept.height() / grid.height;
    const int pixels = std::max(1, qRound(std::min(onPlainSheet, room.height() * 0.8)));
    QFont font = painter.font();
    font.setPixelSize(pixels);
    painter.save();
    painter.setFont(font);
    const QString number = tileNumberText(sheet.column, sheet.row);
    if (marks) {
        painter.setPen(Qt::black);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, number);
    } else {
        painter.setClipRect(room, Qt::IntersectClip);
        const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        const QRectF inset = room.adjusted(gap, 0, 0, 0);
        const QRectF text = painter.boundingRect(inset, int(align) | Qt::TextSingleLine, number);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(text.adjusted(-gap / 2, 0, gap / 2, 0));
        painter.setPen(Qt::black);
        painter.drawText(inset, int(align) | Qt::TextSingleLine, number);
    }
    painter.restore();
}

} // namespace

void drawFinishedTileSheet(QPainter &painter, const Picture &picture, const TileGrid &grid, const TileSheet &sheet,
                           const TileSheetPlace &place, const TileFinish &finish, int dpi)
{
    if (place.frame.isEmpty())
        return;
    const QRect source = grid.source(sheet.column, sheet.row).adjusted(0, 0, place.overlap, place.overlap);
    const QImage tile = tileSourceImage(picture, source);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(place.frame), tile, QRectF(tile.rect()));
    if (finish.numberOutsideKept()) {
        drawNumberOutsideKept(painter, grid, sheet, place, finish.marks, dpi);
    } else {
        painter.save();
        // The number belongs to the tile, at the size it has on a plain
        // sheet of the same scale.
        painter.setClipRect(place.kept, Qt::IntersectClip);
        painter.translate(place.kept.topLeft());
        painter.scale(place.kept.width() / grid.width, place.kept.height() / grid.height);
        drawNumber(painter, sheet);
        painter.restore();
    }
    if (finish.marks) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawCutMarks(painter, place.kept, dpi);
        drawAlignmentMarks(painter, grid, sheet, place.kept, place.frame, dpi);
    }
    painter.restore();
}

void drawAssemblyMap(QPainter &painter, const Picture &picture, const TileGrid &grid, const PosterSize &poster,
                     QSize printable, int dpi)
{
    const int margin = qRound(mmToDevice(15, dpi));
    const int captionHeight = qRound(mmToDevice(12, dpi));
    const QRect area(margin, margin, printable.width() - 2 * margin, printable.height() - 2 * margin - captionHeight);
    // The grid of sheets may reach past the picture (the last tiles cover
    // the rest of the division): the map shows all of it.
    const QSize gridSize(grid.columnMax * grid.tileWidth, grid.rowMax * grid.tileHeight);
    const QRect whole = fitTile(gridSize, area, TileAlign::Center);
    if (whole.isEmpty())
        return;
    const double scale = double(whole.width()) / gridSize.width();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(whole.left(), whole.top(), picture.width() * scale, picture.height() * scale),
                      imageOfPicture(picture));

    painter.setRenderHint(QPainter::Antialiasing, true);
    const double cellW = grid.tileWidth * scale;
    const double cellH = grid.tileHeight * scale;
    QFont font = painter.font();
    font.setPixelSize(std::max(1, qRound(std::min({cellH * 0.3, cellW * 0.2, mmToDevice(8, dpi)}))));
    painter.setFont(font);
    for (int row = 1; row <= grid.rowMax; ++row)
        for (int column = 1; column <= grid.columnMax; ++column) {
            const QRectF cell(whole.left() + (column - 1) * cellW, whole.top() + (row - 1) * cellH, cellW, cellH);
            painter.setBrush(Qt::NoBrush);
            for (const auto &[color, width] :
                 {std::pair{QColor(Qt::white), 0.9}, std::pair{QColor(Qt::black), 0.3}}) {
                painter.setPen(QPen(color, mmToDevice(width, dpi)));
                painter.drawRect(cell);
            }
            // The number on a white box, readable over any picture.
            const QString number = tileNumberText(column, row);
            const QRectF box = painter.boundingRect(cell, Qt::AlignCenter, number).adjusted(-2, 0, 2, 0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(cell, Qt::AlignCenter, number);
        }

    font.setPixelSize(qRound(mmToDevice(5, dpi)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF caption(margin, area.bottom() + 1 + mmToDevice(3, dpi), area.width(), captionHeight);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                     msg::assemblyMapCaption(poster.widthMm / 10, poster.heightMm / 10, poster.sheets));
    painter.restore();
}

} // namespace tesserin
