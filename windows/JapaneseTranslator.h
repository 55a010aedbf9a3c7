#pragma once

#include <QTranslator>

namespace tesserin {

// Japanese for the texts of Qt's print and file dialogs that Qt's own
// qtbase_ja translation lacks. Installed after qtbase_ja, so it is asked
// first; a text it does not know falls through to qtbase_ja. The table
// lives in code, so no translation tools are needed to build.
class JapaneseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The Japanese for one of Qt's texts, or an empty string.
    static QString japaneseFor(const char *sourceText);
};

} // namespace tesserin
