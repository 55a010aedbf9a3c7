#include "windows/QtPrinter.h"
#include "windows/PicturePrintWindow.h"
#include "print/TileDrawing.h"
#include "print/TileLayout.h"
#include "print/TilePdf.h"
#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/PrintServer.h"
#include "ui/support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <map>

using namespace tesserin;

namespace {

// Light colours, each pixel its own, so every tile is recognisable on paper
// and the black number stands out.
Picture lightPicture(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(100 + x), std::uint8_t(120 + 2 * y), std::uint8_t(200 + (x + y) % 2)});
    return p;
}

// The print dialog's "print to file": the chosen printer writes into this
// file instead.
struct PrintToFileDialogs : test::ScriptedDialogs {
    QString file;
    bool print(QWidget *parent, QPrinter &printer) override
    {
        const bool accepted = ScriptedDialogs::print(parent, printer);
        if (accepted)
            printer.setOutputFileName(file);
        return accepted;
    }
};

template <typename DialogsType>
struct WindowWith {
    Workspace ws;
    DialogsType dialogs;
    PicturePrintWindow form{ws, dialogs};

    explicit WindowWith(const Picture &picture = {})
    {
        ws.setOpenedPicture(picture);
    }
    template <typename T>
    T *get(const char *name) const
    {
        T *w = form.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QSpinBox *columns() const { return get<QSpinBox>("columnsSpin"); }
    QSpinBox *rows() const { return get<QSpinBox>("rowsSpin"); }
    QSpinBox *pageColumn() const { return get<QSpinBox>("pageColumnSpin"); }
    QSpinBox *pageRow() const { return get<QSpinBox>("pageRowSpin"); }
    std::array<QSpinBox *, 4> divisionFields() const { return {columns(), rows(), pageColumn(), pageRow()}; }
    void click(const char *button) const { get<QPushButton>(button)->click(); }
    // Shows the window and chooses "部分" with the given division.
    void divide(int columnCount, int rowCount, int column = 1, int row = 1)
    {
        form.show();
        get<QRadioButton>("partRadio")->setChecked(true);
        columns()->setValue(columnCount);
        rows()->setValue(rowCount);
        pageColumn()->setValue(column);
        pageRow()->setValue(row);
    }
};
using Window = WindowWith<test::ScriptedDialogs>;

// Whether the preview shows the tile picture drawn into the rectangle
// `drawn` (in preview pixels, where the printed sheet has it): at points
// across it, away from the number in its top-left corner, the colour of the
// tile picture's pixel there or of one next to it (at one pixel per
// millimetre the preview repeats or drops picture pixels). Empty when it
// does, else what differs.
QString previewDiffers(const QImage &preview, const Picture &tilePicture, const QRectF &drawn)
{
    const QRect box = test::opaqueBox(preview);
    if (box.isNull())
        return QStringLiteral("the preview shows no picture");
    const int w = tilePicture.width(), h = tilePicture.height();
    for (int py = box.top(); py <= box.bottom(); py += 3)
        for (int px = box.left(); px <= box.right(); px += 3) {
            const int u = int((px + 0.5 - drawn.left()) * w / drawn.width());
            const int v = int((py + 0.5 - drawn.top()) * h / drawn.height());
            if (u < w / 2 && v < h / 5)
                continue;
            const Rgb shown = test::rgbOf(preview.pixel(px, py));
            bool found = false;
            for (int dv = -1; dv <= 1; ++dv)
                for (int du = -1; du <= 1; ++du)
                    found = found || tilePicture.pixel(u + du, v + dv) == shown;
            if (!found)
                return QStringLiteral("preview pixel %1,%2 is not the tile picture's pixel %3,%4")
                    .arg(px)
                    .arg(py)
                    .arg(u)
                    .arg(v);
        }
    return {};
}

int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 60;
    return n;
}

// What a sheet must show, on paper rendered at dpi: the tile's pixels at the
// centre of each enlarged pixel (exact colours, white past the picture), and
// ink of the number in the picture's top-left corner.
struct SheetCheck {
    Picture picture;
    TileGrid grid;
    QRect onPage; // the picture's rectangle on the paper, printer pixels
    int printerDpi;
};

void checkSheet(const QImage &page, int dpi, const SheetCheck &c, int column, int row, bool numbers)
{
    const double k = double(dpi) / c.printerDpi;
    const QRect src = c.grid.source(column, row);
    const QString where = QStringLiteral("sheet %1-%2").arg(column).arg(row);
    for (int ty = 5; ty < src.height(); ty += 6)
        for (int tx = 0; tx < src.width(); tx += 4) {
            const QPoint at(int((c.onPage.left() + (tx + 0.5) * c.onPage.width() / src.width()) * k),
                            int((c.onPage.top() + (ty + 0.5) * c.onPage.height() / src.height()) * k));
            const Rgb want = c.picture.pixel(src.left() + tx, src.top() + ty);
            QVERIFY2(test::rgbOf(page.pixel(at)) == want,
                     qPrintable(where + QStringLiteral(" tile pixel %1,%2").arg(tx).arg(ty)));
        }
    // The number stands in the top 7/60 and the left fifth of the picture.
    const QRect corner(int(c.onPage.left() * k), int(c.onPage.top() * k), int(c.onPage.width() * k / 5),
                       int(c.onPage.height() * k * 7 / c.grid.height));
    const int ink = darkPixels(page, corner);
    if (numbers)
        QVERIFY2(ink > 20, qPrintable(where + QStringLiteral(" has no number")));
    else
        QVERIFY2(ink == 0, qPrintable(where + QStringLiteral(" carries a number")));
}

