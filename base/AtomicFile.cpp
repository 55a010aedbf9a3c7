#include "base/AtomicFile.h"

#include "base/FileError.h"
#include "base/FileName.h"
#include "base/TemporaryFiles.h"

#include <QByteArrayList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tesserin {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// The longest name a folder entry holds on the file systems in use.
constexpr qsizetype kMaxNameBytes = 255;

// ---- names ----

// Whether the temporary beside this target still has a name a folder takes.
bool temporaryNameFits(const QByteArray &target)
{
    const QByteArray pattern = temporaryPattern(QByteArray(), lastNameOfPath(target));
    return pattern.size() - 1 <= kMaxNameBytes; // without the leading slash
}

// The path under which the kernel knows an open file, or empty when it has
// none that leads back to the same file (a pipe, a deleted file, no /proc).
QByteArray realPathOf(int fd, const struct stat &opened)
{
    QByteArray path(PATH_MAX, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), path.data(), std::size_t(path.size()));
    if (n <= 0 || n >= path.size())
        return {};
    path.resize(n);
    struct stat named{};
    if (!path.startsWith('/') || ::lstat(path.constData(), &named) != 0 || named.st_dev != opened.st_dev
        || named.st_ino != opened.st_ino)
        return {};
    return path;
}

// The names of a file's extended attributes; false when they cannot be
// read (no support counts as none).
bool attributeNames(ssize_t size, const std::function<ssize_t(char *, std::size_t)> &list, QByteArrayList &names)
{
    names.clear();
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray buffer(size, '\0');
    if (size > 0) {
        size = list(buffer.data(), std::size_t(buffer.size()));
        if (size < 0)
            return false;
        buffer.resize(size);
    }
    for (const QByteArray &name : buffer.split('\0'))
        if (!name.isEmpty())
            names.append(name);
    return true;
}

