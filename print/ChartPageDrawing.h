#pragma once

#include "print/ChartPage.h"

class QPainter;

namespace tesserin {

// The parts of a recorded page, each drawn in sheet units (0.1 mm, y growing
// downward); drawChartPage puts them together.

// The cells: one character each on printers and PDFs, a picture of them on
// a raster device where they are small.
void drawChartCells(QPainter &painter, const RecordedChartPage &page);
// The legend line, or a palette's legend lines.
void drawChartLegend(QPainter &painter, const RecordedChartPage &page);
// The grid lines, their numbers and the page map of the gridLines option.
void drawChartGrid(QPainter &painter, const RecordedChartPage &page);

} // namespace tesserin
