/*
 * Prepares the application before its windows are built: names, language, locale, fonts, style,
 * translations and icon. setUpDesktop runs the steps in order, and installTranslations keeps the
 * chosen set alive for installedLanguage to ask later.
 */
#include "windows/DesktopSetup.h"

#include "base/Translations.h"
#include "base/Version.h"
#include "windows/LanguageMenu.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QStyleFactory>

#include <memory>

namespace tesserin {

void useClassicStyle()
{
    // create() returns null for a style it does not know, and the current style then stays.
    // setStyle takes ownership.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

namespace {

// One set for the whole run: the windows are built once, in one language.
std::unique_ptr<Translations> &installed()
{
    // Created on first use and empty until installTranslations fills it.
    static std::unique_ptr<Translations> translations;
    return translations;
}

} // namespace

bool installTranslations(UiLanguage language)
{
    installed() = std::make_unique<Translations>(language);
    installed()->install();
    return installed()->isComplete();
}

UiLanguage installedLanguage()
{
    // Answers Japanese as long as nothing is installed.
    return installed() && installed()->language() == UiLanguage::English ? UiLanguage::English
                                                                         : UiLanguage::Japanese;
}

void setUpDesktop(QApplication &app)
{
    // The names first: the language choice is read from the settings they
    // name.
    QApplication::setOrganizationName(QStringLiteral("Tesserin"));
    QApplication::setApplicationName(QStringLiteral("Tesserin"));
    QApplication::setApplicationVersion(version());
    const UiLanguage language = LanguageMenu::startLanguage();
    // Set early because the default applies to QLocale objects created afterwards.
    QLocale::setDefault(language == UiLanguage::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : QLocale(QLocale::Japanese, QLocale::Japan));
    mapWindowsFonts();
    useClassicStyle();
    installTranslations(language);
    QApplication::setDesktopFileName(QStringLiteral("tesserin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tesserin.png")));
    Q_UNUSED(app);
}

} // namespace tesserin
