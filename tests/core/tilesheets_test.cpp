// Tile sheets that assemble: the number stays off the finished poster when
// the sheets are cut or glued, and a sheet margin keeps the picture off the
// paper's edge. Checked on the written PDF: the pages rendered by pdftoppm,
// the words placed by pdftotext -bbox.
#include "base/Error.h"
#include "base/Messages.h"
#include "picture/PictureImage.h"
#include "print/TileJob.h"
#include "print/TileLayout.h"
#include "print/TilePdf.h"
#include "print/TilePlan.h"

#include "support/Files.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::readFile;
using tesserin::test::run;

namespace {

// Light enough that black ink stands out on it (gray 191).
const Rgb kLight{150, 200, 255};

// The rendered pages are read at ten pixels a millimetre.
constexpr int kRenderDpi = 254;
constexpr double kPixelsPerMm = kRenderDpi / 25.4;

// A rectangle of a PDF page's device pixels (at the writer's resolution) in
// millimetres from the paper's corner.
QRectF inMillimetres(const QRectF &device, int dpi)
{
    const double k = 25.4 / dpi;
    return {device.x() * k, device.y() * k, device.width() * k, device.height() * k};
}

// Where the writer places every sheet of these options, in millimetres.
TileSheetPlace placeInPdf(const Picture &picture, const TilePdfOptions &o, QRectF *keptMm, QRectF *frameMm)
{
    const TileJob job(picture, tilePlan(picture, o));
    const TileSheetPlace place = job.place(wholeSheetMetrics(job.paper(), job.orientation(), o.resolution));
    *keptMm = inMillimetres(place.kept, o.resolution);
    *frameMm = inMillimetres(QRectF(place.frame), o.resolution);
    return place;
}

// Pixels darker than the picture could ever be (gray below 60) in the
// rendered rectangle given in millimetres, leaving out the squares of
// `leaveOut` millimetres round the points given.
int blackPixels(const QImage &page, const QRectF &mm, const std::vector<QPointF> &leaveOutAt, double leaveOut)
{
    int n = 0;
    const QRect area = QRectF(mm.x() * kPixelsPerMm, mm.y() * kPixelsPerMm, mm.width() * kPixelsPerMm,
                              mm.height() * kPixelsPerMm)
                           .toAlignedRect()
                           .intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPointF at((x + 0.5) / kPixelsPerMm, (y + 0.5) / kPixelsPerMm);
            bool skipped = false;
            for (const QPointF &p : leaveOutAt)
                skipped = skipped || (std::abs(at.x() - p.x()) <= leaveOut && std::abs(at.y() - p.y()) <= leaveOut);
            if (!skipped && qGray(page.pixel(x, y)) < 60)
                ++n;
        }
    return n;
}

QString fixture(const QString &name)
{
    QString dir = qEnvironmentVariable("TESSERIN_FIXTURES");
    if (dir.isEmpty()) // the build folder lies inside the source tree
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests/fixtures");
    return dir + QLatin1Char('/') + name;
}

// A PDF's bytes without its creation time.
QByteArray withoutDate(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

} // namespace

