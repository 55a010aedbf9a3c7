// The compare window driven as a user would: four settings side by side,
// each the picture 実行 would make with its figures, and "これを使う" making
// one the working picture, which 元に戻す takes back.
#include "base/Messages.h"
#include "colortext/Palette.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/CompareWindow.h"
#include "windows/DesktopSetup.h"
#include "windows/MainWindow.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"
#include "workspace/PictureHistory.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using tesserin::Picture;

namespace {

Picture photo(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)), std::uint8_t((x * 7 + y * 3) % 256)});
    return p;
}

} // namespace

class TestCompareWindow : public QObject {
    Q_OBJECT

    template <typename T> static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }

private slots:
    void initTestCase() { tesserin::mapWindowsFonts(); }

    // Each panel's result is 実行's picture for its setting, its figures
    // those of that picture; with a palette picked it is offered too.
    void panelsShowWhatEachSettingMakes()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(60, 40));
        ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("web16"))));
        CompareWindow window(ws, dialogs);
        // Panel 4: the palette by CIEDE2000, diffusion.
        child<QComboBox>(&window, QStringLiteral("colorsCombo4"))->setCurrentIndex(2);
        child<QComboBox>(&window, QStringLiteral("methodCombo4"))->setCurrentIndex(1);
        child<QComboBox>(&window, QStringLiteral("metricCombo4"))->setCurrentIndex(1);
        QVERIFY(child<QComboBox>(&window, QStringLiteral("metricCombo4"))->isEnabled());
        QVERIFY(!child<QComboBox>(&window, QStringLiteral("metricCombo1"))->isEnabled());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        child<QPushButton>(&window, QStringLiteral("compareButton"))->click();
        QVERIFY(dialogs.errors().isEmpty());

        struct Expected {
            tesserin::ReductionMethod method;
            int colors; // 0 bw, 1 eight, 2 palette
        };
        const Expected expected[] = {{tesserin::ReductionMethod::Diffusion, 1},
                                     {tesserin::ReductionMethod::Simple, 1},
                                     {tesserin::ReductionMethod::Diffusion, 0},
                                     {tesserin::ReductionMethod::Diffusion, 2}};
        for (int i = 0; i < CompareWindow::panelCount; ++i) {
            tesserin::Workspace reference;
            reference.setWorkingPicture(photo(60, 40));
            if (expected[i].colors == 2)
                tesserin::runPaletteReduction(reference, expected[i].method, *ws.palette(), tesserin::ColorMetric::Ciede2000);
            else
                tesserin::runReduction(reference, expected[i].method,
                                       expected[i].colors == 1 ? tesserin::ReductionColors::Eight : tesserin::ReductionColors::BlackWhite);
            const auto &result = window.result(i);
            QVERIFY(result);
            QVERIFY2(result->picture == reference.workingPicture(), qPrintable(QString::number(i)));
            const QString figures = child<QLabel>(&window, QStringLiteral("figuresLabel%1").arg(i + 1))->text();
            QCOMPARE(figures, QStringLiteral("使用色数 %1　平均色差 %2")
                                  .arg(tesserin::distinctColors(reference.workingPicture()))
                                  .arg(tesserin::meanCiede2000(photo(60, 40), reference.workingPicture()), 0, 'f', 2));
            QVERIFY(!child<QLabel>(&window, QStringLiteral("pictureLabel%1").arg(i + 1))->pixmap().isNull());
        }
        // The working picture is only compared, not changed.
        QVERIFY(ws.workingPicture() == photo(60, 40));
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            window.grab().save(dir + QStringLiteral("/compare.png"));
    }

    // "これを使う" makes a result the working picture, as one undoable step.
    void useMakesTheWorkingPictureAndUndoes()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(30, 20));
        tesserin::PictureHistory history(ws);
        CompareWindow window(ws, dialogs);
        QVERIFY(!child<QPushButton>(&window, QStringLiteral("useButton2"))->isEnabled());
        window.compare();
        child<QPushButton>(&window, QStringLiteral("useButton2"))->click();
        QVERIFY(ws.workingPicture() == window.result(1)->picture);
        history.settle();
        history.undo();
        QVERIFY(ws.workingPicture() == photo(30, 20));
    }

    void withoutPictureSaysSo()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        CompareWindow window(ws, dialogs);
        window.compare();
        QCOMPARE(dialogs.messages(), QStringList{tesserin::msg::noPictureOpen()});
        QVERIFY(!window.result(0));
    }
};

QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
