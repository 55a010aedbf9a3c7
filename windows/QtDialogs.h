#pragma once

#include "windows/Dialogs.h"

#include <QStringList>

namespace tesserin {

// The program's dialogs: Qt's own file, print and message dialogs, which
// speak Japanese once the qtbase_ja translation is loaded.
class QtDialogs : public Dialogs {
public:
    FileChoice openFile(QWidget *parent, const QString &filter, int filterIndex,
                        const QString &initialPath) override;
    FileChoice saveFile(QWidget *parent, const QString &filter, int filterIndex,
                        const QString &defaultSuffix, const QString &initialPath) override;
    bool print(QWidget *parent, QPrinter &printer) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;

    // "Name|pat;pat|Name|pat" as Qt name filters "Name (pat pat)". The names
    // already show their patterns, so the dialog hides Qt's own copy of them.
    static QStringList qtNameFilters(const QString &filter);
};

} // namespace tesserin
