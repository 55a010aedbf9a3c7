#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartLayout.h"
#include "print/PrinterMetrics.h"

#include <QPicture>
#include <QSizeF>
#include <array>

class QPainter;

namespace tesserin {

// What one page drawing leaves behind besides the drawing: its geometry, its
// own count of each name (ColorCounts order) and its legend line.
struct ChartPageResult {
    ChartPageGeometry geometry;
    std::array<int, 8> counts{};
    QString legend;
};

// The picture's whole-grid count of each bare name, in ColorCounts order.
std::array<int, 8> countChartNames(const ColorTextGrid &grid);

// True when a page of these settings can be drawn at all: its cells are at
// least 0.1 mm wide. Otherwise drawChartPage refuses with this message.
bool chartPageFits(const ChartPageGeometry &geometry);
QString chartPageTooDenseMessage();

// Draws page (pageColumn, pageRow) of the color text in sheet units: 0.1 mm,
// origin at the sheet's top-left corner, y growing downward (the painter is
// expected to map these units onto its device). Cells are taken from grid
// at picture column c - 1, row r - 1; cells beyond width x height are empty.
// Throws tesserin::Error when the cells would be narrower than 0.1 mm.
ChartPageResult drawChartPage(QPainter &painter, const ColorTextGrid &grid, int width, int height,
                              const ChartSettings &settings);

// The page recorded once, to be played onto the preview or the printer.
struct RecordedChartPage {
    QPicture picture;
    ChartPageResult result;
};
RecordedChartPage recordChartPage(const ColorTextGrid &grid, int width, int height, const ChartSettings &settings);

// Plays a recorded page stretched over the whole area, (0, 0) to its size:
// the preview, whose two scales differ.
void playChartPage(QPainter &painter, const QPicture &page, const QSizeF &area);
// Plays a recorded page at its natural size, 210 x 297 mm in device pixels,
// with the sheet's corner at minus the physical offsets: the painter's origin
// is the corner of the printable area, the page's the corner of the paper.
void playChartPage(QPainter &painter, const QPicture &page, const PrinterMetrics &metrics);

} // namespace tesserin
