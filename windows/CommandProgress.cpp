#include "windows/CommandProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace tesserin {

namespace {
constexpr int kSteps = 1000;
// Events are handled at most this often, so the callback stays cheap when
// the core reports every row of a big picture.
constexpr qint64 kEventIntervalMs = 40;
} // namespace

CommandProgress::CommandProgress(QWidget *parent, const QString &label, bool cancellable, const QString &cancelText)
    : m_parent(parent), m_label(label), m_cancellable(cancellable), m_cancelText(cancelText)
{
}

CommandProgress::~CommandProgress() = default;

Progress CommandProgress::callback()
{
    return [this](std::int64_t done, std::int64_t total) { return update(done, total); };
}

bool CommandProgress::update(std::int64_t done, std::int64_t total)
{
    if (m_cancelled)
        return false;
    if (!m_started.isValid()) {
        m_started.start();
        m_lastEvents.start();
        return true;
    }
    if (m_lastEvents.elapsed() < kEventIntervalMs)
        return true;
    m_lastEvents.restart();

    if (!m_dialog && m_started.elapsed() >= delayMs) {
        m_dialog = std::make_unique<QProgressDialog>(m_label, QString(), 0, kSteps, m_parent);
        if (m_cancellable)
            m_dialog->setCancelButtonText(m_cancelText.isEmpty()
                                              ? QCoreApplication::translate("CommandProgress", "キャンセル")
                                              : m_cancelText);
        else
            m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowTitle(QCoreApplication::applicationName());
        // Every window waits while the command runs, as it would without
        // the dialog; only the dialog itself takes input.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->show();
    }
    if (m_dialog) {
        const int value = total > 0 ? static_cast<int>(std::min<std::int64_t>(done, total) * kSteps / total) : 0;
        m_dialog->setValue(value);
        QCoreApplication::processEvents();
        if (m_cancellable && m_dialog->wasCanceled())
            m_cancelled = true;
    }
    return !m_cancelled;
}

} // namespace tesserin