// The default printer prepared as the window prepares it, for its border.
PrinterMetrics preparedMetrics(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    prepareDefaultPrinter(printer, paper, orientation);
    return metricsOf(printer);
}

// cups-pdf lays a landscape sheet on a portrait page, turned a quarter.
QImage upright(const QImage &page, bool landscape)
{
    if (landscape == (page.width() > page.height()))
        return page;
    return page.transformed(QTransform().rotate(90));
}

// Where a sheet's picture lands on the paper, in printer pixels from the
// paper's corner.
QRect printedRect(const PrinterMetrics &m, QSize tile, TileAlign align)
{
    return sheetRect(tile, {m.printableWidth, m.printableHeight}, align).translated(m.physicalOffsetX,
                                                                                     m.physicalOffsetY);
}

// A rectangle of printer pixels on the paper in millimetres: where the
// preview, at one pixel a millimetre, shows it.
QRectF inMillimetres(const QRect &onPaper, const PrinterMetrics &m)
{
    const double k = 25.4 / m.dpiX;
    return {onPaper.x() * k, onPaper.y() * k, onPaper.width() * k, onPaper.height() * k};
}

// The whole picture as the default printer prints it, centred on the paper,
// in millimetres.
QRectF wholePictureOnPaperMm(QSize picture, QPageSize::PageSizeId paper)
{
    const PrinterMetrics m = preparedMetrics(
        paper, picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return inMillimetres(printedRect(m, picture, TileAlign::Center), m);
}

template <typename DialogsType>
QString errorsOf(const WindowWith<DialogsType> &w)
{
    return w.dialogs.errors().join(QLatin1Char('\n'));
}

} // namespace


class TilePrintTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndDefaults();
    void showingResetsThePreviewArea_data();
    void showingResetsThePreviewArea();
    void pageMaximaCoverTheWholePicture_data();
    void pageMaximaCoverTheWholePicture();
    void pageMaximaFollowThePictureShown_data();
    void pageMaximaFollowThePictureShown();
    void wholePictureAfterADivision();
    void previewShowsTheSheetAsItPrints_data();
    void previewShowsTheSheetAsItPrints();
    void noPictureDoesNothing();
    void badNumberSizeIsRefusedBeforeAnyJob_data();
    void badNumberSizeIsRefusedBeforeAnyJob();
    void noDefaultPrinter();
    void printedSheets_data();
    void printedSheets();
    void cancelledOrDeclinedPrintsNothing();
    void sheetsReachThePaperEdge();
    void shownSheetCountIsTheCountPrinted_data();
    void shownSheetCountIsTheCountPrinted();
    void printToFileKeepsEverySheet_data();
    void printToFileKeepsEverySheet();
    void pdfExportWritesEverySheet();
    void sheetMarginKeepsThePreviewOffTheEdge();
};

void TilePrintTest::layoutAndDefaults()
{
    Window w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("画像印刷"));
    QCOMPARE(w.form.size(), QSize(571, 492));
    QVERIFY(w.get<QRadioButton>("wholeRadio")->isChecked());
    for (QSpinBox *field : w.divisionFields()) {
        QCOMPARE(field->value(), 1);
        QCOMPARE(field->minimum(), 1);
    }
    QCOMPARE(w.columns()->maximum(), 2000);
    QCOMPARE(w.rows()->maximum(), 2000);
    QCOMPARE(w.columns()->toolTip(), QStringLiteral("縦の列に何分割するかの設定"));
    QCOMPARE(w.rows()->toolTip(), QStringLiteral("横の行に何分割するかの設定"));

    auto *papers = w.get<QComboBox>("paperCombo");
    QStringList paperNames;
    for (int i = 0; i < papers->count(); ++i)
        paperNames << papers->itemText(i);
    QCOMPARE(paperNames, (QStringList{QStringLiteral("A3用紙"), QStringLiteral("A4用紙"), QStringLiteral("A5用紙"),
                                      QStringLiteral("B4用紙"), QStringLiteral("B5用紙")}));
    QCOMPARE(papers->currentIndex(), 1);
    // The list's order is the papers' own: an entry's index is its paper.
    for (int i = 0; i < papers->count(); ++i)
        QCOMPARE(papers->itemText(i), tilePapers()[i].code + QStringLiteral("用紙"));
    auto *align = w.get<QComboBox>("alignCombo");
    QCOMPARE(align->count(), 2);
    QCOMPARE(align->itemText(0), QStringLiteral("左上揃え"));
    QCOMPARE(align->itemText(1), QStringLiteral("中央揃え"));
    QCOMPARE(align->currentIndex(), -1);
    auto *sizes = w.get<QComboBox>("numberSizeCombo");
    QCOMPARE(sizes->count(), kMaxNumberSize);
    QCOMPARE(sizes->itemText(0), QString::number(kMinNumberSize));
    QCOMPARE(sizes->itemText(kMaxNumberSize - 1), QString::number(kMaxNumberSize));
    QCOMPARE(sizes->currentText(), QString::number(kDefaultNumberSize));
    QVERIFY(sizes->isEditable());
    QVERIFY(w.get<QRadioButton>("numbersOnRadio")->isChecked());
    QCOMPARE(w.get<QRadioButton>("numbersOffRadio")->text(), QStringLiteral("番号なし"));
    QCOMPARE(w.get<QGroupBox>("paperGroup")->title(), QStringLiteral("用紙・位置設定"));
    QCOMPARE(w.get<QSpinBox>("overlapSpin")->maximum(), kMaxOverlapMm);
    QCOMPARE(w.get<QSpinBox>("posterSizeSpin")->minimum(), kMinPosterCm);
    QCOMPARE(w.get<QSpinBox>("posterSizeSpin")->maximum(), kMaxPosterCm);
    QCOMPARE(w.get<QSpinBox>("posterSizeSpin")->value(), 100);
    QCOMPARE(w.get<QSpinBox>("sheetMarginSpin")->value(), 0);
    QCOMPARE(w.get<QSpinBox>("sheetMarginSpin")->maximum(), kMaxSheetMarginMm);

    const std::map<const char *, std::pair<const char *, const char *>> buttons{
        {"previewButton", {"印刷プレビュー", "設定範囲、設定用紙でプレビューします。用紙の方向はソフトが決定しています。"}},
        {"printSheetButton", {"印刷", "指定範囲、用紙設定で印刷します"}},
        {"printAllButton", {"連続印刷", "全範囲を印刷します。分割数が多いと大量の紙を必要とします。"}},
        {"closeButton", {"閉じる", ""}},
        {"pdfExportButton",
         {"PDF書き出し", "すべての用紙を連続印刷の順に1つのPDFファイルに書き出します。プリンタがなくても使えます。"}}};
    for (const auto &[name, texts] : buttons) {
        auto *b = w.get<QPushButton>(name);
        QCOMPARE(b->text(), QString::fromUtf8(texts.first));
        QCOMPARE(b->toolTip(), QString::fromUtf8(texts.second));
    }
    QVERIFY(w.form.previewArea().isEmpty());

    // "閉じる" hides the window.
    w.form.show();
    w.click("closeButton");
    QVERIFY(w.form.isHidden());
}

