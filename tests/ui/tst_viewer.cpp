/*
 * Runs the color text viewer as a user would, pressing its buttons and setting its fields by
 * object name, then reads back labels, grid cells, counts and grabbed pixels. A test puts a
 * picture and a text mode into the workspace, has it converted to color text, shows the window and
 * then works the controls. The workspace, the scripted dialogs and the viewer are made anew for
 * each test, and the viewer is built on the other two. The dialogs record what was asked, and a
 * test that leaves an error recorded there fails in cleanup. Positions on the printed page are
 * checked by scaling millimetres of a 210 x 297 mm sheet to the 233 x 313 pixel preview.
 */
#include "workspace/ColorTextConversion.h"
#include "base/Messages.h"
#include "colortext/Palette.h"
#include "print/ChartPage.h"
#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/ScriptedDialogs.h"
#include "windows/ChartGridModel.h"
#include "windows/ColorTextViewer.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using tesserin::Rgb;

namespace {

// Each channel is 0 or 255. These are the eight colors that mode 0 turns into names and counts;
// the gray in nineColors() gets neither.
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kAqua{0, 255, 255},
    kYellow{255, 255, 0}, kPurple{255, 0, 255}, kBlack{0, 0, 0};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// takes a slot ending in _data as the table of rows for the slot of the same name. The helpers
// stay outside the slots section so that they are not run as tests themselves.
class ViewerTest : public QObject {
    Q_OBJECT

    // A fresh workspace, dialogs and viewer for each test.
    std::unique_ptr<tesserin::Workspace> ws;
    // The errors are read out of the recorded questions, so clearing asked also empties errors().
    // A test that provokes an error on purpose has to clear asked before it ends, or cleanup()
    // fails it.
    std::unique_ptr<tesserin::test::ScriptedDialogs> dialogs;
    std::unique_ptr<ColorTextViewer> form;

    // Looks a control up by type and object name among all descendants of the form. A missing one
    // ends the whole run through qFatal instead of failing one test, so callers can use the
    // pointer without a null check, and renaming a control in the viewer means renaming it here.
    template <typename T>
    T *child(const char *name)
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(const char *label) { return child<QLabel>(label)->text(); }
    QSpinBox *spin(const char *name) { return child<QSpinBox>(name); }

