// The palette window's tab 材料の計画: it plans the working picture with the
// colors limit, the stock table and the clean-up, shows the counts and the
// shopping list, refuses a bad stock cell with the stock file's own message,
// saves and loads the stock, keeps what was typed when entries are switched
// and shows only the entries the search finds.
#include "ui/support/ScriptedDialogs.h"
#include "support/PdfPages.h"
#include "windows/ColorTextViewer.h"
#include "windows/MaterialPlanPanel.h"
#include "workspace/ColorTextConversion.h"
#include "windows/PaletteWindow.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

// Each test starts with what init() builds: a picture of 40 x 30 cells, the web palette and the
// plan tab in front. A test fills in the tab's controls, presses its buttons and then reads the
// tables, the workspace and the errors kept by the scripted dialogs. cleanup() and init() replace
// the whole set between tests, so no typed stock or plan carries over.
class TestMaterialPlan : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    // Answers the file boxes from a queue that a test fills before the click, and keeps the errors
    // shown so that a test can compare them.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Built on references to the two objects above, so it is declared after them and goes before
    // them.
    std::unique_ptr<PaletteWindow> m_paletteWindow;
    // Belongs to the palette window: the pointer holds from init() until cleanup() destroys that
    // window.
    MaterialPlanPanel *m_form = nullptr;

    // Searches the form and everything below it by type and object name. A wrong name ends the
    // test program through qFatal, so callers use the result without a null check.
    template <typename T> T *child(QWidget *form, const char *name)
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Columns read or written here: 0 the code, 2 the count in stock, 3 the pack size, 4 the
    // price, 5 the cells the plan uses.
    QTableWidget *stock() { return child<QTableWidget>(m_form, "stockTable"); }
    // Columns read here: 0 the code, 2 the cells to cover, 3 the pack size, 4 the packs, 5 the
    // cost, which is blank where the stock gives none.
    QTableWidget *bill() { return child<QTableWidget>(m_form, "billTable"); }
    // Looks the row up on each call, because switching an entry off takes its row out and the
    // later ones move up. For the web colors column 0 holds the Japanese name.
    int rowOf(const QString &code)
    {
        for (int i = 0; i < stock()->rowCount(); ++i)
            if (stock()->item(i, 0)->text() == code)
                return i;
        qFatal("no row");
    }
    // Arguments left out write empty text, so a call with a blank count clears the entry's whole
    // stock.
    void setStock(const QString &code, const QString &count, const QString &pack = {}, const QString &price = {})
    {
        const int row = rowOf(code);
        stock()->item(row, 2)->setText(count);
        stock()->item(row, 3)->setText(pack);
        stock()->item(row, 4)->setText(price);
    }

