#include "print/TileLayout.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tesserin {

static_assert(LDBL_MANT_DIG == 64, "the layout arithmetic is done in x87 extended precision");

TileGrid tileGrid(int width, int height, int columns, int rows)
{
    if (width < 1 || height < 1)
        throw Error(msg::noPictureToPrint());
    if (columns < 1 || columns > width)
        throw Error(msg::columnDivisionsRange(width));
    if (rows < 1 || rows > height)
        throw Error(msg::rowDivisionsRange(height));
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

QRect fitTile(QSize tile, const QRect &area, TileAlign align)
{
    if (align == TileAlign::None || tile.isEmpty() || area.isEmpty())
        return {};
    const double rho = double(tile.width()) / tile.height();
    const int aw = area.width();
    const int ah = area.height();
    if (rho >= static_cast<long double>(aw) / ah) {
        const int h = static_cast<int>(std::trunc(aw / static_cast<long double>(rho)));
        const int top = align == TileAlign::Center ? (ah - h) / 2 : 0;
        return {area.left(), area.top() + top, aw, h};
    }
    const int w = static_cast<int>(std::trunc(ah * static_cast<long double>(rho)));
    const int left = align == TileAlign::Center ? (aw - w) / 2 : 0;
    return {area.left() + left, area.top(), w, ah};
}

QRect sheetRect(QSize tile, QSize printable, TileAlign align)
{
    return fitTile(tile, QRect(QPoint(0, 0), printable), align);
}

const std::array<TilePaper, 5> &tilePapers()
{
    // The outline is taken from the page size that prints, so the preview
    // can never show another sheet than the printer gets.
    const auto paper = [](const char *code, QPageSize::PageSizeId id) {
        return TilePaper{QString::fromLatin1(code), id, QPageSize(id).size(QPageSize::Millimeter).toSize()};
    };
    static const std::array<TilePaper, 5> papers{{
        paper("A3", QPageSize::A3),
        paper("A4", QPageSize::A4),
        paper("A5", QPageSize::A5),
        paper("B4", QPageSize::JisB4),
        paper("B5", QPageSize::JisB5),
    }};
    return papers;
}

int tilePaperIndex(const QString &code)
{
    const auto &papers = tilePapers();
    for (int i = 0; i < int(papers.size()); ++i)
        if (papers[i].code.compare(code, Qt::CaseInsensitive) == 0)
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

    // Inside the border on every side. The border is the same on both
    // sides, so centring inside it is centring on the outline.
    const int innerW = p.outline.width() - 2 * p.marginX;
    const int innerH = p.outline.height() - 2 * p.marginY;
    p.picture = fitTile(tile, QRect(p.marginX, p.marginY, innerW, innerH), align);
    return p;
}

} // namespace tesserin
