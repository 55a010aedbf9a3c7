#pragma once

#include "windows/Dialogs.h"

#include <QStringList>
#include <deque>

namespace tesserin::test {

// Answers every dialog from a script and records what was asked, so a window
// test drives commands without any modal dialog. A dialog with no scripted
// answer is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        QString kind;   // "open", "save", "print", "yesno", "message", "error"
        QString text;   // filter, or question/message text
        QString title;  // question title
        int filterIndex = 0;
        QString suffix;
        QString initialPath;
    };

    std::deque<FileChoice> files;  // answers to openFile/saveFile in order
    std::deque<bool> printAnswers; // answers to print()
    std::deque<bool> yesNo;        // answers to askYesNo()
    std::vector<Asked> asked;

    QStringList errors() const { return textsOf(QStringLiteral("error")); }
    QStringList messages() const { return textsOf(QStringLiteral("message")); }

    FileChoice openFile(QWidget *, const QString &filter, int filterIndex, const QString &initialPath) override
    {
        asked.push_back({QStringLiteral("open"), filter, {}, filterIndex, {}, initialPath});
        return next(files);
    }
    FileChoice saveFile(QWidget *, const QString &filter, int filterIndex, const QString &defaultSuffix,
                        const QString &initialPath) override
    {
        asked.push_back({QStringLiteral("save"), filter, {}, filterIndex, defaultSuffix, initialPath});
        return next(files);
    }
    bool print(QWidget *, QPrinter &) override
    {
        asked.push_back({QStringLiteral("print"), {}, {}, 0, {}, {}});
        return nextBool(printAnswers);
    }
    bool askYesNo(QWidget *, const QString &title, const QString &text) override
    {
        asked.push_back({QStringLiteral("yesno"), text, title, 0, {}, {}});
        return nextBool(yesNo);
    }
    void message(QWidget *, const QString &text) override
    {
        asked.push_back({QStringLiteral("message"), text, {}, 0, {}, {}});
    }
    void error(QWidget *, const QString &text) override
    {
        asked.push_back({QStringLiteral("error"), text, {}, 0, {}, {}});
    }

private:
    static FileChoice next(std::deque<FileChoice> &q)
    {
        if (q.empty())
            return {};
        FileChoice c = q.front();
        q.pop_front();
        return c;
    }
    static bool nextBool(std::deque<bool> &q)
    {
        if (q.empty())
            return false;
        bool b = q.front();
        q.pop_front();
        return b;
    }
    QStringList textsOf(const QString &kind) const
    {
        QStringList out;
        for (const auto &a : asked)
            if (a.kind == kind)
                out << a.text;
        return out;
    }
};

} // namespace tesserin::test
