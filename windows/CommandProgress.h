#pragma once

#include "base/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tesserin {

// A progress indicator for one long command. The callback it hands to the
// core shows a QProgressDialog only once the command has run for about half
// a second, so short commands never flash a dialog, and large pictures never
// look frozen. When cancellable, "キャンセル" makes the callback return false;
// otherwise the dialog has no cancel button, for operations that cannot stop
// half-way without leaving a half-changed picture.
class CommandProgress {
public:
    // cancelText names the button where "キャンセル" does not say what it
    // does (a plan's "中止").
    CommandProgress(QWidget *parent, const QString &label, bool cancellable, const QString &cancelText = {});
    ~CommandProgress();
    CommandProgress(const CommandProgress &) = delete;
    CommandProgress &operator=(const CommandProgress &) = delete;

    // Valid as long as this object lives.
    Progress callback();

    bool wasCancelled() const { return m_cancelled; }
    // True once the dialog has appeared (for tests and for the curious).
    bool dialogShown() const { return m_dialog != nullptr; }

    // How long a command runs before the dialog appears.
    static constexpr qint64 delayMs = 500;

private:
    bool update(std::int64_t done, std::int64_t total);

    QPointer<QWidget> m_parent;
    QString m_label;
    bool m_cancellable;
    QString m_cancelText;
    bool m_cancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace tesserin