void TilePrintTest::showingResetsThePreviewArea_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("outline");
    QTest::newRow("wide") << 640 << 480 << QSize(297, 210);
    QTest::newRow("tall") << 480 << 640 << QSize(210, 297);
    QTest::newRow("square") << 500 << 500 << QSize(210, 297);
}

void TilePrintTest::showingResetsThePreviewArea()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, outline);
    Window w(lightPicture(width, height));
    auto *align = w.get<QComboBox>("alignCombo");
    w.get<QComboBox>("paperCombo")->setCurrentIndex(4); // B5: the first outline is A4 all the same
    w.form.show();
    QCOMPARE(align->currentIndex(), 1);
    QCOMPARE(w.form.previewArea(), QRect(QPoint(135, 16), outline));
    QCOMPARE(w.get<QWidget>("previewBox")->geometry(), QRect(QPoint(135, 16), outline));
    QVERIFY(w.form.previewImage().isNull()); // nothing drawn until asked for
    QCOMPARE(w.columns()->maximum(), width);
    QCOMPARE(w.rows()->maximum(), height);
    for (QSpinBox *field : w.divisionFields())
        QVERIFY(!field->isEnabled()); // "全体"

    // The dotted outline runs one pixel outside the preview area.
    const QImage shot = w.form.grab().toImage();
    const int l = 135 - 1, t = 16 - 1, r = 135 + outline.width(), b = 16 + outline.height();
    // Dotted: about every other pixel of each side is dark.
    auto dotted = [&](QPoint from, QPoint to) {
        const int length = std::max(to.x() - from.x(), to.y() - from.y()) + 1;
        return std::abs(darkPixels(shot, QRect(from, to)) - length / 2) <= 1;
    };
    QVERIFY(dotted({l, t}, {r, t}));
    QVERIFY(dotted({l, b}, {r, b}));
    QVERIFY(dotted({l, t}, {l, b}));
    QVERIFY(dotted({r, t}, {r, b}));
    QCOMPARE(darkPixels(shot, QRect(QPoint(l - 1, t - 1), QPoint(r + 1, t - 1))), 0);
    QCOMPARE(darkPixels(shot, QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b - 1))), 0); // never filled

    // Asked for, the preview shows the working picture, whole ("全体").
    if (hasDefaultPrinter()) {
        w.click("previewButton");
        QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
        const QString differs =
            previewDiffers(w.form.previewImage(), makeTilePicture(w.ws.workingPicture(), tileGrid(width, height, 1, 1), {}),
                           wholePictureOnPaperMm({width, height}, QPageSize::JisB5));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Hidden and shown again: alignment back to centred, whatever it was.
    align->setCurrentIndex(0);
    w.form.hide();
    w.form.show();
    QCOMPARE(align->currentIndex(), 1);
}

void TilePrintTest::pageMaximaCoverTheWholePicture_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columnMax");
    QTest::addColumn<int>("rowMax");
    // On a 100 x 60 picture.
    QTest::newRow("leftover column") << 3 << 1 << 4 << 1;
    QTest::newRow("even columns, leftover row") << 4 << 7 << 4 << 8;
    QTest::newRow("whole") << 1 << 1 << 1 << 1;
    // Leftover strip of 9 pixels with tiles 7 wide: two extra columns.
    QTest::newRow("strip wider than a tile") << 13 << 60 << 15 << 60;
}

void TilePrintTest::pageMaximaCoverTheWholePicture()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, columnMax);
    QFETCH(int, rowMax);
    Window w(lightPicture(100, 60));
    w.divide(5, 5); // from another division
    QVERIFY(w.columns()->isEnabled());
    w.columns()->setValue(columns);
    w.rows()->setValue(rows);
    QCOMPARE(w.pageColumn()->maximum(), columnMax);
    QCOMPARE(w.pageRow()->maximum(), rowMax);
}

