#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartLayout.h"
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
// own count of each name (ColorCounts order) and its legend line.
struct ChartPageResult {
    ChartPageGeometry geometry;
    std::array<int, 8> counts{};
    QString legend;
    // A chart of a palette's names instead: each entry's count on this page
    // and the legend's lines (empty for the eight colors).
    std::vector<int> paletteCounts;
    QStringList legendLines;
};

// Whether the chart of this grid marks its cells with a palette's marks and
// lists them in its legend; the eight colors (in either encoding) keep their
// own chart.
bool chartUsesPalette(const ColorTextGrid &grid);

// The number of cells a chart of this grid counts: those holding a bare name
// (of the eight colors or of the palette). Nothing is printed while it is 0.
int chartTotal(const ColorTextGrid &grid);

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

// The picture's whole-grid count of each bare name, in ColorCounts order.
std::array<int, 8> countChartNames(const ColorTextGrid &grid);

// True when a page of these settings can be drawn at all: its cells are at
// least 0.1 mm wide. Otherwise recordChartPage refuses (msg::chartPageTooDense).
bool chartPageFits(const ChartPageGeometry &geometry);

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
