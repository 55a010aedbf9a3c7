/*
 * Checks the colour chart from its page arithmetic through its texts and recorded pages to the
 * finished PDF and the batch tool. Small pictures become a ColorTextGrid, recordChartPage turns
 * one page of it into a recording, and playChartPage paints that onto an image where the tests
 * look for ink. Sheet positions are in units of 0.1 mm, so an image at 254 dots an inch has one
 * pixel per unit and rectangles can be written straight from the geometry. Counts by name share
 * one slot order: red, blue, yellow, aqua, green, white, black, purple. The PDF tests need the
 * poppler command line tools, and the last test needs the batch executable.
 */
#include "colortext/ColorTextGrid.h"
#include "picture/PictureImage.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "print/ChartJob.h"
#include "print/ChartLayout.h"
#include "print/ChartPage.h"
#include "print/ChartPdf.h"

#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::run;

namespace {

// The exact values matter: a cell counts under a name only on an exact match, so {254, 0, 0} is
// not counted as red in the tests below.
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kAqua{0, 255, 255},
    kYellow{255, 255, 0}, kPurple{255, 0, 255}, kBlack{0, 0, 0};

// The grid spans the whole picture. In the tests below mode 0 gives bare color names, while mode 1
// with a palette and mode 2 with the eight colors give texts that are not counted as names.
ColorTextGrid gridOf(const Picture &p, int mode = 0)
{
    return ColorTextGrid(p, p.width(), p.height(), mode);
}

// Gives the bytes that the chart's text functions take for a text written here in UTF-8. A text
// outside the table comes back unchanged, which is right only for ASCII, where both encodings use
// the same bytes. A new Japanese text therefore needs its own entry, and the array size raised
// with it.
QByteArray sjis(const char *utf8)
{
    static const std::array<std::pair<const char *, QByteArray>, 12> table{{
        {"赤", QByteArray("\x90\xD4")},
        {"青", QByteArray("\x90\xC2")},
        {"黄", QByteArray("\x89\xA9")},
        {"水色", QByteArray("\x90\x85\x90\x46")},
        {"水", QByteArray("\x90\x85")},
        {"緑", QByteArray("\x97\xCE")},
        {"白", QByteArray("\x94\x92")},
        {"黒", QByteArray("\x8D\x95")},
        {"紫", QByteArray("\x8E\x87")},
        {"■", QByteArray("\x81\xA1")},
        {"　", QByteArray("\x81\x40")},
        {"", QByteArray()},
    }};
    // Both sides are wrapped in QByteArray to compare contents, since comparing the bare pointers
    // would test addresses. Whole texts are compared, so 水 does not match the entry for 水色.
    for (const auto &[k, v] : table)
        if (QByteArray(k) == QByteArray(utf8))
            return v;
    return QByteArray(utf8); // ASCII
}

// The offsets are in device pixels and tell how far the printer's drawing origin lies from the
// corner of the paper. At 0 the image starts at the paper corner itself.
PrinterMetrics printerAt(int dpi, int offsetX = 0, int offsetY = 0)
{
    PrinterMetrics m;
    m.dpiX = m.dpiY = dpi;
    m.physicalOffsetX = offsetX;
    m.physicalOffsetY = offsetY;
    return m;
}

// The page played as a printer would, onto an image of size px at dpi.
QImage printed(const RecordedChartPage &page, const PrinterMetrics &m, QSize px)
{
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Dots per metre from dots per inch: 254 / 0.0254 is 10000. The image gets the same resolution
    // as the metrics, or a painter on it would report the default of QImage instead. The
    // horizontal value serves both axes because printerAt sets them equal.
    const int dpm = qRound(m.dpiX / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    playChartPage(p, page, m);
    return img;
}

} // namespace

// ---- Page arithmetic ----

struct SplitCase {
    // The first two values go in; perPage and pages are what must come out.
    int size, divisions, perPage, pages;
};
class ChartSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(ChartSplitTest, DividesColumnsAndRowsAlike)
{
    const SplitCase c = GetParam();
    // The same size and divisions go through the column arguments first and the row arguments
    // after, with 5 cells in 1 division on the other axis. A swap of the two axes inside
    // chartSplit would show up here.
    const ChartSplit columns = chartSplit(c.size, 5, c.divisions, 1);
    EXPECT_EQ(columns.columnsPerPage, c.perPage);
    EXPECT_EQ(columns.pageColumnCount, c.pages);
    const ChartSplit rows = chartSplit(5, c.size, 1, c.divisions);
    EXPECT_EQ(rows.rowsPerPage, c.perPage);
    EXPECT_EQ(rows.pageRowCount, c.pages);
}

// Cells per page are the size over the divisions, rounded down, and the pages are as many as those
// need. So there can be more pages than divisions: 10 cells in 4 divisions give 2 a page and 5
// pages, and 7 in 2 give 3 a page and 3 pages.
INSTANTIATE_TEST_SUITE_P(Table, ChartSplitTest,
                         testing::Values(SplitCase{10, 3, 3, 4}, SplitCase{10, 4, 2, 5}, SplitCase{7, 2, 3, 3},
                                         SplitCase{1, 1, 1, 1}, SplitCase{10, 1, 10, 1}, SplitCase{10, 10, 1, 10},
                                         // counts from a larger picture or out of range are clamped
                                         SplitCase{5, 9, 1, 5}, SplitCase{5, 0, 5, 1}, SplitCase{5, -3, 5, 1}));

// The page geometry of a table case's picture, divisions and margins.
template <typename Case>
ChartPageGeometry geometryOf(const Case &c)
{
    // Fields not set here, such as the page to show, keep their defaults. Any case type with
    // members of these names can be passed, which is how the geometry and the pitch tables share
    // this function.
    ChartSettings s;
    s.columnDivisions = c.columnDivisions;
    s.rowDivisions = c.rowDivisions;
    s.leftRightMargin = c.lr;
    s.topBottomMargin = c.tb;
    return chartPageGeometry(c.w, c.h, s);
}

// The second line of members is the input, the third the expected result. Printable and candidate
// sizes are in hundredths of a millimetre, the pitch and the legend position in tenths, and the
// margins in whole millimetres.
struct GeometryCase {
    const char *name;
    int w, h, columnDivisions, rowDivisions, lr, tb;
    int pw, ph, cw, ch, pitch, columnsPerPage, rowsPerPage, legendX, legendY;
};
class ChartGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(ChartGeometryTest, MatchesTheWorkedFigures)
{
    const GeometryCase c = GetParam();
    const ChartPageGeometry g = geometryOf(c);
    EXPECT_EQ(g.printableWidth, c.pw);
    EXPECT_EQ(g.printableHeight, c.ph);
    EXPECT_EQ(g.candidateWidth, c.cw);
    EXPECT_EQ(g.candidateHeight, c.ch);
    EXPECT_EQ(g.cellPitch, c.pitch);
    EXPECT_EQ(g.columnsPerPage, c.columnsPerPage);
    EXPECT_EQ(g.rowsPerPage, c.rowsPerPage);
    EXPECT_EQ(g.legendX, c.legendX);
    EXPECT_EQ(g.legendY, c.legendY);
    // A margin of 1 mm is 10 sheet units. Vertical positions in the geometry are negative going
    // down from the top edge of the paper, so a top margin of 15 mm is -150.
    EXPECT_EQ(g.left, 10 * c.lr);
    EXPECT_EQ(g.top, -10 * c.tb);
}

// Take "thirds": 101 columns in 3 divisions are 33.67 a page, and 18000 / 33.67 gives a candidate
// width of 534; 141 rows are 47 a page, and 26700 / 47 gives 568. The width is smaller and
// decides, and the pitch is 18000 / 33 / 10, rounded down to 54. The legend stands at 4 units down
// per millimetre of top margin, so at -60 for 15 mm.
INSTANTIATE_TEST_SUITE_P(
    Table, ChartGeometryTest,
    testing::Values(
        GeometryCase{"ten_by_ten", 10, 10, 1, 1, 15, 15, 18000, 26700, 1800, 2670, 180, 10, 10, 150, -60},
        // the width decides on CW <= CH, the pitch uses the whole 33 columns
        GeometryCase{"thirds", 101, 141, 3, 3, 15, 15, 18000, 26700, 534, 568, 54, 33, 47, 150, -60},
        GeometryCase{"no_margins", 10, 10, 1, 1, 0, 0, 21000, 29700, 2100, 2970, 210, 10, 10, 0, 0},
        // the height decides: 26700 / 100 / 10
        GeometryCase{"tall", 10, 100, 1, 1, 15, 15, 18000, 26700, 1800, 267, 26, 10, 100, 150, -60},
        // 21000 / (28 / 19) is 14250 exactly; extended arithmetic gives 14249
        GeometryCase{"extended", 28, 28, 19, 1, 0, 0, 21000, 29700, 14249, 1060, 106, 1, 28, 0, 0},
        GeometryCase{"wide_margins", 4, 4, 1, 1, 100, 100, 1000, 9700, 250, 2425, 25, 4, 4, 1000, -400}),
    [](const auto &info) { return std::string(info.param.name); });

// The sides choose the pitch on real counts per page, the pitch divides by
// whole ones: where that would run cells off the printable area, the pitch
// is the largest that fits both ways; everywhere else it stays as it was.
struct PitchCase {
    // Only the pitch is tabled. The test itself works out the limits that it has to respect from
    // the margins.
    const char *name;
    int w, h, columnDivisions, rowDivisions, lr, tb;
    int pitch;
};
class ChartPitchTest : public testing::TestWithParam<PitchCase> {};

TEST_P(ChartPitchTest, CellsStayWithinThePrintableArea)
{
    const PitchCase c = GetParam();
    const ChartPageGeometry g = geometryOf(c);
    EXPECT_EQ(g.cellPitch, c.pitch);
    // Both margins together take 20 units per millimetre. With margins of 15 mm the columns have
    // 2100 - 300 = 1800 units and the rows 2970 - 300 = 2670.
    EXPECT_LE(g.columnsPerPage * g.cellPitch, ChartPageGeometry::sheetWidth - 20 * c.lr);
    EXPECT_LE(g.rowsPerPage * g.cellPitch, ChartPageGeometry::sheetHeight - 20 * c.tb);
}

// In the first case 30 / 16 leaves 1 whole column and 5 / 2 leaves 2 whole rows. The candidates
// are 18000 / 1.875 = 9600 and 26700 / 2.5 = 10680, so the width decides and asks for 1800. Two
// such rows do not fit in 2670, and the pitch becomes 2670 / 2 = 1335. In the second case 2670 / 8
// is 333.75, rounded down to 333.
INSTANTIATE_TEST_SUITE_P(
    Table, ChartPitchTest,
    testing::Values(
        // 1 column and 2 rows a page; the width chose 180 mm, two rows of
        // which need 360 mm of a 267 mm area
        PitchCase{"rows_off_the_sheet", 30, 5, 16, 2, 15, 15, 1335},
        // 8 rows of 36 mm on 267 mm
        PitchCase{"last_row_cut", 40, 40, 7, 5, 15, 15, 333},
        // the height chose 267 mm for a column of 180 mm
        PitchCase{"column_too_wide", 5, 199, 5, 100, 15, 15, 1800},
        // the same picture with room enough: as before
        PitchCase{"rows_fit_with_small_margins", 30, 5, 16, 2, 0, 40, 1085},
        PitchCase{"one_page_wide", 30, 5, 1, 1, 15, 15, 60},
        PitchCase{"one_page_square", 40, 40, 1, 1, 15, 15, 45},
        PitchCase{"thirds", 101, 141, 3, 3, 15, 15, 54},
        PitchCase{"tall", 10, 100, 1, 1, 15, 15, 26},
        PitchCase{"extended", 28, 28, 19, 1, 0, 0, 106},
        PitchCase{"wide_margins", 4, 4, 1, 1, 100, 100, 25}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChartGeometry, PageRangeAndShownCountsOfTheLastPage)
{
    ChartSettings s;
    s.columnDivisions = 3; // 3 columns a page, 4 page columns
    s.rowDivisions = 2;    // 3 rows a page (7 div 2), 3 page rows
    struct Case {
        // Pages, columns and rows count from 1. Page column 4 starts at column 3 * 3 + 1 = 10 and
        // has just that one left; page row 3 starts at row 2 * 3 + 1 = 7, again with one left.
        int pageColumn, pageRow, firstColumn, firstRow, shownColumns, shownRows;
    };
    for (const Case c : {Case{1, 1, 1, 1, 3, 3}, Case{4, 1, 10, 1, 1, 3}, Case{2, 3, 4, 7, 3, 1}, Case{4, 3, 10, 7, 1, 1}}) {
        s.pageColumn = c.pageColumn;
        s.pageRow = c.pageRow;
        const ChartPageGeometry g = chartPageGeometry(10, 7, s);
        EXPECT_EQ(g.firstColumn, c.firstColumn) << c.pageColumn << "-" << c.pageRow;
        EXPECT_EQ(g.firstRow, c.firstRow) << c.pageColumn << "-" << c.pageRow;
        EXPECT_EQ(g.shownColumns, c.shownColumns) << c.pageColumn << "-" << c.pageRow;
        EXPECT_EQ(g.shownRows, c.shownRows) << c.pageColumn << "-" << c.pageRow;
    }
    // The rest shows only on the page the fields allow as the last one.
    s.pageColumn = 4;
    // With five page columns allowed, page column 4 is no longer the last one, so it reports a
    // full 3 columns although the picture ends at column 10.
    const ChartPageGrid fieldsAllowFive{5, 0};
    EXPECT_EQ(chartPageGeometry(10, 7, s, fieldsAllowFive).shownColumns, 3);
}

// Divisions of 400 on 10 cells act as 10, leaving one cell a page. Unclamped, 10 / 400 would round
// down to no cells at all, and nothing could be divided by that.
TEST(ChartGeometry, DivisionCountsBeyondThePictureAreClamped)
{
    ChartSettings s;
    s.columnDivisions = 400; // left from a larger picture
    s.rowDivisions = 400;
    const ChartPageGeometry g = chartPageGeometry(10, 10, s);
    EXPECT_EQ(g.columnsPerPage, 1);
    EXPECT_EQ(g.rowsPerPage, 1);
    EXPECT_GT(g.cellPitch, 0);
}

// ---- Texts ----

TEST(ChartText, LegendReadsAsTheWorkedExample)
{
    // The counts are given in slot order, and the page column comes before the page row. Three
    // blanks stand before the page, which the tests that compare the end of a legend rely on.
    EXPECT_EQ(chartLegend({12, 0, 0, 0, 0, 30, 8, 0}, 2, 1),
              QStringLiteral("Red=12 Blue=0 Yellow=0 Aqua=0 Green=0 White=30 Black=8 Purple=0   page2-1"));
    EXPECT_EQ(chartLegend({1, 2, 3, 4, 5, 6, 7, 1234567}, 10, 12),
              QStringLiteral("Red=1 Blue=2 Yellow=3 Aqua=4 Green=5 White=6 Black=7 Purple=1234567   page10-12"));
}

// A cell prints the first two bytes of its text: one Japanese character, or two ASCII ones, so
// "(255-0-0)" prints as "(2". The marks replace only the bare names 黒 and 白. A black text with a
// position, "(0-0-0)[1-1]", keeps its "(0" even with the marks on, and an empty text prints
// nothing.
TEST(ChartText, PrintedTextIsTheFirstKanjiWithOptionalMarks)
{
    struct Case {
        const char *text;
        bool marks;
        const char *printed;
    };
    for (const Case c : {Case{"赤", false, "赤"}, Case{"赤", true, "赤"}, Case{"水色", false, "水"},
                         Case{"水色", true, "水"}, Case{"黒", false, "黒"}, Case{"黒", true, "■"},
                         Case{"白", false, "白"}, Case{"白", true, "　"}, Case{"", true, ""},
                         Case{"(255-0-0)", false, "(2"}, Case{"(0-0-0)[1-1]", true, "(0"}})
        EXPECT_EQ(chartCellPrint(sjis(c.text), c.marks), QString::fromUtf8(c.printed)) << c.text << " marks " << c.marks;
}

TEST(ChartText, OnlyWholeBareNamesHaveAnIndex)
{
    // This order fixes the slots of the count arrays used throughout the tests: index 3 is aqua, 5
    // white, 6 black and 7 purple.
    const char *order[] = {"赤", "青", "黄", "水色", "緑", "白", "黒", "紫"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(chartNameIndex(sjis(order[i])), i) << order[i];
    // The first character alone is not a name although it is what 水色 prints as, and a name
    // followed by a position is not one either. Both give -1, which callers must test for before
    // using the result as an array index.
    EXPECT_EQ(chartNameIndex(sjis("水")), -1);
    EXPECT_EQ(chartNameIndex(sjis("")), -1);
    EXPECT_EQ(chartNameIndex(sjis("赤") + "[1-1]"), -1);
}

TEST(ChartCounts, WholeGridCountsEqualCountingTheTexts)
{
    // Every named color, two near misses and a gray, in a 4 x 3 picture.
    const Rgb colors[] = {kRed, kGreen, kBlue, kWhite, kAqua, kYellow, kPurple, kBlack, {254, 0, 0}, {128, 128, 128},
                          kAqua, kBlack};
    Picture p(4, 3);
    for (int i = 0; i < 12; ++i)
        p.setPixel(i % 4, i / 4, colors[i]);
    // The direct count has to agree with reading the texts one by one in each mode, including
    // those where texts carry more than a name and few or none are counted.
    for (int mode = 0; mode < 4; ++mode) {
        const ColorTextGrid grid = gridOf(p, mode);
        std::array<int, 8> byText{};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (int i = chartNameIndex(grid.cell(x, y)); i >= 0)
                    ++byText[static_cast<std::size_t>(i)];
        EXPECT_EQ(countChartNames(grid), byText) << "mode " << mode;
    }
    // In mode 0 ten of the twelve cells count: aqua and black twice, the other six names once.
    // {254, 0, 0} and the gray are left out.
    EXPECT_EQ(countChartNames(gridOf(p, 0)), (std::array<int, 8>{1, 1, 1, 2, 1, 1, 2, 1}));
}

TEST(ChartCounts, TheViewersCountsAndTotalByPalette)
{
    // The eight names and a gray, which only a palette of grays names.
    Picture p(3, 2);
    const Rgb colors[] = {kRed, kBlack, kBlack, kWhite, {128, 128, 128}, {254, 0, 0}};
    for (int i = 0; i < 6; ++i)
        p.setPixel(i % 3, i / 3, colors[i]);
    const auto web16 = std::make_shared<const Palette>(Palette::shipped(QStringLiteral("web16")));
    int web16Cells = 0;
    for (const Rgb c : colors)
        web16Cells += web16->indexOf(c) >= 0 ? 1 : 0;
    // Pins the palette's content before the expected totals are built on it. If web16 changed, the
    // test would stop here and not fail with a puzzling total below.
    ASSERT_EQ(web16Cells, 5); // all but the near red
    // One red, one white and two black cells make a total of 4. The gray adds one to the total of
    // the web16 grid but has no slot among the eight names, so the names stay the same there and
    // the total is 5.
    const std::array<int, 8> names{1, 0, 0, 0, 0, 1, 2, 0};
    struct Case {
        const char *name;
        ColorTextGrid grid;
        int width;
        std::array<int, 8> names;
        int total;
    };
    for (const Case &c :
         {Case{"eight colors", gridOf(p), 3, names, 4},
          Case{"eight colors by palette", ColorTextGrid(p, 3, 2, 0, std::make_shared<const Palette>(Palette::eightColors()), TextEncoding::Utf8), 3, names, 4},
          Case{"web16 names", ColorTextGrid(p, 3, 2, 0, web16, TextEncoding::Utf8), 3, names, web16Cells},
          Case{"web16 with positions", ColorTextGrid(p, 3, 2, 1, web16, TextEncoding::Utf8), 3, {}, 0},
          Case{"no picture", gridOf(p), 0, {}, 0}}) {
        // The width passed here can differ from that of the grid: in "no picture" the grid still
        // has cells, but a width of 0 must give zero counts.
        const ChartCounts counts = countChart(c.grid, c.width, 2);
        EXPECT_EQ(counts.names, c.names) << c.name;
        EXPECT_EQ(counts.total, c.total) << c.name;
        // The total is what decides whether a chart prints at all.
        if (c.width != 0) {
            // Left out for width 0, because chartTotal sees only the grid and would count its
            // cells.
            EXPECT_EQ(counts.total, chartTotal(c.grid)) << c.name;
        }
    }
}

TEST(ChartText, PaletteMarksOfBlackAndWhiteFollowTheMarksOption)
{
    // Black, white and red cells of a palette chart: with the marks on,
    // black prints as the full square and white as a full-width space, as
    // on the eight colors' chart; red keeps its palette mark.
    Picture p(3, 1);
    p.setPixel(0, 0, kBlack);
    p.setPixel(1, 0, kWhite);
    p.setPixel(2, 0, kRed);
    const auto web16 = std::make_shared<const Palette>(Palette::shipped(QStringLiteral("web16")));
    const ColorTextGrid grid(p, 3, 1, 0, web16, TextEncoding::Utf8);
    // Looked up in the palette and not written out, so the test holds whatever mark the palette
    // gives red. indexOf must find the color here, since its result is used directly as an index.
    const QString red = web16->mark(web16->indexOf(kRed));
    for (const bool marks : {false, true}) {
        ChartSettings s;
        s.blackWhiteMarks = marks;
        const RecordedChartPage page = recordChartPage(grid, 3, 1, s);
        // Columns and rows of cellText count from 1, and so does the position in texts that it
        // returns, hence the subtraction.
        const auto printed = [&](int i) { return page.texts[page.cellText(i, 1) - 1].text; };
        EXPECT_EQ(printed(1), marks ? QStringLiteral("■") : web16->mark(web16->indexOf(kBlack))) << marks;
        EXPECT_EQ(printed(2), marks ? QStringLiteral("　") : web16->mark(web16->indexOf(kWhite))) << marks;
        EXPECT_EQ(printed(3), red) << marks;
        // The marks change what is printed, not what is counted.
        EXPECT_EQ(page.result.paletteCounts[static_cast<std::size_t>(web16->indexOf(kBlack))], 1) << marks;
    }
}

// ---- Drawing ----

TEST(ChartDrawing, TenByTenCellsStandInTheirSquaresAtTrueSize)
{
    ChartSettings s;
    s.blackWhiteMarks = true; // every cell a black square
    const RecordedChartPage page = recordChartPage(gridOf(Picture::filled(10, 10, kBlack)), 10, 10, s);
    EXPECT_EQ(page.result.geometry.cellPitch, 180);
    EXPECT_EQ(page.result.counts, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 100, 0}));

    // At 254 dots an inch one pixel is 0.1 mm: sheet units are pixels.
    const QImage img = printed(page, printerAt(254), QSize(2100, 2970));
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) {
            // Cell (1, 1) starts at the 15 mm margins and each further one 18 mm on, so cell (10,
            // 10) covers 1770 to 1950 on both axes.
            const QRect cell(150 + (i - 1) * 180, 150 + (j - 1) * 180, 180, 180);
            // The search goes 20 pixels beyond the cell on each side. Ink that ran over the edge
            // is then part of the box and fails the contains check, where a search of the cell
            // alone would cut it off unseen. Ink of a neighbour within 2 mm of the shared edge
            // fails it too.
            const auto box = tesserin::test::ink(img, cell.adjusted(-20, -20, 20, 20));
            ASSERT_TRUE(box) << i << "," << j;
            EXPECT_TRUE(cell.contains(*box)) << i << "," << j;
            EXPECT_NEAR(box->center().x(), cell.center().x(), 3) << i << "," << j;
            EXPECT_NEAR(box->center().y(), cell.center().y(), 3) << i << "," << j;
            EXPECT_GT(box->width(), 90); // a square of the cell's font, not a dot
        }
    // Nothing right of the tenth column or below the tenth row.
    EXPECT_FALSE(tesserin::test::ink(img, QRect(1951, 100, 149, 2870)));
    EXPECT_FALSE(tesserin::test::ink(img, QRect(0, 1951, 2100, 1019)));
}

