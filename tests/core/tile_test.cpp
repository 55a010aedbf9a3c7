#include "print/TileDrawing.h"
#include "picture/PictureImage.h"
#include "print/TileLayout.h"
#include "print/TileJob.h"
#include "print/TilePdf.h"
#include "print/TilePlan.h"
#include "support/Files.h"
#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/Processes.h"
#include "base/Messages.h"
#include "base/Error.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace tesserin;

// Sizes and rectangles in failure messages.
void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << "x" << s.height(); }
void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Every pixel its own colour, so a wrong source pixel shows.
Picture gradient(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 2), std::uint8_t(y * 4), std::uint8_t(77 + (x + y) % 2)});
    return p;
}

Picture whitePicture(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {255, 255, 255});
    return p;
}

} // namespace

// ---- tile arithmetic -------------------------------------------------------

struct GridCase {
    int w, h, columns, rows;
    int tw, th, columnMax, rowMax;
};

class TileGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(TileGridTest, TileSizeAndMaxima)
{
    const GridCase c = GetParam();
    const TileGrid g = tileGrid(c.w, c.h, c.columns, c.rows);
    EXPECT_EQ(g.tileWidth, c.tw);
    EXPECT_EQ(g.tileHeight, c.th);
    EXPECT_EQ(g.columnMax, c.columnMax);
    EXPECT_EQ(g.rowMax, c.rowMax);
    EXPECT_EQ(g.sheetCount(), c.columnMax * c.rowMax);
    // The maxima cover every pixel, and no sheet lies wholly beyond the picture.
    EXPECT_GE(g.columnMax * g.tileWidth, c.w);
    EXPECT_LT((g.columnMax - 1) * g.tileWidth, c.w);
    EXPECT_GE(g.rowMax * g.tileHeight, c.h);
    EXPECT_LT((g.rowMax - 1) * g.tileHeight, c.h);
}

INSTANTIATE_TEST_SUITE_P(Divisions, TileGridTest,
                         ::testing::Values(GridCase{100, 60, 3, 2, 33, 30, 4, 2},  // leftover strip of 1
                                           GridCase{100, 60, 4, 7, 25, 8, 4, 8},   // exact columns; 60 mod 7 = 4
                                           GridCase{100, 60, 1, 1, 100, 60, 1, 1}, // the whole picture
                                           // Leftover strip (9) wider than a tile (7): two extra columns.
                                           GridCase{100, 60, 13, 1, 7, 60, 15, 1},
                                           GridCase{100, 60, 100, 60, 1, 1, 100, 60},
                                           GridCase{5000, 5000, 4, 4, 1250, 1250, 4, 4}));

TEST(TileGrid, RejectsWhatCannotBeDivided)
{
    const struct {
        int w, h, columns, rows;
    } bad[] = {{0, 0, 1, 1}, {100, 60, 0, 1}, {100, 60, 1, 0}, {100, 60, 101, 1}, {100, 60, 1, 61}, {100, 60, -3, 1}};
    for (const auto &b : bad)
        EXPECT_THROW(tileGrid(b.w, b.h, b.columns, b.rows), Error) << b.w << "x" << b.h << " " << b.columns << "x" << b.rows;
}

TEST(TileGrid, PageMaximumNeverDividesByZero)
{
    EXPECT_EQ(tilesNeeded(0, 0), 1);     // no picture open
    EXPECT_EQ(tilesNeeded(0, 3), 1);
    EXPECT_EQ(tilesNeeded(100, 0), 1);   // a count still being typed
    EXPECT_EQ(tilesNeeded(100, -5), 1);
    EXPECT_EQ(tilesNeeded(100, 500), 100);
    EXPECT_EQ(tilesNeeded(100, 3), 4);
}

TEST(TileGrid, SourceOfTheExtraColumnRunsPastThePicture)
{
    const TileGrid g = tileGrid(100, 60, 3, 2);
    EXPECT_EQ(g.source(1, 1), QRect(0, 0, 33, 30));
    EXPECT_EQ(g.source(4, 1), QRect(QPoint(99, 0), QPoint(131, 29))); // x 99..132, y 0..30 exclusive
    EXPECT_EQ(g.source(2, 2), QRect(33, 30, 33, 30));
}

TEST(TileNumber, TextAndSize)
{
    EXPECT_EQ(tileNumberText(2, 3), QStringLiteral("2-3"));
    EXPECT_EQ(tileNumberText(12, 1), QStringLiteral("12-1"));

    const struct {
        int points;
        qreal dpi;
        int pixels;
    } sizes[] = {{5, 96, 7}, {20, 96, 27}, {1, 96, 1}, {12, 72, 12}, {9, 100, 12} /* 12.5: ties to even */,
                 {3, 108, 4} /* 4.5 */, {5, 144, 10}};
    for (const auto &s : sizes)
        EXPECT_EQ(numberPixelSize(s.points, s.dpi), s.pixels) << s.points << " pt at " << s.dpi;
}

