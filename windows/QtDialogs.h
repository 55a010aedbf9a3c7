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

    // The extension a save dialog adds to a name typed without one: that of
    // the chosen entry's first pattern ("*.jpg" gives "jpg"), or fallback
    // when the pattern names none. Entries count from 1.
    static QString suffixForEntry(const QString &filter, int filterIndex, const QString &fallback);

    // The folder a file dialog opens in: that of initialPath when it is a
    // real folder, else the current folder, else the home folder. Pseudo-file systems (/proc, /sys,
    // /dev) never qualify: their files may block when read.
    static QString startFolder(const QString &initialPath);
};

} // namespace tesserin
