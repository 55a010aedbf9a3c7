#pragma once

#include <QSize>

class QWidget;

namespace tesserin {

// The windows are laid out for a font given in pixels; Designer's files only
// know points, so each window sets the pixel size itself after its layout is
// built. Changes only the size of the widget's font.
void setFontPixels(QWidget *widget, int pixels);

// Centres the window on its screen (centreOnScreen) each time it goes from
// hidden to shown: on the non-spontaneous show event only, so a window that
// the window system shows again (after minimizing) stays where the user put
// it. The window keeps the watcher for its whole life.
void centreWhenShown(QWidget *window);

// The set-up every fixed-size window shares: its size, the 12-pixel window
// font and centring when shown.
void setUpFixedWindow(QWidget *window, QSize size);

} // namespace tesserin