TEST(TileNumber, TypedSizeMustBeAWholeNumberFrom1To20)
{
    const struct {
        const char *text;
        std::optional<int> size;
    } cases[] = {{"5", 5}, {"1", 1}, {"20", 20}, {" 7 ", 7}, {"0", std::nullopt}, {"21", std::nullopt},
                 {"-3", std::nullopt}, {"3.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(parseNumberSize(QString::fromUtf8(c.text)), c.size) << '"' << c.text << '"';
}

TEST(TilePaper, EntriesCodesAndSizes)
{
    EXPECT_EQ(tilePaperIndex(QStringLiteral("A3")), 0);
    EXPECT_EQ(tilePaperIndex(QStringLiteral("a4")), 1);
    EXPECT_EQ(tilePaperIndex(QStringLiteral("B5")), 4);
    EXPECT_EQ(tilePaperIndex(QStringLiteral("B6")), -1);
    // Our B sizes are the JIS ones.
    EXPECT_EQ(tilePapers()[3].pageSize, QPageSize::JisB4);
    EXPECT_EQ(QPageSize(tilePapers()[4].pageSize).size(QPageSize::Millimeter).toSize(),
              tilePapers()[4].portraitMm);
}

TEST(TilePaper, OutlineIsThePaperThatPrints)
{
    // ISO A and JIS B sizes, portrait, in millimetres.
    const struct {
        const char *code;
        QSize mm;
    } papers[] = {{"A3", {297, 420}}, {"A4", {210, 297}}, {"A5", {148, 210}}, {"B4", {257, 364}}, {"B5", {182, 257}}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    for (const auto &p : papers) {
        const int index = tilePaperIndex(QString::fromLatin1(p.code));
        ASSERT_GE(index, 0) << p.code;
        EXPECT_EQ(tilePapers()[index].portraitMm, p.mm) << p.code;
        // The sheet that is written for it (a tall picture: portrait), in
        // whole millimetres.
        TilePdfOptions options;
        options.paperIndex = index;
        ASSERT_TRUE(writeTilesPdf(pdf, gradient(40, 60), options));
        const QSizeF size = test::pdfPageSize(pdf);
        ASSERT_TRUE(size.isValid()) << p.code;
        const QSize printedMm(qRound(size.width() * 25.4 / 72), qRound(size.height() * 25.4 / 72));
        EXPECT_EQ(tilePapers()[index].portraitMm, printedMm) << p.code;
    }
}

// ---- sheet and preview geometry --------------------------------------------

struct FitCase {
    QSize tile;
    QRect area;
};

// The tile's proportion fitted into an area agrees with Qt's own
// QSize::scaled(KeepAspectRatio), which works in exact integers, wherever
// the free side is not a whole number; where it is, ours may be one pixel
// short, because the proportion is held as a double (4/3 and 1/3 are not
// exact) and the side truncated. The full side is always the area's.
// Qt chooses the side to fill by its truncated free side, so where the tile
// is wider than the area by less than a pixel it fills the whole area, out
// of proportion; there the reference is the exact fit across the full width.
TEST(FitTile, AgreesWithQtsKeepAspectRatioUpToTheTruncation)
{
    std::vector<FitCase> cases{
        {{33, 30}, {0, 0, 4800, 6800}}, {{10, 40}, {0, 0, 4800, 6800}}, {{3, 4}, {0, 0, 4800, 6800}},
        {{60, 30}, {6, 6, 245, 170}},   {{50, 50}, {6, 6, 170, 245}},   {{40, 30}, {12, 6, 273, 198}},
        {{133, 3}, {0, 0, 9921, 14031}}, {{1, 5000}, {3, 7, 200, 300}}, {{1, 3}, {0, 0, 2, 6}},
        {{17, 12}, {5, 9, 257, 182}}};
    // Every small tile on areas of several proportions.
    for (int tw = 1; tw <= 24; ++tw)
        for (int th = 1; th <= 24; ++th)
            for (const QRect area : {QRect(0, 0, 198, 264), QRect(5, 9, 257, 182), QRect(1, 2, 101, 103)})
                cases.push_back({{tw, th}, area});

    for (const FitCase &c : cases) {
        const qint64 tw = c.tile.width(), th = c.tile.height(), aw = c.area.width(), ah = c.area.height();
        // The full height when the tile is no wider for its height than the
        // area, exactly.
        const bool fullHeight = tw * ah <= aw * th;
        QSize reference = c.tile.scaled(c.area.size(), Qt::KeepAspectRatio);
        if (!fullHeight && reference.height() == ah)
            reference = QSize(int(aw), int(aw * th / tw));
        // Whether the free side is a whole number exactly.
        const bool exact = fullHeight ? ah * tw % th == 0 : aw * th % tw == 0;
        for (const TileAlign align : {TileAlign::TopLeft, TileAlign::Center}) {
            const QRect got = fitTile(c.tile, c.area, align);
            const std::string what = std::to_string(tw) + "x" + std::to_string(th) + " in " + std::to_string(aw) +
                                     "x" + std::to_string(ah) + (align == TileAlign::Center ? " centred" : " top-left");
            if (exact) {
                EXPECT_TRUE(got.size() == reference || got.size() == reference - QSize(1, 0) ||
                            got.size() == reference - QSize(0, 1))
                    << what << ": " << got.width() << "x" << got.height() << ", reference " << reference.width()
                    << "x" << reference.height();
                EXPECT_TRUE(got.width() == aw || got.height() == ah) << what;
            } else {
                EXPECT_EQ(got.size(), reference) << what;
            }
            // Where it stands: at the corner, or with the leftover halved
            // (the odd pixel on the far side).
            const QPoint corner = c.area.topLeft();
            const QPoint expected = align == TileAlign::TopLeft
                                        ? corner
                                        : corner + QPoint((c.area.width() - got.width()) / 2,
                                                          (c.area.height() - got.height()) / 2);
            EXPECT_EQ(got.topLeft(), expected) << what;
            EXPECT_TRUE(c.area.contains(got)) << what;
        }
    }
    EXPECT_TRUE(fitTile({30, 40}, {0, 0, 100, 100}, TileAlign::None).isNull());
    EXPECT_TRUE(fitTile({30, 40}, {0, 0, 0, 100}, TileAlign::Center).isNull());
    EXPECT_TRUE(fitTile({0, 40}, {0, 0, 100, 100}, TileAlign::Center).isNull());
}

struct SheetCase {
    QSize tile, printable;
    TileAlign align;
    QRect expected;
};

class SheetRectTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetRectTest, FillsTheFullWidthOrHeight)
{
    const SheetCase c = GetParam();
    EXPECT_EQ(sheetRect(c.tile, c.printable, c.align), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetRectTest,
    ::testing::Values(
        // rho = 1.1: full width 4800, height Trunc(4800 / 1.1) = 4363.
        SheetCase{{33, 30}, {4800, 6800}, TileAlign::TopLeft, QRect(0, 0, 4800, 4363)},
        SheetCase{{33, 30}, {4800, 6800}, TileAlign::Center, QRect(0, 1218, 4800, 4363)},
        // A tall tile takes the full height: 6800 * 0.25 = 1700 wide.
        SheetCase{{10, 40}, {4800, 6800}, TileAlign::TopLeft, QRect(0, 0, 1700, 6800)},
        SheetCase{{10, 40}, {4800, 6800}, TileAlign::Center, QRect(1550, 0, 1700, 6800)},
        // Odd leftover: (6800 - 6399) div 2 = 200.
        SheetCase{{3, 4}, {4800, 6800}, TileAlign::Center, QRect(0, 200, 4800, 6400)},
        SheetCase{{33, 30}, {4800, 6800}, TileAlign::None, QRect()}));

// ---- the plan and the preview of a sheet -----------------------------------

// The sheet lies as the whole picture does, whatever shape the tile has: a
// 300 x 100 picture in 3 columns has square tiles but prints landscape.
TEST(TilePlan, SheetTurnsWithTheWholePictureNotTheTile)
{
    const struct {
        QSize picture;
        int columns, rows;
        QPageLayout::Orientation sheet;
    } cases[] = {{{300, 100}, 3, 1, QPageLayout::Landscape}, // square tiles
                 {{300, 100}, 1, 4, QPageLayout::Landscape}, // tiles 300 x 25
                 {{100, 300}, 4, 1, QPageLayout::Portrait},  // tiles 25 x 300
                 {{100, 300}, 1, 3, QPageLayout::Portrait},  // square tiles
                 {{120, 120}, 1, 2, QPageLayout::Portrait},  // a square picture: portrait
                 {{120, 120}, 2, 1, QPageLayout::Portrait}};
    for (const auto &c : cases) {
        TileSettings settings;
        settings.columns = c.columns;
        settings.rows = c.rows;
        const TilePlan plan = tilePlan(gradient(c.picture.width(), c.picture.height()), settings);
        EXPECT_EQ(plan.orientation, c.sheet) << c.picture.width() << "x" << c.picture.height() << " in "
                                             << c.columns << "x" << c.rows;
    }
}

TEST(TilePlan, PaperNumberAndPosterFromTheSettings)
{
    const Picture picture = gradient(90, 60);
    TileSettings settings;
    settings.paperIndex = tilePaperIndex(QStringLiteral("B5"));
    settings.numberSize = 20;
    settings.screenDpi = 96;
    settings.align = TileAlign::TopLeft;
    TilePlan plan = tilePlan(picture, settings, QPageSize::Letter);
    EXPECT_EQ(plan.paper, QPageSize::JisB5);
    EXPECT_EQ(plan.numberPixels, 27);
    EXPECT_EQ(plan.align, TileAlign::TopLeft);

    // No paper chosen: the one given for that case; no numbers: none.
    settings.paperIndex = -1;
    settings.numberSize = 0;
    plan = tilePlan(picture, settings, QPageSize::Letter);
    EXPECT_EQ(plan.paper, QPageSize::Letter);
    EXPECT_EQ(plan.numberPixels, 0);

    // A poster 90 cm wide: a millimetre a pixel, wider than the counts ask
    // for, planned on the paper that prints.
    settings.paperIndex = tilePaperIndex(QStringLiteral("A4"));
    settings.posterWidthCm = 90;
    plan = tilePlan(picture, settings);
    const PosterPlan poster = posterPlan(90, 60, tilePapers()[1].portraitMm, true, 90, 0, false);
    EXPECT_DOUBLE_EQ(plan.finish.mmPerPixel, 10.0);
    EXPECT_EQ(plan.grid.columns, poster.columns);
    EXPECT_EQ(plan.grid.rows, poster.rows);
    EXPECT_GT(plan.grid.columns, 1);
}

TEST(TilePlan, RefusesTheFirstBadSetting)
{
    const Picture picture = gradient(40, 40);
    const auto refusal = [&](const TileSettings &settings) {
        try {
            tilePlan(picture, settings);
        } catch (const Error &e) {
            return e.message();
        }
        return QString();
    };
    TileSettings badPaper;
    badPaper.paperIndex = 5;
    badPaper.numberSize = 21;
    EXPECT_EQ(refusal(badPaper), msg::badPaper());
    TileSettings badCount;
    badCount.columns = 41;
    badCount.numberSize = 21;
    EXPECT_EQ(refusal(badCount), msg::columnDivisionsRange(40));
    TileSettings badNumber;
    badNumber.numberSize = 21;
    badNumber.finish.overlapMm = 31;
    EXPECT_EQ(refusal(badNumber), msg::numberSizeRange());
    TileSettings badOverlap;
    badOverlap.finish.overlapMm = 31;
    EXPECT_EQ(refusal(badOverlap), msg::overlapRange());
    TileSettings good;
    good.numberSize = 0;
    EXPECT_EQ(refusal(good), QString());
}

struct SheetPreviewCase {
    const char *what;
    PrinterMetrics sheet;
    QSize outline;
    QPointF corner; // millimetres
};

class SheetPreviewTest : public ::testing::TestWithParam<SheetPreviewCase> {};

// The preview is the printed page at one pixel a millimetre: the paper's
// outline, and the printable area's corner where the printer's border puts
// it, on each axis at its own resolution.
TEST_P(SheetPreviewTest, PaperAndBorderInMillimetres)
{
    const SheetPreviewCase c = GetParam();
    const SheetPreview p = sheetPreview(c.sheet);
    EXPECT_EQ(p.outline, c.outline) << c.what;
    EXPECT_NEAR(p.printableCorner.x(), c.corner.x(), 1e-9) << c.what;
    EXPECT_NEAR(p.printableCorner.y(), c.corner.y(), 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(p.scaleX, 25.4 / c.sheet.dpiX) << c.what;
    EXPECT_DOUBLE_EQ(p.scaleY, 25.4 / c.sheet.dpiY) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetPreviewTest,
    ::testing::Values(
        // A4 at 600 dpi is 4960 x 7016 pixels (210.0 x 297.0 mm); a border of
        // 150 pixels is 6.35 mm.
        SheetPreviewCase{"A4 portrait", {150, 300, 4960, 7016, 4660, 6416, 600, 600}, {210, 297}, {6.35, 12.7}},
        SheetPreviewCase{"A4 landscape", {300, 150, 7016, 4960, 6416, 4660, 600, 600}, {297, 210}, {12.7, 6.35}},
        // Another resolution across than down.
        SheetPreviewCase{"B5 at 300 x 600 dpi", {30, 120, 2150, 6071, 2090, 5831, 300, 600}, {182, 257},
                         {2.54, 5.08}},
        // A PDF's sheet has no border.
        SheetPreviewCase{"whole B4 sheet", wholeSheetMetrics(QPageSize::JisB4, QPageLayout::Landscape, 1200),
                         {364, 257}, {0, 0}}));

TEST(SheetPreview, WholeSheetIsThePaperTurnedAsAsked)
{
    const PrinterMetrics portrait = wholeSheetMetrics(QPageSize::A4, QPageLayout::Portrait, 254);
    EXPECT_EQ(QSize(portrait.physicalWidth, portrait.physicalHeight), QSize(2100, 2970));
    EXPECT_EQ(QSize(portrait.printableWidth, portrait.printableHeight), QSize(2100, 2970));
    EXPECT_EQ(portrait.physicalOffsetX, 0);
    EXPECT_EQ(portrait.dpiY, 254);
    const PrinterMetrics landscape = wholeSheetMetrics(QPageSize::JisB5, QPageLayout::Landscape, 254);
    EXPECT_EQ(QSize(landscape.printableWidth, landscape.printableHeight), QSize(2570, 1820));
}

// The job's own page drawn onto a preview at one pixel a millimetre puts the
// tile where the printed page has it, scaled: the rectangle of printer
// pixels, shifted by the border, in millimetres.
TEST(SheetPreview, TileLandsWhereThePrintedPageHasIt)
{
    const PrinterMetrics printer{150, 300, 7016, 4960, 6716, 4360, 600, 600}; // A4 landscape
    const struct {
        QSize picture;
        int columns, rows;
        TileAlign align;
    } cases[] = {{{300, 100}, 3, 1, TileAlign::Center}, {{300, 100}, 3, 1, TileAlign::TopLeft},
                 {{300, 100}, 1, 4, TileAlign::Center}, {{120, 100}, 4, 1, TileAlign::Center}};
    for (const auto &c : cases) {
        TileSettings settings;
        settings.columns = c.columns;
        settings.rows = c.rows;
        settings.align = c.align;
        settings.numberSize = 0;
        const Picture picture = gradient(c.picture.width(), c.picture.height());
        const TileJob job(picture, tilePlan(picture, settings));
        const SheetPreview sheet = sheetPreview(printer);
        const QImage preview = job.previewPage({1, 1}, printer);

        const QRect printed = sheetRect(job.grid().tileSize(), {printer.printableWidth, printer.printableHeight},
                                        c.align)
                                  .translated(printer.physicalOffsetX, printer.physicalOffsetY);
        const QRectF expected(printed.left() * sheet.scaleX, printed.top() * sheet.scaleY,
                              printed.width() * sheet.scaleX, printed.height() * sheet.scaleY);
        const QRect shown = test::opaqueBox(preview);
        const QString what = QStringLiteral("%1x%2 in %3x%4")
                                 .arg(c.picture.width())
                                 .arg(c.picture.height())
                                 .arg(c.columns)
                                 .arg(c.rows);
        // Pixels whose centre the tile covers.
        EXPECT_EQ(shown.left(), qRound(expected.left())) << what.toStdString();
        EXPECT_EQ(shown.top(), qRound(expected.top())) << what.toStdString();
        EXPECT_EQ(shown.right() + 1, qRound(expected.right())) << what.toStdString();
        EXPECT_EQ(shown.bottom() + 1, qRound(expected.bottom())) << what.toStdString();
    }
}

// ---- drawing ---------------------------------------------------------------

TEST(TilePicture, EnlargesByRepeatingPixels)
{
    // 4 x 2 picture in 2 columns: tile 1-1 is the 2 x 2 top-left square,
    // doubled across and kept down.
    Picture p(4, 2);
    const Rgb a{10, 20, 30}, b{40, 50, 60}, c{70, 80, 90}, d{100, 110, 120};
    p.setPixel(0, 0, a);
    p.setPixel(1, 0, b);
    p.setPixel(0, 1, c);
    p.setPixel(1, 1, d);
    const Picture t = makeTilePicture(p, tileGrid(4, 2, 2, 1), {1, 1, 0});
    ASSERT_EQ(t.width(), 4);
    ASSERT_EQ(t.height(), 2);
    const Rgb expected[2][4] = {{a, a, b, b}, {c, c, d, d}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(TilePicture, ExtraColumnIsWhiteButForTheLastPictureColumn)
{
    const Picture pic = gradient(100, 60);
    const Picture t = makeTilePicture(pic, tileGrid(100, 60, 3, 2), {4, 1, 0});
    ASSERT_EQ(QSize(t.width(), t.height()), QSize(100, 60));
    for (int y = 0; y < 60; ++y) {
        const Rgb edge = pic.pixel(99, y * 30 / 60);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(t.pixel(x, y), edge) << x << "," << y;
        for (int x = 3; x < 100; ++x)
            ASSERT_EQ(t.pixel(x, y), (Rgb{255, 255, 255})) << x << "," << y;
    }
}

TEST(TilePicture, NumberInTheTopLeftCornerAtItsSize)
{
    const Picture pic = whitePicture(200, 120);
    const TileGrid grid = tileGrid(200, 120, 2, 2);
    EXPECT_FALSE(test::ink(imageOfPicture(makeTilePicture(pic, grid, {2, 1, 0}))));
    for (const int pixels : {7, 27}) {
        const std::optional<QRect> ink = test::ink(imageOfPicture(makeTilePicture(pic, grid, {2, 1, pixels})));
        ASSERT_TRUE(ink) << pixels;
        const QRect box = *ink;
        EXPECT_LE(box.left(), 3) << pixels;
        EXPECT_LE(box.top(), pixels / 2) << pixels;
        // Digits stand about three quarters of the character height.
        EXPECT_GE(box.height(), pixels / 2) << pixels;
        EXPECT_LE(box.bottom(), pixels) << pixels;
        // "2-1" is wider than tall.
        EXPECT_GT(box.width(), box.height()) << pixels;
    }
}

TEST(TileDrawing, SamePixelsAsTheTilePictureAtItsOwnSize)
{
    const Picture pic = gradient(100, 60);
    for (const auto &[columns, rows] : {std::pair{3, 2}, {7, 5}, {13, 9}}) {
        const TileGrid g = tileGrid(100, 60, columns, rows);
        for (int j = 1; j <= g.rowMax; ++j)
            for (int i = 1; i <= g.columnMax; ++i) {
                QImage drawn(100, 60, QImage::Format_RGB888);
                drawn.fill(Qt::red);
                QPainter painter(&drawn);
                drawTileSheet(painter, pic, g, {i, j, 0}, QRect(0, 0, 100, 60));
                painter.end();
                ASSERT_EQ(pictureOfImage(drawn), makeTilePicture(pic, g, {i, j, 0}))
                    << columns << "x" << rows << " tile " << i << "-" << j;
            }
    }
}

TEST(TileDrawing, ScaledPixelsAreNeverBlended)
{
    const Picture pic = gradient(100, 60);
    const TileGrid g = tileGrid(100, 60, 3, 2);
    const QRect target(5, 7, 437, 397); // factors 13.2 and 13.2, not whole
    QImage drawn(450, 410, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    QPainter painter(&drawn);
    drawTileSheet(painter, pic, g, {2, 2, 0}, target);
    painter.end();

    const QRect src = g.source(2, 2);
    const double sx = double(src.width()) / target.width();
    const double sy = double(src.height()) / target.height();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb got = drawn.pixel(x, y);
            if (!target.contains(x, y)) {
                ASSERT_EQ(got, QColor(Qt::red).rgb()) << x << "," << y;
                continue;
            }
            // Any source pixel this device pixel overlaps, none mixed.
            const double fx = (x - target.left()) * sx, fy = (y - target.top()) * sy;
            std::set<std::pair<int, int>> candidates;
            for (double ex : {fx, fx + sx * 0.999})
                for (double ey : {fy, fy + sy * 0.999})
                    candidates.insert({src.left() + int(ex), src.top() + int(ey)});
            bool found = false;
            for (const auto &[px, py] : candidates)
                found = found || pic.pixel(px, py) == test::rgbOf(got);
            ASSERT_TRUE(found) << x << "," << y;
        }
}

TEST(TileDrawing, NumberScalesWithTheTile)
{
    const Picture pic = whitePicture(100, 60);
    const TileGrid g = tileGrid(100, 60, 3, 2);
    const QRect small = test::ink(imageOfPicture(makeTilePicture(pic, g, {1, 1, 20}))).value_or(QRect());
    QImage drawn(300, 180, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    drawTileSheet(painter, pic, g, {1, 1, 20}, drawn.rect());
    painter.end();
    const QRect big = test::ink(drawn).value_or(QRect());
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(big.isNull());
    EXPECT_NEAR(big.height(), 3 * small.height(), 6);
    EXPECT_NEAR(big.width(), 3 * small.width(), 9);
    EXPECT_LE(big.top(), 3 * small.top() + 6);
}

// A number taller or wider than its tile picture (27 pixels on a picture 16
// or 3 pixels high) belongs to that picture: it is enlarged with it and cut
// at its edge, never drawn onto the paper around it.
TEST(TileDrawing, NumberNeverLeavesTheTilePicture)
{
    const struct {
        QSize picture;
        int columns, rows;
        TileSheet sheet;
        QSize page;
        TileAlign align;
    } cases[] = {
        {{16, 16}, 2, 2, {1, 1, 27}, {240, 340}, TileAlign::Center}, // paper above and below
        {{16, 16}, 2, 2, {2, 2, 27}, {240, 340}, TileAlign::TopLeft},
        {{16, 16}, 2, 2, {1, 2, 27}, {340, 240}, TileAlign::Center}, // paper left and right
        {{400, 3}, 3, 1, {1, 1, 27}, {340, 240}, TileAlign::Center},
        {{400, 3}, 3, 1, {4, 1, 27}, {340, 240}, TileAlign::TopLeft}, // the extra column's sheet
        {{200, 120}, 2, 2, {2, 1, 7}, {340, 240}, TileAlign::Center}, // a number that fits
    };
    for (const auto &c : cases) {
        const std::string what = std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()) +
                                 " sheet " + std::to_string(c.sheet.column) + "-" + std::to_string(c.sheet.row);
        const Picture pic = whitePicture(c.picture.width(), c.picture.height());
        const TileGrid g = tileGrid(pic.width(), pic.height(), c.columns, c.rows);
        QImage page(c.page, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QRect target = sheetRect(g.tileSize(), page.size(), c.align);
        ASSERT_FALSE(target.isEmpty()) << what;
        QPainter painter(&page);
        drawTileSheet(painter, pic, g, c.sheet, target);
        painter.end();

        int outside = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                outside += !target.contains(x, y) && qGray(page.pixel(x, y)) < 128;
        EXPECT_EQ(outside, 0) << what << ": ink outside the tile picture " << target.x() << "," << target.y() << " "
                              << target.width() << "x" << target.height();
        // What stays is the number as the tile picture shows it.
        EXPECT_EQ(test::ink(page).has_value(), test::ink(imageOfPicture(makeTilePicture(pic, g, c.sheet))).has_value())
            << what;
    }
}

// ---- the tiles PDF ---------------------------------------------------------

TEST(TilePdf, EverySheetInReadingOrderLosslessly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("tiles.pdf"));
    const Picture pic = gradient(100, 60);
    TilePdfOptions options;
    options.columns = 3;
    options.rows = 2;
    ASSERT_TRUE(writeTilesPdf(pdf, pic, options));

    EXPECT_EQ(test::pdfPageCount(pdf), 8);
    const QString info = test::pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString(); // wide picture: landscape
    EXPECT_EQ(test::pdfWordTexts(pdf), (QStringList{QStringLiteral("1-1"), QStringLiteral("2-1"), QStringLiteral("3-1"),
                                          QStringLiteral("4-1"), QStringLiteral("1-2"), QStringLiteral("2-2"),
                                          QStringLiteral("3-2"), QStringLiteral("4-2")}));

    // One image per page, the tile's own 33 x 30 pixels, not JPEG, not
    // smoothed by the viewer.
    const QStringList images = test::runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    ASSERT_EQ(images.size(), 8);
    for (const QString &line : images) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        EXPECT_EQ(f.value(3), QStringLiteral("33")) << line.toStdString();
        EXPECT_EQ(f.value(4), QStringLiteral("30")) << line.toStdString();
        EXPECT_NE(f.value(8), QStringLiteral("jpeg")) << line.toStdString();
        EXPECT_EQ(f.value(9), QStringLiteral("no")) << line.toStdString();
    }

    // Exact colours at the centre of each enlarged pixel of sheet 2-2, and
    // the extra column's sheet 4-1 white but for its first pixel column.
    const int dpi = 100;
    const QSize printable = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())
                                .paintRectPixels(options.resolution)
                                .size();
    const QRect rect = sheetRect(QSize(33, 30), printable, TileAlign::Center);
    const double k = double(dpi) / options.resolution;
    const TileGrid g = tileGrid(100, 60, 3, 2);
    auto centre = [&](int tx, int ty) {
        return QPoint(int((rect.left() + (tx + 0.5) * rect.width() / 33.0) * k),
                      int((rect.top() + (ty + 0.5) * rect.height() / 30.0) * k));
    };
    const QImage sheet22 = test::pdfPageImage(pdf, 5 + 1, dpi, true);
    for (int ty = 5; ty < 30; ty += 3) // below the number (7 of 60 rows)
        for (int tx = 0; tx < 33; tx += 2) {
            const QPoint at = centre(tx, ty);
            ASSERT_EQ(test::rgbOf(sheet22.pixel(at)), pic.pixel(g.source(2, 2).left() + tx, 30 + ty))
                << tx << "," << ty;
        }
    const QImage sheet41 = test::pdfPageImage(pdf, 4, dpi, true);
    for (int ty = 3; ty < 30; ty += 4) {
        EXPECT_EQ(test::rgbOf(sheet41.pixel(centre(0, ty))), pic.pixel(99, ty)) << ty;
        for (int tx = 1; tx < 33; tx += 4)
            EXPECT_EQ(test::rgbOf(sheet41.pixel(centre(tx, ty))), (Rgb{255, 255, 255})) << tx << "," << ty;
    }
}

TEST(TilePdf, PaperTurnsWithTheWholePicture)
{
    const struct {
        const char *paper;
        QSize picture;
        const char *pageSize;
    } cases[] = {{"A3", {60, 40}, "1191 x 842"}, {"B5", {40, 60}, "516 x 729"}, {"A5", {50, 50}, "420 x 595"},
                 {"B4", {90, 30}, "1032 x 729"}};
    for (const auto &c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TilePdfOptions options;
        options.paperIndex = tilePaperIndex(QString::fromUtf8(c.paper));
        options.columns = 1;
        options.rows = 3; // a tall tile on a wide picture: the sheet still turns with the picture
        ASSERT_TRUE(writeTilesPdf(out, gradient(c.picture.width(), c.picture.height()), options));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        test::writeFile(pdf, out.data());
        const QString info = test::pdfInfo(pdf);
        EXPECT_TRUE(info.contains(QString::fromUtf8(c.pageSize))) << c.paper << ": " << info.toStdString();
    }
}

TEST(TilePdf, NoNumbersAndStoppingEarly)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    TilePdfOptions options;
    options.columns = 2;
    options.rows = 2;
    options.numberSize = 0;
    int calls = 0;
    const auto stopAfterTwo = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 4);
        EXPECT_EQ(done, ++calls);
        return done < 2;
    };
    // Into a device, a stopped export ends the PDF after the pages done.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(writeTilesPdf(buffer, gradient(40, 40), options, stopAfterTwo));
    test::writeFile(pdf, buffer.data());
    EXPECT_TRUE(test::pdfWordTexts(pdf).isEmpty());
    EXPECT_EQ(test::pdfPageCount(pdf), 2);

    // Into a file, it leaves the file that was there, and nothing else.
    const QByteArray old("an older file");
    test::writeFile(pdf, old);
    calls = 0;
    EXPECT_FALSE(writeTilesPdf(pdf, gradient(40, 40), options, stopAfterTwo));
    EXPECT_EQ(test::readFile(pdf), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("t.pdf")});

    options.numberSize = 21;
    EXPECT_THROW(writeTilesPdf(pdf, gradient(40, 40), options), Error);
}

