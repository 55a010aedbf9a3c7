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
    // The size is taken from the page size that prints, so a poster planned
    // on it fits the sheet the printer gets.
    const auto paper = [](int i, QPageSize::PageSizeId id) {
        return TilePaper{QString::fromLatin1(kTilePaperCodes[std::size_t(i)]), id,
                         QPageSize(id).size(QPageSize::Millimeter).toSize()};
    };
    static const std::array<TilePaper, 5> papers{{
        paper(0, QPageSize::A3),
        paper(1, QPageSize::A4),
        paper(2, QPageSize::A5),
        paper(3, QPageSize::JisB4),
        paper(4, QPageSize::JisB5),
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

namespace {

// The area the picture may take: the printable area, less the sheet margin
// and the marks' room inside it.
QRect sheetArea(QSize printable, const TileFinish &finish, int dpi, const QMargins &insets)
{
    const QRect area = QRect(QPoint(0, 0), printable).marginsRemoved(insets);
    if (!finish.marks)
        return area;
    const int m = qRound(mmToDevice(kMarkMarginMm, dpi));
    return area.adjusted(m, m, -m, -m);
}

} // namespace

TileSheetPlace placeTileSheet(const TileGrid &grid, const TileFinish &finish, QSize printable, int dpi,
                              TileAlign align, const QMargins &insets)
{
    if (finish.overlapMm < 0 || finish.overlapMm > kMaxOverlapMm)
        throw Error(msg::overlapRange());
    TileSheetPlace place;
    const int tw = grid.tileWidth;
    const int th = grid.tileHeight;
    if (!finish.changesSheets()) {
        place.frame = sheetRect(grid.tileSize(), printable, align);
        place.kept = place.frame;
        return place;
    }
    const QRect area = sheetArea(printable, finish, dpi, insets);
    const double overlapDevice = mmToDevice(finish.overlapMm, dpi);

    if (finish.mmPerPixel > 0) {
        // A poster of a chosen size: every pixel exactly that big.
        const double scale = mmToDevice(finish.mmPerPixel, dpi);
        const int k = finish.overlapMm > 0 ? int(std::ceil(finish.overlapMm / finish.mmPerPixel - 1e-9)) : 0;
        QSize size(qRound((tw + k) * scale), qRound((th + k) * scale));
        // A tile that fills the area exactly may round a pixel beyond it.
        if (size.width() <= area.width() + 1 && size.height() <= area.height() + 1) {
            size = size.boundedTo(area.size());
            const QPoint corner = align == TileAlign::Center
                                      ? area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                                (area.height() - size.height()) / 2)
                                      : area.topLeft();
            place.overlap = k;
            place.frame = align == TileAlign::None ? QRect() : QRect(corner, size);
            place.kept = QRectF(place.frame.topLeft(), QSizeF(tw * scale, th * scale));
            return place;
        }
        // A printer with a wider border than planned for: the tile is made
        // to fit instead, smaller than asked.
    }

    // The fewest overlap pixels that make the strip at least as wide as asked
    // on paper: the strip takes room from the tile, so the scale drops as it
    // grows.
    const TileAlign fitAlign = align == TileAlign::None ? TileAlign::TopLeft : align;
    const auto frameFor = [&](int k) { return fitTile(QSize(tw + k, th + k), area, fitAlign); };
    const auto stripReaches = [&](int k) {
        const QRect f = frameFor(k);
        const double scale = std::min(double(f.width()) / (tw + k), double(f.height()) / (th + k));
        return f.isEmpty() || k * scale >= overlapDevice - 1e-9;
    };
    int k = 0;
    if (overlapDevice > 0) {
        // k times the scale grows with k towards the area's side; a strip
        // wider than the sheet allows stops at the bound.
        int low = 1, high = 1;
        while (!stripReaches(high) && high < (1 << 24))
            high *= 2;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (stripReaches(mid))
                high = mid;
            else
                low = mid + 1;
        }
        k = low;
    }
    const QRect frame = frameFor(k);
    place.overlap = k;
    if (align == TileAlign::None)
        return place;
    place.frame = frame;
    place.kept = QRectF(frame.left(), frame.top(), double(frame.width()) * tw / (tw + k),
                        double(frame.height()) * th / (th + k));
    return place;
}

QMargins sheetMarginInsets(const PrinterMetrics &sheet, int marginMm)
{
    if (marginMm <= 0)
        return {};
    const int m = qRound(mmToDevice(marginMm, sheet.dpiX));
    const int right = sheet.physicalWidth - sheet.printableWidth - sheet.physicalOffsetX;
    const int bottom = sheet.physicalHeight - sheet.printableHeight - sheet.physicalOffsetY;
    return {std::max(0, m - sheet.physicalOffsetX), std::max(0, m - sheet.physicalOffsetY), std::max(0, m - right),
            std::max(0, m - bottom)};
}

PosterSize posterSize(const TileGrid &grid, const TileSheetPlace &place, int dpi)
{
    PosterSize p;
    p.sheets = grid.sheetCount();
    if (grid.tileWidth > 0 && grid.tileHeight > 0) {
        p.widthMm = 25.4 * place.kept.width() / grid.tileWidth / dpi * grid.width;
        p.heightMm = 25.4 * place.kept.height() / grid.tileHeight / dpi * grid.height;
    }
    return p;
}

namespace {

// The count that divides size into the widest tiles of at most limit
// pixels: the fewest tiles along this side.
int countForTileLimit(int size, double limit)
{
    const int l = int(std::floor(limit + 1e-9));
    return size / (l + 1) + 1;
}

} // namespace

PosterPlan posterPlan(int width, int height, QSize paperPortraitMm, bool byWidth, int sizeCm, int overlapMm,
                      bool marks, int sheetMarginMm)
{
    if (width < 1 || height < 1)
        throw Error(msg::noPictureToPrint());
    if (sizeCm < kMinPosterCm || sizeCm > kMaxPosterCm)
        throw Error(msg::posterSizeRange());
    if (overlapMm < 0 || overlapMm > kMaxOverlapMm)
        throw Error(msg::overlapRange());
    // The sheets turn with the whole picture.
    const QSize paper = height < width ? paperPortraitMm.transposed() : paperPortraitMm;
    if (sheetMarginMm < 0 || sheetMarginMm > kMaxSheetMarginMm)
        throw Error(msg::sheetMarginRange());
    // The marks' room lies inside the sheet margin.
    const double border = std::max(kPosterBorderMm, sheetMarginMm + (marks ? kMarkMarginMm : 0.0));
    const double areaW = paper.width() - 2 * border;
    const double areaH = paper.height() - 2 * border;

    PosterPlan plan;
    plan.mmPerPixel = 10.0 * sizeCm / (byWidth ? width : height);
    const int k = overlapMm > 0 ? int(std::ceil(overlapMm / plan.mmPerPixel - 1e-9)) : 0;
    // Tile sides (in pixels) whose sheet, overlap included, fits the area.
    const double limitW = areaW / plan.mmPerPixel - k;
    const double limitH = areaH / plan.mmPerPixel - k;
    if (limitW < 1 || limitH < 1)
        throw Error(msg::posterTooLarge());
    plan.columns = std::min(countForTileLimit(width, limitW), width);
    plan.rows = std::min(countForTileLimit(height, limitH), height);
    return plan;
}

} // namespace tesserin