    // Fills the workspace only; the window sees nothing of it until openViewer(). Mode 0 gives
    // bare names, 1 a name with position, 2 the RGB values and 3 the RGB values with position.
    // Only mode 0 produces names that the counts pick up.
    void load(const tesserin::Picture &p, int mode = 0)
    {
        ws->setOpenedPicture(p);
        ws->setColorTextMode(mode);
    }
    // What the menu command does.
    void openViewer()
    {
        // Converts the picture and mode the workspace holds now, so load() goes first. If the
        // window is already up, showing it again refills the grid but keeps the old counts; after
        // a close or hide it counts anew.
        tesserin::convertToColorText(*ws);
        form->showColorText();
        // Visibility checks and grabbed pixels later in the tests rely on the window really being
        // on screen, so wait for that here.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // All eight named colors and a gray in a 3 x 3 picture.
    static tesserin::Picture nineColors()
    {
        // Filled row by row: i = 4 lands at x = 1, y = 1 and is aqua, i = 8 at x = 2, y = 2 and is
        // the gray. Tests that look up single cells depend on this order.
        tesserin::Picture p(3, 3);
        const Rgb c[9] = {kRed, kGreen, kBlue, kWhite, kAqua, kYellow, kPurple, kBlack, {128, 128, 128}};
        for (int i = 0; i < 9; ++i)
            p.setPixel(i % 3, i / 3, c[i]);
        return p;
    }
    // The four division and page fields are disabled while the whole picture is chosen, which is
    // the starting state. Tests call this before working those fields.
    void choosePart() { child<QRadioButton>("partRadio")->click(); }

private slots:
    void init()
    {
        // The viewer takes references to the other two objects, so it is made last. By now
        // cleanup() has destroyed the previous test's viewer, and replacing the old workspace and
        // dialogs leaves no viewer behind that was built on them.
        ws = std::make_unique<tesserin::Workspace>();
        dialogs = std::make_unique<tesserin::test::ScriptedDialogs>();
        form = std::make_unique<ColorTextViewer>(*ws, *dialogs);
    }
    void cleanup()
    {
        // The viewer goes first, while its workspace and dialogs still exist. The error check
        // after it then also covers whatever is reported during its destruction.
        form.reset();
        QVERIFY2(dialogs->errors().isEmpty(), qPrintable(dialogs->errors().join(QLatin1Char('\n'))));
    }

    void controlsStartAsLaidOut()
    {
        // The viewer has not been shown yet, so these are the bare starting values, before any
        // picture has narrowed a range.
        QCOMPARE(form->windowTitle(), QStringLiteral("色テキスト縦横確認・印刷(漢字のみ)"));
        QCOMPARE(form->size(), QSize(661, 452));
        QCOMPARE(child<QGroupBox>("rangeGroup")->title(), QStringLiteral("印刷範囲"));
        QVERIFY(child<QRadioButton>("wholeRadio")->isChecked());
        QCOMPARE(child<QCheckBox>("blackWhiteMarksCheck")->text(), QStringLiteral("黒を■、白を空白で印刷"));
        QVERIFY(!child<QCheckBox>("blackWhiteMarksCheck")->isChecked());
        struct Range {
            const char *spin;
            int minimum, maximum, value;
        };
        // The division fields start with a wide 1 to 1000 and shrink to the picture's rows and
        // columns on opening. The page fields are pinned to 1 because one division means one page.
        for (const Range r : {Range{"rowDivisionsSpin", 1, 1000, 1}, Range{"columnDivisionsSpin", 1, 1000, 1},
                              Range{"pageColumnSpin", 1, 1, 1}, Range{"pageRowSpin", 1, 1, 1},
                              Range{"leftRightMarginSpin", 0, 100, 15}, Range{"topBottomMarginSpin", 0, 100, 15}}) {
            QCOMPARE(spin(r.spin)->minimum(), r.minimum);
            QCOMPARE(spin(r.spin)->maximum(), r.maximum);
            QCOMPARE(spin(r.spin)->value(), r.value);
        }
        QCOMPARE(child<QPushButton>("printAllButton")->toolTip(), QStringLiteral("分割した頁を連続印刷をします"));
    }

    void noPictureShowsThePlaceholder()
    {
        // No load() before this: the workspace has no picture, and the grid falls back to an empty
        // 4 x 15 table instead of having no cells at all.
        openViewer();
        const QTableView *grid = child<QTableView>("colorTextGrid");
        QCOMPARE(grid->model()->columnCount(), 4);
        QCOMPARE(grid->model()->rowCount(), 15);
        QCOMPARE(grid->verticalHeader()->width(), 30);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(grid->columnWidth(c), 72);
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), QString::number(c + 1));
        }
        QCOMPARE(grid->model()->headerData(14, Qt::Vertical).toString(), QStringLiteral("15"));
        QCOMPARE(grid->rowHeight(0), 18);
        QVERIFY(grid->model()->index(0, 0).data().toString().isEmpty());
        QVERIFY(!child<QGroupBox>("rangeGroup")->isEnabled());
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=0"));
        QCOMPARE(text("rowsLabel"), QStringLiteral("行数=0"));
        // A total of 0 is what keeps the three buttons below from doing anything. The same rule
        // holds for text forms without names.
        QCOMPARE(form->counts().total, 0);
        // Nothing to draw: the preview stays untouched and nothing is asked.
        child<QPushButton>("previewButton")->click();
        child<QPushButton>("printButton")->click();
        child<QPushButton>("printAllButton")->click();
        QVERIFY(!form->hasPreview());
        QVERIFY(dialogs->asked.empty());
    }

    void bareNamesAreCountedAndShown()
    {
        load(nineColors());
        openViewer();
        const QTableView *grid = child<QTableView>("colorTextGrid");
        QCOMPARE(grid->model()->columnCount(), 3);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->columnWidth(0), 30);
        // index() takes row first, then column. Row 1, column 1 is the fifth color, aqua; its cell
        // shows the full name while the count label uses just the first character.
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("水色"));
        QCOMPARE(grid->model()->index(2, 2).data().toString(), QString()); // gray has no name
        QCOMPARE(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 251, 240));
        const struct {
            const char *label, *shown;
        } expected[8] = {{"redCountLabel", "赤=1"},   {"blueCountLabel", "青=1"},   {"yellowCountLabel", "黄=1"},
                         {"lightBlueCountLabel", "水=1"}, {"greenCountLabel", "緑=1"}, {"whiteCountLabel", "白=1"},
                         {"blackCountLabel", "黒=1"}, {"purpleCountLabel", "紫=1"}};
        for (const auto &count : expected)
            QCOMPARE(text(count.label), QString::fromUtf8(count.shown));
        // Nine cells but a total of 8, since the gray has no name and is left out.
        QCOMPARE(form->counts().total, 8);
        QCOMPARE(text("rowsLabel"), QStringLiteral("行数=3"));
        QCOMPARE(text("columnsLabel"), QStringLiteral("列数=3"));
        QVERIFY(child<QGroupBox>("rangeGroup")->isEnabled());
        QVERIFY(child<QLabel>("printSettingCaption")->isVisible());
        QVERIFY(!spin("rowDivisionsSpin")->isEnabled()); // "全体": the four fields are off
        // With a 3 x 3 picture no more than three divisions make sense in either direction, so the
        // maximum drops from 1000 to 3 even while the fields are disabled.
        QCOMPARE(spin("rowDivisionsSpin")->maximum(), 3);
        QCOMPARE(spin("columnDivisionsSpin")->maximum(), 3);
    }

    void otherTextFormsWidenTheColumnsAndCountNothing_data()
    {
        // The column names must match the QFETCH names in the test below. The widths grow with the
        // text, and the cell is the top left one, which is red at position 1-1.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("cell");
        QTest::newRow("name with position") << 1 << 77 << QStringLiteral("赤[1-1]");
        QTest::newRow("rgb") << 2 << 77 << QStringLiteral("(255-0-0)");
        QTest::newRow("rgb with position") << 3 << 127 << QStringLiteral("(255-0-0)[1-1]");
    }
    void otherTextFormsWidenTheColumnsAndCountNothing()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(QString, cell);
        load(nineColors(), mode);
        openViewer();
        const QTableView *grid = child<QTableView>("colorTextGrid");
        QCOMPARE(grid->columnWidth(2), width);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), cell);
        // The cells hold text, yet none of it is a bare color name, so the total is 0 and preview
        // and print return without drawing or asking.
        QCOMPARE(form->counts().total, 0);
        QCOMPARE(text("blackCountLabel"), QStringLiteral("黒=0"));
        child<QPushButton>("previewButton")->click();
        child<QPushButton>("printButton")->click();
        QVERIFY(!form->hasPreview());
        QVERIFY(dialogs->asked.empty());
    }

    void onePixelAllowsOnlyOneDivision()
    {
        load(tesserin::Picture::filled(1, 1, kRed));
        openViewer();
        QCOMPARE(child<QTableView>("colorTextGrid")->model()->columnCount(), 1);
        choosePart();
        for (const char *divisions : {"rowDivisionsSpin", "columnDivisionsSpin"}) {
            QCOMPARE(spin(divisions)->maximum(), 1);
            // Stepping up at the maximum must stay at 1, neither passing it nor wrapping round.
            spin(divisions)->stepUp();
            QCOMPARE(spin(divisions)->value(), 1);
        }
    }

    void divisionCountsSetThePageMaxima()
    {
        // Ten columns by seven rows, chosen so that most divisions leave a remainder and an extra
        // page is needed for it.
        load(tesserin::Picture::filled(10, 7, kBlue));
        openViewer();
        choosePart();
        struct Case {
            int columnDivisions, rowDivisions, pageColumns, pageRows;
        };
        // Cells per page are the size divided by the divisions, rounded down, and the page count
        // is the size divided by that, rounded up. Four column divisions of 10 give 2 columns a
        // page and 5 pages; two row divisions of 7 give 3 rows a page and 3 pages, the last with a
        // single row.
        for (const Case c : {Case{4, 2, 5, 3}, Case{3, 7, 4, 7}, Case{10, 1, 10, 1}, Case{1, 3, 1, 4}}) {
            spin("columnDivisionsSpin")->setValue(c.columnDivisions);
            spin("rowDivisionsSpin")->setValue(c.rowDivisions);
            QCOMPARE(spin("pageColumnSpin")->maximum(), c.pageColumns);
            QCOMPARE(spin("pageRowSpin")->maximum(), c.pageRows);
        }
    }

    void previewDrawsThePageAndShowsItsFigures()
    {
        // Columns 1-8 white, 9 aqua, 10 red; 3 columns a page: page column 4
        // holds column 10 alone.
        tesserin::Picture p = tesserin::Picture::filled(10, 2, kWhite);
        for (int y = 0; y < 2; ++y) {
            p.setPixel(8, y, kAqua);
            p.setPixel(9, y, kRed);
        }
        load(p);
        openViewer();
        choosePart();
        // The divisions are set before the page, because the page field's maximum follows them.
        // Set first, page 4 would be clamped to 1. Three divisions of 10 columns give 3 a page, so
        // pages 1 to 3 hold nine columns and page 4 the last one.
        spin("columnDivisionsSpin")->setValue(3);
        spin("pageColumnSpin")->setValue(4);
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        QVERIFY(!child<QLabel>("printSettingCaption")->isVisible());
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=2"));
        QCOMPARE(text("whiteCountLabel"), QStringLiteral("白=0"));
        QCOMPARE(text("columnsLabel"), QStringLiteral("列数=1"));
        QCOMPARE(text("rowsLabel"), QStringLiteral("行数=2"));
        // The labels and names now describe the previewed page, two red cells, while total keeps
        // the 10 x 2 cells counted on opening.
        QCOMPARE(form->counts().names, (std::array<int, 8>{2, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(form->counts().total, 20); // the whole picture's, untouched

        // The paint box shows it: ink in the first cell (15 to 75 mm across,
        // 15 to 75 mm down at a pitch of 60 mm), none in the second column.
        const QImage shot = child<QWidget>("previewBox")->grab().toImage();
        QCOMPARE(shot.size(), QSize(233, 313));
        // Scales a rectangle in page millimetres to preview pixels and looks for a dark one. The
        // rectangles passed in start 1 mm inside a cell's edge, so a line drawn on the border
        // between two cells is not taken for content of the second.
        auto inkIn = [&](QRectF mm) {
            const QRect r = QRectF(mm.x() * 233 / 210, mm.y() * 313 / 297, mm.width() * 233 / 210,
                                   mm.height() * 313 / 297)
                                .toRect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 100)
                        return true;
            return false;
        };
        QVERIFY(inkIn(QRectF(16, 16, 58, 58)));
        QVERIFY(!inkIn(QRectF(76, 16, 58, 118)));
    }

    void chartToBuildFromStepsThroughItsPagesAndExportsThemAll()
    {
        // 58 x 40 cells on 29 x 29 pegboards: 2 x 2 boards, the bottom ones
        // 11 rows; red left of column 29, blue right of it.
        tesserin::Picture p = tesserin::Picture::filled(58, 40, kRed);
        for (int y = 0; y < 40; ++y)
            for (int x = 29; x < 58; ++x)
                p.setPixel(x, y, kBlue);
        load(p);
        openViewer();
        choosePart();
        child<QComboBox>("chartStyleCombo")->setCurrentIndex(1); // 色
        child<QComboBox>("boardCombo")->setCurrentIndex(1);      // 29 x 29
        child<QCheckBox>("overviewCheck")->setChecked(true);
        // With a board chosen the pages come from its size and not from the division fields: 58
        // columns over 29 make 2 pages, and 40 rows over 29 make 2, the second with 11 rows.
        QCOMPARE(spin("pageColumnSpin")->maximum(), 2);
        QCOMPARE(spin("pageRowSpin")->maximum(), 2);
        // The labels follow the fields at once, before any preview.
        spin("pageRowSpin")->setValue(2);
        QCOMPARE(text("rowsLabel"), QStringLiteral("行数=11"));
        QCOMPARE(text("columnsLabel"), QStringLiteral("列数=29"));
        spin("pageRowSpin")->setValue(1);
        QCOMPARE(text("rowsLabel"), QStringLiteral("行数=29"));

        // The overview, four boards, the totals.
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        // The overview is page 1 of the export, so the first board is page 2. One overview, four
        // boards and one page of totals make six.
        QCOMPARE(text("pageCountLabel"), QStringLiteral("2/6頁"));
        // Board A-1 is red where its cells are, in the preview too.
        const auto colorAtMm = [&](double x, double y) {
            const QImage shot = child<QWidget>("previewBox")->grab().toImage();
            return QColor(shot.pixel(int(x * 233 / 210), int(y * 313 / 297)));
        };
        // The edge of a cell may blend a little with the margin.
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
                   && std::abs(a.blue() - b.blue()) <= 8;
        };
        // This point is 0.8 mm inside the 15 mm margins and falls on pixel (17, 16), just within
        // the first cell. A margin or scale that is off by a pixel or two would show up here.
        QVERIFY(near(colorAtMm(15.8, 15.8), QColor(255, 0, 0)));
        // The counts are the page's: one board of red.
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=841"));
        QCOMPARE(text("blueCountLabel"), QStringLiteral("青=0"));
        child<QPushButton>("nextPageButton")->click();
        QCOMPARE(text("pageCountLabel"), QStringLiteral("3/6頁"));
        // Stepping with the button moves the page field along with it, so the field, the counts
        // and the drawing stay on the same board.
        QCOMPARE(spin("pageColumnSpin")->value(), 2);
        QVERIFY(near(colorAtMm(15.8, 15.8), QColor(0, 0, 255)));
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=0"));
        QCOMPARE(text("blueCountLabel"), QStringLiteral("青=841"));
        // From page 3 the first step back reaches board A-1 and the second the overview, a page
        // that the page fields cannot address.
        for (int k = 0; k < 2; ++k)
            child<QPushButton>("previousPageButton")->click();
        QCOMPARE(text("pageCountLabel"), QStringLiteral("1/6頁"));
        QVERIFY2(dialogs->errors().isEmpty(), qPrintable(dialogs->errors().join(QLatin1Char('\n'))));

        // Every page into one PDF, without a printer.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        // The answer is queued before the click, since the export asks for its file name during
        // the click and finds the scripted reply waiting.
        dialogs->files.push_back({pdf, 1});
        child<QPushButton>("exportPdfButton")->click();
        QVERIFY2(dialogs->errors().isEmpty(), qPrintable(dialogs->errors().join(QLatin1Char('\n'))));
        QCOMPARE(tesserin::test::pdfPageCount(pdf), 6);
    }

    // A palette's counts are shown whole however large the count and however
    // long the name, and a caption says whether they count the whole color
    // text or the previewed page only.
    void countsReadInFullAndSayWhatTheyCount()
    {
        using tesserin::PaletteEntry;
        // The palette is set before the picture is converted, as the text and counts are built
        // from it. The long second name is there to strain the list, and white occurs in no cell,
        // so that a count of 0 must be listed too.
        ws->setPalette(std::make_shared<const tesserin::Palette>(
            QStringLiteral("墨"), std::vector<PaletteEntry>{PaletteEntry(kBlack, QStringLiteral("墨")),
                                                           PaletteEntry({20, 20, 20}, QStringLiteral("墨流し（すみながし）濃色")),
                                                           PaletteEntry(kWhite, QStringLiteral("白"))}));
        // 160000 black cells, one dark gray, no white.
        tesserin::Picture p = tesserin::Picture::filled(400, 400, kBlack);
        // Replaces one of the 160000 cells, which leaves 159999 black ones.
        p.setPixel(399, 399, {20, 20, 20});
        load(p);
        openViewer();
        QCOMPARE(text("countScopeLabel"), QStringLiteral("全体の数"));
        auto *list = form->findChild<QListWidget *>();
        QVERIFY(list && list->isVisible());
        const tesserin::Palette &palette = *ws->palette();
        const QStringList counts = {QStringLiteral("159999"), QStringLiteral("1"), QStringLiteral("0")};
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            const QListWidgetItem *item = list->item(i);
            const QStringList lines = item->text().split(QLatin1Char('\n'));
            // The list follows the palette's own order, so item, mark and count share one index.
            // The first line is mark and count; the name follows on a second line only where it
            // differs from the mark.
            QCOMPARE(lines.first(), palette.mark(i) + QLatin1Char('=') + counts[i]);
            // The name, when the mark does not already say it all.
            QCOMPARE(lines.size() > 1, palette.mark(i) != palette.entry(i).name);
            if (lines.size() > 1)
                QCOMPARE(lines[1], palette.entry(i).name);
            // The mark and count fit the column on one line.
            QVERIFY2(QFontMetrics(item->font()).horizontalAdvance(lines.first()) <= list->viewport()->width(),
                     qPrintable(lines.first()));
        }
        // Saves a picture of the window for looking at when the variable names a directory. It has
        // no part in the result of the test.
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            form->grab().save(dir + QStringLiteral("/viewer-palette-counts.png"));

        choosePart();
        spin("columnDivisionsSpin")->setValue(2);
        spin("rowDivisionsSpin")->setValue(2);
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        QCOMPARE(text("countScopeLabel"), QStringLiteral("ページの数"));
        // Opened afresh, the viewer counts the whole once more.
        form->hide();
        openViewer();
        QCOMPARE(text("countScopeLabel"), QStringLiteral("全体の数"));
    }

    void previewOfCellsSmallerThanAPixel()
    {
        // 300 x 400 cells of 0.6 mm on one page: two thirds of a preview
        // pixel each, every one a black square.
        load(tesserin::Picture::filled(300, 400, kBlack));
        openViewer();
        child<QCheckBox>("blackWhiteMarksCheck")->setChecked(true);
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        QCOMPARE(form->preview()->result.geometry.cellPitch, 6);

        // The paint box shows the page as it draws onto any picture of its
        // size: a gray block from 15 to 195 mm across and 15 to 255 mm down.
        const QImage shot = child<QWidget>("previewBox")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(233, 313, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared. The hints and the
            // size have to match those of the paint box, because the two images are compared pixel
            // for pixel.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            tesserin::playChartPage(p, *form->preview(), QSizeF(expected.size()));
        }
        QCOMPARE(shot, expected);
        const auto mm = [](double x, double y) { return QPoint(int(x * 233 / 210), int(y * 313 / 297)); };
        const QRect cells(mm(16, 16), mm(194, 254));
        // Averages the darkness over the block, 0 for white and 1 for black. The bounds tell a
        // proper gray from two failures: squares too small to be drawn at all, and squares widened
        // to full pixels that merge into solid black.
        double dark = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                dark += 1 - qGray(shot.pixel(x, y)) / 255.0;
        dark /= cells.width() * cells.height();
        QVERIFY2(dark > 0.3 && dark < 0.9, qPrintable(QString::number(dark)));
        QVERIFY(!tesserin::test::ink(shot, QRect(mm(196, 14), QSize(233, 313))));
        QVERIFY(!tesserin::test::ink(shot, QRect(mm(0, 256), QSize(233, 313))));
    }

    void wholeAfterPartResetsTheFieldsAndPreviews()
    {
        load(tesserin::Picture::filled(10, 10, kBlack));
        openViewer();
        choosePart();
        // Two row divisions give 5 rows a page and 2 page rows; five column divisions give 2
        // columns a page and 5 page columns. Only then are page column 3 and page row 2 within
        // range.
        spin("rowDivisionsSpin")->setValue(2);
        spin("columnDivisionsSpin")->setValue(5);
        spin("pageColumnSpin")->setValue(3);
        spin("pageRowSpin")->setValue(2);
        QVERIFY(spin("pageColumnSpin")->isEnabled());
        // This click alone must reset the fields and draw the whole page; the preview button is
        // not pressed in this test.
        child<QRadioButton>("wholeRadio")->click();
        for (const char *field : {"rowDivisionsSpin", "columnDivisionsSpin", "pageColumnSpin", "pageRowSpin"}) {
            QCOMPARE(spin(field)->value(), 1);
            QVERIFY(!spin(field)->isEnabled());
        }
        QCOMPARE(spin("pageColumnSpin")->maximum(), 1);
        QCOMPARE(spin("pageRowSpin")->maximum(), 1);
        QVERIFY(form->hasPreview());
        QCOMPARE(text("blackCountLabel"), QStringLiteral("黒=100"));
        QCOMPARE(text("columnsLabel"), QStringLiteral("列数=10"));
    }

    void reopeningWhileShownRefillsOnlyTheGrid()
    {
        load(nineColors(), 0);
        openViewer();
        ws->setColorTextMode(2);
        openViewer();
        QCOMPARE(child<QTableView>("colorTextGrid")->model()->index(0, 0).data().toString(),
                 QStringLiteral("(255-0-0)"));
        // The grid already shows RGB values, but the total is still the 8 from the first opening,
        // as the window was never hidden in between.
        QCOMPARE(form->counts().total, 8);
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=1"));
        // The old total still lets the page be drawn: each cell prints its
        // first two bytes.
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=0"));

        // Closing and opening again counts anew.
        form->close();
        openViewer();
        QCOMPARE(form->counts().total, 0);
    }

    void smallerPictureClampsTheDivisionsAndPages()
    {
        load(tesserin::Picture::filled(20, 20, kRed));
        openViewer();
        choosePart();
        // Twenty divisions of 20 leave one cell a page, the most pages this picture allows. The
        // settings outlive the close, so the next picture meets values far beyond its size.
        spin("rowDivisionsSpin")->setValue(20);
        spin("columnDivisionsSpin")->setValue(20);
        QCOMPARE(spin("pageColumnSpin")->maximum(), 20);
        form->close();
        load(tesserin::Picture::filled(4, 3, kRed));
        openViewer();
        // The picture is 4 wide and 3 high: the kept 20s are cut to 3 and 4, and with one cell a
        // page the page maxima come out the same. The preview after it shows that the cut values
        // can still be drawn.
        QCOMPARE(spin("rowDivisionsSpin")->maximum(), 3);
        QCOMPARE(spin("columnDivisionsSpin")->maximum(), 4);
        QCOMPARE(spin("pageColumnSpin")->maximum(), 4);
        QCOMPARE(spin("pageRowSpin")->maximum(), 3);
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
    }

    void tooDensePageIsRefusedWithAMessage()
    {
        // With the 15 mm margins 180 mm are left for 2000 columns, 0.09 mm each.
        load(tesserin::Picture::filled(2000, 1, kBlack));
        openViewer();
        child<QPushButton>("previewButton")->click();
        QCOMPARE(dialogs->errors(), QStringList{tesserin::msg::chartPageTooDense()});
        QVERIFY(!form->hasPreview());
        // Printing is refused before anything is asked or printed.
        child<QPushButton>("printButton")->click();
        // One error from the preview and one from the print button: the refusal is repeated for
        // each attempt.
        QCOMPARE(dialogs->errors().size(), 2);
        QVERIFY(std::none_of(dialogs->asked.begin(), dialogs->asked.end(),
                             [](const auto &a) { return a.kind == QStringLiteral("print"); }));
        dialogs->asked.clear();
    }

    void noDefaultPrinterPrintsNothing()
    {
        load(tesserin::Picture::filled(4, 4, kRed));
        openViewer();
        // Both print buttons must stop at the missing printer. The record is cleared at each turn
        // so that the one entry found is the error from this click.
        for (const char *button : {"printButton", "printAllButton"}) {
            dialogs->asked.clear();
            child<QPushButton>(button)->click();
            QCOMPARE(dialogs->errors(), QStringList{QStringLiteral("デフォルト プリンタが存在しません")});
            QCOMPARE(dialogs->asked.size(), size_t(1)); // no print dialog, no question
        }
        dialogs->asked.clear();
    }

    void countsOfAnySizeAreShownWhole_data()
    {
        // Runs from one digit up to 5001 x 5001 = 25010001 cells, the longest text the label has
        // to hold.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("white");
        QTest::newRow("one digit") << 1 << 1 << QStringLiteral("白=1");
        QTest::newRow("six digits") << 480 << 640 << QStringLiteral("白=307200");
        QTest::newRow("seven digits") << 1000 << 1000 << QStringLiteral("白=1000000");
        QTest::newRow("the largest picture") << 5001 << 5001 << QStringLiteral("白=25010001");
    }
    void countsOfAnySizeAreShownWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, white);
        load(tesserin::Picture::filled(width, height, kWhite));
        openViewer();
        QLabel *label = child<QLabel>("whiteCountLabel");
        QCOMPARE(label->text(), white);
        // Beside the preview frame, never over it.
        QVERIFY(label->geometry().right() < 415);
        // The whole text fits the label...
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(white) <= label->contentsRect().width(),
                 qPrintable(QString::number(QFontMetrics(label->font()).horizontalAdvance(white))));
        // ...and shows: the label draws the same ink as one with room to
        // spare.
        QLabel roomy;
        // The comparison label gets the same font and height, so any difference in ink width can
        // only come from text cut off at the edge of the viewer's label.
        roomy.setFont(label->font());
        roomy.setText(white);
        roomy.resize(400, label->height());
        const auto shown = tesserin::test::ink(label->grab().toImage(), QRect(0, 0, 400, 100));
        const auto whole = tesserin::test::ink(roomy.grab().toImage(), QRect(0, 0, 400, 100));
        QVERIFY(shown && whole);
        QCOMPARE(shown->width(), whole->width());
        // A short count keeps the window's own lettering.
        QCOMPARE(text("redCountLabel"), QStringLiteral("赤=0"));
        QCOMPARE(QFontMetrics(child<QLabel>("redCountLabel")->font()).horizontalAdvance(QStringLiteral("赤=0")),
                 QFontMetrics(form->font()).horizontalAdvance(QStringLiteral("赤=0")));
    }

    void anotherShowingStartsFromAnEmptyPreview()
    {
        load(tesserin::Picture::filled(10, 10, kBlack));
        openViewer();
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());
        form->close();

        load(nineColors());
        openViewer();
        QVERIFY(!form->hasPreview());
        QVERIFY(child<QLabel>("printSettingCaption")->isVisible());
        // The area inside the preview frame shows neither the old chart nor
        // the white of a blanked page: only the window, and the label.
        const QImage shot = form->grab().toImage();
        // The inside of the preview frame in window coordinates, the same 233 x 313 pixels as the
        // paint box.
        const QRect area(416, 16, 233, 313);
        const QRect label = child<QLabel>("printSettingCaption")->geometry();
        const QColor window = form->palette().color(QPalette::Window);
        // If the window color were white, a blanked page could not be told from an empty preview
        // and the pixel count below would prove nothing.
        QVERIFY(window != QColor(Qt::white));
        int other = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (!label.contains(x, y) && shot.pixelColor(x, y) != window)
                    ++other;
        QCOMPARE(other, 0);
    }

    void paletteChartPreviewShowsThePagesCountsAndMarks()
    {
        // 赤 and 赤紫 of the web colors in two page columns: column 1 red and
        // magenta, column 2 magenta twice.
        ws->setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("web16"))));
        tesserin::Picture p(2, 2);
        p.setPixel(0, 0, kRed);
        p.setPixel(0, 1, kPurple);
        p.setPixel(1, 0, kPurple);
        p.setPixel(1, 1, kPurple);
        load(p);
        openViewer();
        QCOMPARE(form->counts().total, 4);
        choosePart();
        // Two divisions of two columns put one column on a page, so page 2 is the right column
        // with its two magenta cells.
        spin("columnDivisionsSpin")->setValue(2);
        spin("pageColumnSpin")->setValue(2);
        child<QPushButton>("previewButton")->click();
        QVERIFY(form->hasPreview());

        auto *list = form->findChild<QListWidget *>();
        QVERIFY(list && !list->isHidden());
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        QVERIFY2(items.contains(QStringLiteral("赤=0")), qPrintable(items.join(u' ')));
        QVERIFY2(items.contains(QStringLiteral("赤紫=2")), qPrintable(items.join(u' ')));
        QCOMPARE(form->counts().total, 4); // the whole picture's, untouched

        // The page's cells are in the preview, its legend above them.
        const QImage shot = child<QWidget>("previewBox")->grab().toImage();
        // The legend's letters are 1.5 mm, under two pixels here: only gray.
        auto inkIn = [&](QRectF mm, int darkerThan) {
            const QRect r = QRectF(mm.x() * 233 / 210, mm.y() * 313 / 297, mm.width() * 233 / 210,
                                   mm.height() * 313 / 297)
                                .toRect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < darkerThan)
                        return true;
            return false;
        };
        // The first check looks inside the top cell, the second in the strip above the 15 mm
        // margin where the legend stands. Two rows in 267 mm give a cell of 133.5 mm, which ends
        // at 148.5 mm across, so the empty area is tested from 150 mm on.
        QVERIFY(inkIn(QRectF(16, 16, 80, 80), 100));
        QVERIFY(inkIn(QRectF(15, 5, 150, 9), 230));
        // One column of 133.5 mm cells: nothing right of it.
        QVERIFY(!inkIn(QRectF(150, 20, 40, 250), 230));
    }

    void closeHidesAndKeepsTheSettings()
    {
        load(tesserin::Picture::filled(10, 10, kBlack));
        openViewer();
        choosePart();
        spin("columnDivisionsSpin")->setValue(4);
        child<QCheckBox>("blackWhiteMarksCheck")->setChecked(true);
        child<QPushButton>("closeButton")->click();
        QVERIFY(!form->isVisible());
        openViewer();
        // The 10-column picture still allows four divisions, so the value comes back as it was and
        // is not clamped.
        QCOMPARE(spin("columnDivisionsSpin")->value(), 4);
        QVERIFY(child<QCheckBox>("blackWhiteMarksCheck")->isChecked());
        QVERIFY(child<QRadioButton>("partRadio")->isChecked());
        QVERIFY(spin("columnDivisionsSpin")->isEnabled());
    }
};

int main(int argc, char **argv)
{
    // No print server: the viewer must find no default printer, whatever
    // server the machine has.
    qputenv("CUPS_SERVER", "/nonexistent/tesserin-no-cups.sock");
    QApplication app(argc, argv);
    // Declared after the application so that it is destroyed before it; widgets must not outlive
    // QApplication. The result of qExec is the exit code, and it is not zero when a test fails.
    ViewerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewer.moc"
