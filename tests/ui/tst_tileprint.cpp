#include "windows/QtPrinter.h"
#include "windows/PicturePrintWindow.h"
#include "print/TileDrawing.h"
#include "print/TileLayout.h"
#include "support/Ink.h"
#include "ui/support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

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

struct Window {
    Workspace ws;
    test::ScriptedDialogs dialogs;
    PicturePrintWindow form{ws, dialogs};

    explicit Window(const Picture &picture = {})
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
    QSpinBox *spin(int n) const { return get<QSpinBox>(QStringLiteral("SpinEdit%1").arg(n).toLatin1().constData()); }
    // Shows the window and chooses "部分" with the given division.
    void divide(int columns, int rows, int column = 1, int row = 1)
    {
        form.show();
        get<QRadioButton>("RadioGroup1Item1")->setChecked(true);
        spin(1)->setValue(columns);
        spin(2)->setValue(rows);
        spin(3)->setValue(column);
        spin(4)->setValue(row);
    }
};

Rgb rgbOf(QRgb c) { return {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))}; }

// Whether the preview shows the tile picture: at points across the drawn
// rectangle, away from the number in its top-left corner, the colour of the
// tile picture's pixel there or of one next to it (at one pixel per
// millimetre the preview repeats or drops picture pixels). Empty when it
// does, else what differs.
QString previewDiffers(const QImage &preview, const Picture &tilePicture)
{
    const QRect box = test::opaqueBox(preview);
    if (box.isNull())
        return QStringLiteral("the preview shows no picture");
    const int w = tilePicture.width(), h = tilePicture.height();
    for (int py = box.top(); py <= box.bottom(); py += 3)
        for (int px = box.left(); px <= box.right(); px += 3) {
            const int u = int((px - box.left() + 0.5) * w / box.width());
            const int v = int((py - box.top() + 0.5) * h / box.height());
            if (u < w / 2 && v < h / 5)
                continue;
            const Rgb shown = rgbOf(preview.pixel(px, py));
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

// ---- the print server ------------------------------------------------------

int jobNumber(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("job_(\\d+)"));
    return re.match(name).captured(1).toInt();
}

QStringList pdfsIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The PDFs that arrived after `before`, in the order the jobs were sent.
// Waits until `expected` have come, then a little longer for strays.
QStringList newPdfs(const QString &dir, const QStringList &before, int expected)
{
    auto fresh = [&] {
        QStringList out;
        for (const QString &f : pdfsIn(dir))
            if (!before.contains(f))
                out << f;
        return out;
    };
    QElapsedTimer t;
    t.start();
    while (fresh().size() < expected && t.elapsed() < 90000)
        QTest::qWait(200);
    QTest::qWait(expected == 0 ? 3000 : 1500);
    QStringList out = fresh();
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return jobNumber(a) < jobNumber(b); });
    for (QString &f : out)
        f = dir + QLatin1Char('/') + f;
    return out;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage renderPdf(const QString &pdf, int dpi, const QString &dir)
{
    const QString prefix = dir + QStringLiteral("/sheet");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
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
            QVERIFY2(rgbOf(page.pixel(at)) == want,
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

} // namespace

class TilePrintTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndDefaults();
    void showingResetsThePreviewArea_data();
    void showingResetsThePreviewArea();
    void pageMaximaCoverTheWholePicture();
    void pageMaximaFollowThePictureShown_data();
    void pageMaximaFollowThePictureShown();
    void wholePictureAfterADivision();
    void previewShowsTheSheetAtOneMillimetrePerPixel();
    void noPictureDoesNothing();
    void badNumberSizeIsRefusedBeforeAnyJob();
    void noDefaultPrinter();
    void continuousPrintSendsEverySheetInReadingOrder();
    void printSendsTheChosenSheet();
    void wholePictureIsOneSheet();
    void cancelledOrDeclinedPrintsNothing();
    void sheetsReachThePaperEdge();

private:
    bool needPrinter()
    {
        return hasDefaultPrinter();
    }
};