TEST(ChartDrawing, LegendCharactersStandEveryOneAndAHalfMillimetres)
{
    const RecordedChartPage page = recordChartPage(gridOf(Picture::filled(10, 10, kBlack)), 10, 10, ChartSettings{});
    const QString legend = page.result.legend;
    EXPECT_EQ(legend, QStringLiteral("Red=0 Blue=0 Yellow=0 Aqua=0 Green=0 White=0 Black=100 Purple=0   page1-1"));
    // A height of 400 is enough, as only the legend is looked at; the cells below are simply cut
    // off.
    const QImage img = printed(page, printerAt(254), QSize(2100, 400));
    // The legend's top is at 6 mm, its characters 1.5 mm high.
    const auto band = tesserin::test::ink(img, QRect(0, 0, 2100, 149));
    ASSERT_TRUE(band);
    EXPECT_GE(band->top(), 60);
    EXPECT_LE(band->bottom(), 78);
    EXPECT_GE(band->left(), 150);
    EXPECT_LT(band->right(), 150 + 15 * legend.size());
    for (int k = 1; k <= legend.size(); ++k) {
        // Character k has a slot of 15 units starting at the left margin. Ink must be there for a
        // visible character and missing for a blank, so a legend set with the font's own spacing
        // would drift out of its slots and fail.
        const QRect slot(150 + 15 * (k - 1), 55, 15, 30);
        EXPECT_EQ(tesserin::test::ink(img, slot).has_value(), legend.at(k - 1) != QLatin1Char(' '))
            << "character " << k << " '" << legend.at(k - 1).toLatin1() << "'";
    }
}

