// The resize window: the aspect lock that fills in the partner field (with
// the 5000 limit and the notification it swallows), the mode group that is
// the workspace's resize mode, and "拡大・縮小" in both modes.
#include "windows/StretchWindow.h"
#include "ui/support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

// These tests type into the resize window's two size fields and check how the aspect lock, the
// resize mode and the workspace answer. Opening a picture gives the lock its proportion, and
// stretch mode must then be chosen before typing, since the fields are disabled in the other mode.
// Each change of a field may write its partner, whose own change notification has to be swallowed
// once, and syncArmed() exposes that state. Applying a size makes a separate stretched picture and
// leaves the working picture alone.
class TestResize : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The form is built with references to the other two objects. Being declared last, it is also
    // destroyed first if cleanup does not run.
    std::unique_ptr<StretchWindow> m_form;

    // A missing control ends the run in qFatal, so the result is never null for the callers.
    template <typename T> T *child(const char *name)
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit *widthEdit() { return child<QLineEdit>("widthEdit"); }
    QLineEdit *heightEdit() { return child<QLineEdit>("heightEdit"); }

    // A working picture whose pixels tell their column, so the stretched
    // view can be checked.
    void openPicture(int w, int h)
    {
        tesserin::Picture p(w, h);
        // Red holds the column and green the row, both modulo 256, and blue is a constant 9.
        // Pixels are read back only from the 64 x 48 picture, where nothing wraps.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9});
        // Later checks read the visibility flags and the size text as well, so both are set here
        // together with the picture.
        m_ws->setOpenedPicture(p);
        m_ws->showWorkingPicture();
        m_ws->refreshSize(w, h);
    }

    // Types into a field as a user would: select what is there, then type
    // character by character (each one a change).
    static void type(QLineEdit *edit, const QString &text)
    {
        // The selection makes the first key replace the old text, so "320" raises the changes "3",
        // "32" and "320". An empty text would send no key at all, hence the Backspace. The field
        // must be enabled, or the keys have no effect.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // Showing comes first, while the mode is still 0, so with a picture open the fields start from
    // its size. The click then enables them for typing and passes mode 1 to the workspace.
    void showInStretchMode()
    {
        m_form->show();
        child<QRadioButton>("resizeRadio")->click();
        QCOMPARE(m_ws->resizeMode(), 1);
    }

private slots:
    // A new form for every data row also means a new swallowing state, which would otherwise carry
    // over from the last change of the row before.
    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form = std::make_unique<StretchWindow>(*m_ws, *m_dialogs);
    }
    void cleanup()
    {
        // The form goes before the dialogs and the workspace it refers to.
        m_form.reset();
        m_dialogs.reset();
        m_ws.reset();
    }

    void layoutAndStart()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("拡大率の指定"));
        QCOMPARE(m_form->size(), QSize(250, 205));
        QVERIFY(child<QCheckBox>("keepAspectCheck")->isChecked());
        QVERIFY(child<QRadioButton>("actualSizeRadio")->isChecked());
        QVERIFY(widthEdit()->text().isEmpty());
        // False means that the next change of a field is swallowed; true means that it fills the
        // partner.
        QVERIFY(!m_form->syncArmed());
        QCOMPARE(child<QPushButton>("resizeButton")->text(), QStringLiteral("拡大・縮小"));
    }

    void showInSameSizeModeFillsAndDisablesTheFields()
    {
        openPicture(64, 48);
        m_form->show();
        QCOMPARE(widthEdit()->text(), QStringLiteral("64"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("48"));
        QVERIFY(!widthEdit()->isEnabled());
        QVERIFY(!heightEdit()->isEnabled());
        const QSize screen = m_form->screen()->geometry().size();
        const QSize outer = m_form->frameGeometry().size();
        // The whole frame is centred, title bar included. Each length is halved on its own, which
        // can differ by a pixel from halving the difference: 800 and 251 give 400 - 125 = 275, not
        // 549 / 2 = 274.
        QCOMPARE(m_form->frameGeometry().topLeft(),
                 QPoint(screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2));
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // The column "field" is 1 for typing into the width and 2 for the height. The last two columns
    // are the texts both fields must hold after the final key.
    void lockFillsThePartner_data()
    {
        QTest::addColumn<int>("pw");
        QTest::addColumn<int>("ph");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("640x480 320") << 640 << 480 << 1 << QStringLiteral("320") << QStringLiteral("320") << QStringLiteral("240");
        QTest::newRow("640x480 100") << 640 << 480 << 1 << QStringLiteral("100") << QStringLiteral("100") << QStringLiteral("75");
        // 101 x 480 / 640 is 75.75, and the fraction is cut, not rounded.
        QTest::newRow("640x480 101") << 640 << 480 << 1 << QStringLiteral("101") << QStringLiteral("101") << QStringLiteral("75");
        QTest::newRow("640x480 height 240") << 640 << 480 << 2 << QStringLiteral("240") << QStringLiteral("320") << QStringLiteral("240");
        // The exact partner is 25 x 15 / 3 = 125, but the row expects 124. A change to rounding or
        // to exact integer arithmetic would fail here.
        QTest::newRow("3x15 25") << 3 << 15 << 1 << QStringLiteral("25") << QStringLiteral("25") << QStringLiteral("124");
        // The typed field itself is over the limit: 6000 becomes 5000, and the height follows as
        // 500 instead of 600.
        QTest::newRow("1000x100 6000") << 1000 << 100 << 1 << QStringLiteral("6000") << QStringLiteral("5000") << QStringLiteral("500");
        // Here the partner is over the limit: 600 would need a height of 6000, so the height stops
        // at 5000 and the width comes back to 500.
        QTest::newRow("100x1000 600") << 100 << 1000 << 1 << QStringLiteral("600") << QStringLiteral("500") << QStringLiteral("5000");
        QTest::newRow("1000x100 height 600") << 1000 << 100 << 2 << QStringLiteral("600") << QStringLiteral("5000") << QStringLiteral("500");
    }
    void lockFillsThePartner()
    {
        QFETCH(int, pw);
        QFETCH(int, ph);
        QFETCH(int, field);
        QFETCH(QString, typed);
        openPicture(pw, ph);
        showInStretchMode();
        type(field == 1 ? widthEdit() : heightEdit(), typed);
        // QTEST compares with the data column of the given name, so the expected texts need no
        // QFETCH.
        QTEST(widthEdit()->text(), "width");
        QTEST(heightEdit()->text(), "height");
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    void emptyingOneFieldEmptiesTheOther()
    {
        openPicture(640, 480);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("320"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("240"));
        // The height is emptied although the width was typed, which shows that clearing works from
        // the partner's side too.
        type(heightEdit(), QString());
        QVERIFY(widthEdit()->text().isEmpty());
        // The lock goes on working afterwards.
        type(widthEdit(), QStringLiteral("64"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("48"));
    }

    // A partner that already holds the computed text raises no change, so
    // the swallowing stays armed for the next change of either field.
    void unchangedPartnerLeavesTheNextChangeSwallowed()
    {
        // setText raises one change per call where typing raises one per key. The flag flips with
        // single changes, so the steps below need that exact count.
        openPicture(640, 480);
        showInStretchMode();
        widthEdit()->setText(QStringLiteral("320"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("240"));
        // The change of the height to 240 was the one swallowed, so the state is ready for the
        // next real change.
        QVERIFY(m_form->syncArmed());
        widthEdit()->setText(QStringLiteral("321")); // 240.75 -> 240: no change of heightEdit
        QCOMPARE(heightEdit()->text(), QStringLiteral("240"));
        // The height already held 240 and raised nothing, so no notification came to use up the
        // swallowing.
        QVERIFY(!m_form->syncArmed());
        // Were this change handled, the height would become 480. It only sets the flag back, and
        // the next change works again.
        widthEdit()->setText(QStringLiteral("640")); // swallowed
        QCOMPARE(heightEdit()->text(), QStringLiteral("240"));
        QVERIFY(m_form->syncArmed());
        widthEdit()->setText(QStringLiteral("64"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("48"));
    }

    // A clamped partner is written alone and its own change brings the typed
    // field down to follow it; a partner that already holds the limit raises
    // no change, so the typed value stays as it is.
    void partnerAlreadyAtTheLimitStopsTheChain()
    {
        openPicture(100, 1000);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("600"));
        // The keys "6" and "60" give heights 60 and 600. With "600" the height would be 6000, so
        // it is written as 5000, and its own change then sets the width to 500.
        QCOMPARE(widthEdit()->text(), QStringLiteral("500"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("5000"));
        QVERIFY(m_form->syncArmed());
        // 700 would need a height of 7000, which is cut to the 5000 already there. No change
        // follows, so nothing brings the width down.
        widthEdit()->setText(QStringLiteral("700"));
        QCOMPARE(widthEdit()->text(), QStringLiteral("700"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("5000"));
        QVERIFY(m_form->syncArmed());
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    void lockOffLeavesTheFieldsIndependentAndUnlimited()
    {
        openPicture(640, 480);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("320"));
        child<QCheckBox>("keepAspectCheck")->setChecked(false);
        // With the lock off, neither the 5000 limit nor the proportion applies, so the height
        // keeps the 240 from before.
        type(widthEdit(), QStringLiteral("6000"));
        QCOMPARE(widthEdit()->text(), QStringLiteral("6000"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("240"));
        type(heightEdit(), QString());
        QCOMPARE(widthEdit()->text(), QStringLiteral("6000"));
    }

    void notANumberShowsTheErrorAndKeepsThePartner()
    {
        openPicture(640, 480);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("12x"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("9")); // from "12"
        // "1" and "12" are numbers, so just the third key raises an error, and the partner keeps
        // what "12" gave it.
        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("12x")));
    }

    void lockWithoutPictureReportsTheDivision()
    {
        showInStretchMode();
        heightEdit()->setText(QStringLiteral("7"));
        // The record is cleared so that the count below covers the change of the width alone.
        m_dialogs->asked.clear();
        widthEdit()->setText(QStringLiteral("5"));
        // Without a picture there is no proportion to compute with. That must end in one error
        // message and an untouched partner.
        QCOMPARE(m_dialogs->errors().size(), 1);
        QCOMPARE(heightEdit()->text(), QStringLiteral("7"));
    }

    void modeFollowsTheWorkspace()
    {
        openPicture(64, 48);
        showInStretchMode();
        QVERIFY(widthEdit()->isEnabled());
        QVERIFY(heightEdit()->isEnabled());
        // The main window sets the mode back to 0 (after a reduction, say).
        m_ws->setResizeMode(0);
        // The mode was set on the workspace, not in the form, so the radio buttons and the fields
        // must follow its notification.
        QVERIFY(child<QRadioButton>("actualSizeRadio")->isChecked());
        QVERIFY(!widthEdit()->isEnabled());
        QVERIFY(!heightEdit()->isEnabled());
        // The user's choice is the workspace's mode.
        child<QRadioButton>("resizeRadio")->click();
        QCOMPARE(m_ws->resizeMode(), 1);
        QVERIFY(widthEdit()->isEnabled());
    }

    void stretchShowsTheStretchedView()
    {
        openPicture(64, 48);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("32"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("24"));
        m_form->applySize();
        QVERIFY(!m_form->isVisible());
        // Applying fills the stretched picture at the typed size and hides the window.
        QCOMPARE(m_ws->stretchedPicture().width(), 32);
        QCOMPARE(m_ws->stretchedPicture().height(), 24);
        // Every other column of the coordinate picture, nothing blended.
        QCOMPARE(int(m_ws->stretchedPicture().pixel(5, 0).r), 11);
        // View column 5 covers source columns 10 and 11, and red 11 shows that the second one is
        // taken. Blue is 9 throughout the source, so it must arrive unchanged.
        QCOMPARE(int(m_ws->stretchedPicture().pixel(5, 0).b), 9);
        QVERIFY(!m_ws->workingPictureVisible());
        QVERIFY(m_ws->stretchedPictureVisible());
        QCOMPARE(m_ws->sizeText(), QStringLiteral("32×24"));
        // The size text describes the view, while the opened width and the working picture stay at
        // 64: stretching is for display only.
        QCOMPARE(m_ws->openedWidth(), 64);
        QCOMPARE(m_ws->workingPicture().width(), 64);
        QCOMPARE(m_ws->resizeMode(), 1);

        // Back to the working picture: mode 0 and "拡大・縮小" again.
        m_form->show();
        QCOMPARE(widthEdit()->text(), QStringLiteral("32")); // mode 1 keeps the fields
        child<QRadioButton>("actualSizeRadio")->click();
        m_form->applySize();
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_ws->workingPictureVisible());
        QVERIFY(!m_ws->stretchedPictureVisible());
        // The stretched picture is emptied, not merely hidden, and the fields return to the
        // working picture's size.
        QVERIFY(m_ws->stretchedPicture().isEmpty());
        QCOMPARE(widthEdit()->text(), QStringLiteral("64"));
        QCOMPARE(heightEdit()->text(), QStringLiteral("48"));
        QCOMPARE(m_ws->sizeText(), QStringLiteral("64×48"));
    }

    void stretchRefusalsLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("error");
        // An empty field is refused without a message; the other rows must each raise exactly one.
        QTest::newRow("empty width") << QString() << QStringLiteral("5") << false;
        QTest::newRow("empty height") << QStringLiteral("5") << QString() << false;
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("5") << true;
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("5") << true;
        QTest::newRow("negative") << QStringLiteral("5") << QStringLiteral("-2") << true;
        // Each number is valid alone, but the product is 4,000,000,000,000 pixels, far beyond a
        // 32-bit count.
        QTest::newRow("too large") << QStringLiteral("2000000") << QStringLiteral("2000000") << true;
    }
    void stretchRefusalsLeaveEverythingAsItWas()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, error);
        openPicture(8, 6);
        const tesserin::Picture before = m_ws->workingPicture();
        showInStretchMode();
        // With the lock on, setting one field would rewrite the other, and a text such as "abc"
        // would raise the lock's own error. Off, the texts stay as given and the count belongs to
        // applySize.
        child<QCheckBox>("keepAspectCheck")->setChecked(false);
        widthEdit()->setText(width);
        heightEdit()->setText(height);
        m_form->applySize();
        // A refusal keeps the window open so the input can be corrected, whereas a successful
        // apply hides it.
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_dialogs->errors().size(), error ? 1 : 0);
        QVERIFY(m_ws->workingPicture() == before);
        QVERIFY(m_ws->stretchedPicture().isEmpty());
        QVERIFY(m_ws->workingPictureVisible());
        QVERIFY(!m_ws->stretchedPictureVisible());
        QCOMPARE(m_ws->sizeText(), QStringLiteral("8×6"));
    }

    void closingOnlyHides()
    {
        openPicture(8, 6);
        showInStretchMode();
        type(widthEdit(), QStringLiteral("4"));
        m_form->close();
        QVERIFY(!m_form->isVisible());
        m_form->show();
        // The form survives closing, and showing it in mode 1 does not refill the fields, so the
        // typed 4 is still there.
        QCOMPARE(widthEdit()->text(), QStringLiteral("4"));
        QCOMPARE(m_ws->resizeMode(), 1);
    }
};

QTEST_MAIN(TestResize)
#include "tst_resize.moc"