void TilePrintTest::layoutAndDefaults()
{
    Window w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("画像印刷"));
    QCOMPARE(w.form.size(), QSize(571, 492));
    QVERIFY(w.get<QRadioButton>("RadioGroup1Item0")->isChecked());
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(w.spin(n)->value(), 1);
        QCOMPARE(w.spin(n)->minimum(), 1);
    }
    QCOMPARE(w.spin(1)->maximum(), 2000);
    QCOMPARE(w.spin(2)->maximum(), 2000);
    QCOMPARE(w.spin(1)->toolTip(), QStringLiteral("縦の列に何分割するかの設定"));
    QCOMPARE(w.spin(2)->toolTip(), QStringLiteral("横の行に何分割するかの設定"));

    auto *papers = w.get<QComboBox>("ComboBox1");
    QStringList paperNames;
    for (int i = 0; i < papers->count(); ++i)
        paperNames << papers->itemText(i);
    QCOMPARE(paperNames, (QStringList{QStringLiteral("A3用紙"), QStringLiteral("A4用紙"), QStringLiteral("A5用紙"),
                                      QStringLiteral("B4用紙"), QStringLiteral("B5用紙")}));
    QCOMPARE(papers->currentIndex(), 1);
    for (int i = 0; i < papers->count(); ++i)
        QCOMPARE(papers->itemText(i), tilePapers()[i].code + QStringLiteral("用紙"));
    auto *align = w.get<QComboBox>("ComboBox2");
    QCOMPARE(align->count(), 2);
    QCOMPARE(align->itemText(0), QStringLiteral("左上揃え"));
    QCOMPARE(align->itemText(1), QStringLiteral("中央揃え"));
    QCOMPARE(align->currentIndex(), -1);
    auto *sizes = w.get<QComboBox>("ComboBox3");
    QCOMPARE(sizes->count(), 20);
    QCOMPARE(sizes->itemText(19), QStringLiteral("20"));
    QCOMPARE(sizes->currentText(), QStringLiteral("5"));
    QVERIFY(sizes->isEditable());
    QVERIFY(w.get<QRadioButton>("RadioGroup2Item0")->isChecked());
    QCOMPARE(w.get<QRadioButton>("RadioGroup2Item1")->text(), QStringLiteral("番号なし"));
    QCOMPARE(w.get<QGroupBox>("GroupBox1")->title(), QStringLiteral("用紙・位置設定"));

    const std::map<const char *, std::pair<const char *, const char *>> buttons{
        {"Button1", {"印刷プレビュー", "設定範囲、設定用紙でプレビューします。用紙の方向はソフトが決定しています。"}},
        {"Button2", {"印刷", "指定範囲、用紙設定で印刷します"}},
        {"Button3", {"連続印刷", "全範囲を印刷します。分割数が多いと大量の紙を必要とします。"}},
        {"Button4", {"閉じる", ""}}};
    for (const auto &[name, texts] : buttons) {
        auto *b = w.get<QPushButton>(name);
        QCOMPARE(b->text(), QString::fromUtf8(texts.first));
        QCOMPARE(b->toolTip(), QString::fromUtf8(texts.second));
    }
    QCOMPARE(w.form.PreviewWidth, 0);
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
    auto *align = w.get<QComboBox>("ComboBox2");
    w.get<QComboBox>("ComboBox1")->setCurrentIndex(4); // B5: the first outline is A4 all the same
    w.form.show();
    QCOMPARE(align->currentIndex(), 1);
    QCOMPARE(QSize(w.form.PreviewWidth, w.form.PreviewHeight), outline);
    QCOMPARE(w.get<QWidget>("PaintBox1")->geometry(), QRect(QPoint(135, 16), outline));
    QVERIFY(w.form.previewImage().isNull()); // nothing drawn until asked for
    QCOMPARE(w.spin(1)->maximum(), width);
    QCOMPARE(w.spin(2)->maximum(), height);
    for (int n = 1; n <= 4; ++n)
        QVERIFY(!w.spin(n)->isEnabled()); // "全体"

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
        w.get<QPushButton>("Button1")->click();
        QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
        const QString differs =
            previewDiffers(w.form.previewImage(), makeTilePicture(w.ws.workingPicture(), tileGrid(width, height, 1, 1), {}));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Hidden and shown again: alignment back to centred, whatever it was.
    align->setCurrentIndex(0);
    w.form.hide();
    w.form.show();
    QCOMPARE(align->currentIndex(), 1);
}

