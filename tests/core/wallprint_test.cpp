// Charts and tiles for a real wall: grid lines with numbers, a chosen cell
// size, overlapping tiles with marks, posters by their finished size and the
// assembly map. Everything is checked on the written PDF (text positions
// from pdftotext -bbox, pixels from pdftoppm, embedded pictures from
// pdfimages), not by drawing again.
#include "base/Error.h"
#include "picture/PictureImage.h"
#include "base/Messages.h"
#include "colortext/ColorTextGrid.h"
#include "print/ChartJob.h"
#include "print/ChartPdf.h"
#include "print/TileLayout.h"
#include "print/TilePdf.h"

#include "support/Files.h"
#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::readFile;
using tesserin::test::run;

namespace {

const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

QString fixture(const QString &name)
{
    QString dir = qEnvironmentVariable("TESSERIN_FIXTURES");
    if (dir.isEmpty()) // the build folder lies inside the source tree
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests/fixtures");
    return dir + QLatin1Char('/') + name;
}

using Word = test::PdfWord;

std::vector<Word> wordsNamed(const std::vector<Word> &words, const QString &text)
{
    std::vector<Word> out;
    for (const Word &w : words)
        if (w.text == text)
            out.push_back(w);
    return out;
}

// Dark runs (gray below 128) along a row or column of pixels: their centres
// and lengths.
struct DarkRun {
    double centre;
    int length;
};
std::vector<DarkRun> darkRuns(const QImage &img, bool alongRow, int at, int from, int to)
{
    std::vector<DarkRun> runs;
    int start = -1;
    for (int k = from; k <= to + 1; ++k) {
        const bool dark = k <= to && qGray(alongRow ? img.pixel(k, at) : img.pixel(at, k)) < 128;
        if (dark && start < 0)
            start = k;
        if (!dark && start >= 0) {
            runs.push_back({(start + k - 1) / 2.0, k - start});
            start = -1;
        }
    }
    return runs;
}

// The chart of an all-white picture with black and white marks: its cells
// print blank, so only the lines, numbers, legend and map are ink.
QString writeBlankChart(const QTemporaryDir &dir, int w, int h, ChartOptions o)
{
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    const Picture p = Picture::filled(w, h, kWhite);
    o.blackWhiteMarks = true;
    writeChartPdf(path, ColorTextGrid(p, w, h, 0), w, h, o);
    return path;
}

// The blank chart the grid tests read: 25 x 35 cells in 2 x 2 divisions
// with grid lines, so 12 columns and 17 rows a page, 3 x 3 pages, cells
// 15 mm (the width decides: 180 mm / 12) from the 15 mm margins.
QString writeGridChart(const QTemporaryDir &dir)
{
    ChartOptions o;
    o.columnDivisions = 2;
    o.rowDivisions = 2;
    o.gridLines = true;
    return writeBlankChart(dir, 25, 35, o);
}

} // namespace

// ---- Chart grid lines and numbers ----

TEST(ChartGrid, LinesAreHeavyEveryTenthPictureColumnAndRowAcrossPages)
{
    QTemporaryDir dir;
    const QString pdf = writeGridChart(dir);

    struct Case {
        int page;                        // in the order of the continuous print
        int columns, rows;               // cells shown on it
        std::vector<int> heavyColumns;   // page cell edges on a tenth picture line
        std::vector<int> heavyRows;
    };
    // The picture's own first edge counts as line 0. Page 2-1 holds columns
    // 13-24: the line after column 20 is its 8th edge. Page 1-2 holds rows
    // 18-34: the lines after rows 20 and 30 are its edges 3 and 13. Page 3-1
    // holds column 25 alone.
    const Case cases[] = {{1, 12, 17, {0, 10}, {0, 10}},
                          {2, 12, 17, {8}, {0, 10}},
                          {4, 12, 17, {0, 10}, {3, 13}},
                          {3, 1, 17, {}, {0, 10}}};
    const auto contains = [](const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QImage img = test::pdfPageImage(pdf, c.page, 254);
        ASSERT_FALSE(img.isNull());
        // Across the middle of the first cell row: one line per cell edge,
        // thin (0.1 mm: a pixel) or heavy (0.4 mm: four).
        const std::vector<DarkRun> across = darkRuns(img, true, 150 + 75, 100, 2050);
        ASSERT_EQ(int(across.size()), c.columns + 1);
        for (int i = 0; i <= c.columns; ++i) {
            EXPECT_NEAR(across[i].centre, 150 + 150 * i, 1.5) << "edge " << i;
            if (contains(c.heavyColumns, i))
                EXPECT_GE(across[i].length, 3) << "edge " << i;
            else
                EXPECT_LE(across[i].length, 2) << "edge " << i;
        }
        // Down the middle of the first cell column.
        const std::vector<DarkRun> down = darkRuns(img, false, 150 + 75, 100, 2800);
        ASSERT_EQ(int(down.size()), c.rows + 1);
        for (int j = 0; j <= c.rows; ++j) {
            EXPECT_NEAR(down[j].centre, 150 + 150 * j, 1.5) << "edge " << j;
            if (contains(c.heavyRows, j))
                EXPECT_GE(down[j].length, 3) << "edge " << j;
            else
                EXPECT_LE(down[j].length, 2) << "edge " << j;
        }
    }
}