private slots:
    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_paletteWindow = std::make_unique<PaletteWindow>(*m_ws, *m_dialogs);
        // A smooth ramp of colors, 40 x 30.
        tesserin::Picture picture(40, 30);
        // The largest values are 39 * 6 = 234, 29 * 8 = 232 and 100 + 63 = 163, so nothing wraps
        // around in a byte.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, tesserin::Rgb{std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t(100 + (x ^ y))});
        m_ws->setOpenedPicture(picture);
        // The stock table takes its rows from the palette in use, so a palette has to be picked
        // before a test can type stock.
        child<QComboBox>(m_paletteWindow.get(), "paletteCombo")->setCurrentIndex(3); // the 16 web colors
        auto *tabs = child<QTabWidget>(m_paletteWindow.get(), "entryTabs");
        m_form = m_paletteWindow->findChild<MaterialPlanPanel *>();
        QVERIFY(m_form);
        // The plan is the second tab; the screenshots below count on index 0 being the list of
        // colors.
        QCOMPARE(tabs->indexOf(m_form), 1);
        tabs->setCurrentWidget(m_form);
    }
    // The window goes while its workspace and dialogs still exist. Without this, the next init()
    // would replace the workspace under a window still built on it.
    void cleanup() { m_paletteWindow.reset(); }

    void plansWithinTheLimitsAndListsWhatToBuy()
    {
        QCOMPARE(stock()->rowCount(), 16);
        child<QSpinBox>(m_form, "maxColorsSpin")->setValue(5);
        child<QSpinBox>(m_form, "minRegionSpin")->setValue(3);
        // Gray is the one entry given a count. A blank count does not mean zero: 30 grays could
        // not cover 1200 cells, and yet this run must succeed.
        setStock(QStringLiteral("灰色"), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("2.5"));
        child<QPushButton>(m_form, "runButton")->click();
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        QVERIFY(bill()->rowCount() >= 1);
        QVERIFY(bill()->rowCount() <= 5);
        qint64 billed = 0, used = 0;
        for (int row = 0; row < bill()->rowCount(); ++row) {
            billed += bill()->item(row, 2)->text().toLongLong();
            // The plan may leave gray out altogether, so its limit and pack size are compared just
            // when the bill has a row for it.
            if (bill()->item(row, 0)->text() == QStringLiteral("灰色")) {
                QVERIFY(bill()->item(row, 2)->text().toLongLong() <= 30);
                QCOMPARE(bill()->item(row, 3)->text(), QStringLiteral("10"));
            }
        }
        // An entry the plan does not use adds 0, since toLongLong also gives 0 for blank text.
        for (int row = 0; row < stock()->rowCount(); ++row)
            used += stock()->item(row, 5)->text().toLongLong();
        // Both tables must account for the same 1200 cells: neither the color limit nor the
        // clean-up of small regions may lose a cell or count it twice.
        QCOMPARE(billed, 40 * 30);
        QCOMPARE(used, 40 * 30);
        QVERIFY(child<QLabel>(m_form, "billTotalLabel")->text().contains(QStringLiteral("1200")));
        // The plan is recorded for the viewer's shopping list page.
        QVERIFY(m_ws->hasPlan());
        QVERIFY(m_ws->planStock());
        // Pictures of the window are saved just when the variable names a folder; nothing is
        // checked here. The waits give the window time to show and paint before it is grabbed.
        if (!qEnvironmentVariableIsEmpty("TESSERIN_SHOT_DIR")) {
            m_paletteWindow->show();
            QTest::qWait(200);
            m_paletteWindow->grab().save(qEnvironmentVariable("TESSERIN_SHOT_DIR") + QStringLiteral("/palette-plan.png"));
            child<QTabWidget>(m_form, "planTabs")->setCurrentIndex(1);
            QTest::qWait(200);
            m_paletteWindow->grab().save(qEnvironmentVariable("TESSERIN_SHOT_DIR") + QStringLiteral("/palette-bill.png"));
            child<QTabWidget>(m_paletteWindow.get(), "entryTabs")->setCurrentIndex(0);
            QTest::qWait(200);
            m_paletteWindow->grab().save(qEnvironmentVariable("TESSERIN_SHOT_DIR") + QStringLiteral("/palette-colors.png"));
        }
    }

    void aBadCellIsRefusedAndThePictureStays()
    {
        // A copy, so that it can be compared after the refused runs.
        const tesserin::Picture before = m_ws->workingPicture();
        struct Case {
            const char *count;
            const char *pack;
            const char *price;
            QString message;
        };
        // 赤 is row 5 of the table, and the message counts from one, hence 6, although the rows
        // above it are blank. The last case shows that a pack size needs a price with it.
        const Case cases[] = {
            {"-3", "", "", QStringLiteral("在庫ファイルの 6 行目: 数「-3」が 0 以上の整数ではありません")},
            {"5", "0", "1", QStringLiteral("在庫ファイルの 6 行目: 入数「0」が 1 以上の整数ではありません")},
            {"5", "2", "", QStringLiteral("在庫ファイルの 6 行目: 価格「」が 0 以上の数 (小数は 4 桁まで) ではありません")},
        };
        for (const Case &c : cases) {
            // Each case expects exactly one message, so the one from the case before has to go
            // first.
            m_dialogs->asked.clear();
            setStock(QStringLiteral("赤"), QString::fromLatin1(c.count), QString::fromLatin1(c.pack),
                     QString::fromLatin1(c.price));
            child<QPushButton>(m_form, "runButton")->click();
            QCOMPARE(m_dialogs->errors(), QStringList{c.message});
            QVERIFY(m_ws->workingPicture() == before);
        }
    }

    void tooLittleStockSaysHowManyCellsAreMissing()
    {
        for (int row = 0; row < stock()->rowCount(); ++row)
            stock()->item(row, 2)->setText(QStringLiteral("10"));
        const tesserin::Picture before = m_ws->workingPicture();
        child<QPushButton>(m_form, "runButton")->click();
        // Sixteen entries of 10 cover 160 cells, and 1200 - 160 = 1040 are left over.
        QCOMPARE(m_dialogs->errors(), QStringList{QStringLiteral("在庫が足りません: 1040 マス分が不足しています")});
        QVERIFY(m_ws->workingPicture() == before);
    }

    void stockIsSavedAndLoadedAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stock.csv"));
        setStock(QStringLiteral("黒"), QStringLiteral("12"), QStringLiteral("100"), QStringLiteral("3.75"));
        // A pack and price without a count must survive the file too.
        setStock(QStringLiteral("白"), QString(), QStringLiteral("50"), QStringLiteral("2"));
        m_dialogs->files.push_back({path, 1});
        child<QPushButton>(m_form, "saveStockButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Rows with nothing typed are left out, the price gets at least two decimals (2 becomes
        // 2.00) and a blank count stays blank between its commas. The file is read without text
        // mode, so the line ends are compared as written.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("黒,12,100,3.75\n白,,50,2.00\n"));
        // Clears pack and price as well, so what the table shows after loading can come from
        // nowhere but the file.
        setStock(QStringLiteral("黒"), QString());
        setStock(QStringLiteral("白"), QString());
        m_dialogs->files.push_back({path, 1});
        child<QPushButton>(m_form, "loadStockButton")->click();
        QCOMPARE(stock()->item(rowOf(QStringLiteral("黒")), 2)->text(), QStringLiteral("12"));
        QCOMPARE(stock()->item(rowOf(QStringLiteral("黒")), 4)->text(), QStringLiteral("3.75"));
        // The blank count comes back blank, not as 0.
        QCOMPARE(stock()->item(rowOf(QStringLiteral("白")), 2)->text(), QString());
        QCOMPARE(stock()->item(rowOf(QStringLiteral("白")), 3)->text(), QStringLiteral("50"));
    }

    void typedStockStaysWhenEntriesAreSwitched()
    {
        setStock(QStringLiteral("黒"), QStringLiteral("12"), QStringLiteral("100"), QStringLiteral("3.75"));
        setStock(QStringLiteral("赤"), QStringLiteral("7"));
        // 赤 switched off: the palette in use loses it, 黒 keeps its stock;
        // on again, 赤's comes back too.
        auto *list = child<QListWidget>(m_paletteWindow.get(), "swatchList");
        // The wide space after 赤 ends the name, so a longer name that begins with the same
        // character does not match. The pointer is used again after each switch, which relies on
        // the list keeping its items.
        QListWidgetItem *red = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QStringLiteral("赤　")))
                red = list->item(i);
        QVERIFY(red);
        red->setCheckState(Qt::Unchecked);
        QCOMPARE(stock()->rowCount(), 15);
        QCOMPARE(stock()->item(rowOf(QStringLiteral("黒")), 2)->text(), QStringLiteral("12"));
        QCOMPARE(stock()->item(rowOf(QStringLiteral("黒")), 4)->text(), QStringLiteral("3.75"));
        // The 7 was typed into a row that has since been taken out, so the tab must remember stock
        // by entry and not just in the table.
        red->setCheckState(Qt::Checked);
        QCOMPARE(stock()->rowCount(), 16);
        QCOMPARE(stock()->item(rowOf(QStringLiteral("赤")), 2)->text(), QStringLiteral("7"));
        // A new palette ends the plan the viewer would print.
        child<QPushButton>(m_form, "runButton")->click();
        QVERIFY(m_ws->hasPlan());
        red->setCheckState(Qt::Unchecked);
        QVERIFY(!m_ws->hasPlan());
    }

    // The viewer offers the shopping list once a plan has run, and its PDF
    // then ends with the list's sheet, counting what the plan's bill counts.
    void theViewerEndsItsPdfWithTheShoppingList()
    {
        // Works on the same workspace as the palette window, which is how it learns of the plan.
        ColorTextViewer viewer(*m_ws, *m_dialogs);
        auto *billBox = child<QCheckBox>(&viewer, "billPageCheck");
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        // No plan has run yet, so there is no list to print.
        QVERIFY(!billBox->isEnabled());

        // 青緑 is among the four chosen for this picture with or without it.
        setStock(QStringLiteral("青緑"), QStringLiteral("400"), QStringLiteral("25"), QStringLiteral("1.5"));
        child<QSpinBox>(m_form, "maxColorsSpin")->setValue(4);
        child<QPushButton>(m_form, "runButton")->click();
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        // One flat run of texts in bill order: code and count for each row, followed by pack size,
        // packs and cost where a cost is given.
        QStringList billed;
        // Makes sure that at least one row has a cost; otherwise the comparison of packs and
        // prices could pass with nothing to compare.
        bool sold = false;
        for (int row = 0; row < bill()->rowCount(); ++row) {
            billed << bill()->item(row, 0)->text() << bill()->item(row, 2)->text();
            // Packs and cost where the stock gives them.
            if (!bill()->item(row, 5)->text().isEmpty()) {
                sold = true;
                billed << bill()->item(row, 3)->text() << bill()->item(row, 4)->text() << bill()->item(row, 5)->text();
            }
        }
        // The plan changed the working picture, so the color text is made again. The box is looked
        // at after the viewer has been shown anew.
        viewer.close();
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        QVERIFY(billBox->isEnabled());

        QTemporaryDir dir;
        // The same text is exported twice, first with the box unticked and then ticked, so the one
        // extra page must be the shopping list.
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString listed = dir.filePath(QStringLiteral("listed.pdf"));
        m_dialogs->files.push_back({plain, 1});
        child<QPushButton>(&viewer, "exportPdfButton")->click();
        billBox->setChecked(true);
        m_dialogs->files.push_back({listed, 1});
        child<QPushButton>(&viewer, "exportPdfButton")->click();
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        const int pages = tesserin::test::pdfPageCount(plain);
        QCOMPARE(tesserin::test::pdfPageCount(listed), pages + 1);
        QVERIFY(sold);
        // Pages count from 1 here, so pages + 1 is the last sheet of the longer file.
        const QStringList words = tesserin::test::pdfWordTexts(listed, pages + 1);
        QCOMPARE(words.first(), QStringLiteral("買い物リスト"));
        // Each entry's code, count, and pack, packs and cost where given,
        // in the order of the plan's bill.
        QStringList printed;
        // Keeps the bill's texts that appear as whole words on the sheet. One that is absent makes
        // the list shorter, and the comparison fails.
        for (const QString &pair : billed)
            if (words.contains(pair))
                printed << pair;
        QCOMPARE(printed, billed);
    }

    void theSearchShowsOnlyTheEntriesFound()
    {
        // The search field belongs to the palette window, yet it filters the plan tab's table too.
        child<QLineEdit>(m_paletteWindow.get(), "searchEdit")->setText(QStringLiteral("色"));
        QStringList shown;
        // Entries not found are hidden rather than removed, so the row count stays the same and
        // hidden rows have to be skipped.
        for (int i = 0; i < stock()->rowCount(); ++i)
            if (!stock()->isRowHidden(i))
                shown << stock()->item(i, 0)->text();
        // The web colors whose names hold 色, in palette order.
        QCOMPARE(shown, (QStringList{QStringLiteral("灰色"), QStringLiteral("水色")}));
        child<QLineEdit>(m_paletteWindow.get(), "searchEdit")->clear();
        for (int i = 0; i < stock()->rowCount(); ++i)
            QVERIFY(!stock()->isRowHidden(i));
    }
};

// Runs the test slots in the order they are declared. The include below it brings in the
// meta-object code that a Q_OBJECT class in a .cpp file needs.
QTEST_MAIN(TestMaterialPlan)
#include "tst_materialplan.moc"
