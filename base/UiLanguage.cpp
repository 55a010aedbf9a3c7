/*
 * Reduces language tags to one of the three UiLanguage values and turns a value back into its
 * code; the system's list and a stored code both go through uiLanguageOf().
 */
#include "base/UiLanguage.h"

#include <QLocale>

namespace tesserin {

namespace {

// The size test comes first, so at() is reached only when a character follows the prefix.
bool isLanguage(const QString &tag, QLatin1StringView language)
{
    // "en", "en-US", "en_US", "en-Latn-US"; not "eng" or "enx".
    return tag.startsWith(language, Qt::CaseInsensitive)
           && (tag.size() == language.size() || tag.at(language.size()) == QLatin1Char('-')
               || tag.at(language.size()) == QLatin1Char('_'));
}

} // namespace

UiLanguage uiLanguageOf(const QStringList &uiLanguages)
{
    // The list's order decides: "fr-FR", "en-US", "ja" gives English.
    for (const QString &tag : uiLanguages) {
        if (isLanguage(tag, QLatin1StringView("ja")))
            return UiLanguage::Japanese;
        if (isLanguage(tag, QLatin1StringView("en")))
            return UiLanguage::English;
    }
    return UiLanguage::Default;
}

UiLanguage systemUiLanguage()
{
    // Under C or POSIX the list is just "C".
    return uiLanguageOf(QLocale::system().uiLanguages());
}

QString uiLanguageCode(UiLanguage language)
{
    switch (language) {
    case UiLanguage::Japanese:
        return QStringLiteral("ja");
    case UiLanguage::English:
        return QStringLiteral("en");
    case UiLanguage::Default:
        break;
    }
    return {};
}

UiLanguage uiLanguageFromCode(const QString &code)
{
    // Matched as a tag, so an unknown code gives Default.
    return uiLanguageOf({code});
}

} // namespace tesserin
