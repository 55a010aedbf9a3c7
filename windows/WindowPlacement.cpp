/*
 * Places a window from its frame size and its screen's size, and brings modeless windows to the
 * front.
 */
#include "windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tesserin {

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize outer = window->frameGeometry().size();
    // Each half is truncated by itself: widths 1365 and 251 give 682 - 125 = 557.
    const QSize area = screen->geometry().size();
    // C++ integer division truncates toward zero, as the formula asks.
    window->move(area.width() / 2 - outer.width() / 2, area.height() / 2 - outer.height() / 2);
}

void showWindow(QWidget *window)
{
    if (!window)
        return;
    if (!window->isVisible()) {
        window->show();
    } else if (window->isMinimized()) {
        // Clears only the minimized bit, so a maximized window comes back maximized.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
}

} // namespace tesserin