TEST(ChartDrawing, PrinterPlaysFromThePaperCornerAtAnyResolution)
{
    ChartSettings s;
    s.blackWhiteMarks = true;
    const RecordedChartPage page = recordChartPage(gridOf(Picture::filled(10, 10, kBlack)), 10, 10, s);
    struct Case {
        int dpi, offsetX, offsetY;
    };
    // The offsets stand for a printer whose drawing starts inside the paper: 142 dots at 600 dpi
    // are about 6 mm. They have to be taken off each position, or the chart would move right and
    // down by that much.
    for (const Case c : {Case{96, 0, 0}, Case{300, 0, 0}, Case{600, 0, 0}, Case{300, 50, 75}, Case{600, 142, 142}}) {
        // Cell (1, 1) spans 15 to 33 mm on both axes; its centre is at 24 mm.
        const double mm = c.dpi / 25.4;
        // The first 40 mm of the page are enough to hold cell (1, 1), which keeps the image small
        // at 600 dpi.
        const QImage img = printed(page, printerAt(c.dpi, c.offsetX, c.offsetY), QSize(int(40 * mm), int(40 * mm)));
        const QRect cell = QRectF(15 * mm - c.offsetX, 15 * mm - c.offsetY, 18 * mm, 18 * mm).toAlignedRect();
        const auto box = tesserin::test::ink(img, cell.adjusted(-2, -2, 2, 2));
        ASSERT_TRUE(box) << c.dpi << " dpi";
        EXPECT_TRUE(cell.contains(*box)) << c.dpi << " dpi";
        // One pixel for rounding plus 0.2 mm: at 300 dpi, with 11.8 pixels to the millimetre, the
        // centre may be off by about 3.4 pixels.
        EXPECT_NEAR(box->center().x(), 24 * mm - c.offsetX, 1 + mm / 5) << c.dpi << " dpi";
        EXPECT_NEAR(box->center().y(), 24 * mm - c.offsetY, 1 + mm / 5) << c.dpi << " dpi";
    }
}

