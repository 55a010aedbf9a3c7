#pragma once

#include "base/UiLanguage.h"

#include <QTranslator>

#include <memory>
#include <vector>

namespace tesserin {

// The translations of one language, loaded from the files built into the
// program, and installed into the application object (QCoreApplication,
// which a command-line tool can have without Qt GUI).
//   English:  the program's Japanese texts in English (tesserin_en).
//   Japanese: the command-line tool's English texts in Japanese
//             (tesserin_ja), Qt's own Japanese (qtbase_ja, when installed)
//             and the texts of Qt's dialogs that qtbase_ja lacks
//             (tesserin_qt_ja).
//   Default:  none; every text is its source.
class Translations {
public:
    explicit Translations(UiLanguage language);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    UiLanguage language() const { return m_language; }
    bool isEmpty() const { return m_translators.empty(); }
    // Whether every file of the language was found.
    bool isComplete() const { return m_complete; }
    // Into the application object that exists now; again after a new one
    // replaced it. Does nothing without one.
    void install() const;

    // A translation built into the program, by its name ("tesserin_en").
    static bool loadBuiltIn(QTranslator &translator, const QString &name);

private:
    UiLanguage m_language;
    bool m_complete = true;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace tesserin