void TilePrintTest::pageMaximaCoverTheWholePicture()
{
    Window w(lightPicture(100, 60));
    w.form.show();
    w.get<QRadioButton>("RadioGroup1Item1")->setChecked(true);
    QVERIFY(w.spin(1)->isEnabled());
    const struct {
        int columns, rows, columnMax, rowMax;
    } cases[] = {{3, 1, 4, 1}, {4, 7, 4, 8}, {1, 1, 1, 1},
                 // Leftover strip of 9 pixels with tiles 7 wide: two extra columns.
                 {13, 60, 15, 60}};
    for (const auto &c : cases) {
        w.spin(1)->setValue(c.columns);
        w.spin(2)->setValue(c.rows);
        QCOMPARE(w.spin(3)->maximum(), c.columnMax);
        QCOMPARE(w.spin(4)->maximum(), c.rowMax);
    }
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
    QCOMPARE(w.spin(1)->value(), 3);
    QCOMPARE(w.spin(2)->value(), 2);
    QCOMPARE(w.spin(3)->maximum(), columnMax);
    QCOMPARE(w.spin(4)->maximum(), rowMax);

    // The continuous print asks for as many sheets and prints them, the
    // fields following to the last one, which holds the last pixel column.
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
    const QStringList before = pdfsIn(pdfDir);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.get<QPushButton>("Button3")->click();
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
    QCOMPARE(w.dialogs.asked.back().text, QStringLiteral("印刷しますか。用紙枚数は%1枚です").arg(columnMax * rowMax));
    QCOMPARE(w.spin(3)->value(), columnMax);
    QCOMPARE(w.spin(4)->value(), rowMax);
    const QStringList pdfs = newPdfs(pdfDir, before, columnMax * rowMax);
    QCOMPARE(pdfs.size(), columnMax * rowMax);

    const bool landscape = second.width() > second.height();
    const PrinterMetrics m = preparedMetrics(QPageSize::A4, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const TileGrid grid = tileGrid(second.width(), second.height(), 3, 2);
    QRect onPage = sheetRect(grid.tileSize(), {m.printableWidth, m.printableHeight}, TileAlign::Center);
    onPage.translate(m.physicalOffsetX, m.physicalOffsetY);
    QTemporaryDir tmp;
    checkSheet(upright(renderPdf(pdfs.constLast(), 60, tmp.path()), landscape), 60, {pic, grid, onPage, m.dpiX},
               columnMax, rowMax, true);
}

void TilePrintTest::wholePictureAfterADivision()
{
    Window w(lightPicture(100, 60));
    w.divide(3, 2, 4, 2);
    w.get<QRadioButton>("RadioGroup1Item0")->setChecked(true);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(w.spin(n)->value(), 1);
        QVERIFY(!w.spin(n)->isEnabled());
    }
    QCOMPARE(w.spin(3)->maximum(), 1);
    QCOMPARE(w.spin(4)->maximum(), 1);
    if (hasDefaultPrinter()) {
        // A preview of the whole picture is drawn.
        QVERIFY(w.dialogs.errors().isEmpty());
        QVERIFY(!w.form.previewImage().isNull());
        // The whole picture, not the tile 4-2 the fields showed before.
        const QString differs =
            previewDiffers(w.form.previewImage(), makeTilePicture(w.ws.workingPicture(), tileGrid(100, 60, 1, 1), {}));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    } else {
        QCOMPARE(w.dialogs.errors(), QStringList{QStringLiteral("デフォルト プリンタが存在しません")});
        QVERIFY(w.form.previewImage().isNull());
    }
}

