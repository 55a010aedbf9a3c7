#pragma once

#include "base/UiLanguage.h"

#include <QObject>

class QAction;
class QWidget;

namespace tesserin {
class Dialogs;
}

// The main window's language menu: Japanese or English, whatever the
// user's locale settings say. The choice is kept in the user's settings and
// applied at the next start, as every window is built once, in the
// language of the start.
class LanguageMenu : public QObject {
    Q_OBJECT
public:
    // The two actions of the menu; the one of the language in use is
    // checked.
    LanguageMenu(QAction *japanese, QAction *english, tesserin::Dialogs &dialogs, QWidget *window);

    // The language to start in: the one chosen in the menu, else the one the
    // locale settings ask for; Japanese, the program's own, unless that is
    // English.
    static tesserin::UiLanguage startLanguage();
    // The language chosen in the menu, Default when none was.
    static tesserin::UiLanguage chosenLanguage();

    void choose(tesserin::UiLanguage language);

private:
    tesserin::Dialogs &m_dialogs;
    QWidget *m_window;
    tesserin::UiLanguage m_running;
};
