// The compare window driven as a user would: four settings side by side,
// each the picture 実行 would make with its figures, and "これを使う" making
// one the working picture, which 元に戻す takes back.
#include "base/Messages.h"
#include "colortext/Palette.h"
#include "imaging/PaletteReduction.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/CompareWindow.h"
#include "windows/DesktopSetup.h"
#include "windows/MainWindow.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"
#include "workspace/PictureHistory.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using tesserin::Picture;

namespace {

// Red runs from 0 to 255 left to right, green does the same top to bottom, and blue mixes both, so
// there are far more colors than any reduction keeps. The divisions by w - 1 and h - 1 need both
// sides to be at least 2. In photo(60, 40), pixel (59, 39) gets red 255, green 255 and blue (413 +
// 117) % 256 = 18. Equal sizes give equal pictures, so the tests call it again whenever they need
// the untouched original.
Picture photo(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)), std::uint8_t((x * 7 + y * 3) % 256)});
    return p;
}

} // namespace

// Each test builds its own workspace, dialogs and window, so nothing carries over between them.
// Controls are looked up by object name, where panels count from 1, while result() and setting()
// count from 0: "useButton2" belongs to result(1).
class TestCompareWindow : public QObject {
    Q_OBJECT

    template <typename T> static T *child(QWidget *w, const QString &name)
    {
        // findChild() gives null when either the name or the type does not match. QVERIFY can't be
        // used here because it returns without a value, so qFatal ends the run with the missing
        // name instead of passing a null pointer on to the caller.
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }

private slots:
    // Qt Test runs this once before the other slots, so the fonts are mapped before any window is
    // built.
    void initTestCase() { tesserin::mapWindowsFonts(); }

