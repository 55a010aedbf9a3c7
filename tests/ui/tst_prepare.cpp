// The preparation windows: the crop rectangle dragged on the picture view or
// typed (with the fixed proportion), the cells window with its size in
// centimetres, and the adjustments' preview against the rule they apply.
#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/AdjustmentsWindow.h"
#include "windows/CellsWindow.h"
#include "windows/CropWindow.h"
#include "windows/PictureView.h"
#include "picture/PictureImage.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

// These tests drive the crop, cells and adjustments windows through their named controls and check
// what reaches the shared workspace. Each run starts with a fresh workspace and scripted dialogs,
// loads a computed picture, and builds its window on the stack, so the window is gone before
// cleanup releases the objects it was given. Controls are set in the order a user would set them,
// because a change in one field recomputes others. Expected pictures are computed before the
// button is clicked, since applying replaces the working picture they are made from.
class TestPrepare : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // Object names are the contract between these tests and the windows: a renamed control, or one
    // of another class, is not found. qFatal then aborts the whole run, so callers may use the
    // pointer without a null check.
    template <typename T> static T *child(QWidget *form, const char *name)
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // A picture whose pixels tell their place.
    void openPicture(int w, int h)
    {
        tesserin::Picture p(w, h);
        // The casts wrap modulo 256: column 39 gives red 273 - 256 = 17. As 7 and 5 are odd, red
        // still differs between any two columns, and green between any two rows, of a picture up
        // to 256 pixels on that side.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.setPixel(x, y, {std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t((x + y) * 3)});
        m_ws->setOpenedPicture(p);
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees a
    // picture cropped by the one before.
    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        m_dialogs.reset();
        m_ws.reset();
    }

    // Both end pixels belong to the rectangle: dragging from column 3 to 12 and row 4 to 9 selects
    // 12 - 3 + 1 = 10 by 9 - 4 + 1 = 6.
    void dragOnTheViewFillsTheFields_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("free, down and right") << false << QPoint(3, 4) << QPoint(12, 9) << QRect(3, 4, 10, 6);
        QTest::newRow("free, up and left") << false << QPoint(12, 9) << QPoint(3, 4) << QRect(3, 4, 10, 6);
        // In the 40 x 30 picture the last pixel is 39, 29, so the drag stops there: 39 - 30 + 1 =
        // 10 columns and 29 - 20 + 1 = 10 rows.
        QTest::newRow("free, past the edge") << false << QPoint(30, 20) << QPoint(60, 50) << QRect(30, 20, 10, 10);
        // (QTest takes the point 0, 0 for the widget's centre.)
        QTest::newRow("fixed 2:1") << true << QPoint(1, 1) << QPoint(10, 2) << QRect(1, 1, 10, 5);
    }
    void dragOnTheViewFillsTheFields()
    {
        QFETCH(bool, fixed);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        openPicture(40, 30);
        // The view is declared before the window that receives its address, so it is destroyed
        // after it.
        PictureView view;
        view.setPicture(tesserin::imageOfPicture(m_ws->workingPicture()));
        view.show();
        CropWindow window(*m_ws, *m_dialogs, &view);
        window.show();
        QVERIFY(view.selectionEnabled());
        QCOMPARE(window.rectangle(), QRect(0, 0, 40, 30)); // the whole picture to start with
        // Only the width part of the proportion is set. The expected 10 x 5 therefore also depends
        // on the height part starting at 1. The pointer covers just 2 rows in that case, so the 5
        // comes from the width.
        if (fixed) {
            child<QCheckBox>(&window, "fixedAspectCheck")->setChecked(true);
            child<QSpinBox>(&window, "aspectWidthSpin")->setValue(2);
        }
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        // The window's fields and the view's selection must agree, also where the proportion or
        // the edge changed what the mouse had drawn.
        QCOMPARE(window.rectangle(), expected);
        QCOMPARE(view.selection(), expected);

        child<QPushButton>(&window, "cropButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_ws->workingPicture().width(), expected.width());
        QCOMPARE(m_ws->workingPicture().height(), expected.height());
        // The new corner must be the source pixel at the rectangle's corner, which catches a crop
        // of the right size taken from the wrong place. For 3, 4 that is 21, 20, 21.
        QCOMPARE(m_ws->workingPicture().pixel(0, 0), (tesserin::Rgb{std::uint8_t(expected.x() * 7),
                                                                     std::uint8_t(expected.y() * 5),
                                                                     std::uint8_t((expected.x() + expected.y()) * 3)}));
        // Hiding the crop window must give the view back: selecting is off and no rectangle is
        // left on it.
        window.hide();
        QVERIFY(!view.selectionEnabled());
        QVERIFY(view.selection().isEmpty());
    }

    // The view is given no picture here, so the limits on the typed values have to come from the
    // workspace.
    void typedSizeKeepsTheFixedProportion()
    {
        openPicture(40, 30);
        PictureView view;
        CropWindow window(*m_ws, *m_dialogs, &view);
        window.show();
        child<QCheckBox>(&window, "fixedAspectCheck")->setChecked(true);
        child<QSpinBox>(&window, "aspectWidthSpin")->setValue(4);
        child<QSpinBox>(&window, "aspectHeightSpin")->setValue(3);
        child<QSpinBox>(&window, "widthSpin")->setValue(10);
        QCOMPARE(child<QSpinBox>(&window, "heightSpin")->value(), 8); // 7.5 rounded up
        child<QSpinBox>(&window, "heightSpin")->setValue(6);
        // The lock works from either field: a height of 6 at 4:3 gives a width of 6 x 4 / 3 = 8.
        QCOMPARE(child<QSpinBox>(&window, "widthSpin")->value(), 8);
        // The offsets cannot push the rectangle off the picture.
        child<QSpinBox>(&window, "leftSpin")->setValue(39);
        // The rectangle is 8 wide, so the largest offset is 40 - 8 = 32, and the typed 39 is
        // brought back to it.
        QCOMPARE(child<QSpinBox>(&window, "leftSpin")->value(), 32);
    }

    void cellsWindowMakesTheWorkingPictureTheCells()
    {
        openPicture(40, 30);
        CellsWindow window(*m_ws, *m_dialogs);
        window.show();
        // 12 cm at 5 mm a cell is 24 cells; 3 cm is 6.
        child<QDoubleSpinBox>(&window, "pitchSpin")->setValue(5.0);
        child<QDoubleSpinBox>(&window, "widthCmSpin")->setValue(12.0);
        child<QDoubleSpinBox>(&window, "heightCmSpin")->setValue(3.0);
        QCOMPARE(child<QSpinBox>(&window, "columnsSpin")->value(), 24);
        QCOMPARE(child<QSpinBox>(&window, "rowsSpin")->value(), 6);
        // And back: the cells times the pitch.
        child<QSpinBox>(&window, "columnsSpin")->setValue(8);
        // 8 cells of 5 mm are 40 mm, shown as 4.0 cm.
        QCOMPARE(child<QDoubleSpinBox>(&window, "widthCmSpin")->value(), 4.0);
        // 8 columns of a 40 x 30 picture are 6 rows.
        child<QSpinBox>(&window, "rowsSpin")->setValue(1);
        // The rows were set to 1 first so that the button has something to change: 8 x 30 / 40 =
        // 6.
        child<QPushButton>(&window, "matchPictureButton")->click();
        QCOMPARE(child<QSpinBox>(&window, "rowsSpin")->value(), 6);
        child<QComboBox>(&window, "fitCombo")->setCurrentIndex(int(tesserin::CellFit::Cover));
        QVERIFY(!child<QCheckBox>(&window, "padCheck")->isEnabled());

        // This must be computed before the click, because afterwards the working picture is
        // already the 8 x 6 result.
        const tesserin::Picture want = tesserin::resizeToCells(m_ws->workingPicture(), {8, 6, tesserin::CellFit::Cover});
        child<QPushButton>(&window, "applyButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QVERIFY(m_ws->workingPicture() == want);
        QCOMPARE(m_ws->sizeText(), QStringLiteral("8×6"));
        // Applying cells makes the result the opened picture's size too, not just a view of it.
        QCOMPARE(m_ws->openedWidth(), 8);
    }

    void adjustmentsPreviewFollowsTheSlidersAndApplyUsesTheSameRule()
    {
        openPicture(40, 30);
        // A copy is kept because Apply overwrites the workspace's picture.
        const tesserin::Picture original = m_ws->workingPicture();
        AdjustmentsWindow window(*m_ws, *m_dialogs);
        window.show();
        QVERIFY(window.preview() == original); // small enough to be its own preview
        child<QSlider>(&window, "contrastSlider")->setValue(40);
        QCOMPARE(child<QSpinBox>(&window, "contrastSpin")->value(), 40);
        child<QSpinBox>(&window, "saturationSpin")->setValue(-30);
        child<QDoubleSpinBox>(&window, "gammaSpin")->setValue(1.8);
        // The gamma is held in hundredths, so 1.8 in the field becomes 180. The first value stays
        // 0 as its control is not touched.
        const tesserin::Adjustments chosen{0, 40, -30, 180};
        QCOMPARE(window.adjustments(), chosen);
        tesserin::Picture want = original;
        tesserin::applyAdjustments(want, chosen);
        // Without this check, a rule that did nothing would pass the comparisons that follow.
        QVERIFY(!(want == original));
        QVERIFY(window.preview() == want);
        QVERIFY(m_ws->workingPicture() == original); // only the preview has changed

        child<QPushButton>(&window, "applyButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QVERIFY(m_ws->workingPicture() == want);
        // The controls must return to neutral after Apply; otherwise the preview would adjust the
        // new picture a second time.
        QCOMPARE(window.adjustments(), tesserin::Adjustments{});
        QVERIFY(window.preview() == want); // the new picture, now neutral
    }

    void aLargePictureIsPreviewedShrunk()
    {
        openPicture(1000, 200);
        AdjustmentsWindow window(*m_ws, *m_dialogs);
        window.show();
        // The width is brought down to 320 and the height follows in proportion: 200 x 320 / 1000
        // = 64.
        QCOMPARE(window.preview().width(), 320);
        QCOMPARE(window.preview().height(), 64);
    }
};

QTEST_MAIN(TestPrepare)
#include "tst_prepare.moc"