// Gives fd exactly the extended attributes (ACLs, security labels, user
// data) of the file at path: copies each, and drops what the new file got
// from its folder alone (a default ACL); false when one cannot be kept.
bool copyExtendedAttributes(const QByteArray &path, int fd)
{
    const char *p = path.constData();
    QByteArrayList wanted;
    QByteArrayList present;
    if (!attributeNames(::llistxattr(p, nullptr, 0), [p](char *b, std::size_t n) { return ::llistxattr(p, b, n); }, wanted)
        || !attributeNames(::flistxattr(fd, nullptr, 0), [fd](char *b, std::size_t n) { return ::flistxattr(fd, b, n); },
                           present))
        return false;
    for (const QByteArray &name : present)
        if (!wanted.contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    for (const QByteArray &name : wanted) {
        const ssize_t length = ::lgetxattr(p, name.constData(), nullptr, 0);
        if (length < 0)
            return false;
        QByteArray value(length, '\0');
        const ssize_t got = ::lgetxattr(p, name.constData(), value.data(), std::size_t(value.size()));
        if (got < 0)
            return false;
        if (::fsetxattr(fd, name.constData(), value.constData(), std::size_t(got), 0) != 0)
            return false;
    }
    return true;
}

// An unnamed file for the new content of a file written in place: beside
// it when the folder allows (the same disk), else in the temporary folder,
// else in memory. It vanishes by itself however the program ends.
int openStagingFile(const QByteArray &folder)
{
    QByteArrayList places{folder};
    if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp)
        places.append(tmp);
    places.append("/tmp");
    for (const QByteArray &place : places) {
        const int fd = ::open(place.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    return ::memfd_create("tesserin-save", MFD_CLOEXEC);
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path)
{
    const QByteArray name = fileNameBytes(path);
    if (name.isEmpty())
        throwFileError(ENOENT, true);
    m_buffer.reserve(kBufferSize);
    m_targetPath = name;
    m_openName = name;
    struct stat st{};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            throwFileError(errno, true);
        createNew();
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        followLink(name, st);
        if (m_fd >= 0)
            return;
    }
    chooseWriter(st);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

// The kernel opens the link, so the system's rules for following links
// apply; the file it reached is then written under its real name.
void AtomicFile::followLink(const QByteArray &name, struct stat &st)
{
    int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    bool created = false;
    if (fd < 0) {
        if (errno != ENOENT)
            throwFileError(errno, true);
        // A dangling link: its target is created, as the shell's `>` does.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0)
            throwFileError(errno, true);
        created = true;
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        throwFileError(e, true);
    }
    if (!S_ISREG(st.st_mode)) {
        // A pipe or a device (/dev/stdout, /dev/fd/N) is opened through the
        // link itself: its target is no name in any folder.
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            throwFileError(EISDIR, true);
        openInPlace(false);
        return;
    }
    const QByteArray real = realPathOf(fd, st);
    ::close(fd);
    if (real.isEmpty()) {
        // No name leads to it (a deleted file): written through the link.
        openInPlace(true);
        return;
    }
    m_targetPath = real;
    m_openName = real;
    if (created) {
        m_createdTarget = true;
        m_createdSlot = guardPath(real);
    }
}

void AtomicFile::chooseWriter(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        throwFileError(EISDIR, true);
    // Replacing a device, pipe or socket would turn it into a plain file.
    if (!S_ISREG(st.st_mode)) {
        openInPlace(false);
        return;
    }
    // Renaming keeps everything about the file but its content only when the
    // folder lets us, no other name shares the file, and its owner can be
    // kept (only root may give a file to someone else).
    const bool folderWritable = ::access(folderOfPath(m_targetPath).constData(), W_OK) == 0;
    const bool ownerKept = ::geteuid() == 0 || st.st_uid == ::geteuid();
    if (folderWritable && st.st_nlink == 1 && ownerKept && temporaryNameFits(m_targetPath))
        createTemporary(true, st);
    else
        openInPlace(true);
}

void AtomicFile::createNew()
{
    if (temporaryNameFits(m_targetPath)) {
        struct stat fresh{};
        const mode_t mask = ::umask(0);
        ::umask(mask);
        fresh.st_mode = S_IFREG | (0666 & ~mask);
        createTemporary(false, fresh);
        return;
    }
    // No temporary name fits beside it: the file is made under its own name
    // and filled at commit(); a failure or a signal removes it again.
    m_fd = ::open(m_targetPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throwFileError(errno, true);
    m_createdTarget = true;
    m_createdSlot = guardPath(m_targetPath);
    m_inPlace = true;
    m_stageFd = openStagingFile(folderOfPath(m_targetPath));
    if (m_stageFd < 0)
        fail(errno);
}

void AtomicFile::openInPlace(bool regular)
{
    // Opened without O_TRUNC, and a regular file is not touched before
    // commit(): its new content waits in a staging file until then.
    m_fd = ::open(m_openName.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throwFileError(errno, true);
    m_inPlace = true;
    m_regular = regular;
    if (regular) {
        m_stageFd = openStagingFile(folderOfPath(m_targetPath));
        if (m_stageFd < 0)
            fail(errno);
    }
}

void AtomicFile::createTemporary(bool replacing, const struct stat &old)
{
    const QByteArray folder = folderOfPath(m_targetPath);
    removeStaleTemporaries(folder);
    QByteArray temp = temporaryPattern(folder, lastNameOfPath(m_targetPath));
    m_fd = createGuardedTemporary(temp, m_tempSlot);
    if (m_fd < 0)
        throwFileError(errno, true);
    m_tempPath = temp;
    if (replacing) {
        struct stat made{};
        if (::fstat(m_fd, &made) != 0)
            fail(errno);
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            // The group cannot be kept (a group we are not in): then the
            // file is written in place, which keeps it.
            discardTemporary();
            openInPlace(true);
            return;
        }
    }
    // After fchown, which clears the set-ID bits.
    if (::fchmod(m_fd, old.st_mode & 07777) != 0)
        fail(errno);
    // After fchmod: an ACL sets the group bits of the mode itself.
    if (replacing && !copyExtendedAttributes(m_targetPath, m_fd)) {
        discardTemporary();
        openInPlace(true);
    }
}

void AtomicFile::fail(int error)
{
    discard();
    throwFileError(error, true);
}

void AtomicFile::discardTemporary() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    releaseGuardedTemporary(m_tempSlot);
    m_tempSlot = -1;
}

void AtomicFile::discard() noexcept
{
    discardTemporary();
    if (m_stageFd >= 0) {
        ::close(m_stageFd);
        m_stageFd = -1;
    }
    if (m_createdTarget && !m_committed)
        ::unlink(m_targetPath.constData());
    m_createdTarget = false;
    releaseGuardedTemporary(m_createdSlot);
    m_createdSlot = -1;
}

void AtomicFile::flushBuffer()
{
    const int fd = m_stageFd >= 0 ? m_stageFd : m_fd;
    const char *p = m_buffer.constData();
    std::size_t left = static_cast<std::size_t>(m_buffer.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The disk starts on what was just written while the rest is made, so
    // the flush at the end waits for little more than the last piece.
    if (m_regular && m_stageFd < 0 && !m_buffer.isEmpty()) {
        const auto size = static_cast<off_t>(m_buffer.size());
        ::sync_file_range(m_fd, m_written, size, SYNC_FILE_RANGE_WRITE);
        m_written += size;
    }
    m_buffer.resize(0);
}

void AtomicFile::write(const char *data, std::size_t size)
{
    if (m_fd < 0)
        throwFileError(EBADF, true);
    if (static_cast<std::size_t>(m_buffer.size()) + size > kBufferSize) {
        flushBuffer();
        if (size >= kBufferSize) {
            m_buffer = QByteArray::fromRawData(data, static_cast<qsizetype>(size));
            flushBuffer();
            m_buffer = QByteArray();
            m_buffer.reserve(kBufferSize);
            return;
        }
    }
    m_buffer.append(data, static_cast<qsizetype>(size));
}

// The one moment a file written in place changes: all of the new content
// is at hand, its room is reserved first (a full disk fails here with the
// file as it was; the visible size stays until the copy), and no stop
// signal ends the program between the first byte and the last.
void AtomicFile::copyStagedIntoTarget()
{
    const off_t size = ::lseek(m_stageFd, 0, SEEK_END);
    if (size < 0)
        fail(errno);
    if (size > 0 && ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        fail(errno);
    const StopSignalsHeld held;
    m_buffer.resize(kBufferSize);
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(m_stageFd, m_buffer.data(), kBufferSize, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail(got < 0 ? errno : EIO);
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(m_fd, m_buffer.constData() + done, std::size_t(got - done), at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(errno);
            done += n;
        }
        at += got;
    }
    m_buffer.resize(0);
    if (::ftruncate(m_fd, size) != 0 || ::fsync(m_fd) != 0)
        fail(errno);
}

void AtomicFile::commit()
{
    if (m_fd < 0)
        throwFileError(EBADF, true);
    flushBuffer();
    if (m_stageFd >= 0) {
        copyStagedIntoTarget();
        ::close(m_stageFd);
        m_stageFd = -1;
    } else if (m_regular && ::fsync(m_fd) != 0) {
        // On disk before it takes the old file's place: after a power cut
        // the name holds the old content or the new, never an empty file.
        fail(errno);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (m_inPlace) {
        m_committed = true;
        releaseGuardedTemporary(m_createdSlot);
        m_createdSlot = -1;
        return;
    }
    if (::rename(m_tempPath.constData(), m_targetPath.constData()) != 0)
        fail(errno);
    m_committed = true;
    releaseGuardedTemporary(m_tempSlot);
    m_tempSlot = -1;
    releaseGuardedTemporary(m_createdSlot);
    m_createdSlot = -1;
    // The rename itself is on disk only once the folder is.
    const int folder = ::open(folderOfPath(m_targetPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
        const int e = errno;
        ::close(folder);
        if (!synced)
            throwFileError(e, true);
    }
}

} // namespace tesserin
