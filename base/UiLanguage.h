#pragma once

#include <QStringList>

namespace tesserin {

// The language of the texts a user reads. The program's own texts are
// written in Japanese and the command-line tool's help in English; each
// is shown unchanged under Default.
enum class UiLanguage { Default, Japanese, English };

// The language a list of UI languages in order of preference (as
// QLocale::uiLanguages() gives them: "en-US", "ja", "C" ...) asks for: the
// first of them that is Japanese or English. Default when none is, as for
// the C and POSIX locales.
UiLanguage uiLanguageOf(const QStringList &uiLanguages);

// The language the user's locale settings (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) ask for. Qt reads them itself, so this works whether or not the
// locale is installed on the machine.
UiLanguage systemUiLanguage();

// "ja", "en" or "" for Default: how a choice is stored in settings.
QString uiLanguageCode(UiLanguage language);
UiLanguage uiLanguageFromCode(const QString &code);

} // namespace tesserin