TEST(TileNumber, NeverOnTheFinishedPosterWhenTheSheetsAreCutOrGlued)
{
    struct Case {
        const char *name;
        int overlapMm;
        bool marks;
        int sheetMarginMm;
        bool onThePoster; // where the number is expected
    };
    const Case cases[] = {
        {"glue strip", 10, false, 0, false},
        {"cut marks", 0, true, 0, false},
        {"glue strip and cut marks in a margin", 8, true, 5, false},
        // A sheet margin alone cuts nothing away: the number stays on the
        // tile, as on a plain sheet (and shows that the check sees it).
        {"sheet margin only", 0, false, 5, true},
    };
    // 60 x 40 in 3 x 2: tiles 20 x 20; the last column's strip runs past the
    // picture.
    const Picture picture = Picture::filled(60, 40, kLight);
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TilePdfOptions o;
        o.columns = 3;
        o.rows = 2;
        o.numberSize = 20;
        o.finish.overlapMm = c.overlapMm;
        o.finish.marks = c.marks;
        o.finish.sheetMarginMm = c.sheetMarginMm;
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(writeTilesPdf(pdf, picture, o));
        QRectF kept, frame;
        placeInPdf(picture, o, &kept, &frame);
        ASSERT_FALSE(kept.isEmpty());
        // The alignment crosses sit on the kept part's edges, 2 mm each way.
        const std::vector<QPointF> crosses{{kept.left(), kept.center().y()},
                                           {kept.right(), kept.center().y()},
                                           {kept.center().x(), kept.top()},
                                           {kept.center().x(), kept.bottom()}};
        for (const int page : {1, 5, 6}) {
            const int column = (page - 1) % 3 + 1, row = (page - 1) / 3 + 1;
            const QString number = QStringLiteral("%1-%2").arg(column).arg(row);
            SCOPED_TRACE(number.toStdString());
            const QImage image = test::pdfPageImage(pdf, page, kRenderDpi);
            ASSERT_FALSE(image.isNull());
            const int ink = blackPixels(image, kept.adjusted(0.3, 0.3, -0.3, -0.3), crosses, 2.6);
            if (c.onThePoster)
                EXPECT_GT(ink, 50) << "no number on the tile";
            else
                EXPECT_EQ(ink, 0) << "ink on the part of the picture that is kept";

            // The sheet's own number is there once, and where it belongs.
            std::vector<test::PdfWord> own;
            for (const test::PdfWord &w : test::pdfWords(pdf, page))
                if (w.text == number)
                    own.push_back(w);
            ASSERT_EQ(own.size(), 1u);
            const QRectF box(QPointF(own[0].xMin, own[0].yMin), QPointF(own[0].xMax, own[0].yMax));
            if (c.onThePoster) {
                EXPECT_TRUE(kept.adjusted(-0.2, -0.2, 0.2, 0.2).contains(box));
            } else if (c.marks) {
                // In the margin above the sheet, right of the corner's cut mark.
                EXPECT_LE(box.bottom(), kept.top() + 0.2);
                EXPECT_GE(box.left(), kept.left());
                EXPECT_GE(box.top(), kept.top() - kMarkMarginMm - 0.2);
            } else {
                // In the lower glue strip, which the sheet below covers.
                EXPECT_GE(box.top(), kept.bottom() - 0.2);
                EXPECT_LE(box.bottom(), frame.bottom() + 0.2);
            }
        }
    }
}

TEST(SheetMargin, KeepsEveryPixelOffThePapersEdge)
{
    struct Case {
        const char *name;
        int sheetMarginMm;
        bool marks;
        int overlapMm;
        TileAlign align;
        int paper; // index in tilePapers()
        // With nothing but the margin and top-left alignment, the picture
        // starts exactly at the margin.
        bool startsAtTheMargin;
    };
    const Case cases[] = {
        {"no margin reaches the edge", 0, false, 0, TileAlign::TopLeft, 1, true},
        {"5 mm, top-left", 5, false, 0, TileAlign::TopLeft, 1, true},
        {"30 mm, centred, B5", 30, false, 0, TileAlign::Center, 4, false},
        {"10 mm with marks and a strip, A5", 10, true, 6, TileAlign::Center, 2, false},
    };
    // Tall and wide pictures: the sheet turns with them.
    const std::vector<Picture> pictures{Picture::filled(48, 30, kLight), Picture::filled(30, 48, kLight)};
    QTemporaryDir dir;
    for (const Case &c : cases)
        for (const Picture &picture : pictures) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(picture.width());
            TilePdfOptions o;
            o.columns = 2;
            o.rows = 2;
            o.paperIndex = c.paper;
            o.align = c.align;
            o.finish.sheetMarginMm = c.sheetMarginMm;
            o.finish.marks = c.marks;
            o.finish.overlapMm = c.overlapMm;
            const QString pdf = dir.filePath(QStringLiteral("margin.pdf"));
            ASSERT_TRUE(writeTilesPdf(pdf, picture, o));
            // Sheet 1-1 and the last one, whose strips run past the picture.
            for (const int page : {1, 4}) {
                const QImage image = test::pdfPageImage(pdf, page, kRenderDpi);
                ASSERT_FALSE(image.isNull());
                // Less half a millimetre for the renderer's rounding.
                const int band = int(std::floor((c.sheetMarginMm - 0.5) * kPixelsPerMm));
                int marked = 0;
                QRect drawn;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        if (qGray(image.pixel(x, y)) >= 250)
                            continue;
                        drawn |= QRect(x, y, 1, 1);
                        marked += x < band || y < band || x >= image.width() - band || y >= image.height() - band;
                    }
                EXPECT_EQ(marked, 0) << "page " << page;
                ASSERT_FALSE(drawn.isEmpty());
                if (c.startsAtTheMargin && page == 1) {
                    EXPECT_NEAR(drawn.left() / kPixelsPerMm, c.sheetMarginMm, 0.3);
                    EXPECT_NEAR(drawn.top() / kPixelsPerMm, c.sheetMarginMm, 0.3);
                }
            }
        }
}

