// The help window and the color text setting, reached from the main window's
// menu: one window each however often it is asked for, centred only on the
// way from hidden to shown, closing only hides, the setting counts at once.
#include "windows/DesktopSetup.h"
#include "windows/MainWindow.h"
#include "windows/HelpWindow.h"
#include "windows/ColorTextSettingsWindow.h"
#include "ui/support/ScriptedDialogs.h"
#include "picture/PictureFile.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

namespace {

// The setting's four items, in the order of the color text modes 0 to 3.
const char *const kTextFormRadios[] = {"kanjiRadio", "kanjiWithCoordinatesRadio", "rgbRadio", "rgbWithCoordinatesRadio"};

} // namespace

// init() builds the windows anew for each test and cleanup() takes them down, so position,
// selection and color text mode start fresh every time.
class TestHelpAndSetting : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The windows are owned by these pointers; the main window only gets plain pointers to the
    // others through setWindows().
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<HelpWindow> m_helpWindow;
    std::unique_ptr<ColorTextSettingsWindow> m_settingsWindow;

    // Going through the menu action tests the wiring of the main window as well as the window it
    // opens. A failed QVERIFY leaves only this helper, though the test still counts as failed.
    void trigger(const char *action)
    {
        auto *a = m_mainWindow->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY(a);
        a->trigger();
    }
    template <typename T> T *child(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The frame is included and each half is rounded down separately, which can differ by one from
    // halving the difference: for a screen of 1920 and a window of 467 this gives 960 - 233 = 727,
    // not 1453 / 2 = 726. The windows' own centring is compared exactly, so the rounding matters.
    static QPoint centredPosition(QWidget *w)
    {
        const QSize screen = w->screen()->geometry().size();
        const QSize outer = w->frameGeometry().size();
        return {screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2};
    }
    // Counting over all top-level windows also finds a second window that the test holds no
    // pointer to.
    static int shownWindowsOfClass(const char *className)
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className))
                ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Fonts and style come before the first window, since the tests check exact sizes and the
        // widths of lines.
        tesserin::mapWindowsFonts();
        tesserin::useClassicStyle();
    }

    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_mainWindow = std::make_unique<MainWindow>(*m_ws, *m_dialogs);
        m_helpWindow = std::make_unique<HelpWindow>(*m_ws, *m_dialogs);
        m_settingsWindow = std::make_unique<ColorTextSettingsWindow>(*m_ws, *m_dialogs);
        // Only the help and setting windows take part in these tests, so the other four places are
        // left null.
        m_mainWindow->setWindows(m_helpWindow.get(), m_settingsWindow.get(), nullptr, nullptr, nullptr, nullptr);
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the windows use the dialogs and the
        // workspace, which therefore go last.
        m_settingsWindow.reset();
        m_helpWindow.reset();
        m_mainWindow.reset();
        m_dialogs.reset();
        m_ws.reset();
    }

    void onlyTheMainWindowAtStart()
    {
        QVERIFY(!m_helpWindow->isVisible());
        QVERIFY(!m_settingsWindow->isVisible());
    }

    void helpShownTwiceIsOneWindow()
    {
        trigger("helpAction");
        QVERIFY(QTest::qWaitForWindowExposed(m_helpWindow.get()));
        QCOMPARE(m_helpWindow->windowTitle(), QStringLiteral("せつめい"));
        QCOMPARE(m_helpWindow->pos(), centredPosition(m_helpWindow.get()));

        // Moved by the user, then asked for again while shown: it comes to
        // the front where it is, it is not centred again.
        const QPoint moved = m_helpWindow->pos() + QPoint(40, 30);
        // The shift of 40 and 30 makes a window that was centred again easy to tell from one left
        // where it was.
        m_helpWindow->move(moved);
        trigger("helpAction");
        QCOMPARE(shownWindowsOfClass("HelpWindow"), 1);
        QCOMPARE(m_helpWindow->pos(), moved);
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    void helpClosedAndShownAgainIsCentredAgain_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("閉じる") << true;
        QTest::newRow("close box") << false;
    }
    void helpClosedAndShownAgainIsCentredAgain()
    {
        QFETCH(bool, byButton);
        trigger("helpAction");
        // Without this move the last check would pass even if the window were never centred again.
        m_helpWindow->move(m_helpWindow->pos() + QPoint(25, 15));
        if (byButton)
            child<QPushButton>(m_helpWindow.get(), "closeButton")->click();
        else
            m_helpWindow->close();
        QVERIFY(!m_helpWindow->isVisible());
        // Closing the help must not take the main window along. The help window is only hidden, so
        // the same object can be shown again below.
        QVERIFY(m_mainWindow->isVisible());

        trigger("helpAction");
        QVERIFY(m_helpWindow->isVisible());
        QCOMPARE(m_helpWindow->pos(), centredPosition(m_helpWindow.get()));
    }

    void helpWindowIsFixedAndHoldsTheText()
    {
        trigger("helpAction");
        QCOMPARE(m_helpWindow->size(), QSize(461, 296));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(m_helpWindow->minimumSize(), m_helpWindow->maximumSize());
        QVERIFY(!(m_helpWindow->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));

        auto *memo = child<QTextEdit>(m_helpWindow.get(), "helpText");
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(!memo->horizontalScrollBar()->isVisible());
        // The text is longer than the box: it scrolls down to its last line.
        QVERIFY(memo->verticalScrollBar()->isVisible());

        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        const QString indent(19, QChar(0x3000));
        const QStringList headings = {QStringLiteral("ソフトの作りと機能"), QStringLiteral("減色とパレット"), QStringLiteral("画面と印刷")};
        // Each search starts from the previous heading's line, so the headings must also come in
        // this order. indexOf() gives -1 for a missing one, which is caught before the index is
        // used.
        qsizetype at = 0;
        for (const QString &heading : headings) {
            at = lines.indexOf(indent + heading, at);
            QVERIFY2(at >= 0, qPrintable(heading));
            // A blank line, then the paragraph with one ideographic space.
            QVERIFY(lines.value(at + 1).isEmpty());
            // value() gives an empty string past the last line where [] would be out of range. A
            // paragraph must start with exactly one ideographic space and have some text after it.
            const QString first = lines.value(at + 2);
            QVERIFY2(first.size() > 1 && first[0] == QChar(0x3000) && first[1] != QChar(0x3000), qPrintable(first));
            // A heading on the very first line has no line before it to check.
            if (at > 0)
                QVERIFY(lines[at - 1].isEmpty());
        }
        // Lines carry a paragraph on without an indent, and none is wider
        // than the box, so no line is broken by the wrap.
        const QFontMetrics metrics(memo->font());
        // Headings are the only lines that may start with two or more ideographic spaces. Widths
        // are measured in the box's own font against its viewport, which leaves out the frame and
        // the scroll bar.
        for (const QString &line : lines) {
            QVERIFY2(line.isEmpty() || line.startsWith(indent) || !line.startsWith(QString(2, QChar(0x3000))), qPrintable(line));
            QVERIFY2(metrics.horizontalAdvance(line) < memo->viewport()->width(), qPrintable(line));
        }
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            m_helpWindow->grab().save(dir + QStringLiteral("/help.png"));
        // What the program does now: the formats, the colors, palettes, the
        // chart and the printing.
        const QString all = memo->toPlainText();
        for (const char *word : {"赤", "緑", "青", "白", "水色", "黄", "紫", "黒", "*.csv", "誤差拡散", "壁画", "PNG", "JPEG",
                                 "パレット", "*.gpl", "CIEDE2000", "チャート", "PDF", "ウィンドウに合わせる"})
            QVERIFY2(all.contains(QString::fromUtf8(word)), word);
    }

    void settingHasFourItemsAndStartsAtTheFirst()
    {
        trigger("colorTextSettingsAction");
        QVERIFY(QTest::qWaitForWindowExposed(m_settingsWindow.get()));
        QCOMPARE(m_settingsWindow->windowTitle(), QStringLiteral("色変換設定"));
        QCOMPARE(m_settingsWindow->size(), QSize(261, 210));
        QCOMPARE(m_settingsWindow->pos(), centredPosition(m_settingsWindow.get()));
        QCOMPARE(child<QGroupBox>(m_settingsWindow.get(), "textFormGroup")->title(), QStringLiteral("CSV変換設定"));
        const QStringList expected = {QStringLiteral("漢字［白黒、８色のみ］"), QStringLiteral("漢字（座標あり）［白黒、８色のみ］"),
                                      QStringLiteral("RGB(赤-緑-青)値"), QStringLiteral("RGB(赤-緑-青)値（座標あり）")};
        // Exactly the first item may be checked, which stands for mode 0.
        for (int i = 0; i < 4; ++i) {
            auto *item = child<QRadioButton>(m_settingsWindow.get(), kTextFormRadios[i]);
            QCOMPARE(item->text(), expected[i]);
            QCOMPARE(item->isChecked(), i == 0);
        }
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            m_settingsWindow->grab().save(dir + QStringLiteral("/setting.png"));
        // "OK" holds the focus when the window opens.
        QCOMPARE(m_settingsWindow->focusWidget(), child<QPushButton>(m_settingsWindow.get(), "okButton"));
    }

    void selectionCountsAtOnceAndStaysAfterOk()
    {
        trigger("colorTextSettingsAction");
        // The mode starts at 0, so in the order 2, 1, 3, 0 every click is a real change; starting
        // with 0 would prove nothing. The mode is read before OK is pressed, since the choice has
        // to count at once.
        for (int mode : {2, 1, 3, 0}) {
            child<QRadioButton>(m_settingsWindow.get(), kTextFormRadios[mode])->click();
            QCOMPARE(m_ws->colorTextMode(), mode);
        }
        child<QRadioButton>(m_settingsWindow.get(), "rgbWithCoordinatesRadio")->click();
        child<QPushButton>(m_settingsWindow.get(), "okButton")->click();
        QVERIFY(!m_settingsWindow->isVisible());
        QCOMPARE(m_ws->colorTextMode(), 3);

        // The second call meets a window that is already shown and must neither make another nor
        // reset the choice.
        trigger("colorTextSettingsAction");
        trigger("colorTextSettingsAction");
        QCOMPARE(shownWindowsOfClass("ColorTextSettingsWindow"), 1);
        QVERIFY(child<QRadioButton>(m_settingsWindow.get(), "rgbWithCoordinatesRadio")->isChecked());
    }

    void settingDecidesTheExportedText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // One pixel is enough: the exported text then holds a single cell with nothing to separate
        // it from others.
        tesserin::Picture p(1, 1);
        p.setPixel(0, 0, {255, 0, 0});
        const QString bmp = dir.filePath(QStringLiteral("red.bmp"));
        tesserin::writePicture(bmp, p, tesserin::PictureFormat::Bmp);
        // The answer has to be queued before the action is triggered, because the dialog asks for
        // it while trigger() runs.
        m_dialogs->files.push_back({bmp, 1});
        trigger("openAction");

        trigger("colorTextSettingsAction");
        child<QRadioButton>(m_settingsWindow.get(), "rgbWithCoordinatesRadio")->click();
        const QString csv = dir.filePath(QStringLiteral("red.csv"));
        m_dialogs->files.push_back({csv, 1});
        trigger("csvExportAction");

        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Coordinates are written from 1, so pixel (0, 0) becomes [1-1]. The file is opened
        // without text mode, which keeps the line end as the two bytes it has on disk.
        QCOMPARE(f.readAll(), QByteArray("(255-0-0)[1-1]\r\n"));
        QVERIFY(m_dialogs->errors().isEmpty());
    }
};

QTEST_MAIN(TestHelpAndSetting)
#include "tst_helpandsetting.moc"
