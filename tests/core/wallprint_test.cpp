// Charts and tiles for a real wall: grid lines with numbers, a chosen cell
// size, overlapping tiles with marks, posters by their finished size and the
// assembly map. Everything is checked on the written PDF (text positions
// from pdftotext -bbox, pixels from pdftoppm, embedded pictures from
// pdfimages), not by drawing again.
#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextGrid.h"
#include "print/ChartJob.h"
#include "print/ChartPdf.h"

#include "support/Ink.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tesserin;

namespace {

const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr, QString *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool started = p.waitForStarted(30000);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = started && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString batchTool()
{
    QString batch = qEnvironmentVariable("TESSERIN_BATCH");
    if (batch.isEmpty())
        batch = QCoreApplication::applicationDirPath() + QStringLiteral("/../batch/tesserin-batch");
    return batch;
}

QString fixture(const QString &name)
{
    QString dir = qEnvironmentVariable("TESSERIN_FIXTURES");
    if (dir.isEmpty()) // the build folder lies inside the source tree
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests/fixtures");
    return dir + QLatin1Char('/') + name;
}

// A word of a PDF page as pdftotext -bbox places it, in millimetres from the
// sheet's top-left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    double xMid() const { return (xMin + xMax) / 2; }
    double yMid() const { return (yMin + yMax) / 2; }
};

std::vector<Word> wordsOf(const QString &pdf, int page)
{
    int code = -1;
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page), pdf, QStringLiteral("-")},
                             &code);
    EXPECT_EQ(code, 0) << "pdftotext (poppler-utils) is needed";
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    const double mm = 25.4 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                       m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
    }
    return out;
}

std::vector<Word> wordsNamed(const std::vector<Word> &words, const QString &text)
{
    std::vector<Word> out;
    for (const Word &w : words)
        if (w.text == text)
            out.push_back(w);
    return out;
}

// Page of a PDF rendered in gray at 254 dots an inch: 10 pixels a millimetre.
QImage rendered(const QString &pdf, int page, const QTemporaryDir &dir)
{
    const QString base = dir.filePath(QStringLiteral("render%1").arg(page));
    int code = -1;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, base},
        &code);
    EXPECT_EQ(code, 0) << "pdftoppm (poppler-utils) is needed";
    return QImage(base + QStringLiteral(".pgm"));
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

} // namespace

// ---- Chart grid lines and numbers ----

// 25 x 35 cells in 2 x 2 divisions: 12 columns and 17 rows a page, 3 x 3
// pages, cells 15 mm (the width decides: 180 mm / 12) from the 15 mm margins.
TEST(ChartGrid, LinesAreHeavyEveryTenthPictureColumnAndRowAcrossPages)
{
    QTemporaryDir dir;
    ChartOptions o;
    o.columnDivisions = 2;
    o.rowDivisions = 2;
    o.gridLines = true;
    const QString pdf = writeBlankChart(dir, 25, 35, o);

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
        const QImage img = rendered(pdf, c.page, dir);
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
    ChartOptions o;
    o.columnDivisions = 2;
    o.rowDivisions = 2;
    o.gridLines = true;
    const QString pdf = writeBlankChart(dir, 25, 35, o);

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
        for (const Word &w : wordsNamed(wordsOf(pdf, e.page), e.text))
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
    for (const Word &w : wordsOf(pdf, 3))
        EXPECT_FALSE(w.yMax < 15 && w.yMin > 7.5 && w.text != QStringLiteral("page3-1")) << w.text.toStdString();
}

TEST(ChartGrid, PageMapFillsThisPagesPlace)
{
    QTemporaryDir dir;
    ChartOptions o;
    o.columnDivisions = 2;
    o.rowDivisions = 2;
    o.gridLines = true;
    const QString pdf = writeBlankChart(dir, 25, 35, o);
    // 3 x 3 pages in an 8 mm square at the bottom margin's right corner,
    // 1 mm below the printable area: (187, 283) to (195, 291) mm.
    for (int page = 1; page <= 9; ++page) {
        const QImage img = rendered(pdf, page, dir);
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
    ASSERT_TRUE(Picture::filled(40, 10, kWhite).image().save(input, "BMP"));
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
        const QImage img = rendered(pdf, p.page, dir);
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
    for (const Word &w : wordsNamed(wordsOf(pdf, 2), QStringLiteral("40")))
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

// ---- With the options off, the pages are what they were ----

namespace {

// A PDF's bytes without its creation time.
QByteArray withoutDate(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    const QByteArray chartBefore = readAll(fixture(QStringLiteral("chart_sample_2x2.pdf")));
    const QByteArray tilesBefore = readAll(fixture(QStringLiteral("tiles_sample_2x2.pdf")));
    ASSERT_FALSE(chartBefore.isEmpty());
    ASSERT_FALSE(tilesBefore.isEmpty());
    EXPECT_TRUE(withoutDate(readAll(chart)) == withoutDate(chartBefore));
    EXPECT_TRUE(withoutDate(readAll(tiles)) == withoutDate(tilesBefore));
}