TEST(ChartDrawing, PreviewStretchesTheSheetOverTheWholeArea)
{
    ChartSettings s;
    s.blackWhiteMarks = true;
    const RecordedChartPage page = recordChartPage(gridOf(Picture::filled(10, 10, kBlack)), 10, 10, s);
    QImage img(233, 313, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // Given a size and no printer metrics, playChartPage fits the whole sheet to that size.
        // The painter's scope ends before the image is read.
        playChartPage(p, page, QSizeF(233, 313));
    }
    // The two scales differ, about 0.111 and 0.105 pixels per unit, because the area does not have
    // the proportions of the sheet. A cell is thus about 20 pixels wide and 19 high, and each axis
    // needs its own factor.
    const double sx = 233.0 / 2100, sy = 313.0 / 2970;
    for (int i : {1, 10}) {
        const QPointF centre((150 + (i - 0.5) * 180) * sx, (150 + (i - 0.5) * 180) * sy);
        const auto box = tesserin::test::ink(img, QRectF(centre - QPointF(12, 12), QSizeF(24, 24)).toRect());
        ASSERT_TRUE(box) << i;
        EXPECT_NEAR(box->center().x(), centre.x(), 1.5) << i;
        EXPECT_NEAR(box->center().y(), centre.y(), 1.5) << i;
    }
    // The last column ends at 195 mm of 210.
    EXPECT_FALSE(tesserin::test::ink(img, QRect(int(1955 * sx) + 1, 20, 20, 290)));
}