void TilePrintTest::previewShowsTheSheetAtOneMillimetrePerPixel()
{
    QVERIFY2(hasDefaultPrinter(), "no default printer: the preview reads the printer's border. ctest starts a "
                                  "private print server for this test (tests/cups; it needs root)");
    const Picture pic = lightPicture(90, 120);
    // The window's printer keeps only the border the printer really has.
    QPrinter own(QPrinter::HighResolution);
    usePrintersOwnBorder(own);
    const PrinterMetrics printer = metricsOf(own);
    const struct {
        int paper, columns, rows, align;
        QSize outline;
    } cases[] = {{1, 3, 4, 1, {210, 297}},  // 30 x 30 tile: square, portrait
                 {4, 2, 3, 0, {257, 182}},  // 45 x 40: wide tile, landscape B5
                 {0, 3, 1, 1, {297, 420}},  // 30 x 120: tall on A3
                 {3, 3, 4, 1, {257, 364}}}; // JIS B4, as it prints
    for (const auto &c : cases) {
        Window w(pic);
        w.divide(c.columns, c.rows, 2, 1);
        w.get<QComboBox>("ComboBox1")->setCurrentIndex(c.paper);
        w.get<QComboBox>("ComboBox2")->setCurrentIndex(c.align);
        w.get<QPushButton>("Button1")->click();
        QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
        QCOMPARE(QSize(w.form.PreviewWidth, w.form.PreviewHeight), c.outline);
        QCOMPARE(w.get<QWidget>("PaintBox1")->geometry(), QRect(QPoint(135, 16), c.outline));
        const QImage &preview = w.form.previewImage();
        QCOMPARE(preview.size(), c.outline);

        const TileGrid grid = tileGrid(90, 120, c.columns, c.rows);
        const TilePreview layout = previewLayout(grid.tileSize(), tilePapers()[c.paper].portraitMm, {}, printer,
                                                 c.align == 0 ? TileAlign::TopLeft : TileAlign::Center);
        QCOMPARE(test::opaqueBox(preview), layout.picture);
        // The middle of the preview shows the middle of tile 2-1.
        const QRect src = grid.source(2, 1);
        const int tx = src.width() / 2, ty = src.height() / 2;
        const QPoint middle(layout.picture.left() + int((tx + 0.5) * layout.picture.width() / src.width()),
                            layout.picture.top() + int((ty + 0.5) * layout.picture.height() / src.height()));
        QCOMPARE(rgbOf(preview.pixel(middle)), pic.pixel(src.left() + tx, src.top() + ty));
        // A repaint of the window keeps it (it is kept, not drawn once).
        w.form.repaint();
        const QImage shot = w.form.grab().toImage();
        QCOMPARE(rgbOf(shot.pixel(middle + QPoint(135, 16))), rgbOf(preview.pixel(middle)));
    }
}

void TilePrintTest::noPictureDoesNothing()
{
    Window w;
    w.form.show();
    QCOMPARE(QSize(w.form.PreviewWidth, w.form.PreviewHeight), QSize(210, 297));
    // Nothing in the preview area.
    QVERIFY(w.form.previewImage().isNull());
    const QImage area = w.form.grab().toImage().copy(QRect(QPoint(135, 16), QSize(210, 297)));
    bool blank = true;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            blank = blank && area.pixel(x, y) == area.pixel(0, 0);
    QVERIFY(blank);
    QCOMPARE(w.spin(1)->minimum(), 1);
    QCOMPARE(w.spin(1)->value(), 1);
    w.get<QRadioButton>("RadioGroup1Item1")->setChecked(true);
    w.spin(1)->setValue(5); // no picture: the column count cannot grow
    QCOMPARE(w.spin(3)->maximum(), 1);
    for (const char *b : {"Button1", "Button2", "Button3"})
        w.get<QPushButton>(b)->click();
    QVERIFY(w.dialogs.asked.empty());
    QVERIFY(w.form.previewImage().isNull());
}

void TilePrintTest::badNumberSizeIsRefusedBeforeAnyJob()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    const QStringList before = pdfDir.isEmpty() ? QStringList() : pdfsIn(pdfDir);
    const QString message = QStringLiteral("番号文字サイズは1から20の整数で指定してください");
    for (const char *typed : {"abc", "0", "25", "2.5"}) {
        Window w(lightPicture(100, 60));
        w.divide(3, 2);
        auto *sizes = w.get<QComboBox>("ComboBox3");
        sizes->setEditText(QString::fromLatin1(typed));
        w.dialogs.printAnswers = {true};
        w.dialogs.yesNo = {true};
        w.get<QPushButton>("Button3")->click();
        QCOMPARE(w.dialogs.errors(), QStringList{message});
        QCOMPARE(w.dialogs.asked.size(), size_t(1)); // no print dialog, no question
        w.get<QPushButton>("Button2")->click();
        QCOMPARE(w.dialogs.errors().size(), 2);
        QCOMPARE(w.dialogs.errors().constLast(), message);

        // Without numbers the size does not matter.
        w.get<QRadioButton>("RadioGroup2Item1")->setChecked(true);
        w.get<QPushButton>("Button1")->click();
        QCOMPARE(w.dialogs.errors().size(), hasDefaultPrinter() ? 2 : 3);
    }
    if (!pdfDir.isEmpty())
        QCOMPARE(newPdfs(pdfDir, before, 0), QStringList());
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
        for (const char *b : {"Button1", "Button2", "Button3"})
            w.get<QPushButton>(b)->click();
        QCOMPARE(w.dialogs.errors(), (QStringList{message, message, message}));
        QCOMPARE(w.dialogs.asked.size(), size_t(3)); // neither the print dialog nor the question
        QVERIFY(w.form.previewImage().isNull());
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