TEST(SheetMargin, CountsFromThePapersEdgeNotThePrintersBorder)
{
    // A4 portrait at 254 dpi (10 pixels a millimetre): 2100 x 2970.
    struct Case {
        const char *name;
        int marginMm;
        int left, top, right, bottom; // the printer's own border, pixels
        QMargins insets;
    };
    const Case cases[] = {
        {"no margin", 0, 40, 40, 40, 40, {}},
        {"a PDF has no border", 5, 0, 0, 0, 0, {50, 50, 50, 50}},
        {"the border takes part of it", 5, 30, 42, 30, 130, {20, 8, 20, 0}},
        {"a border wider than the margin", 3, 40, 40, 40, 40, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrinterMetrics m;
        m.dpiX = m.dpiY = 254;
        m.physicalWidth = 2100;
        m.physicalHeight = 2970;
        m.physicalOffsetX = c.left;
        m.physicalOffsetY = c.top;
        m.printableWidth = 2100 - c.left - c.right;
        m.printableHeight = 2970 - c.top - c.bottom;
        EXPECT_EQ(sheetMarginInsets(m, c.marginMm), c.insets);
    }
}

TEST(SheetMargin, APosterKeepsItsSizeOnMoreSheets)
{
    struct Case {
        int marginMm;
        bool marks;
        int columns, rows;
    };
    // 300 x 200, 100 cm wide: 3.33 mm a pixel on A4 lying 297 x 210. The
    // printer's 5 mm border already holds a margin up to 5 mm; the marks'
    // room lies inside the margin.
    const Case cases[] = {
        {0, false, 4, 4},
        {5, false, 4, 4},
        // 257 x 170 mm: tiles of up to 77 x 51 pixels.
        {20, false, 4, 4},
        // 237 x 150 mm: up to 71 x 45.
        {30, false, 5, 5},
        {20, true, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marginMm);
        SCOPED_TRACE(c.marks);
        const PosterPlan plan = posterPlan(300, 200, tilePapers()[1].portraitMm, true, 100, 0, c.marks, c.marginMm);
        const TileGrid g = tileGrid(300, 200, plan.columns, plan.rows);
        EXPECT_EQ(g.columnMax, c.columns);
        EXPECT_EQ(g.rowMax, c.rows);
        const double border = std::max(5.0, c.marginMm + (c.marks ? kMarkMarginMm : 0.0));
        EXPECT_LE(g.tileWidth * plan.mmPerPixel, 297 - 2 * border);
        EXPECT_LE(g.tileHeight * plan.mmPerPixel, 210 - 2 * border);
    }
    const Picture picture = Picture::filled(30, 20, kLight);
    for (const int bad : {-1, kMaxSheetMarginMm + 1}) {
        TileSettings s;
        s.finish.sheetMarginMm = bad;
        try {
            tilePlan(picture, s);
            ADD_FAILURE() << bad << " mm accepted";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), msg::sheetMarginRange());
        }
    }
}

TEST(SheetMargin, BatchToolTakesItAndNoMarginIsTheSheetsOfBefore)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString tiles = dir.filePath(QStringLiteral("tiles.pdf"));
    const QString sample = fixture(QStringLiteral("sample.bmp"));
    int code = -1;
    QString err;
    // The PDF in fixtures was written before the margin existed, from
    // sample.bmp with --divisions 2x2.
    run(batch,
        {sample, QStringLiteral("--divisions"), QStringLiteral("2x2"), QStringLiteral("--tiles"), tiles,
         QStringLiteral("--sheet-margin"), QStringLiteral("0")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(withoutDate(readFile(tiles)) == withoutDate(readFile(fixture(QStringLiteral("tiles_sample_2x2.pdf")))));

    // 12 mm: sheet 1-1 (top-left) starts 12 mm in from both edges.
    run(batch,
        {sample, QStringLiteral("--divisions"), QStringLiteral("2x2"), QStringLiteral("--tiles"), tiles,
         QStringLiteral("--sheet-margin"), QStringLiteral("12"), QStringLiteral("--align"), QStringLiteral("topleft"),
         QStringLiteral("--no-numbers")},
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    const QImage page = test::pdfPageImage(tiles, 1, kRenderDpi);
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NEAR(drawn.left() / kPixelsPerMm, 12, 0.3);
    EXPECT_NEAR(drawn.top() / kPixelsPerMm, 12, 0.3);

    for (const char *bad : {"31", "-1", "x"}) {
        const QString refused = dir.filePath(QStringLiteral("refused.pdf"));
        run(batch,
            {sample, QStringLiteral("--tiles"), refused, QStringLiteral("--sheet-margin"), QString::fromLatin1(bad)},
            &code, &err);
        EXPECT_EQ(code, 2) << bad;
        EXPECT_FALSE(QFile::exists(refused)) << bad;
    }
}