// On the preview a cell may be a few pixels or less. However it is drawn
// there, the preview must carry the ink of the page's characters in their
// places: as dark and in the same place as on the page drawn large enough
// for every cell to be a character of its own.
struct DensePreviewCase {
    const char *name;
    int columns, rows; // one page of them
};
// Each test draws the same recording at preview size and again much larger, and takes the large
// drawing as the standard for what the small one must look like.
class ChartDensePreviewTest : public testing::TestWithParam<DensePreviewCase> {
protected:
    static constexpr QSize area{233, 313};

    // The page's preview, or the page drawn scale times as large.
    static QImage drawn(const RecordedChartPage &page, int scale)
    {
        // The area is multiplied by the scale, so pixel distances on this image divided by the
        // scale are preview pixels.
        QImage img(area * scale, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        playChartPage(painter, page, QSizeF(img.size()));
        return img;
    }
    // Large enough for cells of 12 pixels and more.
    static int largeScale(const RecordedChartPage &page)
    {
        // The height is used because it has the smaller scale, so the cell width then reaches 12
        // pixels as well. For 600 columns the pitch is 3 units, a cell is 3 * 313 / 2970 = 0.316
        // pixels high, and 12 / 0.316 rounds up to a scale of 38.
        return int(std::ceil(12 / (page.result.geometry.cellPitch * area.height() / 2970.0)));
    }
    // Every cell printing with the marks: black a full square, white nothing.
    static RecordedChartPage page(const Picture &p)
    {
        ChartSettings s;
        s.blackWhiteMarks = true;
        return recordChartPage(gridOf(p), p.width(), p.height(), s);
    }
};

TEST_P(ChartDensePreviewTest, IsAsDarkAsTheCharacters)
{
    // Four bands of columns: a full square, nothing, 赤 and 水.
    const DensePreviewCase c = GetParam();
    Picture p(c.columns, c.rows);
    const Rgb bands[4] = {kBlack, kWhite, kRed, kAqua};
    // Whole number division puts a quarter of the columns into each band: with 8 columns, 0 and 1
    // go to band 0 and 2 and 3 to band 1. The column count must be a multiple of 4, or these bands
    // would not match the bandWidth used for measuring.
    for (int y = 0; y < c.rows; ++y)
        for (int x = 0; x < c.columns; ++x)
            p.setPixel(x, y, bands[4 * x / c.columns]);
    const RecordedChartPage chart = page(p);
    const int scale = largeScale(chart);
    const QImage preview = drawn(chart, 1);
    const QImage large = drawn(chart, scale);

    // The ink of a part of the sheet (0.1 mm units) on an image of it, 0
    // (white) to 1 (black), leaving out a border of `clear` pixels.
    const auto darkness = [](const QImage &img, const QRectF &sheet, int clear) {
        const double sx = img.width() / 2100.0, sy = img.height() / 2970.0;
        // The border keeps out pixels shared with the next band or the blank margin, whose mixed
        // gray depends on the resolution and would distort the average.
        const QRect r = QRectF(sheet.x() * sx, sheet.y() * sy, sheet.width() * sx, sheet.height() * sy)
                            .toRect()
                            .adjusted(clear, clear, -clear, -clear);
        double sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sum += 1 - qGray(img.pixel(x, y)) / 255.0;
        return sum / (double(r.width()) * r.height());
    };
    const ChartPageGeometry &g = chart.result.geometry;
    const double bandWidth = g.cellPitch * (c.columns / 4);
    for (int band = 0; band < 4; ++band) {
        const QRectF inside(150 + band * bandWidth, 150, bandWidth, c.rows * g.cellPitch);
        SCOPED_TRACE(testing::Message() << "band " << band);
        // The border is scaled along with the large image, so both measurements leave out the same
        // part of the sheet. The tolerance is two hundredths of full black, about 5 of 255 gray
        // levels.
        EXPECT_NEAR(darkness(preview, inside, 2), darkness(large, inside, 2 * scale), 0.02);
    }
}

TEST_P(ChartDensePreviewTest, PutsTheInkWhereTheCellsAre)
{
    // A block of full squares, the second quarter across and the middle
    // half down, in a page of blank cells.
    const DensePreviewCase c = GetParam();
    Picture p = Picture::filled(c.columns, c.rows, kWhite);
    for (int y = c.rows / 4; y < 3 * c.rows / 4; ++y)
        for (int x = c.columns / 4; x < c.columns / 2; ++x)
            p.setPixel(x, y, kBlack);
    const RecordedChartPage chart = page(p);
    const int scale = largeScale(chart);
    const QImage preview = drawn(chart, 1);
    const QImage large = drawn(chart, scale);

    // The ink's bounds and centre below the legend, in preview pixels.
    struct Ink {
        QRectF bounds;
        QPointF centre;
    };
    const auto inkOf = [](const QImage &img, double pixel) {
        // Preview row 14 lies between the legend, which ends near row 8, and the first cells,
        // which start near row 16. The legend would otherwise pull the centre upwards and widen
        // the bounds.
        const int top = int(14 * pixel);
        const auto box = tesserin::test::ink(img, QRect(0, top, img.width(), img.height() - top));
        double sum = 0, x = 0, y = 0;
        for (int py = top; py < img.height(); ++py)
            for (int px = 0; px < img.width(); ++px) {
                // Each pixel counts by its darkness, so a half-covered edge pixel weighs half and
                // the centre is finer than a pixel. The 0.5 takes the middle of a pixel; without
                // it the two images would differ by almost half a preview pixel from their scale
                // alone.
                const double d = 1 - qGray(img.pixel(px, py)) / 255.0;
                sum += d;
                x += d * (px + 0.5);
                y += d * (py + 0.5);
            }
        // Sizes are divided by the scale to give preview pixels. The QRectF is built from position
        // and size because QRect::right() names the last pixel inside, one less than the edge.
        // Without any ink the centre is 0 / 0, which is not a number and fails the comparisons
        // below.
        return Ink{box ? QRectF(box->x() / pixel, box->y() / pixel, box->width() / pixel, box->height() / pixel)
                       : QRectF(),
                   QPointF(x / sum / pixel, y / sum / pixel)};
    };
    const Ink shown = inkOf(preview, 1);
    const Ink expected = inkOf(large, scale);
    EXPECT_NEAR(shown.centre.x(), expected.centre.x(), 0.35);
    EXPECT_NEAR(shown.centre.y(), expected.centre.y(), 0.35);
    // Guards the bounds checks: two empty results would agree with each other and prove nothing.
    ASSERT_FALSE(expected.bounds.isEmpty());
    // The bounds get a whole pixel where the centre gets 0.35, since an edge that falls within a
    // preview pixel inks the whole of it.
    EXPECT_NEAR(shown.bounds.left(), expected.bounds.left(), 1.0);
    EXPECT_NEAR(shown.bounds.right(), expected.bounds.right(), 1.0);
    EXPECT_NEAR(shown.bounds.top(), expected.bounds.top(), 1.0);
    EXPECT_NEAR(shown.bounds.bottom(), expected.bounds.bottom(), 1.0);
}

TEST_P(ChartDensePreviewTest, FillsTheDevicePixelsOfAHighResolutionScreen)
{
    // On a screen of two device pixels per pixel the preview is drawn at the
    // device's resolution, as on a picture of twice the size.
    const DensePreviewCase c = GetParam();
    Picture p = Picture::filled(c.columns, c.rows, kBlack);
    // A red cell in each third row, one step further to the right each time, breaks up the solid
    // black so that a shifted or differently scaled drawing cannot pass as equal.
    for (int y = 0; y < c.rows; y += 3)
        p.setPixel(y % c.columns, y, kRed);
    const RecordedChartPage chart = page(p);
    QImage screen(area * 2, QImage::Format_ARGB32_Premultiplied);
    // With this ratio the painter works in coordinates of 233 x 313 on an image of 466 x 626
    // pixels, which is why the page is played at the plain area size below.
    screen.setDevicePixelRatio(2);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        playChartPage(painter, chart, QSizeF(area));
    }
    screen.setDevicePixelRatio(1);
    // The comparison is exact, pixel for pixel. The large drawing is converted first because
    // images of different formats do not compare as equal.
    EXPECT_TRUE(screen == drawn(chart, 2).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The names give the rough size of a cell on the preview: 40 columns have a pitch of 45 units, or
// about 5 pixels, and 300 have 6 units, or about two thirds of one. The column counts are
// multiples of 4, as the band test needs.
INSTANTIATE_TEST_SUITE_P(Table, ChartDensePreviewTest,
                         testing::Values(DensePreviewCase{"twenty_pixel_cells", 8, 12},
                                         DensePreviewCase{"five_pixel_cells", 40, 50},
                                         DensePreviewCase{"two_pixel_cells", 100, 120},
                                         DensePreviewCase{"two_thirds_of_a_pixel", 300, 60},
                                         DensePreviewCase{"a_third_of_a_pixel", 600, 40}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartDrawing, LastPageColumnHoldsTheRestAndCountsOnlyIt)
{
    // Columns 1-8 white, 9 aqua, 10 red; two rows. Three columns a page.
    Picture p = Picture::filled(10, 2, kWhite);
    for (int y = 0; y < 2; ++y) {
        p.setPixel(8, y, kAqua);
        p.setPixel(9, y, kRed);
    }
    ChartSettings s;
    s.columnDivisions = 3;
    s.pageColumn = 4;
    const RecordedChartPage last = recordChartPage(gridOf(p), 10, 2, s);
    // Page column 4 holds column 10 alone, so its two red cells are the whole count; aqua and
    // white belong to other pages.
    EXPECT_EQ(last.result.counts, (std::array<int, 8>{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(last.result.geometry.shownColumns, 1);
    EXPECT_TRUE(last.result.legend.endsWith(QStringLiteral("   page4-1")));
    const int pitch = last.result.geometry.cellPitch;
    // The pitch comes from the 3 columns of a full page, 1800 / 3, and not from the single column
    // shown here. Cells thus have the same size on each page of a chart.
    ASSERT_EQ(pitch, 600);
    const QImage img = printed(last, printerAt(254), QSize(2100, 2970));
    EXPECT_TRUE(tesserin::test::ink(img, QRect(150, 150, pitch, pitch)));             // red, row 1
    EXPECT_TRUE(tesserin::test::ink(img, QRect(150, 150 + pitch, pitch, pitch)));     // red, row 2
    EXPECT_FALSE(tesserin::test::ink(img, QRect(150 + pitch, 150, 2 * pitch, 2 * pitch))); // beyond column 10

    s.pageColumn = 3; // columns 7, 8 and 9
    const RecordedChartPage third = recordChartPage(gridOf(p), 10, 2, s);
    // Columns 7 and 8 give four white cells and column 9 two aqua ones. The first page column left
    // out here is the one that page 4 starts with, so no column is counted twice.
    EXPECT_EQ(third.result.counts, (std::array<int, 8>{0, 0, 0, 2, 0, 4, 0, 0}));
}

TEST(ChartDrawing, EveryRowOfAPageIsPrintedAboveTheBottomMargin)
{
    // 30 x 5 in 16 x 2 pieces: one column and two rows a page.
    ChartSettings s;
    s.columnDivisions = 16;
    s.rowDivisions = 2;
    s.blackWhiteMarks = true;
    const RecordedChartPage page = recordChartPage(gridOf(Picture::filled(30, 5, kBlack)), 30, 5, s);
    const QImage img = printed(page, printerAt(254), QSize(2100, 2970));
    const int pitch = page.result.geometry.cellPitch;
    for (int j = 1; j <= 2; ++j)
        EXPECT_TRUE(tesserin::test::ink(img, QRect(150, 150 + (j - 1) * pitch, pitch, pitch))) << "row " << j;
    // The pitch is 1335, so the two rows end at 150 + 2 * 1335 = 2820, exactly where the bottom
    // margin of 15 mm begins.
    EXPECT_FALSE(tesserin::test::ink(img, QRect(0, 2820, 2100, 150)));
}

TEST(ChartDrawing, MarksLeaveWhiteCellsBlankButCountThem)
{
    Picture p = Picture::filled(2, 1, kWhite);
    p.setPixel(1, 0, kBlack);
    ChartSettings s;
    s.blackWhiteMarks = true;
    const RecordedChartPage page = recordChartPage(gridOf(p), 2, 1, s);
    // The white cell is counted in slot 5 although it prints as a full-width space and leaves no
    // ink.
    EXPECT_EQ(page.result.counts, (std::array<int, 8>{0, 0, 0, 0, 0, 1, 1, 0}));
    const int pitch = page.result.geometry.cellPitch;
    const QImage img = printed(page, printerAt(254), QSize(2100, 2970));
    EXPECT_FALSE(tesserin::test::ink(img, QRect(150, 150, pitch, pitch)));
    EXPECT_TRUE(tesserin::test::ink(img, QRect(150 + pitch, 150, pitch, pitch)));
}

TEST(ChartDrawing, APageOfCellsNarrowerThanATenthOfAMillimetreIsRefused)
{
    const Picture p = Picture::filled(2000, 1, kBlack);
    ChartSettings s;
    // 18000 / 2000 is 9 hundredths of a millimetre, which is 0 in whole tenths. With two divisions
    // the same sum gives 18, a pitch of 1, and the page is drawn. The geometry reports 0 without
    // throwing; recordChartPage is what refuses the page.
    EXPECT_EQ(chartPageGeometry(2000, 1, s).cellPitch, 0);
    try {
        recordChartPage(gridOf(p), 2000, 1, s);
        FAIL() << "a page of pitch 0 was drawn";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::chartPageTooDense());
    }
    s.columnDivisions = 2; // 1000 columns a page: 1.8 mm cells
    EXPECT_NO_THROW(recordChartPage(gridOf(p), 2000, 1, s));
}

// ---- The chart as a print job ----

TEST(ChartJob, APageShownAndThenPrintedIsRecordedOnce)
{
    ChartOptions o;
    o.columnDivisions = 2;
    o.blackWhiteMarks = true;
    const ChartJob job(gridOf(Picture::filled(4, 4, kBlack)), 4, 4, o);
    // Pages are named by column, then row. The result is compared by identity further down, so a
    // second recording with the same content would not pass.
    const auto shown = job.recordedPage({2, 1});
    QImage sheet(800, 1200, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        job.drawPage(p, {2, 1}, printerAt(96));
    }
    EXPECT_EQ(job.recordedPage({2, 1}), shown);
    // What was printed is that recording: ink in its first cell.
    const int pitch = shown->result.geometry.cellPitch;
    // Pixels per sheet unit: 96 dots an inch over the 254 units in an inch, about 0.38.
    const double px = 96 / 254.0;
    EXPECT_TRUE(tesserin::test::ink(sheet, QRectF(150 * px, 150 * px, pitch * px, pitch * px).toRect()));
    // Another page is a recording of its own.
    const auto next = job.recordedPage({1, 1});
    EXPECT_NE(next, shown);
    EXPECT_TRUE(next->result.legend.endsWith(QStringLiteral("page1-1")));
    // The first recording must still be intact after another page was asked for, because a caller
    // may hold on to the one it is showing.
    EXPECT_TRUE(shown->result.legend.endsWith(QStringLiteral("page2-1")));
}

// ---- The chart as one PDF ----

namespace {

// The legend line of each page of a PDF, in page order.
QStringList legendsOf(const QString &pdf, int pages)
{
    QStringList out;
    for (int page = 1; page <= pages; ++page) {
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                               QStringLiteral("-l"), QString::number(page),
                                                               QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Characters stand 1.5 mm apart, so the reader may space them out:
        // compare without blanks.
        QString line = text.section(QLatin1Char('\n'), 0, 0);
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        out << line;
    }
    return out;
}

// Brings an expected legend to the same form as what legendsOf returns; comparing it with its
// blanks would fail.
QString noBlanks(QString s)
{
    return s.remove(QLatin1Char(' '));
}

} // namespace

TEST(ChartPdf, EveryPageInTheOrderOfTheContinuousPrint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    Picture p = Picture::filled(4, 6, kBlack);
    p.setPixel(3, 5, kRed); // on page 2-3 only
    ChartPdfOptions o;
    // Each page has 2 x 2 cells, hence the counts of 4. The red pixel at (3, 5) is column 4, row
    // 6, and so falls on the last page, where it leaves 3 black.
    o.columnDivisions = 2; // two columns and two rows a page: 2 x 3 pages
    o.rowDivisions = 3;
    std::vector<std::int64_t> seen;
    const int pages = writeChartPdf(path, gridOf(p), 4, 6, o, [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 6);
        seen.push_back(done);
        return true;
    });
    EXPECT_EQ(pages, 6);
    // Progress is reported once before the first page and again after each one, seven calls for
    // six pages.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\n")))) << info.toStdString();
    // A4 is 595.28 x 841.89 points. The pattern takes the height both with decimals and rounded up
    // to 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();

    // Page columns run fastest: 1-1, 2-1, then 1-2 and so on. The page number in the legend shows
    // the order, and the red cell in the last entry shows that the right part of the picture is on
    // it.
    const QStringList expected{
        noBlanks(chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 1, 1)), noBlanks(chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 2, 1)),
        noBlanks(chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 1, 2)), noBlanks(chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 2, 2)),
        noBlanks(chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 1, 3)), noBlanks(chartLegend({1, 0, 0, 0, 0, 0, 3, 0}, 2, 3))};
    EXPECT_EQ(legendsOf(path, 6), expected);
}

