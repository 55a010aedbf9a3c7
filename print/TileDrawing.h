#pragma once

#include "print/TileLayout.h"
#include "picture/Picture.h"

#include <QImage>
#include <QRect>

class QPainter;

namespace tesserin {

// One sheet: which tile, and the number's height in tile-picture pixels
// (0 when the sheet carries no number).
struct TileSheet {
    int column = 1; // page column i, from 1
    int row = 1;    // page row j, from 1
    int numberPixels = 0;
};

// The tile's own pixels, tw x th, white where the source rectangle runs past
// the picture.
QImage tileSourceImage(const Picture &picture, const QRect &source);

// The tile picture: the tile enlarged to the whole picture's size W x H by
// repeating pixels (each pixel takes the source pixel under its centre),
// white beyond the picture's edge, with the number in black at its top-left
// corner on a transparent background.
Picture makeTilePicture(const Picture &picture, const TileGrid &grid, const TileSheet &sheet);

// Draws the sheet's tile into target on any painter (preview, printer, PDF):
// the tile's own pixels scaled by the painter without blending and stored
// losslessly, the number at the same scale as if it were written into the
// tile picture. A null target draws nothing.
void drawTileSheet(QPainter &painter, const Picture &picture, const TileGrid &grid, const TileSheet &sheet,
                   const QRect &target);

// A sheet with the wall options (TileFinish): the tile and its overlap
// strips into place.frame; with marks, the cut marks at the kept part's
// corners and on each edge with a neighbour a mark with that neighbour's
// number. The number goes outside the kept part when the sheet has marks
// (into the margin above it) or an overlap (into the lower glue strip), so
// that the finished poster never shows it; else at the kept part's corner.
// dpi: device pixels an inch.
void drawFinishedTileSheet(QPainter &painter, const Picture &picture, const TileGrid &grid, const TileSheet &sheet,
                           const TileSheetPlace &place, const TileFinish &finish, int dpi);

// The assembly map onto the printable area (device pixels, dpi an inch): the
// whole picture scaled to fit, the grid of sheets over it with their
// numbers, and below it the finished size and the sheet count.
void drawAssemblyMap(QPainter &painter, const Picture &picture, const TileGrid &grid, const PosterSize &poster,
                     QSize printable, int dpi);

} // namespace tesserin
