#pragma once

#include "colortext/ColorTextGrid.h"

#include <array>

namespace tesserin {

// Whether the chart of this grid marks its cells with a palette's marks and
// lists them in its legend; the eight colors (in either encoding) keep their
// own chart.
bool chartUsesPalette(const ColorTextGrid &grid);

// The picture's whole-grid count of each bare name, in the order 赤 青 黄
// 水色 緑 白 黒 紫.
std::array<int, 8> countChartNames(const ColorTextGrid &grid);

// The number of cells a chart of this grid counts: those holding a bare name
// (of the eight colors or of the palette). Nothing is printed while it is 0.
int chartTotal(const ColorTextGrid &grid);

// The counts of a color text of width x height cells, as the viewer shows
// them when it opens: each of the eight names, and the total by which the
// chart prints at all. A page drawing replaces the names by the page's own
// counts; the total stays until the counts are made again.
struct ChartCounts {
    std::array<int, 8> names{};
    int total = 0;
};

// All zero without a picture (width or height 0).
ChartCounts countChart(const ColorTextGrid &grid, int width, int height);

} // namespace tesserin
