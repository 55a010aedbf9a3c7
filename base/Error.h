#pragma once

#include <QString>
#include <stdexcept>

namespace tesserin {

// The one error type of the core. Commands in the windows run inside the
// general error handler, which shows message() in an error box; the batch
// tool prints it on stderr. The message is what the user reads, so it is
// Japanese wherever the program speaks Japanese.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace tesserin
