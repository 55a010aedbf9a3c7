#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

namespace tesserin {

// The one way the program writes a file, as a careful editor does.
//
// The bytes go to a temporary file beside the target, which is flushed to
// disk and renamed over the target only when everything was written; the
// folder is flushed after the rename. A failure at any step, a stop (the
// object destroyed without commit()) or SIGINT, SIGTERM or SIGHUP leaves the
// old file as it was and no temporary file behind.
//
// Renaming is only done when it changes nothing but the content: the folder
// is writable, the target has one link, and its owner and group can be kept
// (the new file also gets the old one's mode). Otherwise the target is
// written in place: it is truncated at the first flush of data, so a failure
// before that still leaves it whole. Devices, pipes and other special files
// are always written in place, never replaced. A symbolic link is followed
// and stays a link; a dangling link creates its target, as the shell's `>`
// does; a link loop is an error.
//
// Names are mapped to bytes with fileNameBytes(), so any name opens under
// its exact bytes. Every failure throws tesserin::Error with the program's
// Japanese message for the system's error. Writes are buffered; call
// commit() at the end.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path); // opens or creates the file to write; throws
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(const char *data, std::size_t size);
    void write(const QByteArray &bytes) { write(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
    void commit();

    const QString &path() const { return m_path; }

private:
    void openInPlace(bool regular);
    void createTemporary(bool replacing, unsigned mode, unsigned owner, unsigned group);
    void flushBuffer();
    [[noreturn]] void fail(int error);
    void discard() noexcept;

    QString m_path;
    QByteArray m_tempPath;
    QByteArray m_targetPath;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_tempSlot = -1; // where the signal handlers find the temporary name
    bool m_inPlace = false;
    off_t m_written = 0; // bytes handed to the system so far
    bool m_regular = true; // truncated before the first write, flushed at the end
    bool m_truncated = false;
    bool m_committed = false;
};

} // namespace tesserin
