#pragma once

class QWidget;

namespace tesserin {

// Puts a window in the middle of its screen by its outer size (frame and
// title bar included): left = screen width div 2 - width div 2, top likewise.
// It runs from a non-spontaneous show event only (centreWhenShown in
// WindowSetup.h), so only when a window goes from hidden to shown.
void centreOnScreen(QWidget *window);

// Shows a modeless window, or only brings it to the front (restoring it when
// minimized) when it is already shown, so its show handler runs only on the
// way from hidden to shown.
void showWindow(QWidget *window);

} // namespace tesserin
