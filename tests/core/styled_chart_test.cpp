// Charts to build from: cells in their colors or in symbols, pages cut at
// board edges, a legend per page and totals. The PDFs are the real
// tesserin-batch's (or the writer's) and are read back as a reader sees them:
// pdftoppm for colors, pdftotext -bbox for titles and legends.
#include "colortext/ColorTextGrid.h"
#include "colortext/Palette.h"
#include "colortext/GplFile.h"
#include "picture/Picture.h"
#include "picture/PictureImage.h"
#include "print/ChartJob.h"
#include "print/ChartPdf.h"
#include "print/ChartSymbols.h"
#include "print/StyledChart.h"
#include "support/Files.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::run;

namespace {

const Palette &web16()
{
    static const Palette p = Palette::shipped(QStringLiteral("web16"));
    return p;
}

// A picture of web16's colors: entry (x * 3 + y * 5 + x / 4) mod 16 at
// (x, y), so neighbouring cells and pages differ.
Picture web16Picture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, web16().entry((x * 3 + y * 5 + x / 4) % 16).rgb);
    return picture;
}

QString writeInput(const QTemporaryDir &dir, const Picture &picture)
{
    const QString path = dir.filePath(QStringLiteral("in.bmp"));
    EXPECT_TRUE(imageOfPicture(picture).save(path, "BMP"));
    return path;
}

// Runs the batch tool on a web16 picture; returns the chart's path.
QString batchChart(const QTemporaryDir &dir, const Picture &picture, const QStringList &args)
{
    const QString batch = batchTool();
    EXPECT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    int code = -1;
    QString err;
    run(batch,
        QStringList{writeInput(dir, picture), QStringLiteral("--palette"), QStringLiteral("web16"), QStringLiteral("--chart"),
                    pdf, QStringLiteral("--quiet")}
            + args,
        &code, &err);
    EXPECT_EQ(code, 0) << err.toStdString();
    return pdf;
}

// The words of a page whose middle lies above y (mm), joined with spaces in
// reading order.
QString titleOf(const std::vector<test::PdfWord> &words, double above)
{
    std::vector<test::PdfWord> title;
    for (const test::PdfWord &w : words)
        if (w.yMid() < above)
            title.push_back(w);
    std::sort(title.begin(), title.end(), [](const auto &a, const auto &b) { return a.xMin < b.xMin; });
    QStringList texts;
    for (const auto &w : title)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

} // namespace

TEST(ChartSymbols, SixtyFirstSymbolsLookDifferentFromEachOther)
{
    // Each drawn large and compared pixel by pixel: a glyph the face lacks
    // would be drawn as the same empty box as another.
    constexpr int side = 48;
    std::vector<QImage> images;
    for (int k = 0; k < 60; ++k) {
        QImage image(side, side, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(ChartSymbols::font(36));
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, ChartSymbols::symbol(k));
        p.end();
        images.push_back(image);
    }
    const auto inked = [](const QImage &a, int x, int y) { return qGray(a.pixel(x, y)) < 128; };
    std::vector<int> ink(60, 0);
    for (int a = 0; a < 60; ++a) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ink[a] += inked(images[a], x, y);
        EXPECT_GT(ink[a], 20) << "symbol " << a << " draws (almost) nothing";
        // Two symbols differ in at least a sixth of the ink of the inkier:
        // a disc and a square differ in their corners (about a fifth),
        // while a spade and a club, or a spade and a diamond, differ in a
        // few pixels at their edges.
        for (int b = 0; b < a; ++b) {
            int differing = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    differing += inked(images[a], x, y) != inked(images[b], x, y);
            EXPECT_GE(differing * 6, std::max(ink[a], ink[b]))
                << "symbols " << b << " and " << a << " look alike (" << ChartSymbols::symbol(b).toStdString() << " "
                << ChartSymbols::symbol(a).toStdString() << ")";
        }
    }
}