void TilePrintTest::pageMaximaFollowThePictureShown_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<int>("columnMax");
    QTest::addColumn<int>("rowMax");
    // Divided 3 x 2, 100 x 60 needs 4 x 2 sheets (a leftover column of one
    // pixel), 60 x 100 needs 3 x 2.
    QTest::newRow("then a narrower picture") << QSize(100, 60) << QSize(60, 100) << 3 << 2;
    QTest::newRow("then a wider picture") << QSize(60, 100) << QSize(100, 60) << 4 << 2;
}

void TilePrintTest::pageMaximaFollowThePictureShown()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(int, columnMax);
    QFETCH(int, rowMax);
    Window w(lightPicture(first.width(), first.height()));
    w.divide(3, 2);
    w.form.close();
    const Picture pic = lightPicture(second.width(), second.height());
    w.ws.setOpenedPicture(pic);
    w.form.show();
    // The division stays; the sheets it needs are the new picture's.
    QCOMPARE(w.columns()->value(), 3);
    QCOMPARE(w.rows()->value(), 2);
    QCOMPARE(w.pageColumn()->maximum(), columnMax);
    QCOMPARE(w.pageRow()->maximum(), rowMax);

    // The continuous print asks for as many sheets and prints them, the
    // fields following to the last one, which holds the last pixel column.
    const test::PrintServer server;
    QVERIFY2(server.isRunning(), test::kNoPrintServer);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.click("printAllButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    QCOMPARE(w.dialogs.asked.back().text, QStringLiteral("印刷しますか。用紙枚数は%1枚です").arg(columnMax * rowMax));
    QCOMPARE(w.pageColumn()->value(), columnMax);
    QCOMPARE(w.pageRow()->value(), rowMax);
    const QStringList pdfs = server.newPdfs(columnMax * rowMax);
    QCOMPARE(pdfs.size(), columnMax * rowMax);

    const bool landscape = second.width() > second.height();
    const PrinterMetrics m = preparedMetrics(QPageSize::A4, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const TileGrid grid = tileGrid(second.width(), second.height(), 3, 2);
    checkSheet(upright(test::pdfPageImage(pdfs.constLast(), 1, 60, true), landscape), 60,
               {pic, grid, printedRect(m, grid.tileSize(), TileAlign::Center), m.dpiX}, columnMax, rowMax, true);
}

void TilePrintTest::wholePictureAfterADivision()
{
    Window w(lightPicture(100, 60));
    w.divide(3, 2, 4, 2);
    w.get<QRadioButton>("wholeRadio")->setChecked(true);
    for (QSpinBox *field : w.divisionFields()) {
        QCOMPARE(field->value(), 1);
        QVERIFY(!field->isEnabled());
    }
    QCOMPARE(w.pageColumn()->maximum(), 1);
    QCOMPARE(w.pageRow()->maximum(), 1);
    // A preview of the whole picture is drawn, with a printer or without.
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    QVERIFY(!w.form.previewImage().isNull());
    if (hasDefaultPrinter()) {
        // The whole picture, not the tile 4-2 the fields showed before.
        const QString differs =
            previewDiffers(w.form.previewImage(), makeTilePicture(w.ws.workingPicture(), tileGrid(100, 60, 1, 1), {}),
                           wholePictureOnPaperMm({100, 60}, QPageSize::A4));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
}

void TilePrintTest::previewShowsTheSheetAsItPrints_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("align");
    // Pictures wide, tall and square, each in a division whose tiles lie the
    // other way or are square, so that a preview turned with the tile shows
    // another sheet than the one that prints.
    const struct {
        const char *name;
        QSize picture;
        int columns, rows;
    } pictures[] = {{"wide, square tiles", {300, 100}, 3, 1},  {"wide, tall tiles", {300, 100}, 6, 1},
                    {"wide, wide tiles", {300, 100}, 1, 2},    {"tall, square tiles", {100, 300}, 1, 3},
                    {"tall, wide tiles", {100, 300}, 1, 6},    {"square, wide tiles", {120, 120}, 1, 2},
                    {"square, tall tiles", {120, 120}, 3, 1}};
    for (const auto &p : pictures)
        for (int paper = 0; paper < int(kTilePaperCodes.size()); ++paper)
            for (int align = 0; align < 2; ++align)
                QTest::addRow("%s, %s, %s", p.name, kTilePaperCodes[std::size_t(paper)],
                              align == 0 ? "top-left" : "centred")
                    << p.picture << p.columns << p.rows << paper << align;
}

void TilePrintTest::previewShowsTheSheetAsItPrints()
{
    QFETCH(QSize, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, paper);
    QFETCH(int, align);
    QVERIFY2(hasDefaultPrinter(), "no default printer: the preview reads the printer. ctest starts a private print "
                                  "server for this test (tests/cups; it needs root)");
    const Picture pic = lightPicture(picture.width(), picture.height());
    Window w(pic);
    w.divide(columns, rows, 2, 1);
    w.get<QComboBox>("paperCombo")->setCurrentIndex(paper);
    w.get<QComboBox>("alignCombo")->setCurrentIndex(align);
    w.click("previewButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));

    // The printed sheet: the default printer prepared for the chosen paper,
    // turned with the whole picture.
    const bool landscape = picture.width() > picture.height();
    const PrinterMetrics m =
        preparedMetrics(tilePapers()[paper].pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const double mmPerPixel = 25.4 / m.dpiX;
    const QSize sheetMm(qRound(m.physicalWidth * mmPerPixel), qRound(m.physicalHeight * mmPerPixel));
    QCOMPARE(sheetMm, landscape ? tilePapers()[paper].portraitMm.transposed() : tilePapers()[paper].portraitMm);

    const QImage &preview = w.form.previewImage();
    QCOMPARE(preview.size(), sheetMm);
    QCOMPARE(w.form.previewArea(), QRect(QPoint(135, 16), sheetMm));
    QCOMPARE(w.get<QWidget>("previewBox")->geometry(), w.form.previewArea());

    // The tile where the printed sheet has it, to the millimetre.
    const TileGrid grid = tileGrid(picture.width(), picture.height(), columns, rows);
    const QRect printed = printedRect(m, grid.tileSize(), align == 0 ? TileAlign::TopLeft : TileAlign::Center);
    const QRect expected(QPoint(qRound(printed.left() * mmPerPixel), qRound(printed.top() * mmPerPixel)),
                         QPoint(qRound((printed.right() + 1) * mmPerPixel) - 1,
                                qRound((printed.bottom() + 1) * mmPerPixel) - 1));
    const QRect shown = test::opaqueBox(preview);
    for (const auto &[got, want] : {std::pair{shown.topLeft(), expected.topLeft()},
                                    std::pair{shown.bottomRight(), expected.bottomRight()}})
        QVERIFY2((got - want).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("preview %1,%2 %3x%4, printed %5,%6 %7x%8 mm")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));

    // The middle of the preview shows the middle of the chosen tile (2-1,
    // or 1-1 in a single column).
    const QRect src = grid.source(w.pageColumn()->value(), w.pageRow()->value());
    const QRectF drawn = inMillimetres(printed, m);
    const int tx = src.width() / 2, ty = src.height() / 2;
    const QPoint middle(int(drawn.left() + (tx + 0.5) * drawn.width() / src.width()),
                        int(drawn.top() + (ty + 0.5) * drawn.height() / src.height()));
    // Where the tile has more pixels than the preview, a neighbour may stand
    // in for the one in the middle.
    const Rgb shownMiddle = test::rgbOf(preview.pixel(middle));
    bool found = false;
    for (int dv = -1; dv <= 1; ++dv)
        for (int du = -1; du <= 1; ++du)
            found = found || pic.pixel(src.left() + tx + du, src.top() + ty + dv) == shownMiddle;
    QVERIFY2(found, "the middle of the preview is not the middle of the chosen tile");
    // A repaint of the window keeps it (it is kept, not drawn once).
    w.form.repaint();
    const QImage shot = w.form.grab().toImage();
    QCOMPARE(test::rgbOf(shot.pixel(middle + QPoint(135, 16))), test::rgbOf(preview.pixel(middle)));
}

void TilePrintTest::noPictureDoesNothing()
{
    Window w;
    w.form.show();
    QCOMPARE(w.form.previewArea(), QRect(135, 16, 210, 297));
    // Nothing in the preview area.
    QVERIFY(w.form.previewImage().isNull());
    const QImage area = w.form.grab().toImage().copy(QRect(QPoint(135, 16), QSize(210, 297)));
    bool blank = true;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            blank = blank && area.pixel(x, y) == area.pixel(0, 0);
    QVERIFY(blank);
    QCOMPARE(w.columns()->minimum(), 1);
    QCOMPARE(w.columns()->value(), 1);
    w.get<QRadioButton>("partRadio")->setChecked(true);
    w.columns()->setValue(5); // no picture: the column count cannot grow
    QCOMPARE(w.pageColumn()->maximum(), 1);
    for (const char *b : {"previewButton", "printSheetButton", "printAllButton"})
        w.click(b);
    QVERIFY(w.dialogs.asked.empty());
    QVERIFY(w.form.previewImage().isNull());
}

void TilePrintTest::badNumberSizeIsRefusedBeforeAnyJob_data()
{
    QTest::addColumn<QString>("typed");
    for (const char *typed : {"abc", "0", "25", "2.5"})
        QTest::newRow(typed) << QString::fromLatin1(typed);
}

void TilePrintTest::badNumberSizeIsRefusedBeforeAnyJob()
{
    QFETCH(QString, typed);
    const test::PrintServer server;
    const QString message = QStringLiteral("番号文字サイズは1から20の整数で指定してください");
    Window w(lightPicture(100, 60));
    w.divide(3, 2);
    w.get<QComboBox>("numberSizeCombo")->setEditText(typed);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.click("printAllButton");
    QCOMPARE(w.dialogs.errors(), QStringList{message});
    QCOMPARE(w.dialogs.asked.size(), size_t(1)); // no print dialog, no question
    w.click("printSheetButton");
    QCOMPARE(w.dialogs.errors().size(), 2);
    QCOMPARE(w.dialogs.errors().constLast(), message);

    // Without numbers the size does not matter.
    w.get<QRadioButton>("numbersOffRadio")->setChecked(true);
    w.click("previewButton");
    QCOMPARE(w.dialogs.errors().size(), hasDefaultPrinter() ? 2 : 3);
    if (server.isRunning())
        QCOMPARE(server.newPdfs(0), QStringList());
}

void TilePrintTest::noDefaultPrinter()
{
    // Run in a child whose print server does not exist, so that there is no
    // default printer whatever this machine has.
    if (qEnvironmentVariableIsSet("TESSERIN_TILES_NO_PRINTER")) {
        QVERIFY(!hasDefaultPrinter());
        Window w(lightPicture(100, 60));
        w.divide(3, 2);
        w.dialogs.printAnswers = {true, true};
        w.dialogs.yesNo = {true};
        const QString message = QStringLiteral("デフォルト プリンタが存在しません");
        // The preview needs no printer: the sheet on the chosen paper, A4
        // lying as the picture's sheets print, the 33 x 30 tile centred at
        // the paper's full height.
        w.click("previewButton");
        QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
        QCOMPARE(w.form.previewImage().size(), QSize(297, 210));
        const QRect tile = test::opaqueBox(w.form.previewImage());
        QVERIFY2(tile.top() == 0 && tile.height() == 210 && std::abs(tile.left() - (296 - tile.right())) <= 1 &&
                     std::abs(tile.width() - 231) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(tile.x()).arg(tile.y()).arg(tile.width()).arg(tile.height())));
        // Printing says there is no printer, before any dialog.
        for (const char *b : {"printSheetButton", "printAllButton"})
            w.click(b);
        QCOMPARE(w.dialogs.errors(), (QStringList{message, message}));
        QCOMPARE(w.dialogs.asked.size(), size_t(2)); // neither the print dialog nor the question
        // The PDF is written all the same: every sheet, 4 x 2, on A4 lying.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tiles.pdf"));
        w.dialogs.files = {{pdf, 1}};
        w.click("pdfExportButton");
        QCOMPARE(w.dialogs.errors().size(), 2);
        QCOMPARE(w.dialogs.asked.back().kind, QStringLiteral("save"));
        QCOMPARE(test::pdfPageCount(pdf), 8);
        const QSizeF size = test::pdfPageSize(pdf);
        QVERIFY(std::abs(size.width() - 842) <= 1 && std::abs(size.height() - 595) <= 1);
        return;
    }
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSERIN_TILES_NO_PRINTER"), QStringLiteral("1"));
    env.insert(QStringLiteral("CUPS_SERVER"), dir.filePath(QStringLiteral("no-server.sock")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("noDefaultPrinter")});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Totals: 3 passed")), qPrintable(out));
}

// A sheet to print or the whole job, and the sheets that must arrive, in
// the order they are sent.
struct SheetList {
    QList<QPoint> sheets; // page column, page row
};
Q_DECLARE_METATYPE(SheetList)

void TilePrintTest::printedSheets_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("division"); // columns x rows at (page column, page row)
    QTest::addColumn<bool>("whole");     // "全体" chosen after the division
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("all"); // "連続印刷", else "印刷"
    QTest::addColumn<QSizeF>("paperPoints");
    QTest::addColumn<SheetList>("expected");

    // 100 x 60 in 3 x 2: a leftover column, 8 sheets in reading order on A4
    // landscape, centred, numbered.
    SheetList eight;
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 4; ++column)
            eight.sheets << QPoint(column, row);
    QTest::newRow("continuous print in reading order")
        << QSize(100, 60) << QRect(1, 1, 3, 2) << false << 1 << 1 << true << true << QSizeF(595, 842) << eight;
    // A tall picture on B5, top-left, no numbers: sheet 2-3 of 2 x 3.
    QTest::newRow("the chosen sheet") << QSize(60, 90) << QRect(2, 3, 2, 3) << false << 4 << 0 << false << false
                                      << QSizeF(516, 729) << SheetList{{QPoint(2, 3)}};
    // "全体" after a division: one sheet, the whole picture, numbered 1-1.
    QTest::newRow("the whole picture") << QSize(40, 50) << QRect(3, 2, 4, 5) << true << 1 << 1 << true << true
                                       << QSizeF(595, 842) << SheetList{{QPoint(1, 1)}};
}