TEST(ChartPdf, PagesAreVectorAndAtTrueSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    ChartPdfOptions o;
    o.blackWhiteMarks = true;
    ASSERT_EQ(writeChartPdf(path, gridOf(Picture::filled(10, 10, kBlack)), 10, 10, o), 1);

    // Text, not a picture of the page: pdfimages lists its two header lines
    // and no image.
    int code = -1;
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &code);
    ASSERT_TRUE(code == 0 && images.startsWith(QStringLiteral("page")))
        << "pdfimages -list (poppler-utils) did not list the PDF: exit " << code << ", output '"
        << images.toStdString() << "'";
    // An image in the PDF would add a line below the two header lines, so exactly two line ends
    // mean that the page contains none.
    EXPECT_EQ(images.count(QLatin1Char('\n')), 2) << images.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAMincho"))) << fonts.toStdString();

    // Rendered at 254 dots an inch, so the cell rectangles are the same as in the painted 10 x 10
    // test.
    const QImage img = test::pdfPageImage(path, 1, 254);
    ASSERT_FALSE(img.isNull());
    for (int i : {1, 4, 10})
        for (int j : {1, 7, 10}) {
            const QRect cell(150 + (i - 1) * 180, 150 + (j - 1) * 180, 180, 180);
            const auto box = tesserin::test::ink(img, cell.adjusted(-20, -20, 20, 20));
            ASSERT_TRUE(box) << i << "," << j;
            EXPECT_TRUE(cell.contains(*box)) << i << "," << j;
            EXPECT_NEAR(box->center().x(), cell.center().x(), 3) << i << "," << j;
            EXPECT_NEAR(box->center().y(), cell.center().y(), 3) << i << "," << j;
        }
    const auto legend = tesserin::test::ink(img, QRect(0, 0, 2100, 140));
    ASSERT_TRUE(legend);
    EXPECT_NEAR(legend->left(), 150, 3);
    // The limit is 58 and not 60 because another renderer draws the page here, and its edges may
    // fall a little differently.
    EXPECT_GE(legend->top(), 58);
    EXPECT_LE(legend->bottom(), 78);
}

