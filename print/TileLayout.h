#pragma once

#include "print/PrinterMetrics.h"
#include "print/TileSettings.h"

#include <QMargins>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

namespace tesserin {

// How a W x H picture is cut into equal tiles for printing one tile per sheet.
// The tile size comes from the counts (tw = W div columns, th = H div rows);
// the page column and row maxima are the tile widths and heights needed to
// cover the whole picture, so that the strip left over by the division is
// always printed, even where it is wider than one tile.
struct TileGrid {
    int width = 0;  // W
    int height = 0; // H
    int columns = 1;
    int rows = 1;
    int tileWidth = 0;  // tw
    int tileHeight = 0; // th
    int columnMax = 0;  // ceil(W / tw)
    int rowMax = 0;     // ceil(H / th)

    QSize tileSize() const { return {tileWidth, tileHeight}; }
    int sheetCount() const { return columnMax * rowMax; }
    // Source rectangle of page column i, page row j (both from 1) in the
    // picture; it runs past the picture's right or bottom edge for the tiles
    // that cover the leftover strip.
    QRect source(int column, int row) const
    {
        return {(column - 1) * tileWidth, (row - 1) * tileHeight, tileWidth, tileHeight};
    }
};

// Throws tesserin::Error when the picture is empty or a count is outside
// 1..W (columns) or 1..H (rows).
TileGrid tileGrid(int width, int height, int columns, int rows);

// The page maximum for one axis: tiles of (size div count) needed to cover
// size. 1 when there is nothing to divide (no picture); a count outside
// 1..size is brought into that range first, so a count being typed never
// divides by zero.
int tilesNeeded(int size, int count);

// The tile number "i-j" (page column, page row, from 1).
QString tileNumberText(int column, int row);

// Height in tile-picture pixels of a number of the given point size at the
// screen's pixels per inch: size * dpi / 72, rounded to nearest (ties to even).
int numberPixelSize(int pointSize, qreal screenDpi);

// The tile's proportion fitted into area: the area's full width when the
// tile is at least as wide for its height as the area, else its full height,
// at the area's top-left corner or centred in it. The other side is the
// whole side divided or multiplied by the proportion held as a double and
// truncated, so where it comes out exactly a whole number it may be one
// pixel short (198 high at 4:3 gives 263 wide, not 264). A null rectangle
// when no alignment is chosen or either size is empty. Every sheet places
// its tile by this one rule.
QRect fitTile(QSize tile, const QRect &area, TileAlign align);

// Where the whole tile goes on the printer's page, in printer pixels from the
// printable area's top-left corner: the full printable width or height,
// keeping the tile's proportion. A null rectangle when no alignment is chosen.
QRect sheetRect(QSize tile, QSize printable, TileAlign align);

struct TilePaper {
    QString code;        // one of kTilePaperCodes
    QPageSize::PageSizeId pageSize;
    // The printed paper's own size, rounded to whole millimetres.
    QSize portraitMm;
};
// A3, A4, A5, B4, B5 (the B sizes are JIS B).
const std::array<TilePaper, 5> &tilePapers();
// Index in tilePapers() of a code, in either case; -1 when none matches.
int tilePaperIndex(const QString &code);

// ---- Sheets that are put together on a wall ----

// Where a sheet's picture goes, in device pixels from the printable area's
// corner. All sheets of a job are placed alike, at the same scale.
struct TileSheetPlace {
    int overlap = 0; // picture pixels repeated from the right and lower neighbours
    QRect frame;     // the tile and its overlap strips
    QRectF kept;     // the tile's own part: what stays after cutting
};
// insets: what the sheet margin takes from each side of the printable area
// (sheetMarginInsets). Throws tesserin::Error when the overlap is outside
// 0..30 mm.
TileSheetPlace placeTileSheet(const TileGrid &grid, const TileFinish &finish, QSize printable, int dpi,
                              TileAlign align, const QMargins &insets = {});

// The device pixels a sheet margin of marginMm takes from each side of the
// printable area: the margin is counted from the paper's edge, so a printer
// whose own border is already as wide loses nothing more there.
QMargins sheetMarginInsets(const PrinterMetrics &sheet, int marginMm);

// The whole poster: the finished size of the picture and the sheets.
struct PosterSize {
    double widthMm = 0;
    double heightMm = 0;
    int sheets = 0;
};
PosterSize posterSize(const TileGrid &grid, const TileSheetPlace &place, int dpi);

// A poster of a chosen finished width (byWidth) or height: the fewest sheets
// whose tiles, at exactly that size, fit the paper (oriented as the sheets
// print: by the whole picture) inside a border printers leave unprinted (or
// the sheet margin, when wider) and the marks' room.
struct PosterPlan {
    int columns = 1;
    int rows = 1;
    double mmPerPixel = 0;
};
// Throws tesserin::Error when the size is outside 1..10000 cm or the
// picture's pixels would each be larger than a sheet.
PosterPlan posterPlan(int width, int height, QSize paperPortraitMm, bool byWidth, int sizeCm, int overlapMm,
                      bool marks, int sheetMarginMm = 0);

} // namespace tesserin