void TilePrintTest::continuousPrintSendsEverySheetInReadingOrder()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
    const QStringList before = pdfsIn(pdfDir);
    const Picture pic = lightPicture(100, 60);
    Window w(pic);
    w.divide(3, 2);
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.get<QPushButton>("Button3")->click();
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
    QCOMPARE(w.dialogs.asked.size(), size_t(2));
    QCOMPARE(w.dialogs.asked[1].title, QStringLiteral("確認"));
    QCOMPARE(w.dialogs.asked[1].text, QStringLiteral("印刷しますか。用紙枚数は8枚です"));
    // The fields show the last sheet.
    QCOMPARE(w.spin(3)->value(), 4);
    QCOMPARE(w.spin(4)->value(), 2);

    const QStringList pdfs = newPdfs(pdfDir, before, 8);
    QCOMPARE(pdfs.size(), 8);
    const PrinterMetrics m = preparedMetrics(QPageSize::A4, QPageLayout::Landscape);
    const TileGrid grid = tileGrid(100, 60, 3, 2);
    QRect onPage = sheetRect(grid.tileSize(), {m.printableWidth, m.printableHeight}, TileAlign::Center);
    onPage.translate(m.physicalOffsetX, m.physicalOffsetY);
    const SheetCheck check{pic, grid, onPage, m.dpiX};
    QTemporaryDir tmp;
    const int dpi = 60;
    int n = 0;
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 4; ++column) {
            const QString &pdf = pdfs[n++];
            const QString info = run(QStringLiteral("pdfinfo"), {pdf});
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
            checkSheet(upright(renderPdf(pdf, dpi, tmp.path()), true), dpi, check, column, row, true);
            if (QTest::currentTestFailed())
                return;
        }
}

void TilePrintTest::printSendsTheChosenSheet()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
    // A tall picture on B5, top-left, no numbers: sheet 2-3 of 2 x 3.
    const QStringList before = pdfsIn(pdfDir);
    const Picture pic = lightPicture(60, 90);
    Window w(pic);
    w.divide(2, 3, 2, 3);
    w.get<QComboBox>("ComboBox1")->setCurrentIndex(4);
    w.get<QComboBox>("ComboBox2")->setCurrentIndex(0);
    w.get<QRadioButton>("RadioGroup2Item1")->setChecked(true);
    w.dialogs.printAnswers = {true};
    w.get<QPushButton>("Button2")->click();
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
    QVERIFY(!w.form.previewImage().isNull()); // drawn again after printing

    const QStringList pdfs = newPdfs(pdfDir, before, 1);
    QCOMPARE(pdfs.size(), 1);
    const QString info = run(QStringLiteral("pdfinfo"), {pdfs[0]});
    // JIS B5 portrait, 516 x 729 pt, give or take the print server's rounding.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY2(std::abs(size.captured(1).toDouble() - 516) <= 3 && std::abs(size.captured(2).toDouble() - 729) <= 3,
             qPrintable(info));
    const PrinterMetrics m = preparedMetrics(QPageSize::JisB5, QPageLayout::Portrait);
    const TileGrid grid = tileGrid(60, 90, 2, 3);
    QRect onPage = sheetRect(grid.tileSize(), {m.printableWidth, m.printableHeight}, TileAlign::TopLeft);
    onPage.translate(m.physicalOffsetX, m.physicalOffsetY);
    QTemporaryDir tmp;
    checkSheet(upright(renderPdf(pdfs[0], 60, tmp.path()), false), 60, {pic, grid, onPage, m.dpiX}, 2, 3, false);
}

