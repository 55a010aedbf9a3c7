#pragma once

#include "print/TileLayout.h"
#include "picture/Picture.h"
#include "base/Progress.h"

#include <QString>

class QIODevice;

namespace tesserin {

struct TilePdfOptions {
    int columns = 1;
    int rows = 1;
    int paperIndex = 1; // index in tilePapers(): A4
    TileAlign align = TileAlign::Center;
    int numberSize = 5; // points, 1..20; 0 prints no numbers
    // The number's size is given at the screen's resolution, as in the print
    // window; a command-line run has no screen, so it takes the usual 96.
    qreal screenDpi = 96;
    int resolution = 1200; // PDF units per inch for the layout arithmetic
    // For a wall: overlap, marks and the assembly map (mmPerPixel is set by
    // a poster size, not here).
    TileFinish finish;
    // A poster of this finished width or height in cm instead of the
    // columns and rows; 0 = none. At most one of them.
    int posterWidthCm = 0;
    int posterHeightCm = 0;
};

// The tile grid and options a PDF of these options prints: the counts, or
// the poster plan's when a poster size is given.
struct TilePdfPlan {
    TileGrid grid;
    TileFinish finish;
};
TilePdfPlan tilePdfPlan(const Picture &picture, const TilePdfOptions &options);

// Writes every sheet of the picture's tiles into one PDF, one page per sheet
// in the order of the continuous print (along the first row from left to
// right, then the next row), on the chosen paper turned to the whole
// picture's orientation, with no margin. Each page holds only its tile's own
// pixels, losslessly, scaled by the PDF itself. progress is told after every
// page; when it answers false the PDF is ended after that page and false is
// returned. Throws tesserin::Error on a bad setting or an output failure.
bool writeTilesPdf(QIODevice &out, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress = {});
// The same into a file, which is replaced only when the PDF is complete.
bool writeTilesPdf(const QString &path, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress = {});

} // namespace tesserin
