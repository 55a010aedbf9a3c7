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
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

class TestHelpAndSetting : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_form1;
    std::unique_ptr<HelpWindow> m_form2;
    std::unique_ptr<ColorTextSettingsWindow> m_form3;

    void trigger(const char *action)
    {
        auto *a = m_form1->findChild<QAction *>(QString::fromLatin1(action));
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
    static QPoint centredPosition(QWidget *w)
    {
        const QSize screen = w->screen()->geometry().size();
        const QSize outer = w->frameGeometry().size();
        return {screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2};
    }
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
        tesserin::mapWindowsFonts();
        tesserin::useClassicStyle();
    }

    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form1 = std::make_unique<MainWindow>(*m_ws, *m_dialogs);
        m_form2 = std::make_unique<HelpWindow>(*m_ws, *m_dialogs);
        m_form3 = std::make_unique<ColorTextSettingsWindow>(*m_ws, *m_dialogs);
        m_form1->setWindows(m_form2.get(), m_form3.get(), nullptr, nullptr, nullptr, nullptr);
        m_form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form1.get()));
    }

    void cleanup()
    {
        m_form3.reset();
        m_form2.reset();
        m_form1.reset();
        m_dialogs.reset();
        m_ws.reset();
    }

    void onlyTheMainWindowAtStart()
    {
        QVERIFY(!m_form2->isVisible());
        QVERIFY(!m_form3->isVisible());
    }

    void helpShownTwiceIsOneWindow()
    {
        trigger("N4");
        QVERIFY(QTest::qWaitForWindowExposed(m_form2.get()));
        QCOMPARE(m_form2->windowTitle(), QStringLiteral("せつめい"));
        QCOMPARE(m_form2->pos(), centredPosition(m_form2.get()));

        // Moved by the user, then asked for again while shown: it comes to
        // the front where it is, it is not centred again.
        const QPoint moved = m_form2->pos() + QPoint(40, 30);
        m_form2->move(moved);
        trigger("N4");
        QCOMPARE(shownWindowsOfClass("HelpWindow"), 1);
        QCOMPARE(m_form2->pos(), moved);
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
        trigger("N4");
        m_form2->move(m_form2->pos() + QPoint(25, 15));
        if (byButton)
            child<QPushButton>(m_form2.get(), "Button1")->click();
        else
            m_form2->close();
        QVERIFY(!m_form2->isVisible());
        QVERIFY(m_form1->isVisible());

        trigger("N4");
        QVERIFY(m_form2->isVisible());
        QCOMPARE(m_form2->pos(), centredPosition(m_form2.get()));
    }

    void helpWindowIsFixedAndHoldsTheText()
    {
        trigger("N4");
        QCOMPARE(m_form2->size(), QSize(461, 296));
        QCOMPARE(m_form2->minimumSize(), m_form2->maximumSize());
        QVERIFY(!(m_form2->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));

        auto *memo = child<QTextEdit>(m_form2.get(), "Memo1");
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(!memo->verticalScrollBar()->isVisible());
        QVERIFY(!memo->horizontalScrollBar()->isVisible());

        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 17);
        const QString indent(19, QChar(0x3000));
        QCOMPARE(lines[0], indent + QStringLiteral("ソフトの作りと機能"));
        QCOMPARE(lines[11], indent + QStringLiteral("８色画像について"));
        QVERIFY(lines[1].isEmpty());
        QVERIFY(lines[10].isEmpty());
        // Each paragraph begins with one ideographic space, the lines that
        // carry it on without one.
        for (int i : {2, 12}) {
            QVERIFY2(lines[i].startsWith(QChar(0x3000)) && lines[i][1] != QChar(0x3000), qPrintable(lines[i]));
        }
        for (int i : {3, 4, 5, 13, 14, 15, 16})
            QVERIFY2(!lines[i].isEmpty() && !lines[i].startsWith(QChar(0x3000)), qPrintable(lines[i]));
        // The purpose: the eight colors, written as kanji to a CSV file.
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            m_form2->grab().save(dir + QStringLiteral("/help.png"));
        const QString all = memo->toPlainText();
        for (const char *word : {"赤", "緑", "青", "白", "水色", "黄", "紫", "黒", "*.csv", "誤差拡散", "壁画"})
            QVERIFY2(all.contains(QString::fromUtf8(word)), word);
    }

    void settingHasFourItemsAndStartsAtTheFirst()
    {
        trigger("N3");
        QVERIFY(QTest::qWaitForWindowExposed(m_form3.get()));
        QCOMPARE(m_form3->windowTitle(), QStringLiteral("色変換設定"));
        QCOMPARE(m_form3->size(), QSize(261, 210));
        QCOMPARE(m_form3->pos(), centredPosition(m_form3.get()));
        QCOMPARE(child<QGroupBox>(m_form3.get(), "RadioGroup1")->title(), QStringLiteral("CSV変換設定"));
        const QStringList expected = {QStringLiteral("漢字［白黒、８色のみ］"), QStringLiteral("漢字（座標あり）［白黒、８色のみ］"),
                                      QStringLiteral("RGB(赤-緑-青)値"), QStringLiteral("RGB(赤-緑-青)値（座標あり）")};
        for (int i = 0; i < 4; ++i) {
            auto *item = child<QRadioButton>(m_form3.get(), qPrintable(QStringLiteral("RadioGroup1Item%1").arg(i)));
            QCOMPARE(item->text(), expected[i]);
            QCOMPARE(item->isChecked(), i == 0);
        }
        if (const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR"); !dir.isEmpty())
            m_form3->grab().save(dir + QStringLiteral("/setting.png"));
        // "OK" holds the focus when the window opens.
        QCOMPARE(m_form3->focusWidget(), child<QPushButton>(m_form3.get(), "Button1"));
    }

    void selectionCountsAtOnceAndStaysAfterOk()
    {
        trigger("N3");
        for (int mode : {2, 1, 3, 0}) {
            child<QRadioButton>(m_form3.get(), qPrintable(QStringLiteral("RadioGroup1Item%1").arg(mode)))->click();
            QCOMPARE(m_ws->colorTextMode(), mode);
        }
        child<QRadioButton>(m_form3.get(), "RadioGroup1Item3")->click();
        child<QPushButton>(m_form3.get(), "Button1")->click();
        QVERIFY(!m_form3->isVisible());
        QCOMPARE(m_ws->colorTextMode(), 3);

        trigger("N3");
        trigger("N3");
        QCOMPARE(shownWindowsOfClass("ColorTextSettingsWindow"), 1);
        QVERIFY(child<QRadioButton>(m_form3.get(), "RadioGroup1Item3")->isChecked());
    }

    void settingDecidesTheExportedText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        tesserin::Picture p(1, 1);
        p.setPixel(0, 0, {255, 0, 0});
        const QString bmp = dir.filePath(QStringLiteral("red.bmp"));
        tesserin::writePicture(bmp, p, tesserin::PictureFormat::Bmp);
        m_dialogs->files.push_back({bmp, 1});
        trigger("N1");

        trigger("N3");
        child<QRadioButton>(m_form3.get(), "RadioGroup1Item3")->click();
        const QString csv = dir.filePath(QStringLiteral("red.csv"));
        m_dialogs->files.push_back({csv, 1});
        trigger("CSV2");

        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("(255-0-0)[1-1]\r\n"));
        QVERIFY(m_dialogs->errors().isEmpty());
    }
};

QTEST_MAIN(TestHelpAndSetting)
#include "tst_helpandsetting.moc"