TEST(ChartGrid, NumbersNameThePictureColumnsAndRowsAtTheirTenthLines)
{
    QTemporaryDir dir;
    const QString pdf = writeGridChart(dir);

    struct Expect {
        int page;
        QString text;
        bool column;     // along the top, else down the left
        double position; // mm: x of the line for a column, y for a row
    };
    const Expect expects[] = {
        {1, QStringLiteral("10"), true, 15 + 10 * 15},  {1, QStringLiteral("10"), false, 15 + 10 * 15},
        {2, QStringLiteral("20"), true, 15 + 8 * 15},   {2, QStringLiteral("10"), false, 15 + 10 * 15},
        {4, QStringLiteral("20"), false, 15 + 3 * 15},  {4, QStringLiteral("30"), false, 15 + 13 * 15},
        {4, QStringLiteral("10"), true, 15 + 10 * 15},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.page);
        SCOPED_TRACE(e.text.toStdString());
        std::vector<Word> found;
        for (const Word &w : wordsNamed(test::pdfWords(pdf, e.page), e.text))
            if (e.column ? w.yMax < 15 : w.xMax < 15)
                found.push_back(w);
        ASSERT_EQ(found.size(), 1u);
        const Word &w = found.front();
        if (e.column) {
            EXPECT_NEAR(w.xMid(), e.position, 0.8);
            // In the top margin, under the legend and above the cells.
            EXPECT_GT(w.yMin, 0.4 * 15 + 1.5);
            EXPECT_LE(w.yMax, 15.0);
        } else {
            EXPECT_NEAR(w.yMid(), e.position, 0.8);
            EXPECT_LE(w.xMax, 15.0);
            EXPECT_GT(w.xMin, 0.0);
        }
    }
    // A page starting past a tenth line names only its own lines: page 3-1
    // holds column 25 alone, with no tenth line.
    for (const Word &w : test::pdfWords(pdf, 3))
        EXPECT_FALSE(w.yMax < 15 && w.yMin > 7.5 && w.text != QStringLiteral("page3-1")) << w.text.toStdString();
}

TEST(ChartGrid, PageMapFillsThisPagesPlace)
{
    QTemporaryDir dir;
    const QString pdf = writeGridChart(dir);
    // 3 x 3 pages in an 8 mm square at the bottom margin's right corner,
    // 1 mm below the printable area: (187, 283) to (195, 291) mm.
    for (int page = 1; page <= 9; ++page) {
        const QImage img = test::pdfPageImage(pdf, page, 254);
        ASSERT_FALSE(img.isNull());
        for (int k = 0; k < 9; ++k) {
            const int column = k % 3, row = k / 3;
            const QPoint centre(qRound(1870 + (column + 0.5) * 80 / 3.0), qRound(2830 + (row + 0.5) * 80 / 3.0));
            const bool dark = qGray(img.pixel(centre)) < 128;
            EXPECT_EQ(dark, k == page - 1) << "page " << page << " map square " << k;
        }
    }
}

