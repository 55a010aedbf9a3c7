#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartCounts.h"
#include "print/ChartGridLayout.h"
#include "print/ChartLayout.h"
#include "print/ChartLegendLayout.h"
#include "print/PrinterMetrics.h"

#include <QList>
#include <QStringList>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace tesserin {

// What one page drawing leaves behind besides the drawing: its geometry, its
// own count of each name (the order of countChartNames) and its legend line.
struct ChartPageResult {
    ChartPageGeometry geometry;
    std::array<int, 8> counts{};
    QString legend;
    // A chart of a palette's names instead: each entry's count on this page
    // and the legend's lines (empty for the eight colors).
    std::vector<int> paletteCounts;
    QStringList legendLines;
};

// True when a page of these settings can be drawn at all: its cells are at
// least 0.1 mm wide. Otherwise recordChartPage refuses (msg::chartPageTooDense).
bool chartPageFits(const ChartPageGeometry &geometry);

// One page of the chart, recorded once and drawn onto any painter: the
// preview, the printer, a PDF. A page holds only a few distinct texts (the
// eight names, or the first two characters of the other forms), so each
// cell keeps the number of its text instead of a drawing of its own: a page
// of a million cells costs two bytes a cell, and the small preview is drawn
// without drawing a million characters.
struct RecordedChartPage {
    // A text the page prints, as drawn, with its advance in the cell font.
    struct Text {
        QString text;
        qreal advance = 0;
        // A mark of several characters is drawn narrowed to its cell.
        qreal narrowing = 1;
    };

    ChartPageResult result;
    ChartOptions options; // what the page was recorded with
    QList<Text> texts;
    // Page cell (i, j), both from 1, prints texts[cells[(i - 1) * rowsPerPage
    // + (j - 1)] - 1]; 0 is an empty cell.
    std::vector<std::uint16_t> cells;

    int cellText(int i, int j) const
    {
        return cells[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(result.geometry.rowsPerPage)
                     + static_cast<std::size_t>(j - 1)];
    }
};

// Records page (pageColumn, pageRow) of the color text. Cells are taken from
// grid at picture column c - 1, row r - 1; cells beyond width x height are
// empty. Throws tesserin::Error when the cells would be narrower than 0.1 mm.
RecordedChartPage recordChartPage(const ColorTextGrid &grid, int width, int height, const ChartSettings &settings,
                                  const ChartPageGrid &pageGrid = {});

// Draws a recorded page in sheet units: 0.1 mm, origin at the sheet's
// top-left corner, y growing downward (the painter is expected to map these
// units onto its device). Printers, PDFs and every other vector device get
// one character per cell, exactly as placed here. A raster device on which
// a cell is only a few pixels gets the same picture made faster: each
// distinct text drawn once at the cell's size and copied to its cells; where
// a cell is less than a pixel, each cell is the mean ink of its text.
void drawChartPage(QPainter &painter, const RecordedChartPage &page);

// Draws a recorded page stretched over the whole area, (0, 0) to its size:
// the preview, whose two scales differ.
void playChartPage(QPainter &painter, const RecordedChartPage &page, const QSizeF &area);
// Draws a recorded page at its natural size, 210 x 297 mm in device pixels,
// with the sheet's corner at minus the physical offsets: the painter's origin
// is the corner of the printable area, the page's the corner of the paper.
void playChartPage(QPainter &painter, const RecordedChartPage &page, const PrinterMetrics &metrics);

} // namespace tesserin