void TilePrintTest::printedSheets()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, division);
    QFETCH(bool, whole);
    QFETCH(int, paper);
    QFETCH(int, align);
    QFETCH(bool, numbers);
    QFETCH(bool, all);
    QFETCH(QSizeF, paperPoints);
    QFETCH(SheetList, expected);
    const test::PrintServer server;
    QVERIFY2(server.isRunning(), test::kNoPrintServer);
    const Picture pic = lightPicture(picture.width(), picture.height());
    Window w(pic);
    w.divide(division.width(), division.height(), division.x(), division.y());
    if (whole)
        w.get<QRadioButton>("wholeRadio")->setChecked(true);
    w.get<QComboBox>("paperCombo")->setCurrentIndex(paper);
    w.get<QComboBox>("alignCombo")->setCurrentIndex(align);
    w.get<QRadioButton>(numbers ? "numbersOnRadio" : "numbersOffRadio")->setChecked(true);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.click(all ? "printAllButton" : "printSheetButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    const int count = int(expected.sheets.size());
    if (all) {
        QCOMPARE(w.dialogs.asked.size(), size_t(2));
        QCOMPARE(w.dialogs.asked[1].title, QStringLiteral("確認"));
        QCOMPARE(w.dialogs.asked[1].text, QStringLiteral("印刷しますか。用紙枚数は%1枚です").arg(count));
    }
    // The fields show the last sheet printed; a preview is drawn again.
    QCOMPARE(QPoint(w.pageColumn()->value(), w.pageRow()->value()), expected.sheets.constLast());
    QVERIFY(!w.form.previewImage().isNull());

    const QStringList pdfs = server.newPdfs(count);
    QCOMPARE(pdfs.size(), count);
    const bool landscape = picture.width() > picture.height();
    const PrinterMetrics m = preparedMetrics(tilePapers()[paper].pageSize,
                                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const TileGrid grid = whole ? tileGrid(picture.width(), picture.height(), 1, 1)
                                : tileGrid(picture.width(), picture.height(), division.width(), division.height());
    const SheetCheck check{pic, grid, printedRect(m, grid.tileSize(), align == 0 ? TileAlign::TopLeft : TileAlign::Center),
                           m.dpiX};
    for (int n = 0; n < count; ++n) {
        QCOMPARE(test::pdfPageCount(pdfs[n]), 1);
        // The paper, give or take the print server's rounding, whichever
        // way it lays the sheet.
        const QSizeF size = test::pdfPageSize(pdfs[n]);
        const double a = size.width(), b = size.height();
        QVERIFY2(std::abs(std::min(a, b) - paperPoints.width()) <= 3 && std::abs(std::max(a, b) - paperPoints.height()) <= 3,
                 qPrintable(QStringLiteral("page size %1 x %2 pts").arg(a).arg(b)));
        checkSheet(upright(test::pdfPageImage(pdfs[n], 1, 60, true), landscape), 60, check, expected.sheets[n].x(),
                   expected.sheets[n].y(), numbers);
        if (QTest::currentTestFailed())
            return;
    }
}

void TilePrintTest::cancelledOrDeclinedPrintsNothing()
{
    const test::PrintServer server;
    QVERIFY2(server.isRunning(), test::kNoPrintServer);
    Window w(lightPicture(100, 60));
    w.divide(3, 2, 2, 1);
    w.dialogs.printAnswers = {false, false, true};
    w.dialogs.yesNo = {false};
    w.click("printSheetButton"); // dialog cancelled
    w.click("printAllButton");   // dialog cancelled
    w.click("printAllButton");   // "いいえ"
    QVERIFY(w.dialogs.errors().isEmpty());
    QCOMPARE(w.dialogs.asked.size(), size_t(4));
    QCOMPARE(w.pageColumn()->value(), 2);
    QCOMPARE(w.pageRow()->value(), 1);
    QCOMPARE(server.newPdfs(0), QStringList());
}

void TilePrintTest::sheetsReachThePaperEdge()
{
    const test::PrintServer server;
    QVERIFY2(server.isRunning(), test::kNoPrintServer);
    // The private server's queue is cups-pdf, whose driver declares no
    // unprintable border: the printable area is the whole sheet.
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const PrinterMetrics m = preparedMetrics(QPageSize::A4, orientation);
        QCOMPARE(m.physicalOffsetX, 0);
        QCOMPARE(m.physicalOffsetY, 0);
        QCOMPARE(m.printableWidth, m.physicalWidth);
        QCOMPARE(m.printableHeight, m.physicalHeight);
    }

    // The whole of a wide picture, top-left, without a number: it spans the
    // sheet from edge to edge, in the preview and on paper.
    const Picture pic = lightPicture(100, 60);
    Window w(pic);
    w.form.show();
    w.get<QComboBox>("alignCombo")->setCurrentIndex(0);
    w.get<QRadioButton>("numbersOffRadio")->setChecked(true);
    w.dialogs.printAnswers = {true};
    w.click("printSheetButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    QCOMPARE(test::opaqueBox(w.form.previewImage()), QRect(0, 0, 297, 178));

    const QStringList pdfs = server.newPdfs(1);
    QCOMPARE(pdfs.size(), 1);
    const QImage page = upright(test::pdfPageImage(pdfs[0], 1, 60, true), true);
    // The middle of the picture's first and last pixels on its first and
    // last rows, counted from the paper's own edges.
    const double px = page.width() / 100.0;
    const int near = int(px / 2), farX = page.width() - 1 - int(px / 2), lastY = int(59.5 * px);
    QCOMPARE(test::rgbOf(page.pixel(near, near)), pic.pixel(0, 0));
    QCOMPARE(test::rgbOf(page.pixel(farX, near)), pic.pixel(99, 0));
    QCOMPARE(test::rgbOf(page.pixel(near, lastY)), pic.pixel(0, 59));
    QCOMPARE(test::rgbOf(page.pixel(farX, lastY)), pic.pixel(99, 59));
}

void TilePrintTest::shownSheetCountIsTheCountPrinted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("division");
    QTest::addColumn<int>("posterWidthCm"); // 0: by the division
    QTest::addColumn<bool>("marks");
    QTest::addColumn<bool>("map");
    QTest::addColumn<int>("sheets");
    // 100 x 60 in 3 x 2: four sheet columns (the leftover one), two rows.
    QTest::newRow("division") << QSize(100, 60) << QSize(3, 2) << 0 << false << false << 8;
    QTest::newRow("division and map") << QSize(100, 60) << QSize(3, 2) << 0 << false << true << 9;
    // 100 cm wide with marks: tiles of 15 x 10 on A4, 4 x 4 sheets.
    QTest::newRow("poster and map") << QSize(60, 40) << QSize(1, 1) << 100 << true << true << 17;
    QTest::newRow("whole picture and map") << QSize(60, 40) << QSize(1, 1) << 0 << false << true << 2;
}