TEST(ChartGrid, RefusesWhereLinesOrNumbersDoNotFit)
{
    struct Case {
        const char *name;
        int w, h, lr, tb, columnDivisions, rowDivisions;
        QString message; // empty: prints
    };
    const Case cases[] = {
        {"room", 25, 35, 15, 15, 1, 1, {}},
        {"top margin 9 mm", 25, 35, 15, 9, 1, 1, msg::chartGridNoRoomTop(10)},
        {"top margin 10 mm", 25, 35, 15, 10, 1, 1, {}},
        // Row numbers up to 35: two digits, 2.5 mm + 1 mm gap + 1 mm edge.
        {"left margin 4 mm", 25, 35, 4, 15, 1, 1, msg::chartGridNoRoomLeft(5)},
        {"left margin 5 mm", 25, 35, 5, 15, 1, 1, {}},
        // 1000 rows, 250 a page (1 mm cells): four digits need 7 mm.
        {"four-digit rows", 10, 1000, 6, 15, 1, 4, msg::chartGridNoRoomLeft(7)},
        {"four-digit rows, 7 mm", 10, 1000, 7, 15, 1, 4, {}},
        // 200 columns a page on 180 mm: 0.9 mm cells.
        {"cells under 1 mm", 200, 10, 15, 15, 1, 1, msg::chartGridCellsTooSmall()},
        {"cells of 1.8 mm", 200, 10, 15, 15, 2, 1, {}},
    };
    for (const Case &c : cases) {
        const Picture p = Picture::filled(c.w, c.h, kBlack);
        ChartOptions o;
        o.gridLines = true;
        o.leftRightMargin = c.lr;
        o.topBottomMargin = c.tb;
        o.columnDivisions = c.columnDivisions;
        o.rowDivisions = c.rowDivisions;
        const ChartJob job(ColorTextGrid(p, c.w, c.h, 0), c.w, c.h, o);
        try {
            job.checkPrintable();
            EXPECT_TRUE(c.message.isEmpty()) << c.name << ": not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        // The same margins without the option print.
        o.gridLines = false;
        EXPECT_NO_THROW(ChartJob(ColorTextGrid(p, c.w, c.h, 0), c.w, c.h, o).checkPrintable()) << c.name;
    }
}

// ---- Chart by cell size ----

TEST(ChartCellSize, FewestPagesOfWholeCellsBetweenTheMargins)
{
    struct Case {
        int w, h, size, lr, tb;
        int columnsPerPage, rowsPerPage, pageColumns, pageRows;
    };
    // 15 mm margins leave 180 x 267 mm: 36 x 53 cells of 5 mm, 9 x 13 of 20.
    const Case cases[] = {
        {100, 100, 5, 15, 15, 36, 53, 3, 2}, {36, 53, 5, 15, 15, 36, 53, 1, 1}, {37, 54, 5, 15, 15, 36, 53, 2, 2},
        {5, 5, 20, 15, 15, 5, 5, 1, 1},      {100, 100, 20, 15, 15, 9, 13, 12, 8}, {500, 10, 2, 0, 0, 105, 10, 5, 1},
        {10, 10, 20, 90, 15, 1, 10, 10, 1},
    };
    for (const Case &c : cases) {
        ChartOptions o;
        o.cellSizeMm = c.size;
        o.leftRightMargin = c.lr;
        o.topBottomMargin = c.tb;
        o.columnDivisions = 7; // not used with a cell size
        const ChartSplit s = chartSplit(c.w, c.h, o);
        EXPECT_EQ(s.columnsPerPage, c.columnsPerPage) << c.w << "x" << c.h << " " << c.size;
        EXPECT_EQ(s.rowsPerPage, c.rowsPerPage) << c.w << "x" << c.h << " " << c.size;
        EXPECT_EQ(s.pageColumnCount, c.pageColumns) << c.w << "x" << c.h << " " << c.size;
        EXPECT_EQ(s.pageRowCount, c.pageRows) << c.w << "x" << c.h << " " << c.size;
    }
    struct Refusal {
        int size, lr;
        QString message;
    };
    const Refusal refusals[] = {{1, 15, msg::cellSizeRange()},
                                {21, 15, msg::cellSizeRange()},
                                {20, 96, msg::cellSizeTooLarge()}};
    for (const Refusal &r : refusals) {
        ChartOptions o;
        o.cellSizeMm = r.size;
        o.leftRightMargin = r.lr;
        try {
            chartSplit(10, 10, o);
            ADD_FAILURE() << r.size << " mm: accepted";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), r.message) << r.size;
        }
    }
}