    // Each panel's result is 実行's picture for its setting, its figures
    // those of that picture; with a palette picked it is offered too.
    void panelsShowWhatEachSettingMakes()
    {
        // The window works on this workspace and these dialogs, so both are declared before it:
        // locals are destroyed in reverse order, and the window goes first.
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(60, 40));
        ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("web16"))));
        CompareWindow window(ws, dialogs);
        // Panel 4: the palette by CIEDE2000, diffusion.
        child<QComboBox>(&window, QStringLiteral("colorsCombo4"))->setCurrentIndex(2);
        // The indexes here have to agree with the last row of the expected table below: method 1
        // is diffusion and metric 1 is CIEDE2000.
        child<QComboBox>(&window, QStringLiteral("methodCombo4"))->setCurrentIndex(1);
        child<QComboBox>(&window, QStringLiteral("metricCombo4"))->setCurrentIndex(1);
        // The color metric counts only when reducing to a palette. Panel 4 was just set to the
        // palette, panel 1 still stands at the eight colors, so only the first of these two may be
        // enabled.
        QVERIFY(child<QComboBox>(&window, QStringLiteral("metricCombo4"))->isEnabled());
        QVERIFY(!child<QComboBox>(&window, QStringLiteral("metricCombo1"))->isEnabled());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // click() runs the connected slots before it returns, so the results can be read straight
        // away without waiting for events.
        child<QPushButton>(&window, QStringLiteral("compareButton"))->click();
        QVERIFY(dialogs.errors().isEmpty());

        struct Expected {
            tesserin::ReductionMethod method;
            int colors; // 0 bw, 1 eight, 2 palette
        };
        // The first three rows are the settings the window starts with, since the test touches
        // only panel 4. Changing a panel's starting choice means changing its row here. The loop
        // indexes this table by panel, so it needs one row for each of the panelCount panels.
        const Expected expected[] = {{tesserin::ReductionMethod::Diffusion, 1},
                                     {tesserin::ReductionMethod::Simple, 1},
                                     {tesserin::ReductionMethod::Diffusion, 0},
                                     {tesserin::ReductionMethod::Diffusion, 2}};
        for (int i = 0; i < CompareWindow::panelCount; ++i) {
            // A reduction replaces the working picture, so each panel gets a new workspace with
            // the full-color photo. With a shared one, the second panel would be compared with a
            // reduction of a reduction.
            tesserin::Workspace reference;
            reference.setWorkingPicture(photo(60, 40));
            if (expected[i].colors == 2)
                tesserin::runPaletteReduction(reference, expected[i].method, *ws.palette(), tesserin::ColorMetric::Ciede2000);
            else
                tesserin::runReduction(reference, expected[i].method,
                                       expected[i].colors == 1 ? tesserin::ReductionColors::Eight : tesserin::ReductionColors::BlackWhite);
            // The result is tested before it is used, because a panel has none until a comparison
            // has filled it.
            const auto &result = window.result(i);
            QVERIFY(result);
            QVERIFY2(result->picture == reference.workingPicture(), qPrintable(QString::number(i)));
            const QString figures = child<QLabel>(&window, QStringLiteral("figuresLabel%1").arg(i + 1))->text();
            // The figures are worked out from the reference picture and not taken from the result,
            // so a label showing another panel's figures fails too. The difference is measured
            // from the original photo to the reduced picture and printed with two decimals.
            QCOMPARE(figures, QStringLiteral("使用色数 %1　平均色差 %2")
                                  .arg(tesserin::distinctColors(reference.workingPicture()))
                                  .arg(tesserin::meanCiede2000(photo(60, 40), reference.workingPicture()), 0, 'f', 2));
            QVERIFY(!child<QLabel>(&window, QStringLiteral("pictureLabel%1").arg(i + 1))->pixmap().isNull());
        }
        // The working picture is only compared, not changed.
        QVERIFY(ws.workingPicture() == photo(60, 40));
        // The screenshot is taken only when the variable names a folder. A normal run writes no
        // file, and the outcome of save() does not affect the test.
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            window.grab().save(dir + QStringLiteral("/compare.png"));
    }

    // "これを使う" makes a result the working picture, as one undoable step.
    void useMakesTheWorkingPictureAndUndoes()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(30, 20));
        // The history is made once the picture is open, which leaves the opened photo as the state
        // to go back to.
        tesserin::PictureHistory history(ws);
        CompareWindow window(ws, dialogs);
        // Before the first comparison the panel has nothing to hand over, so its button has to be
        // disabled.
        QVERIFY(!child<QPushButton>(&window, QStringLiteral("useButton2"))->isEnabled());
        // compare() is called directly here, without showing the window. click() does nothing on a
        // disabled button, so the next line has an effect only if the comparison has enabled
        // "useButton2".
        window.compare();
        child<QPushButton>(&window, QStringLiteral("useButton2"))->click();
        QVERIFY(ws.workingPicture() == window.result(1)->picture);
        history.settle();
        // A single undo() has to bring back the whole photo, so taking a result must count as one
        // step, however it is carried out in the workspace.
        history.undo();
        QVERIFY(ws.workingPicture() == photo(30, 20));
    }

    // A panel's dithering and number of colors reach its picture: Atkinson at
    // 80 % with serpentine rows is the palette reduction with those settings,
    // and N colors uses at most N of the palette's entries.
    void ditheringAndColorCountReachThePicture()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(60, 40));
        ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("web16"))));
        CompareWindow window(ws, dialogs);
        // Each case holds the same choice twice: as the values to enter in the controls and as the
        // DitherSettings they should turn into. Both halves have to be changed together.
        struct PanelCase {
            int kernel; // index in the kernel choice: 0 なし, 1 Floyd-Steinberg, 4 Atkinson, 9 ordered
            bool serpentine;
            int strength;
            int colors;    // 0 bw, 1 eight, 2 palette
            int maxColors; // 0: all
            tesserin::DitherSettings dither;
        };
        // The rows without a limit on the colors can be compared pixel by pixel; the rows with 4
        // and 3 colors are checked only by their properties. The last row has a default
        // DitherSettings, so kernel 0, no serpentine and strength 100 must read back as equal to
        // the defaults.
        const PanelCase cases[] = {
            {4, true, 80, 2, 0, {tesserin::DitherKernel::Atkinson, true, 80}},
            {1, false, 100, 2, 4, {tesserin::DitherKernel::FloydSteinberg, false, 100}},
            {9, false, 60, 1, 0, {tesserin::DitherKernel::Ordered, false, 60}},
            {0, false, 100, 2, 3, {}},
        };
        for (int i = 0; i < CompareWindow::panelCount; ++i) {
            const PanelCase &c = cases[i];
            // The color choice comes before the number of colors. A spin box clamps setValue() to
            // its present range, and the upper end of that range follows the palette in use, so
            // the reverse order could cut the value down.
            child<QComboBox>(&window, QStringLiteral("colorsCombo%1").arg(i + 1))->setCurrentIndex(c.colors);
            // Index 0 is the simple method, the same one passed to reduceToPalette() below. It has
            // to be set because some panels start with diffusion.
            child<QComboBox>(&window, QStringLiteral("methodCombo%1").arg(i + 1))->setCurrentIndex(0);
            child<QComboBox>(&window, QStringLiteral("kernelCombo%1").arg(i + 1))->setCurrentIndex(c.kernel);
            child<QCheckBox>(&window, QStringLiteral("serpentineCheck%1").arg(i + 1))->setChecked(c.serpentine);
            child<QSpinBox>(&window, QStringLiteral("strengthSpin%1").arg(i + 1))->setValue(c.strength);
            child<QSpinBox>(&window, QStringLiteral("maxColorsSpin%1").arg(i + 1))->setValue(c.maxColors);
        }
        window.compare();
        QVERIFY(dialogs.errors().isEmpty());
        const std::vector<tesserin::Rgb> entries = ws.palette()->colors();
        for (int i = 0; i < CompareWindow::panelCount; ++i) {
            const PanelCase &c = cases[i];
            const auto &result = window.result(i);
            QVERIFY(result);
            QCOMPARE(window.setting(i).dither, c.dither);
            // With no limit the exact picture is known, since the core function can be called with
            // the same settings. With a limit, the choice of entries is left open and the else
            // branch checks only what must hold for any choice.
            if (c.maxColors == 0) {
                Picture expected = photo(60, 40);
                // Among the rows without a limit, those not using the palette use the eight
                // colors, so the else branch names Eight outright. A black and white row would
                // need a branch of its own.
                if (c.colors == 2)
                    tesserin::reduceToPalette(expected, entries, tesserin::ReductionMethod::Simple, tesserin::ColorMetric::Rgb, {}, c.dither);
                else
                    tesserin::ditherColors(expected, tesserin::ReductionColors::Eight, c.dither);
                QVERIFY2(result->picture == expected, qPrintable(QString::number(i)));
            } else {
                // The limit is an upper bound: for the row with 4 colors a picture using 3 passes,
                // one using 5 fails. The loop then makes sure that no pixel has a color from
                // outside the palette, such as an average of two entries.
                QVERIFY(result->colorsUsed <= c.maxColors);
                for (int y = 0; y < result->picture.height(); ++y)
                    for (int x = 0; x < result->picture.width(); ++x)
                        QVERIFY(std::find(entries.begin(), entries.end(), result->picture.pixel(x, y)) != entries.end());
            }
        }
    }

    // Each control is enabled only where it changes the panel's picture.
    void controlsFollowTheChoices()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        CompareWindow window(ws, dialogs);
        const auto web16 = std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("web16")));
        const auto eight = std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(QStringLiteral("8")));
        // The last three members are the expected enabled states of the controls, not values to
        // enter.
        struct Case {
            const char *name;
            std::shared_ptr<const tesserin::Palette> palette;
            int colors;
            int kernel;
            bool serpentine, strength, maxColors;
        };
        // Serpentine needs a kernel that works along rows, so the ordered one leaves it disabled,
        // while strength goes with every kernel but "none". The number of colors needs a palette
        // that is both in use and open to being cut down: web16 qualifies, but not when black and
        // white is chosen, and the fixed eight-color palette never does.
        const Case cases[] = {
            {"eight colors, no kernel", nullptr, 1, 0, false, false, false},
            {"eight colors, Atkinson", nullptr, 1, 4, true, true, false},
            {"web16, ordered", web16, 2, 9, false, true, true},
            {"web16 picked, black and white used", web16, 0, 1, true, true, false},
            {"fixed eight-color palette", eight, 2, 1, true, true, false},
        };
        for (const Case &c : cases) {
            // One window serves all rows, so a control must also switch back: going from the third
            // row to the fourth has to disable the number of colors again. The palette is set
            // first, because color choice 2 refers to it.
            ws.setPalette(c.palette);
            child<QComboBox>(&window, QStringLiteral("colorsCombo1"))->setCurrentIndex(c.colors);
            child<QComboBox>(&window, QStringLiteral("kernelCombo1"))->setCurrentIndex(c.kernel);
            QVERIFY2(child<QCheckBox>(&window, QStringLiteral("serpentineCheck1"))->isEnabled() == c.serpentine, c.name);
            QVERIFY2(child<QSpinBox>(&window, QStringLiteral("strengthSpin1"))->isEnabled() == c.strength, c.name);
            QVERIFY2(child<QSpinBox>(&window, QStringLiteral("maxColorsSpin1"))->isEnabled() == c.maxColors, c.name);
        }
        // N colors runs up to the palette's size.
        ws.setPalette(web16);
        // The last row already left this combo at 2, so unless the palette change moved it, this
        // call emits no signal. The maximum then has to follow the change of palette by itself.
        child<QComboBox>(&window, QStringLiteral("colorsCombo1"))->setCurrentIndex(2);
        QCOMPARE(child<QSpinBox>(&window, QStringLiteral("maxColorsSpin1"))->maximum(), web16->size());
    }

    // The user's way through: Floyd-Steinberg against Atkinson at 80 % side
    // by side, the Atkinson one used, then undone and redone.
    void floydSteinbergAgainstAtkinsonPickedAndUndone()
    {
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        tesserin::showOpenedPicture(ws, photo(48, 32));
        tesserin::PictureHistory history(ws);
        CompareWindow window(ws, dialogs);
        // Index 1 is the eight colors, so the two panels differ in how they dither and not in the
        // colors they may use.
        child<QComboBox>(&window, QStringLiteral("colorsCombo1"))->setCurrentIndex(1);
        child<QComboBox>(&window, QStringLiteral("kernelCombo1"))->setCurrentIndex(1);
        child<QComboBox>(&window, QStringLiteral("colorsCombo2"))->setCurrentIndex(1);
        child<QComboBox>(&window, QStringLiteral("kernelCombo2"))->setCurrentIndex(4);
        child<QSpinBox>(&window, QStringLiteral("strengthSpin2"))->setValue(80);
        child<QPushButton>(&window, QStringLiteral("compareButton"))->click();
        QVERIFY(dialogs.errors().isEmpty());
        // If both panels gave the same picture, the checks below could not tell which of them was
        // used.
        QVERIFY(!(window.result(0)->picture == window.result(1)->picture));
        Picture atkinson = photo(48, 32);
        // The serpentine box of panel 2 is left alone, so the expected settings have it off.
        tesserin::ditherColors(atkinson, tesserin::ReductionColors::Eight, {tesserin::DitherKernel::Atkinson, false, 80});
        QVERIFY(window.result(1)->picture == atkinson);

        child<QPushButton>(&window, QStringLiteral("useButton2"))->click();
        QVERIFY(ws.workingPicture() == atkinson);
        history.settle();
        history.undo();
        QVERIFY(ws.workingPicture() == photo(48, 32));
        // Redo has to bring back the very same pixels, not just some reduced picture.
        history.redo();
        QVERIFY(ws.workingPicture() == atkinson);
    }

    // Comparing with no picture open gives one message and leaves the panel without a result. The
    // whole message list is compared, so a second message would fail as well.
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

// The macro supplies main() with a QApplication, which the widgets need. The moc output is
// included below it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