TEST(ChartPdf, NothingToPrintOrTooDenseIsRefusedBeforeWriting)
{
    struct Case {
        const char *name;
        Picture picture;
        int mode;
        int columnDivisions;
        QString message;
    };
    // The first three leave nothing that counts: no cells, texts that are not bare names in mode
    // 2, and a color without a name in mode 0. The last has names to print, but its 2000 columns
    // on one page come to a pitch of 0.
    const Case cases[] = {
        {"no picture", Picture(), 0, 1, msg::noColorTextToPrint()},
        {"no bare name", Picture::filled(3, 3, kRed), 2, 1, msg::noColorTextToPrint()},
        {"no pure color", Picture::filled(3, 3, Rgb{1, 2, 3}), 0, 1, msg::noColorTextToPrint()},
        {"too dense", Picture::filled(2000, 1, kRed), 0, 1, msg::chartPageTooDense()},
    };
    for (const Case &c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ChartPdfOptions o;
        o.columnDivisions = c.columnDivisions;
        try {
            writeChartPdf(out, ColorTextGrid(c.picture, c.picture.width(), c.picture.height(), c.mode),
                          c.picture.width(), c.picture.height(), o);
            // ADD_FAILURE lets the loop go on to the size check and the remaining cases, where
            // FAIL would leave the test.
            ADD_FAILURE() << c.name << ": written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        EXPECT_EQ(out.size(), 0) << c.name;
    }
}

TEST(ChartPdf, StoppingKeepsThePagesDone)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ChartPdfOptions o;
    o.columnDivisions = 3;
    const int pages = writeChartPdf(out, gridOf(Picture::filled(3, 1, kBlue)), 3, 1, o,
                                    [](std::int64_t done, std::int64_t) { return done < 2; });
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(out.data().startsWith("%PDF"));
    // The line end or blank after the name keeps out the "/Type /Pages" entry of the page tree,
    // which would otherwise be counted as well.
    EXPECT_EQ(out.data().count("/Type /Page\n") + out.data().count("/Type /Page "), 2);

    // Into a file, a stopped export leaves the file that was there, alone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older chart");
    }
    // The result still counts the two pages that were drawn, so a caller cannot tell from it
    // whether the file was replaced.
    EXPECT_EQ(writeChartPdf(path, gridOf(Picture::filled(3, 1, kBlue)), 3, 1, o,
                            [](std::int64_t done, std::int64_t) { return done < 2; }),
              2);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("older chart"));
    // Hidden entries are listed too, so a temporary file left next to the chart would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("chart.pdf")});
}

