#pragma once

#include "print/ChartLayout.h"

#include <QString>

namespace tesserin {

// Where the grid lines, their numbers and the page map of a page with
// gridLines on go, in sheet units (0.1 mm, y growing downward as drawn).
// The cells stay where they are; all of this lies in the margins.
struct ChartGridLayout {
    static constexpr int thinLine = 1;     // around every cell
    static constexpr int heavyLine = 4;    // every 10 cells of the picture
    static constexpr int numberHeight = 25;
    static constexpr int numberGap = 10;   // between a number and the cells
    static constexpr int mapHeight = 80;   // the page map's largest size
    static constexpr int mapWidth = 400;
    // The smallest margins and cell that leave room for the numbers.
    static int minimumTopBottomMargin() { return 10; }
    static int minimumLeftRightMargin(int pictureHeight);
    static constexpr int minimumCellPitch = 10;
};

// Empty when a page of this geometry and these margins has room for the
// grid lines and numbers; otherwise the message saying why not.
QString chartGridRefusal(const ChartPageGeometry &geometry, int pictureHeight, const ChartOptions &options);

} // namespace tesserin
