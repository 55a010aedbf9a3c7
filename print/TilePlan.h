#pragma once

#include "picture/Picture.h"
#include "print/PrinterMetrics.h"
#include "print/TileLayout.h"
#include "print/TileSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSize>

namespace tesserin {

// The tile sheets of one picture as they print: the grid, the paper and how
// it lies, the tile's place and number, the wall options. The print window,
// its preview, the PDF and the command-line tool all print from this one
// plan, so none of them can show another sheet than the others.
struct TilePlan {
    TileGrid grid;
    QPageSize::PageSizeId paper = QPageSize::A4;
    // The sheet turns with the whole picture, not with the tile: every sheet
    // of a job lies the same way.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    TileAlign align = TileAlign::Center;
    int numberPixels = 0; // the number's height in tile-picture pixels; 0: no numbers
    TileFinish finish;    // mmPerPixel set by a poster size
};

// The plan of the settings for a picture. paperWhenNone is the paper of the
// sheets when the settings choose none (paperIndex -1). Throws
// tesserin::Error on the first setting it cannot use: the paper, the poster
// size or the counts, the number size, the overlap.
TilePlan tilePlan(const Picture &picture, const TileSettings &settings,
                  QPageSize::PageSizeId paperWhenNone = QPageSize::A4);

// A landscape sheet for a picture wider than tall, else portrait (a square
// picture prints portrait).
QPageLayout::Orientation tileSheetOrientation(int width, int height);

// A sheet with no unprintable border, as a PDF page has it: the whole paper
// at dpi pixels an inch, turned as given, each side rounded from its size
// in millimetres.
PrinterMetrics wholeSheetMetrics(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation, int dpi);

// A printed sheet shown at one pixel a millimetre: the paper's outline, and
// where the printable area's corner lies on it and how many preview pixels
// a device pixel takes, so that a page drawn for the printer can be drawn
// onto the preview unchanged.
struct SheetPreview {
    QSize outline;           // the whole paper, in whole millimetres
    QPointF printableCorner; // in millimetres from the paper's corner
    double scaleX = 0;       // millimetres a device pixel
    double scaleY = 0;
};
SheetPreview sheetPreview(const PrinterMetrics &sheet);

} // namespace tesserin
