// The shopping list at the end of a chart: the sheets come after every
// other sheet, list what the bill's CSV lists (the same counts, packs and
// cost, and totals), continue over further sheets when long, and are read
// back from the real tesserin-batch's PDF as a reader sees them.
#include "colortext/Palette.h"
#include "colortext/ShoppingList.h"
#include "picture/Picture.h"
#include "picture/PictureImage.h"
#include "print/ChartJob.h"
#include "support/Files.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::run;

namespace {

// Checks the bill sheets from two sides. One test runs the batch tool on a picture with known
// color counts, reads the words of the PDF by their position, and compares them with the CSV
// written by the same run. Both sources are reduced to the same row type, so one comparison covers
// codes, counts, packs and costs as text. The other test builds a chart job in the process,
// records its pages, adds a hand-made list, and checks the page order and how the lines are
// divided among the sheets.
const Palette &web16()
{
    // Loaded at the first call and kept until the program ends, so the returned reference stays
    // valid between tests.
    static const Palette p = Palette::shipped(QStringLiteral("web16"));
    return p;
}

// Every web16 color in a band of its own, of (16 - entry) * 3 cells, then
// gray filling the rest: distinct counts for every entry.
Picture bandsPicture()
{
    // The bands take 3 * (16 + 15 + ... + 1) = 408 of the 480 cells, leaving 72 gray ones.
    // Whichever entry these are added to ends above the largest band of 48, so the counts stay
    // distinct.
    Picture picture(24, 20);
    // Runs on through both loops as a position in reading order: cell 50 is column 2 of row 2.
    int cell = 0;
    for (int e = 0; e < 16; ++e)
        for (int k = 0; k < (16 - e) * 3; ++k, ++cell)
            picture.setPixel(cell % 24, cell / 24, web16().entry(e).rgb);
    // Continues where the bands stopped, at cell 408, the start of row 17.
    for (; cell < 24 * 20; ++cell)
        picture.setPixel(cell % 24, cell / 24, Rgb{128, 128, 128});
    return picture;
}

// All fields are text, so a difference in number formatting counts as a mismatch too. A field
// stays empty where its column is absent.
struct BillRow {
    QString code;
    QString count;
    QString pack;
    QString packs;
    QString cost;
    friend bool operator==(const BillRow &, const BillRow &) = default;
};

// Lets a failed comparison print the rows readably.
std::ostream &operator<<(std::ostream &out, const BillRow &r)
{
    return out << r.code.toStdString() << ',' << r.count.toStdString() << ',' << r.pack.toStdString() << ','
               << r.packs.toStdString() << ',' << r.cost.toStdString();
}

// The rows of a shopping list sheet as printed: the words in the column of
// each heading (the code's left edge, the numbers' right edges), line by
// line below the heading.
std::vector<BillRow> printedRows(const QString &pdf, int page)
{
    const std::vector<test::PdfWord> words = test::pdfWords(pdf, page);
    // emplace keeps the first word found for a caption; a later word with the same text does not
    // move the column.
    std::map<QString, test::PdfWord> heading;
    for (const test::PdfWord &w : words)
        if (QStringList{QStringLiteral("コード"), QStringLiteral("個数"), QStringLiteral("入数"), QStringLiteral("袋数"),
                        QStringLiteral("金額")}
                .contains(w.text))
            heading.emplace(w.text, w);
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value,
    // hence the separate return before at() would throw.
    EXPECT_TRUE(heading.count(QStringLiteral("コード")) && heading.count(QStringLiteral("個数"))) << "page " << page;
    if (!heading.count(QStringLiteral("コード")) || !heading.count(QStringLiteral("個数")))
        return {};
    const double headingY = heading.at(QStringLiteral("コード")).yMid();
    // Keyed by height on the page, so the rows come out from top to bottom.
    std::map<long, BillRow> lines;
    for (const test::PdfWord &w : words) {
        if (w.yMid() <= headingY + 1)
            continue;
        // Words whose middles round to the same whole number share a row: 99.8 and 100.3 both go
        // to 100. A word that matches no column still makes a row, so stray text below the heading
        // fails the comparison.
        BillRow &row = lines[std::lround(w.yMid())];
        if (std::abs(w.xMin - heading.at(QStringLiteral("コード")).xMin) < 1)
            row.code = w.text;
        // Numbers are matched by their right edge, since their left edge moves with the number of
        // digits. A missing heading leaves the field empty, as csvRows does for a short line.
        const auto rightOf = [&](const char *caption, QString &field) {
            const auto it = heading.find(QString::fromUtf8(caption));
            if (it != heading.end() && std::abs(w.xMax - it->second.xMax) < 1)
                field = w.text;
        };
        rightOf("個数", row.count);
        rightOf("入数", row.pack);
        rightOf("袋数", row.packs);
        rightOf("金額", row.cost);
    }
    std::vector<BillRow> rows;
    for (const auto &[y, row] : lines)
        rows.push_back(row);
    return rows;
}

// The CSV's rows in the same form ("合計" for the totals' code).
std::vector<BillRow> csvRows(const QString &csv)
{
    // Skips the three bytes of the UTF-8 byte order mark; the heading line is dropped next.
    QStringList lines = QString::fromUtf8(test::readFile(csv).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();
    std::vector<BillRow> rows;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(','));
        // The totals have no code, so their second field stands in for it.
        BillRow row{f[0].isEmpty() ? f[1] : f[0], f[2], {}, {}, {}};
        // A line has either three fields or at least six; the pack columns come together.
        if (f.size() > 3) {
            row.pack = f[3];
            row.packs = f[4];
            row.cost = f[5];
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(BillPage, TheLastSheetsPrintWhatTheBillCsvLists)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    ASSERT_TRUE(imageOfPicture(bandsPicture()).save(input, "BMP"));
    const QString stock = dir.filePath(QStringLiteral("stock.csv"));
    // Lines with blank or absent fields, and colors with no line at all, put incomplete rows into
    // the comparison.
    test::writeFile(stock, QStringLiteral("灰色,,100,2.5\n黒,,30,120\n赤,400\n").toUtf8());
    struct Case {
        const char *what;
        QStringList options;
        int billSheets;
    };
    const Case cases[] = {
        {"plain chart", {}, 1},
        {"packs and prices", {QStringLiteral("--stock"), stock}, 1},
        {"after a styled chart's totals", {QStringLiteral("--chart-style"), QStringLiteral("color"), QStringLiteral("--board"),
                                           QStringLiteral("10x10"), QStringLiteral("--overview")}, 1},
        // 100 mm top and bottom leave room for 14 lines a sheet: 16
        // entries and the totals take two.
        {"continued", {QStringLiteral("--stock"), stock, QStringLiteral("--margins"), QStringLiteral("15,100")}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse these names, so the exit code is checked after each run, before a file
        // left by the previous case could be read as this one's.
        const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        const QString csv = dir.filePath(QStringLiteral("bill.csv"));
        const QStringList common{input, QStringLiteral("--palette"), QStringLiteral("web16"), QStringLiteral("--quiet")};
        int code = -1;
        QString err;
        // The same options without the bill give the chart's own page count, which tells where the
        // bill must start.
        run(batch, common + c.options + QStringList{QStringLiteral("--chart"), bare}, &code, &err);
        ASSERT_EQ(code, 0) << err.toStdString();
        run(batch,
            common + c.options
                + QStringList{QStringLiteral("--chart"), pdf, QStringLiteral("--bill-page"), QStringLiteral("--bill"), csv,
                              QStringLiteral("--encoding"), QStringLiteral("utf8")},
            &code, &err);
        ASSERT_EQ(code, 0) << err.toStdString();
        const int chartPages = test::pdfPageCount(bare);
        ASSERT_EQ(test::pdfPageCount(pdf), chartPages + c.billSheets);
        std::vector<BillRow> printed;
        for (int sheet = 1; sheet <= c.billSheets; ++sheet) {
            // PDF pages count from 1 here: after 5 chart pages, the first bill sheet is page 6.
            const std::vector<BillRow> rows = printedRows(pdf, chartPages + sheet);
            printed.insert(printed.end(), rows.begin(), rows.end());
        }
        const std::vector<BillRow> expected = csvRows(csv);
        EXPECT_EQ(printed, expected);
        // 17 lines: the 16 colors and the totals, which count every cell.
        ASSERT_EQ(expected.size(), 17u);
        EXPECT_EQ(expected.back().count, QStringLiteral("480"));
    }
}

TEST(BillPage, SheetsFollowEveryOtherSheetAndSplitTheLines)
{
    auto list = std::make_shared<ShoppingList>();
    for (int i = 0; i < 100; ++i)
    {
        ShoppingLine line;
        // Entries run past the palette's 16, which does not matter here: the test counts and
        // divides the lines without drawing them.
        line.entry = i;
        line.code = QString::number(i);
        line.count = 1;
        list->lines.push_back(line);
    }
    struct Case {
        const char *what;
        ChartOptions options;
    };
    ChartOptions styled;
    styled.style = ChartStyle::Symbols;
    styled.overview = true;
    ChartOptions divided;
    divided.columnDivisions = 2;
    divided.rowDivisions = 3;
    divided.topBottomMargin = 40;
    for (const Case &c : {Case{"plain", ChartOptions{}}, Case{"styled", styled}, Case{"divided", divided}}) {
        SCOPED_TRACE(c.what);
        const Picture picture = Picture::filled(20, 30, web16().entry(2).rgb);
        const ColorTextGrid grid(picture, 20, 30, 0, std::make_shared<const Palette>(web16()), TextEncoding::Utf8);
        ChartJob job(grid, 20, 30, c.options);
        const int chartPages = job.pageCount();
        // Taken before addBill, to show that adding the bill leaves the chart's pages as they
        // were.
        std::vector<PageNumber> before;
        for (int k = 0; k < chartPages; ++k)
            before.push_back(job.page(k));
        job.addBill(list);
        const BillSheets &bill = *job.bill();
        // The lines and the totals' line, a sheet's worth at a time.
        const int expectedSheets = (100 + 1 + bill.linesPerSheet() - 1) / bill.linesPerSheet();
        // Rounded up: at 40 lines a sheet, (101 + 39) / 40 gives 3.
        ASSERT_EQ(bill.count(), expectedSheets);
        // Three sheets give a first, a middle and a last one to check.
        ASSERT_GE(bill.count(), 3);
        ASSERT_EQ(job.pageCount(), chartPages + bill.count());
        for (int k = 0; k < chartPages; ++k)
            EXPECT_EQ(job.page(k), before[std::size_t(k)]);
        int next = 0;
        for (int part = 1; part <= bill.count(); ++part) {
            // Parts count from 1 but page indexes from 0, hence the - 1.
            const PageNumber page = job.page(chartPages + part - 1);
            EXPECT_TRUE(ChartJob::isBillPage(page));
            EXPECT_EQ(page.part, part);
            EXPECT_EQ(bill.firstLine(part), next);
            // lastLine is one past the sheet's last line, so it must equal the next sheet's
            // firstLine, with no gap or overlap.
            next = bill.lastLine(part);
            EXPECT_LE(next - bill.firstLine(part), bill.linesPerSheet());
        }
        // 100 and not 101: the totals take up room on a sheet but are not in the line ranges.
        EXPECT_EQ(next, 100);
    }
}
