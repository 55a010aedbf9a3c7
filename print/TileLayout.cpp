#include "print/TileLayout.h"

#include "base/Error.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tesserin {

static_assert(LDBL_MANT_DIG == 64, "the layout arithmetic is done in x87 extended precision");

TileGrid tileGrid(int width, int height, int columns, int rows)
{
    if (width < 1 || height < 1)
        throw Error(QStringLiteral("印刷する画像がありません"));
    if (columns < 1 || columns > width)
        throw Error(QStringLiteral("列分割数は1から%1までで指定してください").arg(width));
    if (rows < 1 || rows > height)
        throw Error(QStringLiteral("行分割数は1から%1までで指定してください").arg(height));
    TileGrid g;
    g.width = width;
    g.height = height;
    g.columns = columns;
    g.rows = rows;
    g.tileWidth = width / columns;
    g.tileHeight = height / rows;
    g.columnMax = tilesNeeded(width, columns);
    g.rowMax = tilesNeeded(height, rows);
    return g;
}

int tilesNeeded(int size, int count)
{
    if (size < 1)
        return 1;
    count = std::clamp(count, 1, size);
    const int tile = size / count;
    return (size + tile - 1) / tile;
}

QString tileNumberText(int column, int row)
{
    return QStringLiteral("%1-%2").arg(column).arg(row);
}

int numberPixelSize(int pointSize, qreal screenDpi)
{
    const long double px = static_cast<long double>(pointSize) * screenDpi / 72;
    return static_cast<int>(std::nearbyint(px));
}

std::optional<int> parseNumberSize(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 20)
        return std::nullopt;
    return v;
}

TileAlign tileAlignFromIndex(int index)
{
    switch (index) {
    case 0:
        return TileAlign::TopLeft;
    case 1:
        return TileAlign::Center;
    default:
        return TileAlign::None;
    }
}

QRect sheetRect(QSize tile, QSize printable, TileAlign align)
{
    if (align == TileAlign::None || tile.isEmpty() || printable.isEmpty())
        return {};
    const double rho = double(tile.width()) / tile.height();
    const int pw = printable.width();
    const int ph = printable.height();
    if (rho >= static_cast<long double>(pw) / ph) {
        const int h = static_cast<int>(std::trunc(pw / static_cast<long double>(rho)));
        const int top = align == TileAlign::Center ? (ph - h) / 2 : 0;
        return {0, top, pw, h};
    }
    const int w = static_cast<int>(std::trunc(ph * static_cast<long double>(rho)));
    const int left = align == TileAlign::Center ? (pw - w) / 2 : 0;
    return {left, 0, w, ph};
}

const std::array<TilePaper, 5> &tilePapers()
{
    static const std::array<TilePaper, 5> papers{{
        {QStringLiteral("A3用紙"), QStringLiteral("A3"), QPageSize::A3, {297, 420}},
        {QStringLiteral("A4用紙"), QStringLiteral("A4"), QPageSize::A4, {210, 297}},
        {QStringLiteral("A5用紙"), QStringLiteral("A5"), QPageSize::A5, {148, 210}},
        {QStringLiteral("B4用紙"), QStringLiteral("B4"), QPageSize::JisB4, {250, 354}},
        {QStringLiteral("B5用紙"), QStringLiteral("B5"), QPageSize::JisB5, {182, 257}},
    }};
    return papers;
}

int tilePaperIndex(const QString &nameOrCode)
{
    const auto &papers = tilePapers();
    for (int i = 0; i < int(papers.size()); ++i)
        if (papers[i].name == nameOrCode || papers[i].code.compare(nameOrCode, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TilePreview previewLayout(QSize tile, std::optional<QSize> paperPortraitMm, QSize previousOutline,
                          const PrinterMetrics &printer, TileAlign align)
{
    TilePreview p;
    // The outline follows the tile, not the printed sheet (which follows the
    // whole picture): a square tile counts as portrait.
    p.landscape = tile.width() > tile.height();
    p.outline = paperPortraitMm ? (p.landscape ? paperPortraitMm->transposed() : *paperPortraitMm)
                                : previousOutline;

    // The printer reports its border for the sheet as it lies; turn it to
    // the outline's orientation.
    int ox = printer.physicalOffsetX;
    int oy = printer.physicalOffsetY;
    const bool upright = printer.physicalHeight > printer.physicalWidth;
    if (upright == p.landscape)
        std::swap(ox, oy);
    p.marginX = static_cast<int>(std::trunc(ox * 25.4L / printer.dpiX));
    p.marginY = static_cast<int>(std::trunc(oy * 25.4L / printer.dpiY));

    if (align == TileAlign::None || tile.isEmpty())
        return p;
    const int pbw = p.outline.width();
    const int pbh = p.outline.height();
    const int innerW = pbw - 2 * p.marginX;
    const int innerH = pbh - 2 * p.marginY;
    if (innerW <= 0 || innerH <= 0)
        return p;
    const double rho = double(tile.width()) / tile.height();
    if (rho >= static_cast<long double>(innerW) / innerH) {
        const int h = static_cast<int>(std::trunc(innerW / static_cast<long double>(rho)));
        const int top = align == TileAlign::Center ? (pbh - h) / 2 : p.marginY;
        p.picture = QRect(p.marginX, top, innerW, h);
    } else {
        const int w = static_cast<int>(std::trunc(innerH * static_cast<long double>(rho)));
        const int left = align == TileAlign::Center ? (pbw - w) / 2 : p.marginX;
        p.picture = QRect(left, p.marginY, w, innerH);
    }
    return p;
}

} // namespace tesserin