void TilePrintTest::wholePictureIsOneSheet()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
    const QStringList before = pdfsIn(pdfDir);
    const Picture pic = lightPicture(40, 50);
    Window w(pic);
    w.divide(4, 5, 3, 2);
    w.get<QRadioButton>("RadioGroup1Item0")->setChecked(true); // "全体"
    w.dialogs.printAnswers = {true};
    w.dialogs.yesNo = {true};
    w.get<QPushButton>("Button3")->click();
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
    QCOMPARE(w.dialogs.asked.back().text, QStringLiteral("印刷しますか。用紙枚数は1枚です"));

    const QStringList pdfs = newPdfs(pdfDir, before, 1);
    QCOMPARE(pdfs.size(), 1);
    const PrinterMetrics m = preparedMetrics(QPageSize::A4, QPageLayout::Portrait);
    const TileGrid grid = tileGrid(40, 50, 1, 1);
    QRect onPage = sheetRect(grid.tileSize(), {m.printableWidth, m.printableHeight}, TileAlign::Center);
    onPage.translate(m.physicalOffsetX, m.physicalOffsetY);
    QTemporaryDir tmp;
    checkSheet(upright(renderPdf(pdfs[0], 60, tmp.path()), false), 60, {pic, grid, onPage, m.dpiX}, 1, 1, true);
}

void TilePrintTest::cancelledOrDeclinedPrintsNothing()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
    const QStringList before = pdfsIn(pdfDir);
    Window w(lightPicture(100, 60));
    w.divide(3, 2, 2, 1);
    w.dialogs.printAnswers = {false, false, true};
    w.dialogs.yesNo = {false};
    w.get<QPushButton>("Button2")->click(); // dialog cancelled
    w.get<QPushButton>("Button3")->click(); // dialog cancelled
    w.get<QPushButton>("Button3")->click(); // "いいえ"
    QVERIFY(w.dialogs.errors().isEmpty());
    QCOMPARE(w.dialogs.asked.size(), size_t(4));
    QCOMPARE(w.spin(3)->value(), 2);
    QCOMPARE(w.spin(4)->value(), 1);
    QCOMPARE(newPdfs(pdfDir, before, 0), QStringList());
}

void TilePrintTest::sheetsReachThePaperEdge()
{
    const QString pdfDir = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    QVERIFY2(!pdfDir.isEmpty(), "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for "
                                "this test (tests/cups; it needs root)");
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
    const QStringList before = pdfsIn(pdfDir);
    const Picture pic = lightPicture(100, 60);
    Window w(pic);
    w.form.show();
    w.get<QComboBox>("ComboBox2")->setCurrentIndex(0);
    w.get<QRadioButton>("RadioGroup2Item1")->setChecked(true);
    w.dialogs.printAnswers = {true};
    w.get<QPushButton>("Button2")->click();
    QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(QLatin1Char('\n'))));
    QCOMPARE(test::opaqueBox(w.form.previewImage()), QRect(0, 0, 297, 178));

    const QStringList pdfs = newPdfs(pdfDir, before, 1);
    QCOMPARE(pdfs.size(), 1);
    QTemporaryDir tmp;
    const QImage page = upright(renderPdf(pdfs[0], 60, tmp.path()), true);
    // The middle of the picture's first and last pixels on its first and
    // last rows, counted from the paper's own edges.
    const double px = page.width() / 100.0;
    const int near = int(px / 2), farX = page.width() - 1 - int(px / 2), lastY = int(59.5 * px);
    QCOMPARE(rgbOf(page.pixel(near, near)), pic.pixel(0, 0));
    QCOMPARE(rgbOf(page.pixel(farX, near)), pic.pixel(99, 0));
    QCOMPARE(rgbOf(page.pixel(near, lastY)), pic.pixel(0, 59));
    QCOMPARE(rgbOf(page.pixel(farX, lastY)), pic.pixel(99, 59));
}

QTEST_MAIN(TilePrintTest)
#include "tst_tileprint.moc"
