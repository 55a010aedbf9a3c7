// Projects through the windows: the settings of the main window, the palette
// window with its dithering, the chart viewer and the tile print window,
// and the picture commands done (an undone one left out), saved as a
// project and opened in a fresh set of windows, come back as they were,
// and the CSV and both PDFs written there are the same bytes.
#include "picture/PictureFile.h"
#include "print/PdfDate.h"
#include "support/Files.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/ColorTextViewer.h"
#include "colortext/GplFile.h"
#include "windows/MainWindow.h"
#include "windows/PaletteWindow.h"
#include "windows/PicturePrintWindow.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;
using tesserin::test::readFile;

namespace {

// The windows of one run of the program, around one workspace.
struct Desk {
    tesserin::Workspace ws;
    ScriptedDialogs dialogs;
    MainWindow main{ws, dialogs};
    ColorTextViewer viewer{ws, dialogs};
    PicturePrintWindow tiles{ws, dialogs};
    PaletteWindow palettes{ws, dialogs};

    Desk()
    {
        main.setWindows(nullptr, nullptr, nullptr, nullptr, &viewer, &tiles);
        main.setPaletteWindow(&palettes);
    }
    template <typename T> T *child(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
};

// What the windows show, in words, so a difference names the setting.
QStringList settingsOf(Desk &d)
{
    const tesserin::ChartOptions c = d.viewer.chartOptions();
    const tesserin::TileSettings t = d.tiles.tileSettings();
    return {
        QStringLiteral("method %1").arg(d.child<QRadioButton>(&d.main, "diffusionRadio")->isChecked()),
        QStringLiteral("palette %1 %2 %3").arg(d.palettes.paletteOption(), d.palettes.metricOption(), d.palettes.encodingOption()),
        QStringLiteral("dither %1 %2 %3")
            .arg(d.child<QComboBox>(&d.palettes, "ditherKernelCombo")->currentIndex())
            .arg(d.child<QCheckBox>(&d.palettes, "serpentineCheck")->isChecked())
            .arg(d.child<QSpinBox>(&d.palettes, "strengthSpin")->value()),
        QStringLiteral("workspace dither %1 %2 %3").arg(int(d.ws.dither.kernel)).arg(d.ws.dither.serpentine).arg(d.ws.dither.strength),
        QStringLiteral("mode %1").arg(d.ws.colorTextMode()),
        QStringLiteral("chart %1x%2 %3,%4 marks %5 grid %6 cell %7 style %8 board %9x%10 preset %11 overview %12")
            .arg(c.columnDivisions)
            .arg(c.rowDivisions)
            .arg(c.leftRightMargin)
            .arg(c.topBottomMargin)
            .arg(c.blackWhiteMarks)
            .arg(c.gridLines)
            .arg(c.cellSizeMm)
            .arg(int(c.style))
            .arg(c.boardWidth)
            .arg(c.boardHeight)
            .arg(d.viewer.boardPreset())
            .arg(c.overview),
        QStringLiteral("tiles %1x%2 paper %3 align %4 numbers %5 overlap %6 marks %7 map %8 margin %9 poster %10/%11")
            .arg(t.columns)
            .arg(t.rows)
            .arg(t.paperIndex)
            .arg(int(t.align))
            .arg(t.numberSize)
            .arg(t.finish.overlapMm)
            .arg(t.finish.marks)
            .arg(t.finish.map)
            .arg(t.finish.sheetMarginMm)
            .arg(t.posterWidthCm)
            .arg(t.posterHeightCm),
    };
}

// The palette window's choice beyond the palette, in words: the finishes box,
// each entry of the list as shown with its check mark, the plan's fields and
// every row of the stock table.
QStringList materialOf(Desk &d)
{
    QStringList words{QStringLiteral("finishes %1").arg(d.child<QCheckBox>(&d.palettes, "finishesCheck")->isChecked())};
    auto *list = d.child<QListWidget>(&d.palettes, "swatchList");
    for (int i = 0; i < list->count(); ++i)
        words << QStringLiteral("entry %1 %2").arg(list->item(i)->checkState()).arg(list->item(i)->text());
    words << QStringLiteral("plan %1 %2 %3")
                 .arg(d.child<QSpinBox>(&d.palettes, "maxColorsSpin")->value())
                 .arg(d.child<QSpinBox>(&d.palettes, "minRegionSpin")->value())
                 .arg(d.child<QComboBox>(&d.palettes, "methodCombo")->currentIndex());
    auto *stock = d.child<QTableWidget>(&d.palettes, "stockTable");
    for (int row = 0; row < stock->rowCount(); ++row)
        words << QStringLiteral("stock %1 %2 %3 %4")
                     .arg(stock->item(row, 0)->text(), stock->item(row, 2)->text(), stock->item(row, 3)->text(),
                          stock->item(row, 4)->text());
    return words;
}

} // namespace

class TestProject : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { tesserin::setPdfCreationDate(std::nullopt); }