TEST(ChartCellSize, BatchToolPrintsCellsOfThatSizeWithLines)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    // 40 x 10 white: 36 columns of 5 mm on the first page, 4 on the second.
    ASSERT_TRUE(imageOfPicture(Picture::filled(40, 10, kWhite)).save(input, "BMP"));
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    int code = -1;
    QString err;
    run(batch,
        {input, QStringLiteral("--chart"), pdf, QStringLiteral("--cell-size"), QStringLiteral("5"), QStringLiteral("--grid"),
         QStringLiteral("--marks"), QStringLiteral("--divisions"), QStringLiteral("1x1")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const struct {
        int page, columns;
    } pages[] = {{1, 36}, {2, 4}};
    for (const auto &p : pages) {
        const QImage img = test::pdfPageImage(pdf, p.page, 254);
        ASSERT_FALSE(img.isNull());
        const std::vector<DarkRun> across = darkRuns(img, true, 150 + 25, 100, 2050);
        ASSERT_EQ(int(across.size()), p.columns + 1) << "page " << p.page;
        for (int i = 0; i <= p.columns; ++i)
            EXPECT_NEAR(across[i].centre, 150 + 50 * i, 1.5) << "page " << p.page << " edge " << i;
        const std::vector<DarkRun> down = darkRuns(img, false, 150 + 25, 100, 2800);
        ASSERT_EQ(down.size(), 11u) << "page " << p.page;
        EXPECT_NEAR(down.back().centre, 150 + 500, 1.5);
    }
    // The column numbers continue on the second page: 40 on its 4th line.
    std::vector<Word> forty;
    for (const Word &w : wordsNamed(test::pdfWords(pdf, 2), QStringLiteral("40")))
        if (w.yMax < 15)
            forty.push_back(w);
    ASSERT_EQ(forty.size(), 1u);
    EXPECT_NEAR(forty.front().xMid(), 15 + 4 * 5, 0.8);

    for (const QStringList &bad : {QStringList{QStringLiteral("--cell-size"), QStringLiteral("1")},
                                   QStringList{QStringLiteral("--cell-size"), QStringLiteral("x")}}) {
        const QString refused = dir.filePath(QStringLiteral("refused.pdf"));
        run(batch, QStringList{input, QStringLiteral("--chart"), refused} + bad, &code, &err);
        EXPECT_EQ(code, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("--cell-size"))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(refused));
    }
    // A grid that does not fit the margins is refused with its reason.
    run(batch, {input, QStringLiteral("--chart"), pdf + QStringLiteral(".2"), QStringLiteral("--grid"),
                QStringLiteral("--margins"), QStringLiteral("15,5")},
        &code, &err);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(msg::chartGridNoRoomTop(10))) << err.toStdString();
}

// ---- Tiles for a wall: overlap, marks, poster size, assembly map ----

namespace {

// Every pixel tells where it came from: red 3 x column, green 6 x row, blue
// 77. White is no pixel of the picture.
Picture placeCoded(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, Rgb{uchar(3 * x), uchar(6 * y), 77});
    return p;
}

// The pictures a PDF holds, one per page in page order, as pdfimages
// extracts them (the exact pixels stored), with their pixels per inch on
// the page.
struct Embedded {
    QImage image;
    double ppi = 0;
};
std::vector<Embedded> embeddedImages(const QString &pdf, const QTemporaryDir &dir)
{
    int code = -1;
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &code);
    EXPECT_EQ(code, 0) << "pdfimages (poppler-utils) is needed";
    const QString prefix = dir.filePath(QStringLiteral("img"));
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix}, &code);
    EXPECT_EQ(code, 0);
    std::vector<Embedded> out;
    int n = 0;
    for (const QString &line : list.split(QLatin1Char('\n')).mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 14)
            continue;
        out.push_back({QImage(prefix + QStringLiteral("-%1.png").arg(n++, 3, 10, QLatin1Char('0'))), f[12].toDouble()});
    }
    return out;
}

} // namespace

