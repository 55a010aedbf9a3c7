#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace tesserin {

// The one way the program writes a file, as a careful editor does.
//
// The bytes go to a temporary file beside the target (".NAME.tesserin-XXXXXX"),
// which is flushed to disk and renamed over the target only when everything
// was written; the folder is flushed after the rename. A failure at any
// step, a stop (the object destroyed without commit()) or SIGINT, SIGTERM,
// SIGHUP or SIGQUIT leaves the old file as it was and no temporary file
// behind. Temporaries of ours that a killed run left in the folder are
// removed at the next save there.
//
// Renaming is only done when it changes nothing but the content: the folder
// is writable, the target has one link, its owner and group and extended
// attributes (ACLs, security labels) can be kept (the new file also gets the
// old one's mode), and the temporary's name fits in a folder entry.
// Otherwise the target is written in place, and then only once the whole
// new content is ready elsewhere: its room on the disk is reserved before
// the first byte changes (a full disk fails with the file untouched), and
// the stop signals wait until the copy is done. Devices, pipes and other
// special files are always written in place, never replaced.
//
// A symbolic link is followed as the kernel's own open follows it (with the
// system's protections for links in shared folders), and the file it leads
// to is replaced in its real folder, so the link stays; a dangling link
// creates its target, as the shell's `>` does; a link loop is an error.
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
    void followLink(const QByteArray &name, struct stat &st);
    void chooseWriter(const struct stat &st);
    void createNew();
    void openInPlace(bool regular);
    void createTemporary(bool replacing, const struct stat &old);
    void copyStagedIntoTarget();
    void flushBuffer();
    [[noreturn]] void fail(int error);
    void discardTemporary() noexcept;
    void discard() noexcept;

    QString m_path;
    QByteArray m_tempPath;
    QByteArray m_targetPath; // the file finally written, links resolved
    QByteArray m_openName;   // the name opened for writing in place
    QByteArray m_buffer;
    int m_fd = -1;
    int m_stageFd = -1;       // the new content of a file written in place, until commit()
    int m_tempSlot = -1;      // where the signal handlers find the temporary name
    int m_createdSlot = -1;   // and the target, when this writer made it
    bool m_createdTarget = false; // removed again when the save fails
    bool m_inPlace = false;
    off_t m_written = 0; // bytes handed to the system so far
    bool m_regular = true; // flushed at the end
    bool m_committed = false;
};

} // namespace tesserin
