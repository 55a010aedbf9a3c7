#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace tesserin {

// Writes a file so that nothing is lost when writing fails: the bytes go to a
// temporary file beside the target, which replaces the target only when
// everything was written, flushed and closed. A failure at any step throws
// tesserin::Error with the system's message and leaves the old file as it
// was, with no partial file behind. A link is followed (the file it points
// to is replaced, the link stays); a device or pipe is written in place. Writes are buffered; call commit() at
// the end. Destroying an uncommitted file removes the temporary file.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path); // creates the temporary file; throws
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(const char *data, std::size_t size);
    void write(const QByteArray &bytes) { write(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
    void commit();

    const QString &path() const { return m_path; }

private:
    void flushBuffer();
    void discard() noexcept;

    QString m_path;
    QByteArray m_tempPath;
    QByteArray m_targetPath;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_committed = false;
};

} // namespace tesserin
