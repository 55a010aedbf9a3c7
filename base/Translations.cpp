#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tesserin {

bool Translations::loadBuiltIn(QTranslator &translator, const QString &name)
{
    // Compiled from translations/*.ts at build time into the resources.
    return translator.load(name, QStringLiteral(":/i18n"));
}

Translations::Translations(UiLanguage language) : m_language(language)
{
    const auto add = [this](const QString &name, const QString &dir) {
        auto translator = std::make_unique<QTranslator>();
        const bool loaded = dir.isEmpty() ? loadBuiltIn(*translator, name) : translator->load(name, dir);
        if (loaded)
            m_translators.push_back(std::move(translator));
        else
            m_complete = false;
    };
    switch (language) {
    case UiLanguage::English:
        add(QStringLiteral("tesserin_en"), {});
        break;
    case UiLanguage::Japanese:
        // Without Qt's own file the standard dialogs speak English, which is
        // the only thing lost.
        add(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // Installed later, so asked first: ours win over Qt's.
        add(QStringLiteral("tesserin_qt_ja"), {});
        add(QStringLiteral("tesserin_ja"), {});
        break;
    case UiLanguage::Default:
        break;
    }
}

Translations::~Translations()
{
    if (QCoreApplication::instance())
        for (const auto &translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
}

void Translations::install() const
{
    if (!QCoreApplication::instance())
        return;
    for (const auto &translator : m_translators)
        QCoreApplication::installTranslator(translator.get());
}

} // namespace tesserin