TEST(ChartSymbols, EveryEntryGetsItsOwnSymbolTheSameOnEveryRunAndSavedOnesAreKept)
{
    const struct {
        int entries;
        QStringList saved;
    } cases[] = {
        {60, {}},
        {256, {}},
        // Saved symbols are kept; a repeated one goes to its first entry only.
        {20, {QStringLiteral("Z"), QString(), QStringLiteral("●"), QStringLiteral("Z")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<PaletteEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.push_back({Rgb{std::uint8_t(i), std::uint8_t(i / 256), 7}, QStringLiteral("c%1").arg(i)});
        const Palette palette(QStringLiteral("test"), entries);
        const QStringList symbols = ChartSymbols::forPalette(palette, c.saved);
        ASSERT_EQ(symbols.size(), c.entries);
        EXPECT_EQ(QSet<QString>(symbols.begin(), symbols.end()).size(), c.entries) << "two entries share a symbol";
        EXPECT_EQ(ChartSymbols::forPalette(Palette(QStringLiteral("test"), entries), c.saved), symbols);
        for (qsizetype i = 0; i < c.saved.size(); ++i) {
            if (!c.saved[i].isEmpty() && c.saved.indexOf(c.saved[i]) == i) {
                EXPECT_EQ(symbols[i], c.saved[i]);
            }
        }
    }
}

// A symbol kept in the palette file (on its own comment line or beside the
// code) charts its entry on every run; one too long for a cell is left to
// the chart, and the file reads back as written.
TEST(PaletteFileSymbols, KeptInTheFileAndUsedByTheChart)
{
    const QByteArray file = "GIMP Palette\n"
                            "# tesserin: code=A1\n"
                            "# tesserin: symbol=\xE2\x98\x85\n" // ★ on a line of its own
                            "255   0   0\tA1 red\n"
                            "# tesserin: code=B2 symbol=\xE2\x97\x86\n" // ◆ beside the code
                            "  0   0 255\tB2 blue\n"
                            "# tesserin: symbol=ABCD\n" // too long for a cell
                            "  0 255   0\tgreen\n";
    const Palette palette = parseGpl(file);
    ASSERT_EQ(palette.size(), 3);
    EXPECT_EQ(palette.entry(0).code, QStringLiteral("A1"));
    EXPECT_EQ(palette.entry(0).symbol, QStringLiteral("★"));
    EXPECT_EQ(palette.entry(1).symbol, QStringLiteral("◆"));
    EXPECT_EQ(palette.entry(2).symbol, QString());
    const Palette again = parseGpl(gplBytes(palette));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again.entry(i).symbol, palette.entry(i).symbol) << i;

    Picture picture(3, 1);
    for (int x = 0; x < 3; ++x)
        picture.setPixel(x, 0, palette.entry(x).rgb);
    const ColorTextGrid grid(picture, 3, 1, 0, std::make_shared<const Palette>(palette), TextEncoding::Utf8);
    const ChartKey key = chartKey(grid);
    ASSERT_EQ(key.symbols.size(), 3);
    EXPECT_EQ(key.symbols[0], QStringLiteral("★"));
    EXPECT_EQ(key.symbols[1], QStringLiteral("◆"));
    EXPECT_FALSE(key.symbols[2].isEmpty());
    EXPECT_NE(key.symbols[2], key.symbols[0]);
    EXPECT_NE(key.symbols[2], key.symbols[1]);
}

TEST(StyledChart, BlackOrWhiteInkByContrast)
{
    const struct {
        Rgb color;
        bool black;
    } cases[] = {
        {{255, 255, 255}, true}, {{0, 0, 0}, false},     {{255, 255, 0}, true},  {{0, 0, 255}, false},
        {{255, 0, 0}, true},     {{128, 0, 0}, false},   {{0, 128, 0}, false},   {{0, 255, 0}, true},
        {{128, 128, 128}, true}, {{100, 100, 100}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(blackInkOn(c.color), c.black) << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b);
}

TEST(StyledChart, BoardNamesRunFromAToZThenAA)
{
    const struct {
        int column, row;
        const char *name;
    } cases[] = {{1, 1, "A-1"}, {2, 3, "B-3"}, {26, 2, "Z-2"}, {27, 1, "AA-1"}, {28, 4, "AB-4"}, {52, 1, "AZ-1"},
                 {53, 1, "BA-1"}, {702, 1, "ZZ-1"}, {703, 1, "AAA-1"}};
    for (const auto &c : cases)
        EXPECT_EQ(boardName(c.column, c.row), QString::fromLatin1(c.name));
}

TEST(StyledChart, PagesAreCutAtBoardEdgesAndTitledWithTheirBoards)
{
    const struct {
        int width, height;
        QString board;
        QStringList extra;
        QStringList titles; // the cells pages in print order
    } cases[] = {
        // Not a whole number of boards: the last ones show what is left.
        {40, 30, QStringLiteral("16x16"), {},
         {QStringLiteral("A-1 columns 1-16, rows 1-16"), QStringLiteral("B-1 columns 17-32, rows 1-16"),
          QStringLiteral("C-1 columns 33-40, rows 1-16"), QStringLiteral("A-2 columns 1-16, rows 17-30"),
          QStringLiteral("B-2 columns 17-32, rows 17-30"), QStringLiteral("C-2 columns 33-40, rows 17-30")}},
        {58, 58, QStringLiteral("29x29"), {},
         {QStringLiteral("A-1 columns 1-29, rows 1-29"), QStringLiteral("B-1 columns 30-58, rows 1-29"),
          QStringLiteral("A-2 columns 1-29, rows 30-58"), QStringLiteral("B-2 columns 30-58, rows 30-58")}},
        // With a cell size, as many whole boards a page as fit: two across
        // at 3 mm (2 x 87 mm in 180 mm), and the picture has two.
        {35, 20, QStringLiteral("29x29"), {QStringLiteral("--cell-size"), QStringLiteral("3")},
         {QStringLiteral("A-1 to B-1 columns 1-35, rows 1-20")}},
        {70, 10, QStringLiteral("29x29"), {QStringLiteral("--cell-size"), QStringLiteral("3")},
         {QStringLiteral("A-1 to B-1 columns 1-58, rows 1-10"), QStringLiteral("C-1 columns 59-70, rows 1-10")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.board.toStdString() + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        QTemporaryDir dir;
        const QString pdf = batchChart(dir, web16Picture(c.width, c.height),
                                       QStringList{QStringLiteral("--chart-style"), QStringLiteral("symbols"),
                                                   QStringLiteral("--board"), c.board}
                                           + c.extra);
        // Each cells page, then one page of totals: no legend overflows here.
        ASSERT_EQ(test::pdfPageCount(pdf), c.titles.size() + 1);
        for (int page = 1; page <= int(c.titles.size()); ++page)
            EXPECT_EQ(titleOf(test::pdfWords(pdf, page), 12), c.titles[page - 1]) << "page " << page;
        EXPECT_EQ(titleOf(test::pdfWords(pdf, int(c.titles.size()) + 1), 12), QStringLiteral("Totals"));
    }
}

TEST(StyledChart, ArrowsInTheMarginsPointAtTheCentreLinesOnThePagesTheyCross)
{
    // 58 x 40 cells on 29 x 29 boards of 6.2 mm cells: the centre column
    // line (after column 29) is the right edge of A-1 and B-1's left one,
    // the centre row line (after row 20) crosses A-1 and B-1 only.
    QTemporaryDir dir;
    const QString pdf = batchChart(dir, web16Picture(58, 40),
                                   {QStringLiteral("--chart-style"), QStringLiteral("symbols"),
                                    QStringLiteral("--board"), QStringLiteral("29x29")});
    constexpr double pitch = 6.2;
    const double columnLine[] = {15 + 29 * pitch, 15};
    const double rowLine = 15 + 20 * pitch;
    const struct {
        int page;
        bool column, row;
    } cases[] = {{1, true, true}, {2, true, true}, {3, true, false}, {4, true, false}};
    constexpr int dpi = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        const QImage image = test::pdfPageImage(pdf, c.page, dpi);
        ASSERT_FALSE(image.isNull());
        const auto dark = [&](double xMm, double yMm) {
            return qGray(image.pixel(int(std::lround(xMm * dpi / 25.4)), int(std::lround(yMm * dpi / 25.4)))) < 128;
        };
        // Above the cells, 2 mm over their top edge; left of them, 2 mm out.
        EXPECT_EQ(dark(columnLine[(c.page - 1) % 2], 13), c.column);
        EXPECT_EQ(dark(13, rowLine), c.row);
        // Nowhere else along those margins.
        EXPECT_FALSE(dark(columnLine[(c.page - 1) % 2] + 10 * (c.page % 2 ? -1 : 1), 13));
        EXPECT_FALSE(dark(13, rowLine + 20));
    }
}

TEST(StyledChart, EachPageLegendCountsWhatTheCsvHasInItsRegion)
{
    constexpr int width = 40, height = 30, board = 16;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const QString pdf = batchChart(dir, web16Picture(width, height),
                                   {QStringLiteral("--chart-style"), QStringLiteral("color"), QStringLiteral("--board"),
                                    QStringLiteral("16x16"), QStringLiteral("--encoding"), QStringLiteral("utf8"),
                                    QStringLiteral("--csv"), csv});
    QStringList rows = QString::fromUtf8(test::readFile(csv)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"),
                                                                                            Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), height);
    const QSet<QString> names = [] {
        QSet<QString> s;
        for (const PaletteEntry &e : web16().entries())
            s.insert(e.name);
        return s;
    }();
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const int firstColumn = (page - 1) % 3 * board;
        const int firstRow = (page - 1) / 3 * board;
        // One board a page, cells of 11.2 mm from 15 mm down; the legend
        // follows the rows the page has.
        const double cellsBottom = 15 + std::min(board, height - firstRow) * 11.2;
        std::map<QString, int> expected;
        for (int y = firstRow; y < std::min(height, firstRow + board); ++y) {
            const QStringList cells = rows[y].split(QLatin1Char(','));
            for (int x = firstColumn; x < std::min(width, firstColumn + board); ++x)
                ++expected[cells[x]];
        }
        // Each name in the legend with the number standing right of it in
        // its column of the table.
        std::map<QString, int> listed;
        const std::vector<test::PdfWord> words = test::pdfWords(pdf, page);
        for (const test::PdfWord &name : words) {
            // The symbol just before a name may join it into one word.
            QString text = name.text;
            if (!names.contains(text))
                text = text.mid(1);
            if (name.yMin < cellsBottom || !names.contains(text))
                continue;
            const test::PdfWord *count = nullptr;
            for (const test::PdfWord &w : words) {
                bool number = false;
                w.text.toInt(&number);
                if (number && std::abs(w.yMid() - name.yMid()) < 1 && w.xMin > name.xMax && w.xMin < name.xMin + 60
                    && (!count || w.xMin < count->xMin))
                    count = &w;
            }
            ASSERT_TRUE(count) << text.toStdString();
            listed[text] = count->text.toInt();
        }
        EXPECT_EQ(listed, expected);
    }
}

TEST(StyledChart, ColoredCellsShowTheirEntrysColor)
{
    constexpr int width = 12, height = 9, cellMm = 10;
    const Picture picture = web16Picture(width, height);
    for (const char *style : {"color", "symbols"}) {
        SCOPED_TRACE(style);
        QTemporaryDir dir;
        const QString pdf = batchChart(dir, picture,
                                       {QStringLiteral("--chart-style"), QString::fromLatin1(style),
                                        QStringLiteral("--cell-size"), QString::number(cellMm)});
        constexpr int dpi = 150;
        const QImage page = test::pdfPageImage(pdf, 1, dpi, true);
        ASSERT_FALSE(page.isNull());
        const auto pixelAt = [&](double mm) { return int(std::lround(mm * dpi / 25.4)); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Near the cell's top-left corner, inside it, clear of the
                // symbol in its middle and of the lines at its edges.
                const QColor seen = page.pixelColor(pixelAt(15 + (x + 0.07) * cellMm), pixelAt(15 + (y + 0.07) * cellMm));
                const Rgb want = std::strcmp(style, "color") == 0 ? picture.pixel(x, y) : Rgb{255, 255, 255};
                EXPECT_NEAR(seen.red(), want.r, 10) << "cell " << x << "," << y;
                EXPECT_NEAR(seen.green(), want.g, 10) << "cell " << x << "," << y;
                EXPECT_NEAR(seen.blue(), want.b, 10) << "cell " << x << "," << y;
            }
    }
}

TEST(StyledChart, LargePalettesChartWithTheLegendContinuedNeverRefused)
{
    for (const int entries : {216, 256}) {
        SCOPED_TRACE(entries);
        std::vector<PaletteEntry> list;
        for (int i = 0; i < entries; ++i)
            list.push_back({Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)},
                            QStringLiteral("Color %1").arg(i), QStringLiteral("C%1").arg(i)});
        const auto palette = std::make_shared<const Palette>(QStringLiteral("big"), list);
        Picture picture(32, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                picture.setPixel(x, y, list[std::size_t((y * 32 + x) % entries)].rgb);
        const ColorTextGrid grid(picture, 32, 8, 0, palette, TextEncoding::Utf8);
        for (const ChartStyle style : {ChartStyle::Color, ChartStyle::Symbols}) {
            ChartOptions options;
            options.style = style;
            const ChartJob job(grid, 32, 8, options);
            ASSERT_NO_THROW(job.checkPrintable());
            // Every entry is listed exactly once over the page and the
            // sheets its legend continues on, and once in the totals.
            const StyledChartPlan &plan = *job.styledPlan();
            std::map<int, int> onPage, inTotals;
            for (const StyledSheet &sheet : plan.sheets()) {
                const auto &items = sheet.kind == StyledSheet::Kind::Totals ? plan.totalItems() : plan.pageItems(1, 1);
                for (int k = sheet.legendFrom; k < sheet.legendTo; ++k)
                    ++(sheet.kind == StyledSheet::Kind::Totals ? inTotals : onPage)[items[std::size_t(k)].entry];
            }
            ASSERT_EQ(int(onPage.size()), entries);
            ASSERT_EQ(int(inTotals.size()), entries);
            for (const auto &[entry, times] : onPage)
                EXPECT_EQ(times, 1) << entry;
            for (const auto &[entry, times] : inTotals)
                EXPECT_EQ(times, 1) << entry;
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            EXPECT_EQ(writeChartPdf(out, grid, 32, 8, options), int(plan.sheets().size()));
        }
    }
}

TEST(StyledChart, TwoHundredSquareChartInColorWithSymbolsStaysSmall)
{
    // Random entries: no two neighbours need be alike, the most a page can
    // cost.
    std::mt19937 random(7);
    Picture picture(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, web16().entry(int(random() % 16)).rgb);
    const auto palette = std::make_shared<const Palette>(web16());
    const ColorTextGrid grid(picture, 200, 200, 0, palette, TextEncoding::Utf8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    ChartOptions options;
    options.style = ChartStyle::Color;
    options.boardWidth = options.boardHeight = 50;
    options.overview = true;
    writeChartPdf(path, grid, 200, 200, options);
    EXPECT_LE(QFileInfo(path).size(), 3 * 1024 * 1024);
    // The face is embedded once for all pages.
    const QString fonts = test::runPoppler(QStringLiteral("pdffonts"), {path});
    EXPECT_EQ(fonts.count(QStringLiteral("IPAGothic")), 1) << fonts.toStdString();
}