    void windowsComeBackWithTheWork()
    {
        QTemporaryDir dir;
        const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        tesserin::Picture photo(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                photo.setPixel(x, y, {std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t(x * y)});
        tesserin::writePicture(path("photo.png"), photo, tesserin::PictureFormat::Png);

        Desk first;
        first.dialogs.files.push_back({path("photo.png"), 1});
        first.main.openPicture();
        // Settings that differ from every window's start.
        first.palettes.useOptions(QStringLiteral("web16"), QStringLiteral("ciede2000"), QStringLiteral("utf8"));
        first.child<QComboBox>(&first.palettes, "ditherKernelCombo")->setCurrentIndex(4); // Atkinson
        first.child<QCheckBox>(&first.palettes, "serpentineCheck")->setChecked(true);
        first.child<QSpinBox>(&first.palettes, "strengthSpin")->setValue(80);
        first.child<QRadioButton>(&first.main, "diffusionRadio")->click();
        // The chart prints bare names (mode 0); the mode's own return is the
        // main window test's.
        first.ws.setColorTextMode(0);
        tesserin::ChartOptions chart;
        chart.columnDivisions = 2;
        chart.rowDivisions = 3;
        chart.leftRightMargin = 12;
        chart.topBottomMargin = 11;
        chart.blackWhiteMarks = true;
        chart.gridLines = true;
        chart.style = tesserin::ChartStyle::Color;
        chart.overview = true;
        first.viewer.useChartOptions(chart, 1);
        tesserin::TileSettings tiles;
        tiles.columns = 2;
        tiles.rows = 2;
        tiles.paperIndex = 0;
        tiles.align = tesserin::TileAlign::TopLeft;
        tiles.numberSize = 9;
        tiles.finish.overlapMm = 5;
        tiles.finish.marks = true;
        tiles.finish.map = true;
        tiles.finish.sheetMarginMm = 4;
        first.tiles.useTileSettings(tiles);

        // The work: cells, the reduction, and a gray step undone.
        tesserin::runCells(first.ws, {20, 15});
        QCoreApplication::processEvents();
        first.child<QPushButton>(&first.main, "reduceButton")->click();
        QCoreApplication::processEvents();
        first.child<QPushButton>(&first.main, "grayButton")->click();
        QCoreApplication::processEvents();
        first.main.undo();
        QCOMPARE(first.ws.steps().size(), qsizetype(2));

        first.dialogs.files.push_back({path("work.tesserin"), 1});
        first.main.saveProject();
        first.dialogs.files.push_back({path("first.csv"), 1});
        first.main.exportCsv();
        first.main.viewColorText();
        first.dialogs.files.push_back({path("first-chart.pdf"), 1});
        first.viewer.exportPdf();
        first.dialogs.files.push_back({path("first-tiles.pdf"), 1});
        first.tiles.exportPdf();
        QVERIFY2(first.dialogs.errors().isEmpty(), qPrintable(first.dialogs.errors().join(QLatin1Char('\n'))));
        // The next piece of work begins later; its PDFs would carry that.
        QTest::qWait(1100);

        Desk second;
        second.dialogs.files.push_back({path("work.tesserin"), 1});
        second.main.openProject();
        QVERIFY2(second.dialogs.errors().isEmpty(), qPrintable(second.dialogs.errors().join(QLatin1Char('\n'))));
        QVERIFY(second.ws.workingPicture() == first.ws.workingPicture());
        QCOMPARE(settingsOf(second), settingsOf(first));
        second.dialogs.files.push_back({path("second.csv"), 1});
        second.main.exportCsv();
        second.main.viewColorText();
        QCOMPARE(settingsOf(second), settingsOf(first));
        second.dialogs.files.push_back({path("second-chart.pdf"), 1});
        second.viewer.exportPdf();
        second.dialogs.files.push_back({path("second-tiles.pdf"), 1});
        second.tiles.exportPdf();
        QVERIFY2(second.dialogs.errors().isEmpty(), qPrintable(second.dialogs.errors().join(QLatin1Char('\n'))));
        QCOMPARE(readFile(path("second.csv")), readFile(path("first.csv")));
        QCOMPARE(readFile(path("second-chart.pdf")), readFile(path("first-chart.pdf")));
        QCOMPARE(readFile(path("second-tiles.pdf")), readFile(path("first-tiles.pdf")));
        QVERIFY(readFile(path("second-chart.pdf")).startsWith("%PDF"));
        QVERIFY(readFile(path("second-tiles.pdf")).startsWith("%PDF"));
    }

    // The palette window's choice comes back as it was: the finishes box,
    // an entry switched off and one corrected in the list, the plan's fields,
    // the stock typed (also for the entry switched off, which shows it when
    // switched on again), and the plan that ran, which the viewer offers.
    void materialChoiceComesBack()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("photo.png"));
        tesserin::Picture photo(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                photo.setPixel(x, y, {std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t(100 + (x ^ y))});
        tesserin::writePicture(source, photo, tesserin::PictureFormat::Png);

        Desk first;
        first.dialogs.files.push_back({source, 1});
        first.main.openPicture();
        first.palettes.useOptions(QStringLiteral("hama"), QStringLiteral("rgb"), QStringLiteral("sjis"));
        first.child<QCheckBox>(&first.palettes, "finishesCheck")->setChecked(true);
        auto *stock = first.child<QTableWidget>(&first.palettes, "stockTable");
        auto *list = first.child<QListWidget>(&first.palettes, "swatchList");
        // With the finishes in use, the table's rows are the list's entries.
        QCOMPARE(stock->rowCount(), list->count());
        const auto type = [&](int row, const char *count, const char *pack, const char *price) {
            stock->item(row, 2)->setText(QString::fromLatin1(count));
            stock->item(row, 3)->setText(QString::fromLatin1(pack));
            stock->item(row, 4)->setText(QString::fromLatin1(price));
        };
        type(1, "40", "1000", "2.50");
        type(4, "5000", "", "");
        type(6, "", "500", "3");
        const QString offCode = stock->item(1, 0)->text();
        list->item(1)->setCheckState(Qt::Unchecked);
        list->setCurrentRow(2);
        first.child<QSpinBox>(&first.palettes, "redSpin")->setValue(201);
        first.child<QLineEdit>(&first.palettes, "nameEdit")->setText(QStringLiteral("直した色"));
        first.child<QPushButton>(&first.palettes, "applyEntryButton")->click();
        first.child<QSpinBox>(&first.palettes, "maxColorsSpin")->setValue(6);
        first.child<QSpinBox>(&first.palettes, "minRegionSpin")->setValue(3);
        first.child<QComboBox>(&first.palettes, "methodCombo")->setCurrentIndex(1);
        first.child<QPushButton>(&first.palettes, "runButton")->click();
        QVERIFY2(first.dialogs.errors().isEmpty(), qPrintable(first.dialogs.errors().join(QLatin1Char('\n'))));
        QVERIFY(first.ws.hasPlan());
        QVERIFY(list->item(2)->text().contains(QStringLiteral("直した色")));
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        first.main.viewColorText();
        first.child<QCheckBox>(&first.viewer, "billPageCheck")->setChecked(true);
        QVERIFY(first.viewer.billPageWanted());
        const QStringList before = materialOf(first);
        const QByteArray paletteInUse = tesserin::gplBytes(*first.ws.palette());
        const QString project = dir.filePath(QStringLiteral("work.tesserin"));
        first.dialogs.files.push_back({project, 1});
        first.main.saveProject();
        QVERIFY2(first.dialogs.errors().isEmpty(), qPrintable(first.dialogs.errors().join(QLatin1Char('\n'))));

        Desk second;
        second.dialogs.files.push_back({project, 1});
        second.main.openProject();
        QVERIFY2(second.dialogs.errors().isEmpty(), qPrintable(second.dialogs.errors().join(QLatin1Char('\n'))));
        QCOMPARE(materialOf(second), before);
        QCOMPARE(tesserin::gplBytes(*second.ws.palette()), paletteInUse);
        QVERIFY(second.ws.workingPicture() == first.ws.workingPicture());
        // The plan ran with the palette in use: the viewer offers its list.
        QVERIFY(second.ws.hasPlan());
        second.main.viewColorText();
        QVERIFY(second.child<QCheckBox>(&second.viewer, "billPageCheck")->isEnabled());
        QVERIFY2(second.viewer.billPageWanted(), "the 買い物 box comes back ticked");
        // The entry switched off shows its stock once on again.
        auto *secondList = second.child<QListWidget>(&second.palettes, "swatchList");
        secondList->item(1)->setCheckState(Qt::Checked);
        auto *secondStock = second.child<QTableWidget>(&second.palettes, "stockTable");
        QCOMPARE(secondStock->item(1, 0)->text(), offCode);
        QCOMPARE(secondStock->item(1, 2)->text(), QStringLiteral("40"));
        QCOMPARE(secondStock->item(1, 4)->text(), QStringLiteral("2.50"));
        // Another palette picked ends the plan in the second run as in the first.
        QVERIFY(!second.ws.hasPlan());
    }

    // A project with a step this program cannot replay changes nothing.
    void unknownStepRefused()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("photo.png"));
        tesserin::writePicture(source, tesserin::Picture::filled(4, 4, {9, 9, 9}), tesserin::PictureFormat::Png);
        Desk first;
        first.dialogs.files.push_back({source, 1});
        first.main.openPicture();
        tesserin::runMonochrome(first.ws);
        const QString project = dir.filePath(QStringLiteral("work.tesserin"));
        first.dialogs.files.push_back({project, 1});
        first.main.saveProject();
        QByteArray json = readFile(project);
        QVERIFY(json.contains("\"step\": \"gray\""));
        tesserin::test::writeFile(project, json.replace("\"step\": \"gray\"", "\"step\": \"sharpen\""));

        Desk second;
        second.dialogs.files.push_back({project, 1});
        second.main.openProject();
        QCOMPARE(second.dialogs.errors().size(), qsizetype(1));
        QVERIFY(second.dialogs.errors().front().contains(QStringLiteral("sharpen")));
        QVERIFY(second.ws.workingPicture().isEmpty());
    }
};

QTEST_MAIN(TestProject)
#include "tst_project.moc"