TEST(TilePdf, NumberStaysOnItsTilePicture)
{
    // Numbers of 20 points (27 pixels) on tile pictures 16 and 3 pixels high.
    const struct {
        QSize picture;
        int columns, rows;
        QPageLayout::Orientation orientation;
    } cases[] = {{{16, 16}, 2, 2, QPageLayout::Portrait}, {{400, 3}, 3, 1, QPageLayout::Landscape}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("tiles.pdf"));
    const int dpi = 30;
    for (const auto &c : cases) {
        TilePdfOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        options.numberSize = 20;
        const Picture pic = whitePicture(c.picture.width(), c.picture.height());
        ASSERT_TRUE(writeTilesPdf(pdf, pic, options));
        const TileGrid g = tileGrid(pic.width(), pic.height(), c.columns, c.rows);
        const QSize printable = QPageLayout(QPageSize(QPageSize::A4), c.orientation, QMarginsF())
                                    .paintRectPixels(options.resolution)
                                    .size();
        const QRect target = sheetRect(g.tileSize(), printable, TileAlign::Center);
        const double k = double(dpi) / options.resolution;
        // The rendered picture's rectangle, a pixel wider all round for the
        // smoothing of its edges.
        const QRect onPage = QRect(QPoint(int(target.left() * k), int(target.top() * k)),
                                   QPoint(int(target.right() * k) + 1, int(target.bottom() * k) + 1))
                                 .adjusted(-1, -1, 1, 1);
        for (int page = 1; page <= g.sheetCount(); ++page) {
            const QImage sheet = test::pdfPageImage(pdf, page, dpi, true);
            int outside = 0;
            for (int y = 0; y < sheet.height(); ++y)
                for (int x = 0; x < sheet.width(); ++x)
                    outside += !onPage.contains(x, y) && qGray(sheet.pixel(x, y)) < 128;
            EXPECT_EQ(outside, 0) << c.picture.width() << "x" << c.picture.height() << " page " << page;
        }
    }
}

