// The wall options in the windows: grid lines and cell size in the viewer,
// overlap, marks, map and poster size in the picture print window.
#include "base/Messages.h"
#include "support/Ink.h"
#include "support/PrintServer.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/ColorTextViewer.h"
#include "windows/PicturePrintWindow.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace tesserin;

namespace {

template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class WallPrintTest : public QObject {
    Q_OBJECT

private slots:
    void viewerCellSizeSetsThePagesAndTheGridReachesThePreview()
    {
        Workspace ws;
        test::ScriptedDialogs dialogs;
        ColorTextViewer form(ws, dialogs);
        ws.setOpenedPicture(Picture::filled(100, 60, Rgb{255, 0, 0}));
        ws.setColorTextMode(0);
        convertToColorText(ws);
        form.showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QRadioButton>(form, "partRadio")->click();

        QSpinBox *cell = child<QSpinBox>(form, "cellSizeSpin");
        QCOMPARE(cell->value(), 0);
        // Stepping up from "分割" skips 1 mm.
        cell->stepUp();
        QCOMPARE(cell->value(), 2);
        cell->setValue(5);
        // 36 x 53 cells of 5 mm between 15 mm margins: 3 x 2 pages.
        QCOMPARE(child<QSpinBox>(form, "pageColumnSpin")->maximum(), 3);
        QCOMPARE(child<QSpinBox>(form, "pageRowSpin")->maximum(), 2);
        // Wider margins hold fewer cells: 30 mm leaves 150 mm, 30 cells.
        child<QSpinBox>(form, "leftRightMarginSpin")->setValue(30);
        QCOMPARE(child<QSpinBox>(form, "pageColumnSpin")->maximum(), 4);

        child<QCheckBox>(form, "gridLinesCheck")->setChecked(true);
        child<QSpinBox>(form, "pageColumnSpin")->setValue(2);
        child<QPushButton>(form, "previewButton")->click();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(QLatin1Char('\n'))));
        QVERIFY(form.preview());
        QCOMPARE(form.preview()->result.geometry.cellPitch, 50);
        QCOMPARE(form.preview()->result.geometry.firstColumn, 31);
        QVERIFY(form.preview()->options.gridLines);

        // Back to the divisions: their page maxima again.
        cell->setValue(0);
        QCOMPARE(child<QSpinBox>(form, "pageColumnSpin")->maximum(), 1);

        // Numbers that do not fit are refused with the reason.
        cell->setValue(5);
        child<QSpinBox>(form, "topBottomMarginSpin")->setValue(5);
        child<QPushButton>(form, "previewButton")->click();
        QCOMPARE(dialogs.errors(), QStringList{msg::chartGridNoRoomTop(10)});
    }

    void printWindowShowsThePosterAndPreviewsTheMarks()
    {
        // The preview reads the printer: the private print server's queue.
        QVERIFY2(!test::printServerPdfFolder().isEmpty(), test::kNoPrintServer);
        Workspace ws;
        test::ScriptedDialogs dialogs;
        PicturePrintWindow form(ws, dialogs);
        ws.setOpenedPicture(Picture::filled(60, 40, Rgb{0, 128, 255}));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QRadioButton>(form, "partRadio")->setChecked(true);
        child<QSpinBox>(form, "columnsSpin")->setValue(3);
        child<QSpinBox>(form, "rowsSpin")->setValue(2);

        // Plain sheets on A4 landscape: 20 x 20 tiles fill the 210 mm height.
        QCOMPARE(child<QLabel>(form, "sheetCountLabel")->text(), QStringLiteral("用紙 6枚"));
        QCOMPARE(child<QLabel>(form, "finishedSizeLabel")->text(), QStringLiteral("63.0×42.0cm"));

        child<QPushButton>(form, "previewButton")->click();
        const QRect plain = test::opaqueBox(form.previewImage());
        child<QSpinBox>(form, "overlapSpin")->setValue(10);
        child<QCheckBox>(form, "marksCheck")->setChecked(true);
        child<QPushButton>(form, "previewButton")->click();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(QLatin1Char('\n'))));
        // The marks' room shrinks the picture; marks stand outside it, where
        // a plain sheet's preview has nothing (a thin mark is only a faint
        // pixel at one pixel a millimetre).
        const QImage marked = form.previewImage();
        QRect blue;
        int dark = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x) {
                const QRgb c = marked.pixel(x, y);
                if (qAlpha(c) == 255 && qBlue(c) > 200 && qRed(c) < 60)
                    blue |= QRect(x, y, 1, 1);
            }
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (!blue.contains(x, y) && qAlpha(marked.pixel(x, y)) > 0)
                    ++dark;
        QVERIFY(!blue.isEmpty());
        QVERIFY(blue.height() < plain.height());
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));

        // A poster 100 cm wide: 16.7 mm a pixel, tiles of 15 x 10 on A4 less
        // 10 mm for the marks: 4 x 4 sheets.
        child<QComboBox>(form, "posterByCombo")->setCurrentIndex(1);
        child<QSpinBox>(form, "posterSizeSpin")->setValue(100);
        QCOMPARE(child<QLabel>(form, "finishedSizeLabel")->text(), QStringLiteral("100.0×66.7cm"));
        QCOMPARE(child<QLabel>(form, "sheetCountLabel")->text(), QStringLiteral("用紙 16枚"));
        QCOMPARE(child<QSpinBox>(form, "pageColumnSpin")->maximum(), 4);

        // The continuous print asks for the map's sheet too; answered No.
        child<QCheckBox>(form, "mapCheck")->setChecked(true);
        dialogs.printAnswers.push_back(true);
        dialogs.yesNo.push_back(false);
        child<QPushButton>(form, "printAllButton")->click();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(QLatin1Char('\n'))));
        QCOMPARE(dialogs.asked.back().text, msg::sheetCountQuestion(17));
    }
};

QTEST_MAIN(WallPrintTest)
#include "tst_wallprint.moc"
