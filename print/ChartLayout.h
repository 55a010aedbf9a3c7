#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace tesserin {

// How the W x H color text divides into pages.
struct ChartSplit {
    int columnsPerPage = 1;  // ColumnsPerPage = W div ColumnDivisions
    int rowsPerPage = 1;     // RowsPerPage = H div RowDivisions
    int pageColumnCount = 1; // pages across: W div ColumnsPerPage, plus 1 for a rest
    int pageRowCount = 1;    // pages down
};

// Division counts are clamped to 1..W and 1..H first, so a count left over
// from a larger picture never makes a page of zero cells. An empty picture
// gives one page of one cell.
ChartSplit chartSplit(int width, int height, int columnDivisions, int rowDivisions);
int clampDivisions(int divisions, int size);

// How a chart's cells look. Text is the plain chart of marks in black on
// white; Color fills every cell with its entry's color and puts its symbol on
// top; Symbols prints the symbols alone, black on white, for any printer.
enum class ChartStyle { Text, Color, Symbols };

// How the chart is divided and drawn, as the viewer's fields and the batch
// options give it.
struct ChartOptions {
    int columnDivisions = 1;
    int rowDivisions = 1;
    int leftRightMargin = 15; // millimetres, each side
    int topBottomMargin = 15;
    bool blackWhiteMarks = false;
    // Options for laying a chart out on the floor; off, the pages are the
    // plain chart.
    bool gridLines = false; // cell lines, heavier every 10 cells, numbers, page map
    int cellSizeMm = 0;     // 0: the divisions split the pages; else the cell side
    // Charts to build from; all off, the chart is the plain one above.
    ChartStyle style = ChartStyle::Text;
    int boardWidth = 0;  // cells of a board (pegboard, base plate, tile sheet);
    int boardHeight = 0; // 0: no boards, the divisions or the cell size split
    bool overview = false; // a first page with the whole picture and its boards

    bool hasBoards() const { return boardWidth > 0 && boardHeight > 0; }
    // Whether the pages are drawn with a title, a legend table and the
    // centre marked, instead of the plain chart's legend line.
    bool styled() const { return style != ChartStyle::Text || hasBoards() || overview; }
};

// The largest board side a chart accepts, in cells.
constexpr int kMaxBoardCells = 1000;

// The cell side in millimetres a chart may be given instead of divisions.
constexpr int kMinCellSizeMm = 2;
constexpr int kMaxCellSizeMm = 20;

// The split for these options: by boards (a whole number of boards a page),
// by the divisions, or, with a cell size, the
// fewest pages that hold cells of that size between the margins of A4.
// Throws tesserin::Error when the cell size is outside 2..20 mm or one cell
// does not fit between the margins.
ChartSplit chartSplit(int width, int height, const ChartOptions &options);

// The settings of one chart page: the chart's and the page's place.
struct ChartSettings : ChartOptions {
    int pageColumn = 1; // from 1
    int pageRow = 1;
};

// The page grid a page belongs to: the last page column and row, where the
// page shows the rest of the division ("列数=", "行数="). The viewer keeps the
// grid of its last showing, so it may differ from the split; 0 = as the
// split says.
struct ChartPageGrid {
    int columns = 0;
    int rows = 0;
};

// The page in the chart's own units: 0.1 mm with the origin at the sheet's
// top-left corner and y growing upward, so every point of the sheet has
// y <= 0 (negate y to draw on a y-down surface).
struct ChartPageGeometry {
    static constexpr int sheetWidth = 2100;  // A4 portrait, 0.1 mm
    static constexpr int sheetHeight = 2970;
    static constexpr int legendPitch = 15;   // one legend character every 1.5 mm
    static constexpr int legendHeight = 15;

    int printableWidth = 0;  // PW, 0.01 mm
    int printableHeight = 0; // PH, 0.01 mm
    int candidateWidth = 0;  // CW
    int candidateHeight = 0; // CH
    int cellPitch = 0;       // side of a cell and height of its font, 0.1 mm
    int columnsPerPage = 1;
    int rowsPerPage = 1;
    int firstColumn = 1; // grid column (from 1) in page cell column 1
    int firstRow = 1;    // grid row (from 1) in page cell row 1
    int left = 0;        // x of the left edge of page cell column 1
    int top = 0;         // y of the top edge of page cell row 1 (<= 0)
    int legendX = 0;     // reference point of the first legend character
    int legendY = 0;
    int shownColumns = 0; // grid columns of this page ("列数=")
    int shownRows = 0;    // grid rows of this page ("行数=")
    int pageColumn = 1;   // this page and the grid of pages it belongs to
    int pageRow = 1;
    int pageColumnCount = 1;
    int pageRowCount = 1;

    // Top-right corner of page cell (i, j), i and j from 1: where the cell's
    // character starts.
    int cellRight(int i) const { return left + i * cellPitch; }
    int cellTop(int j) const { return top - (j - 1) * cellPitch; }
    int legendCharX(int k) const { return legendX + legendPitch * (k - 1); }
};

// The cell pitch is the one the candidate sides choose, unless that would put
// cells beyond the printable area (the sides compare real counts per page,
// the pitch divides by whole ones); then it is the largest that fits both
// ways.
ChartPageGeometry chartPageGeometry(int width, int height, const ChartSettings &settings,
                                    const ChartPageGrid &pageGrid = {});

// The index in the order of the counts (赤 青 黄 水色 緑 白 黒 紫) of a
// text that is exactly one of the eight names, or -1.
int chartNameIndex(const QByteArray &sjisText);

// A cell's mark with the black and white marks on: black prints as a full
// square, white as a full-width space, so that the dark cells stand out;
// every other mark prints as it is.
QString chartBlackWhiteMark(const QString &mark);

// What a cell prints: its first two bytes (one kanji), with the marks for
// black and white when asked for.
QString chartCellPrint(const QByteArray &sjisText, bool blackWhiteMarks);

// The page a legend ends with, "page2-1"; it stands this far from the
// counts before it.
QString chartPageLabel(int pageColumn, int pageRow);
inline const QString kChartPageLabelGap = QStringLiteral("   ");

// The legend line: "Red=12 Blue=0 ... Purple=0   page2-1".
QString chartLegend(const std::array<int, 8> &counts, int pageColumn, int pageRow);

} // namespace tesserin