void TilePrintTest::shownSheetCountIsTheCountPrinted()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, division);
    QFETCH(int, posterWidthCm);
    QFETCH(bool, marks);
    QFETCH(bool, map);
    QFETCH(int, sheets);
    QVERIFY2(hasDefaultPrinter(), "no default printer: the continuous print needs one. ctest starts a private print "
                                  "server for this test (tests/cups; it needs root)");
    Window w(lightPicture(picture.width(), picture.height()));
    w.divide(division.width(), division.height());
    w.get<QCheckBox>("marksCheck")->setChecked(marks);
    w.get<QCheckBox>("mapCheck")->setChecked(map);
    if (posterWidthCm > 0) {
        w.get<QComboBox>("posterByCombo")->setCurrentIndex(1);
        w.get<QSpinBox>("posterSizeSpin")->setValue(posterWidthCm);
    }
    QCOMPARE(w.get<QLabel>("sheetCountLabel")->text(), QStringLiteral("用紙 %1枚").arg(sheets));
    // Declined: nothing is printed, only asked.
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {false};
    w.click("printAllButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    QCOMPARE(w.dialogs.asked.back().text, QStringLiteral("印刷しますか。用紙枚数は%1枚です").arg(sheets));
    // The count follows the map as it is switched.
    w.get<QCheckBox>("mapCheck")->setChecked(!map);
    QCOMPARE(w.get<QLabel>("sheetCountLabel")->text(), QStringLiteral("用紙 %1枚").arg(map ? sheets - 1 : sheets + 1));
}

