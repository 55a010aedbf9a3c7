#pragma once

#include <QString>

class QWidget;
class QPrinter;

namespace tesserin {

// Every modal question the windows ask goes through here, so that a test can
// answer with a script and drive any command without a modal dialog.
// Filters are written as "Name|patterns|Name|patterns"; filter indexes count
// from 1, as the windows remember them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    struct FileChoice {
        QString path;        // empty when cancelled
        int filterIndex = 1; // the entry chosen
        bool accepted() const { return !path.isEmpty(); }
    };

    // Opens on entry filterIndex and initial name; a save dialog never asks
    // before replacing a file, and adds defaultSuffix to a bare name.
    virtual FileChoice openFile(QWidget *parent, const QString &filter, int filterIndex,
                                const QString &initialPath) = 0;
    virtual FileChoice saveFile(QWidget *parent, const QString &filter, int filterIndex,
                                const QString &defaultSuffix, const QString &initialPath) = 0;

    // The print dialog on this printer; false when cancelled.
    virtual bool print(QWidget *parent, QPrinter &printer) = 0;

    // A Yes/No question with the buttons "はい(&Y)" and "いいえ(&N)"; true for yes.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    // A plain message with an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // An error message box with the error icon (the general error handler).
    virtual void error(QWidget *parent, const QString &text) = 0;
};

} // namespace tesserin
