#pragma once

#include "base/Messages.h"
#include "base/Progress.h"
#include "windows/Dialogs.h"

#include <QString>
#include <exception>
#include <new>
#include <utility>

class QWidget;

namespace tesserin {

// The general error handler: every command of every window runs inside it.
// An error ends the command where it was raised; its message is shown in an
// error box on the window and the program goes on. A command the user
// stopped (Stopped) ends quietly. No exception ever crosses Qt's event loop.
template <typename F>
void runCommand(QWidget *window, Dialogs &dialogs, F &&command)
{
    try {
        std::forward<F>(command)();
    } catch (const Stopped &) {
    } catch (const std::bad_alloc &) {
        dialogs.error(window, msg::outOfMemory());
    } catch (const std::exception &e) {
        dialogs.error(window, QString::fromUtf8(e.what()));
    }
}

} // namespace tesserin
