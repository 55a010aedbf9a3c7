#include "windows/WindowSetup.h"

#include "windows/WindowPlacement.h"

#include <QEvent>
#include <QFont>
#include <QObject>
#include <QWidget>

namespace tesserin {

namespace {

// Watches one window's show events. It sees each event before the window's
// own showEvent, so a window's on-show steps run on a window that is already
// in its place.
class CentringWatcher : public QObject {
public:
    explicit CentringWatcher(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            centreOnScreen(m_window);
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void setFontPixels(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void centreWhenShown(QWidget *window)
{
    window->installEventFilter(new CentringWatcher(window));
}

void setUpFixedWindow(QWidget *window, QSize size)
{
    setFontPixels(window, 12);
    window->setFixedSize(size);
    centreWhenShown(window);
}

} // namespace tesserin