// ---- the batch tool --------------------------------------------------------

TEST(TilesBatch, WritesEverySheetWithTheChosenSettings)
{
    const QString batch = test::batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("in.bmp"));
    const Picture pic = gradient(100, 60);
    ASSERT_TRUE(imageOfPicture(pic).save(bmp, "BMP"));
    const QString pdf = dir.filePath(QStringLiteral("tiles.pdf"));

    int code = -1;
    QString err;
    test::run(batch,
              {QStringLiteral("--tiles"), pdf, QStringLiteral("--divisions"), QStringLiteral("3x2"),
               QStringLiteral("--paper"), QStringLiteral("B5"), QStringLiteral("--align"), QStringLiteral("topleft"),
               QStringLiteral("--numbers"), QStringLiteral("12"), bmp},
              &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(test::pdfPageCount(pdf), 8);
    const QString info = test::pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QStringLiteral("729 x 516 pts"))) << info.toStdString(); // JIS B5, landscape
    const QStringList words = test::pdfWordTexts(pdf);
    EXPECT_EQ(words, (QStringList{QStringLiteral("1-1"), QStringLiteral("2-1"), QStringLiteral("3-1"),
                                  QStringLiteral("4-1"), QStringLiteral("1-2"), QStringLiteral("2-2"),
                                  QStringLiteral("3-2"), QStringLiteral("4-2")}));
    // Top-left: the picture starts at the page's left edge; 12 points is a
    // bigger number than the default 5.
    const QImage first = test::pdfPageImage(pdf, 1, 50, true);
    const int blockW = first.height() * 33 / 30 / 33; // full height, rho 1.1
    EXPECT_EQ(test::rgbOf(first.pixel(blockW / 2, first.height() - 3)), pic.pixel(0, 29));
    EXPECT_EQ(test::rgbOf(first.pixel(first.width() - 3, first.height() / 2)), (Rgb{255, 255, 255}));
    const QRect ink = test::ink(first).value_or(QRect());
    EXPECT_GT(ink.height(), first.height() * 12 * 96 / 72 / 60 / 2);

    test::run(batch, {QStringLiteral("--tiles"), pdf, QStringLiteral("--no-numbers"), bmp}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(test::pdfWordTexts(pdf).isEmpty());
    EXPECT_TRUE(test::pdfInfo(pdf).contains(QStringLiteral("842 x 595 pts (A4)")));
}

TEST(TilesBatch, RefusesBadSettings)
{
    const QString batch = test::batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("in.bmp"));
    ASSERT_TRUE(imageOfPicture(gradient(10, 6)).save(bmp, "BMP"));
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--numbers"), QStringLiteral("21")}, 2},
        {{QStringLiteral("--numbers"), QStringLiteral("x")}, 2},
        {{QStringLiteral("--numbers"), QStringLiteral("5"), QStringLiteral("--no-numbers")}, 2},
        {{QStringLiteral("--divisions"), QStringLiteral("3")}, 2},
        {{QStringLiteral("--divisions"), QStringLiteral("0x2")}, 2},
        {{QStringLiteral("--paper"), QStringLiteral("B6")}, 2},
        {{QStringLiteral("--align"), QStringLiteral("right")}, 2},
        // More columns than the picture has pixels: an error while working.
        {{QStringLiteral("--divisions"), QStringLiteral("11x1")}, 1},
    };
    for (const auto &c : cases) {
        int code = -1;
        QString err;
        test::run(batch, QStringList{QStringLiteral("--tiles"), pdf} + c.args + QStringList{bmp}, &code, &err);
        EXPECT_EQ(code, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << ": " << err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}