void TilePrintTest::printToFileKeepsEverySheet_data()
{
    QTest::addColumn<bool>("map");
    QTest::newRow("sheets") << false;
    QTest::newRow("map and sheets") << true;
}

void TilePrintTest::printToFileKeepsEverySheet()
{
    QFETCH(bool, map);
    const test::PrintServer server;
    QVERIFY2(server.isRunning(), test::kNoPrintServer);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    const Picture pic = lightPicture(100, 60);
    WindowWith<PrintToFileDialogs> w(pic);
    w.dialogs.file = file;
    w.divide(3, 2);
    w.get<QCheckBox>("mapCheck")->setChecked(map);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.click("printAllButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    // Every sheet in the one file, in the order of the continuous print, and
    // nothing sent to the printer.
    const int leading = map ? 1 : 0;
    QCOMPARE(test::pdfPageCount(file), leading + 8);
    QCOMPARE(server.newPdfs(0), QStringList());

    // The sheets as the printer would have printed them, on its paper.
    QPrinter printer(QPrinter::HighResolution);
    prepareDefaultPrinter(printer, QPageSize::A4, QPageLayout::Landscape);
    printer.setOutputFileName(file);
    usePrintersOwnBorder(printer);
    const PrinterMetrics m = metricsOf(printer);
    const TileGrid grid = tileGrid(100, 60, 3, 2);
    const SheetCheck check{pic, grid, printedRect(m, grid.tileSize(), TileAlign::Center), m.dpiX};
    for (int k = 0; k < 8; ++k) {
        checkSheet(upright(test::pdfPageImage(file, leading + k + 1, 60, true), true), 60, check, k % 4 + 1,
                   k / 4 + 1, true);
        if (QTest::currentTestFailed())
            return;
    }
    if (map)
        QVERIFY(test::pdfWordTexts(file, 1).contains(QStringLiteral("4-2")));
}

void TilePrintTest::pdfExportWritesEverySheet()
{
    // The PDF is the command-line tool's, from the window's settings; a
    // printer, when there is one, is not used.
    const test::PrintServer server;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tiles.pdf"));
    const Picture pic = lightPicture(100, 60);
    Window w(pic);
    w.divide(3, 2);
    w.get<QComboBox>("paperCombo")->setCurrentIndex(0); // A3
    w.get<QCheckBox>("mapCheck")->setChecked(true);
    w.get<QSpinBox>("overlapSpin")->setValue(5);
    w.get<QRadioButton>("numbersOffRadio")->setChecked(true);

    // Cancelled: nothing written.
    w.click("pdfExportButton");
    QCOMPARE(w.dialogs.asked.back().kind, QStringLiteral("save"));
    QCOMPARE(w.dialogs.asked.back().text, QStringLiteral("PDFファイル|*.pdf"));
    QCOMPARE(w.dialogs.asked.back().suffix, QStringLiteral("pdf"));
    QVERIFY(!QFile::exists(pdf));

    w.dialogs.files = {{pdf, 1}};
    w.click("pdfExportButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    TilePdfOptions o;
    o.columns = 3;
    o.rows = 2;
    o.paperIndex = 0;
    o.numberSize = 0;
    o.finish.map = true;
    o.finish.overlapMm = 5;
    const QString expected = dir.filePath(QStringLiteral("expected.pdf"));
    QVERIFY(writeTilesPdf(expected, pic, o));
    // The same pages: the same count and the same drawing on each.
    QCOMPARE(test::pdfPageCount(pdf), 9);
    for (int page = 1; page <= 9; ++page)
        QCOMPARE(test::pdfPageImage(pdf, page, 30, true), test::pdfPageImage(expected, page, 30, true));
    // The next export offers the same file.
    w.click("pdfExportButton");
    QCOMPARE(w.dialogs.asked.back().initialPath, pdf);
    if (server.isRunning())
        QCOMPARE(server.newPdfs(0), QStringList());
}

void TilePrintTest::sheetMarginKeepsThePreviewOffTheEdge()
{
    // The whole picture top-left: with no margin it would touch the paper's
    // corner (on a PDF or a printer without a border).
    Window w(lightPicture(100, 60));
    w.form.show();
    w.get<QComboBox>("alignCombo")->setCurrentIndex(0);
    w.get<QSpinBox>("sheetMarginSpin")->setValue(12);
    w.click("previewButton");
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(errorsOf(w)));
    const QImage &preview = w.form.previewImage();
    const QRect box = test::opaqueBox(preview);
    QVERIFY(!box.isEmpty());
    QVERIFY2(box.left() >= 11 && box.top() >= 11 && box.right() <= preview.width() - 12 &&
                 box.bottom() <= preview.height() - 12,
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(preview.width())
                            .arg(preview.height())));
    // It fills the paper's width less the margins.
    QVERIFY(std::abs(box.width() - (preview.width() - 24)) <= 1);
}

QTEST_MAIN(TilePrintTest)
#include "tst_tileprint.moc"
