/*
 * Lets the user pick the language of the next start. A choice goes into the user's settings, where
 * startLanguage finds it again; the running program keeps its texts.
 */
#include "windows/LanguageMenu.h"

#include "windows/DesktopSetup.h"
#include "windows/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QSettings>
#include <QWidget>

namespace {

const QString kLanguageKey = QStringLiteral("language");

} // namespace

// The translations must be installed before this is built, as m_running is taken once and never
// updated. The window owns the object.
LanguageMenu::LanguageMenu(QAction *japanese, QAction *english, tesserin::Dialogs &dialogs, QWidget *window)
    : QObject(window), m_dialogs(dialogs), m_window(window), m_running(tesserin::installedLanguage())
{
    // An action group is exclusive by default, so checking one language unchecks the other.
    auto *group = new QActionGroup(this);
    for (QAction *action : {japanese, english}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    (m_running == tesserin::UiLanguage::English ? english : japanese)->setChecked(true);
    // Unlike toggled, triggered is not sent by setChecked, so the initial check mark stores no
    // choice.
    connect(japanese, &QAction::triggered, this, [this] { choose(tesserin::UiLanguage::Japanese); });
    connect(english, &QAction::triggered, this, [this] { choose(tesserin::UiLanguage::English); });
}

tesserin::UiLanguage LanguageMenu::chosenLanguage()
{
    return tesserin::uiLanguageFromCode(QSettings().value(kLanguageKey).toString());
}

tesserin::UiLanguage LanguageMenu::startLanguage()
{
    tesserin::UiLanguage language = chosenLanguage();
    if (language == tesserin::UiLanguage::Default)
        language = tesserin::systemUiLanguage();
    return language == tesserin::UiLanguage::English ? tesserin::UiLanguage::English : tesserin::UiLanguage::Japanese;
}

void LanguageMenu::choose(tesserin::UiLanguage language)
{
    QSettings settings;
    settings.setValue(kLanguageKey, tesserin::uiLanguageCode(language));
    settings.sync();
    // Going back to the running language is stored too, but needs no notice.
    if (language != m_running)
        m_dialogs.message(m_window, tr("言語は次に起動したときに切り替わります。"));
}