TEST(TileOverlap, StripsHoldTheNeighboursPixelsAndEveryPixelIsPrinted)
{
    QTemporaryDir dir;
    // 65 x 40 in 3 x 2: tiles 21 x 20, four sheet columns (the last holds
    // the two columns left over), two rows.
    const Picture picture = placeCoded(65, 40);
    for (const int overlapMm : {5, 10, 30}) {
        SCOPED_TRACE(overlapMm);
        const QString pdf = dir.filePath(QStringLiteral("overlap%1.pdf").arg(overlapMm));
        TilePdfOptions o;
        o.columns = 3;
        o.rows = 2;
        o.finish.overlapMm = overlapMm;
        ASSERT_TRUE(writeTilesPdf(pdf, picture, o));
        const std::vector<Embedded> sheets = embeddedImages(pdf, dir);
        ASSERT_EQ(sheets.size(), 8u);

        std::vector<int> printed(65 * 40, 0);
        for (int k = 0; k < 8; ++k) {
            const int column = k % 4 + 1, row = k / 4 + 1;
            const QImage &img = sheets[k].image;
            ASSERT_FALSE(img.isNull());
            // The tile and a strip of the same width in pixels right and below.
            const int strip = img.width() - 21;
            ASSERT_GT(strip, 0);
            ASSERT_EQ(img.height() - 20, strip);
            // The strip is at least as wide on paper as asked, and less than
            // one picture pixel more.
            const double pixelMm = 25.4 / sheets[k].ppi;
            EXPECT_GE(strip * pixelMm, overlapMm - 0.05);
            EXPECT_LT((strip - 1) * pixelMm, overlapMm);
            for (int b = 0; b < img.height(); ++b)
                for (int a = 0; a < img.width(); ++a) {
                    const QRgb c = img.pixel(a, b);
                    const int x = (column - 1) * 21 + a, y = (row - 1) * 20 + b;
                    if (x < 65 && y < 40) {
                        ASSERT_EQ(c, qRgb(3 * x, 6 * y, 77)) << "sheet " << column << "-" << row << " at " << a << "," << b;
                        ++printed[y * 65 + x];
                    } else {
                        ASSERT_EQ(c, qRgb(255, 255, 255));
                    }
                }
            // The right strip is the right neighbour's first columns, pixel
            // for pixel (the neighbour's own image, not the picture).
            if (column < 4) {
                const QImage &right = sheets[k + 1].image;
                for (int b = 0; b < 20; ++b)
                    for (int a = 0; a < strip; ++a)
                        ASSERT_EQ(img.pixel(21 + a, b), right.pixel(a, b));
            }
            if (row < 2) {
                const QImage &below = sheets[k + 4].image;
                for (int b = 0; b < strip; ++b)
                    for (int a = 0; a < 21; ++a)
                        ASSERT_EQ(img.pixel(a, 20 + b), below.pixel(a, b));
            }
        }
        EXPECT_EQ(std::count(printed.begin(), printed.end(), 0), 0);
    }
}

