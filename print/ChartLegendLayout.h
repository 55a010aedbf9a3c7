#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartLayout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tesserin {

class Palette;

// The legend of a palette chart: every entry's mark, its name when the mark
// is not the whole name, and its count on the page, then the page; wrapped
// into lines of at most maxChars characters, an entry broken only when it is
// longer than a line.
QStringList chartPaletteLegend(const Palette &palette, const std::vector<int> &counts, int pageColumn, int pageRow,
                               int maxChars);

// Where the lines of a palette legend go: one every 2 mm from the legend's
// usual place down, all above the cells (and above the grid numbers).
struct ChartLegendLayout {
    static constexpr int lineStep = 20;
    static int charsPerLine(const ChartOptions &options);
    // The top margin (mm) that holds this many legend lines.
    static int minimumTopBottomMargin(int lines, const ChartOptions &options);
};

// Empty when every page's legend of this grid fits above its cells; else the
// message saying how large the top margin must be. Pages are checked with
// the widest counts a page can have, so all pages of a chart are refused or
// none.
QString chartLegendRefusal(const ChartPageGeometry &geometry, const ColorTextGrid &grid, const ChartOptions &options);

} // namespace tesserin
