// The set-up the windows share: a fixed size, the window font in pixels, and
// centring each time a window goes from hidden to shown, never while it is
// already shown. One row per window, so a window left out of the shared
// set-up shows here.
#include "windows/ColorTextSettingsWindow.h"
#include "windows/ColorTextViewer.h"
#include "windows/DesktopSetup.h"
#include "windows/HelpWindow.h"
#include "windows/MainWindow.h"
#include "windows/OneColorBitmapWindow.h"
#include "windows/PaletteWindow.h"
#include "windows/PicturePrintWindow.h"
#include "windows/StretchWindow.h"
#include "windows/WindowPlacement.h"
#include "ui/support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include <QScreen>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<QWidget> makeWindow(const QByteArray &kind, tesserin::Workspace &ws, tesserin::Dialogs &dialogs)
{
    if (kind == "MainWindow")
        return std::make_unique<MainWindow>(ws, dialogs);
    if (kind == "HelpWindow")
        return std::make_unique<HelpWindow>(ws, dialogs);
    if (kind == "ColorTextSettingsWindow")
        return std::make_unique<ColorTextSettingsWindow>(ws, dialogs);
    if (kind == "OneColorBitmapWindow")
        return std::make_unique<OneColorBitmapWindow>(ws, dialogs);
    if (kind == "StretchWindow")
        return std::make_unique<StretchWindow>(ws, dialogs);
    if (kind == "ColorTextViewer")
        return std::make_unique<ColorTextViewer>(ws, dialogs);
    if (kind == "PaletteWindow")
        return std::make_unique<PaletteWindow>(ws, dialogs);
    if (kind == "PicturePrintWindow")
        return std::make_unique<PicturePrintWindow>(ws, dialogs);
    qFatal("no window %s", kind.constData());
}

QPoint centredPosition(const QWidget &w)
{
    const QSize screen = w.screen()->geometry().size();
    const QSize outer = w.frameGeometry().size();
    return {screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2};
}

} // namespace

class TestWindowSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tesserin::mapWindowsFonts();
        tesserin::useClassicStyle();
    }

    void eachWindowIsFixedAndCentredWhenShown_data()
    {
        QTest::addColumn<QByteArray>("kind");
        // The main window's height is its client area's plus the menu bar's,
        // which the style decides: only its client area is given. It is the
        // one window that can then be enlarged.
        QTest::addColumn<QSize>("size");
        QTest::newRow("main") << QByteArray("MainWindow") << QSize();
        QTest::newRow("help") << QByteArray("HelpWindow") << QSize(461, 296);
        QTest::newRow("setting") << QByteArray("ColorTextSettingsWindow") << QSize(261, 210);
        QTest::newRow("one color") << QByteArray("OneColorBitmapWindow") << QSize(338, 223);
        QTest::newRow("stretch") << QByteArray("StretchWindow") << QSize(250, 205);
        QTest::newRow("viewer") << QByteArray("ColorTextViewer") << QSize(661, 452);
        QTest::newRow("palette") << QByteArray("PaletteWindow") << QSize(540, 700);
        QTest::newRow("picture print") << QByteArray("PicturePrintWindow") << QSize(571, 492);
    }
    void eachWindowIsFixedAndCentredWhenShown()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QSize, size);
        tesserin::Workspace ws;
        tesserin::test::ScriptedDialogs dialogs;
        const std::unique_ptr<QWidget> window = makeWindow(kind, ws, dialogs);

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (size.isValid())
            QCOMPARE(window->size(), size);
        if (kind == "MainWindow") {
            QCOMPARE(window->minimumSize(), window->size());
            QVERIFY(window->maximumSize().width() > window->size().width());
        } else {
            QCOMPARE(window->minimumSize(), window->maximumSize());
        }
        QCOMPARE(window->font().pixelSize(), 12);
        QCOMPARE(window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(window->pos(), centredPosition(*window));

        // Shown again while shown: it stays where the user put it.
        const QPoint moved = window->pos() + QPoint(37, 23);
        window->move(moved);
        tesserin::showWindow(window.get());
        QCOMPARE(window->pos(), moved);

        // Hidden and shown again: back in the middle.
        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->pos(), centredPosition(*window));
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowSetup)
#include "tst_windowsetup.moc"