TEST(TileMarks, CutMarksAtTheKeptCornersAndNeighbourNumbersOnInnerEdges)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("marks.pdf"));
    TilePdfOptions o;
    o.columns = 3;
    o.rows = 2;
    o.numberSize = 0;
    o.finish.overlapMm = 10;
    o.finish.marks = true;
    // Blue: the picture is what is neither black, white nor gray.
    ASSERT_TRUE(writeTilesPdf(pdf, Picture::filled(60, 40, Rgb{0, 128, 255}), o));
    const std::vector<Embedded> sheets = embeddedImages(pdf, dir);
    ASSERT_EQ(sheets.size(), 6u);
    const int strip = sheets[0].image.width() - 20;

    struct Case {
        int page;
        QStringList neighbours; // left, right, above, below; empty: none
    };
    const Case cases[] = {
        {1, {{}, QStringLiteral("2-1"), {}, QStringLiteral("1-2")}},
        {5, {QStringLiteral("1-2"), QStringLiteral("3-2"), QStringLiteral("2-1"), {}}},
        {6, {QStringLiteral("2-2"), {}, QStringLiteral("3-1"), {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QImage img = test::pdfPageImage(pdf, c.page, 254, true);
        ASSERT_FALSE(img.isNull());
        // The picture's frame on the page, 10 pixels a millimetre.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 60) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0);
        // Room for the marks: at least 10 mm of paper all round.
        EXPECT_GE(x0, 99);
        EXPECT_GE(y0, 99);
        EXPECT_LE(x1, img.width() - 99);
        EXPECT_LE(y1, img.height() - 99);
        // The kept part: 20 x 20 pixels of the picture. A strip beyond the
        // picture's edge is white, so the blue ends there or at the frame.
        const bool right = !c.neighbours[1].isEmpty(), below = !c.neighbours[3].isEmpty();
        const double pixelX = (x1 + 1 - x0) / (right ? 20.0 + strip : 20.0);
        const double pixelY = (y1 + 1 - y0) / (below ? 20.0 + strip : 20.0);
        EXPECT_NEAR(pixelX, pixelY, 0.5);
        const double keptRight = x0 + 20 * pixelX, keptBottom = y0 + 20 * pixelY;
        const double frameRight = x0 + (20 + strip) * pixelX, frameBottom = y0 + (20 + strip) * pixelY;
        const double cornersX[2] = {double(x0), keptRight};
        const double cornersY[2] = {double(y0), keptBottom};
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                const int outX = a == 0 ? -1 : 1, outY = b == 0 ? -1 : 1;
                // Along the edge's line, 1 to 6 mm out from the corner.
                const int cy = qRound(cornersY[b]), cx = qRound(cornersX[a]);
                int dark = 0;
                for (int t = 15; t <= 55; t += 5) {
                    for (int d = -2; d <= 2; ++d) {
                        if (qGray(img.pixel(qRound(cornersX[a] + outX * t), cy + d)) < 64) {
                            ++dark;
                            break;
                        }
                    }
                    for (int d = -2; d <= 2; ++d) {
                        if (qGray(img.pixel(cx + d, qRound(cornersY[b] + outY * t))) < 64) {
                            ++dark;
                            break;
                        }
                    }
                }
                EXPECT_GE(dark, 16) << "corner " << a << "," << b;
            }
        // Neighbour numbers beside the sheet, at the middle of their edge.
        const std::vector<Word> words = test::pdfWords(pdf, c.page);
        const double mm = 0.1;
        const double midX = (x0 + keptRight) / 2 * mm, midY = (y0 + keptBottom) / 2 * mm;
        for (int side = 0; side < 4; ++side) {
            const QString &n = c.neighbours[side];
            if (n.isEmpty())
                continue;
            const std::vector<Word> found = wordsNamed(words, n);
            ASSERT_EQ(found.size(), 1u) << n.toStdString();
            const Word &w = found.front();
            switch (side) {
            case 0:
                EXPECT_LE(w.xMax, x0 * mm);
                EXPECT_NEAR(w.yMid(), midY, 1.0);
                break;
            case 1:
                EXPECT_GE(w.xMin, frameRight * mm);
                EXPECT_NEAR(w.yMid(), midY, 1.0);
                break;
            case 2:
                EXPECT_LE(w.yMax, y0 * mm);
                EXPECT_NEAR(w.xMid(), midX, 1.0);
                break;
            case 3:
                EXPECT_GE(w.yMin, frameBottom * mm);
                EXPECT_NEAR(w.xMid(), midX, 1.0);
                break;
            }
        }
        // No number on the outer edges: the page holds only its neighbours'.
        int numbers = 0;
        for (const Word &w : words)
            numbers += w.text.contains(QLatin1Char('-'));
        EXPECT_EQ(numbers, int(std::count_if(c.neighbours.begin(), c.neighbours.end(),
                                             [](const QString &n) { return !n.isEmpty(); })));
    }
}

TEST(TilePoster, FewestSheetsForTheFinishedSize)
{
    struct Case {
        int w, h;
        bool byWidth;
        int cm, overlapMm;
        bool marks;
        int paper; // index in tilePapers()
        int columns, rows;
    };
    // 300 x 200 is landscape: A4 lies 297 x 210, less 5 mm all round for
    // the printer, 287 x 200. At 100 cm wide a pixel is 3.33 mm: tiles of up
    // to 86 x 60 pixels, so 4 x 4 sheets of 75 x 50.
    // The sheets are the tiles of W div columns (and the rest) needed to
    // cover the picture; the plan picks the fewest that fit at that size.
    const Case cases[] = {
        {300, 200, true, 100, 0, false, 1, 4, 4},
        // 66 cm high: 3.3 mm a pixel, tiles of up to 86 x 60.
        {300, 200, false, 66, 0, false, 1, 4, 4},
        // Small enough for one sheet, and just too large for one.
        {300, 200, true, 28, 0, false, 1, 1, 1},
        {300, 200, true, 29, 0, false, 1, 2, 1},
        // At 120 cm a pixel is 4 mm: tiles of up to 71 x 50, 5 x 4 sheets.
        {300, 200, true, 120, 0, false, 1, 5, 4},
        // Overlap and marks take room from each sheet: the 10 mm marks margin
        // leaves 277 x 190 mm, and 10 mm of overlap is 3 pixels: tiles of up
        // to 66 x 44, 5 x 5 sheets.
        {300, 200, true, 120, 10, true, 1, 5, 5},
        // A3 portrait for a tall picture: up to 86 pixels across gives tiles
        // of 66 (200 div 3) and a fourth column for the rest.
        {200, 300, false, 100, 0, false, 0, 4, 3},
    };
    for (const Case &c : cases) {
        const QSize paper = tilePapers()[c.paper].portraitMm;
        const PosterPlan plan = posterPlan(c.w, c.h, paper, c.byWidth, c.cm, c.overlapMm, c.marks);
        const TileGrid g = tileGrid(c.w, c.h, plan.columns, plan.rows);
        EXPECT_EQ(g.columnMax, c.columns) << c.cm << " cm";
        EXPECT_EQ(g.rowMax, c.rows) << c.cm << " cm";
        EXPECT_NEAR(plan.mmPerPixel, 10.0 * c.cm / (c.byWidth ? c.w : c.h), 1e-9);
        // Each sheet, strip included, fits inside the border and marks.
        const QSize lying = c.h < c.w ? paper.transposed() : paper;
        const double border = c.marks ? 10 : 5;
        const int strip = int(std::ceil(c.overlapMm / plan.mmPerPixel - 1e-9));
        EXPECT_LE((g.tileWidth + strip) * plan.mmPerPixel, lying.width() - 2 * border) << c.cm;
        EXPECT_LE((g.tileHeight + strip) * plan.mmPerPixel, lying.height() - 2 * border) << c.cm;
    }
    struct Refusal {
        int w, cm;
        QString message;
    };
    for (const Refusal &r : {Refusal{300, 0, msg::posterSizeRange()}, Refusal{300, 10001, msg::posterSizeRange()},
                             Refusal{2, 1000, msg::posterTooLarge()}}) {
        try {
            posterPlan(r.w, r.w, tilePapers()[1].portraitMm, true, r.cm, 0, false);
            ADD_FAILURE() << r.cm << " cm accepted";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
}

TEST(TilePoster, BatchToolPrintsThePosterAtItsSizeWithAMap)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    const Picture picture = placeCoded(80, 40);
    ASSERT_TRUE(imageOfPicture(picture).save(input, "BMP"));
    const QString pdf = dir.filePath(QStringLiteral("poster.pdf"));
    int code = -1;
    QString err;
    run(batch,
        {input, QStringLiteral("--tiles"), pdf, QStringLiteral("--poster-width"), QStringLiteral("80"),
         QStringLiteral("--overlap"), QStringLiteral("8"), QStringLiteral("--cut-marks"), QStringLiteral("--map"),
         QStringLiteral("--no-numbers")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    // 1 cm a pixel; A4 landscape less 10 mm for the marks: 277 x 190 mm,
    // tiles of up to 26 x 18 pixels with the 8 mm (one pixel) strip: 80 in
    // 4 columns of 20, 40 in 3 rows of 13 (and one pixel left over): 4 x 4.
    const std::vector<Embedded> images = embeddedImages(pdf, dir);
    ASSERT_EQ(images.size(), 17u); // the map's picture and 16 sheets
    std::vector<int> printed(80 * 40, 0);
    for (int k = 1; k < 17; ++k) {
        const QImage &img = images[k].image;
        for (int b = 0; b < img.height(); ++b)
            for (int a = 0; a < img.width(); ++a) {
                const QRgb c = img.pixel(a, b);
                if (qBlue(c) == 77)
                    ++printed[qGreen(c) / 6 * 80 + qRed(c) / 3];
            }
    }
    EXPECT_EQ(std::count(printed.begin(), printed.end(), 0), 0);
    // On paper each picture pixel is 1 cm (100 pixels at 254 dpi): along the
    // middle of the first row of sheet 1-1, 20 pixels of the picture.
    const QImage sheet = test::pdfPageImage(pdf, 2, 254, true);
    ASSERT_FALSE(sheet.isNull());
    QPoint corner(-1, -1);
    for (int y = 0; y < sheet.height() && corner.x() < 0; ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) == qRgb(0, 0, 77)) {
                corner = QPoint(x, y);
                break;
            }
    ASSERT_GE(corner.x(), 0);
    const int y = corner.y() + 50;
    int x = corner.x();
    for (int px = 0; px < 20; ++px) {
        const QRgb expected = qRgb(3 * px, 0, 77);
        int length = 0;
        while (x < sheet.width() && sheet.pixel(x, y) == expected) {
            ++length;
            ++x;
        }
        EXPECT_NEAR(length, 100, 1) << "pixel " << px;
    }

    // The map: the whole picture, every sheet's number in its place, the
    // finished size and the sheet count.
    EXPECT_EQ(images[0].image.size(), QSize(80, 40));
    const std::vector<Word> words = test::pdfWords(pdf, 1);
    std::vector<std::vector<Word>> numbers(16);
    for (int k = 0; k < 16; ++k) {
        numbers[k] = wordsNamed(words, QStringLiteral("%1-%2").arg(k % 4 + 1).arg(k / 4 + 1));
        ASSERT_EQ(numbers[k].size(), 1u) << k;
    }
    for (int k = 0; k < 16; ++k) {
        if (k % 4 > 0) {
            EXPECT_GT(numbers[k][0].xMin, numbers[k - 1][0].xMax) << k;
        }
        if (k >= 4) {
            EXPECT_GT(numbers[k][0].yMin, numbers[k - 4][0].yMax) << k;
        }
    }
    QString text = run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                        QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(QStringLiteral("80.0×40.0cm"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("用紙16枚"))) << text.toStdString();

    for (const QStringList &bad :
         {QStringList{QStringLiteral("--overlap"), QStringLiteral("31")},
          QStringList{QStringLiteral("--poster-width"), QStringLiteral("0")},
          QStringList{QStringLiteral("--poster-width"), QStringLiteral("50"), QStringLiteral("--poster-height"),
                      QStringLiteral("50")}}) {
        const QString refused = dir.filePath(QStringLiteral("refused.pdf"));
        run(batch, QStringList{input, QStringLiteral("--tiles"), refused} + bad, &code, &err);
        EXPECT_EQ(code, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFile::exists(refused));
    }
}

// ---- With the options off, the pages are what they were ----

namespace {

// A PDF's bytes without its creation time.
QByteArray withoutDate(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

} // namespace

// The two PDFs in fixtures were written by tesserin-batch before these
// options existed, from sample.bmp with --divisions 2x2.
TEST(OptionsOff, ChartAndTilesAreTheBytesTheyWere)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("chart.pdf"));
    const QString tiles = dir.filePath(QStringLiteral("tiles.pdf"));
    int code = -1;
    QString err;
    run(batch,
        {fixture(QStringLiteral("sample.bmp")), QStringLiteral("--divisions"), QStringLiteral("2x2"), QStringLiteral("--chart"),
         chart, QStringLiteral("--tiles"), tiles},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    const QByteArray chartBefore = readFile(fixture(QStringLiteral("chart_sample_2x2.pdf")));
    const QByteArray tilesBefore = readFile(fixture(QStringLiteral("tiles_sample_2x2.pdf")));
    ASSERT_FALSE(chartBefore.isEmpty());
    ASSERT_FALSE(tilesBefore.isEmpty());
    EXPECT_TRUE(withoutDate(readFile(chart)) == withoutDate(chartBefore));
    EXPECT_TRUE(withoutDate(readFile(tiles)) == withoutDate(tilesBefore));
    // An overlap of 0 is no overlap.
    run(batch,
        {fixture(QStringLiteral("sample.bmp")), QStringLiteral("--divisions"), QStringLiteral("2x2"), QStringLiteral("--tiles"),
         tiles, QStringLiteral("--overlap"), QStringLiteral("0")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(withoutDate(readFile(tiles)) == withoutDate(tilesBefore));
}