TEST(ChartPdf, BatchToolWritesTheChartOrRefuses)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    Picture p = Picture::filled(4, 6, kWhite);
    p.setPixel(0, 0, kBlack);
    // BMP keeps the pixel values exactly. A format with loss could shift white or black slightly,
    // and such cells would no longer have a name.
    ASSERT_TRUE(imageOfPicture(p).save(input, "BMP"));
    const QString out = dir.filePath(QStringLiteral("chart.pdf"));

    int code = -1;
    QString err;
    run(batch, {input, QStringLiteral("--chart"), out, QStringLiteral("--divisions"), QStringLiteral("2x3"),
                QStringLiteral("--margins"), QStringLiteral("10,20"), QStringLiteral("--marks")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    const QStringList legends = legendsOf(out, 6);
    ASSERT_EQ(legends.size(), 6);
    // Page 1-1 holds the black pixel and three white cells, page 2-3 four white ones. With the
    // marks on the white cells print blank but are still counted.
    EXPECT_EQ(legends[0], noBlanks(chartLegend({0, 0, 0, 0, 0, 3, 1, 0}, 1, 1)));
    EXPECT_EQ(legends[5], noBlanks(chartLegend({0, 0, 0, 0, 0, 4, 0, 0}, 2, 3)));
    // The margins reach the page: the legend starts 10 mm in, 8 mm down.
    const auto legend = tesserin::test::ink(test::pdfPageImage(out, 1, 254), QRect(0, 0, 2100, 199));
    ASSERT_TRUE(legend);
    EXPECT_NEAR(legend->left(), 100, 3);
    EXPECT_GE(legend->top(), 78);

    const QString wide = dir.filePath(QStringLiteral("wide.bmp"));
    ASSERT_TRUE(imageOfPicture(Picture::filled(2000, 1, kRed)).save(wide, "BMP"));
    struct Refusal {
        QString input;
        QStringList args;
        int code;
        QString message;
    };
    // Exit code 1 goes with a chart that cannot be made from the picture, 2 with an argument out
    // of range. The margin limit is 100 mm, which the geometry table still uses, so 101 is the
    // first value refused, and the message must name the option.
    const Refusal refusals[] = {
        {input, {QStringLiteral("--mode"), QStringLiteral("2")}, 1, msg::noColorTextToPrint()},
        {wide, {}, 1, msg::chartPageTooDense()},
        {input, {QStringLiteral("--margins"), QStringLiteral("101,0")}, 2, QStringLiteral("--margins")},
    };
    int n = 0;
    for (const Refusal &r : refusals) {
        // Each refusal gets a file name of its own, so a file left by one run cannot make the
        // check of another fail.
        const QString refused = dir.filePath(QStringLiteral("refused%1.pdf").arg(++n));
        run(batch, QStringList{r.input, QStringLiteral("--chart"), refused} + r.args, &code, &err);
        EXPECT_EQ(code, r.code) << r.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(r.message)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(refused)) << r.args.join(QLatin1Char(' ')).toStdString();
    }
}
