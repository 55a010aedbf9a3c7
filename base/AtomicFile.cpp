#include "base/AtomicFile.h"

#include "base/FileError.h"
#include "base/FileName.h"
#include "base/TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesserin {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr int kMaxLinks = 40; // as many links as the kernel follows

// ---- names ----

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray baseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Follows symbolic links to the name that is finally written. exists tells
// whether that name is there (st is then filled); a dangling link ends at
// the name it points to, which is created.
QByteArray resolveLinks(QByteArray name, struct stat &st, bool &exists)
{
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (::lstat(name.constData(), &st) != 0) {
            if (errno != ENOENT)
                throwFileError(errno, true);
            exists = false;
            return name;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return name;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), std::size_t(target.size()));
        if (n < 0)
            throwFileError(errno, true);
        if (n >= target.size())
            throwFileError(ENAMETOOLONG, true);
        target.resize(n);
        if (target.startsWith('/') || !name.contains('/'))
            name = target;
        else
            name = folderOf(name) + '/' + target;
    }
    throwFileError(ELOOP, true);
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path)
{
    const QByteArray name = fileNameBytes(path);
    if (name.isEmpty())
        throwFileError(ENOENT, true);
    struct stat st{};
    bool exists = false;
    m_targetPath = resolveLinks(name, st, exists);
    m_buffer.reserve(kBufferSize);

    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        createTemporary(false, 0666 & ~mask, 0, 0);
        return;
    }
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
    const bool folderWritable = ::access(folderOf(m_targetPath).constData(), W_OK) == 0;
    const bool ownerKept = ::geteuid() == 0 || st.st_uid == ::geteuid();
    if (folderWritable && st.st_nlink == 1 && ownerKept)
        createTemporary(true, st.st_mode & 07777, st.st_uid, st.st_gid);
    else
        openInPlace(true);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

void AtomicFile::openInPlace(bool regular)
{
    // No O_TRUNC: a regular file is truncated at the first flush of data, so
    // a write that fails before it leaves the file whole.
    m_fd = ::open(m_targetPath.constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        throwFileError(errno, true);
    m_inPlace = true;
    m_regular = regular;
}

void AtomicFile::createTemporary(bool replacing, unsigned mode, unsigned owner, unsigned group)
{
    QByteArray temp = folderOf(m_targetPath) + "/." + baseNameOf(m_targetPath) + ".XXXXXX";
    m_fd = createGuardedTemporary(temp, m_tempSlot);
    if (m_fd < 0)
        throwFileError(errno, true);
    m_tempPath = temp;
    if (replacing) {
        struct stat made{};
        if (::fstat(m_fd, &made) != 0)
            fail(errno);
        if ((made.st_uid != owner || made.st_gid != group) && ::fchown(m_fd, owner, group) != 0) {
            // The group cannot be kept (a group we are not in): then the
            // file is written in place, which keeps it.
            discard();
            m_tempPath.clear();
            openInPlace(true);
            return;
        }
    }
    // After fchown, which clears the set-ID bits.
    if (::fchmod(m_fd, mode_t(mode)) != 0)
        fail(errno);
}

void AtomicFile::fail(int error)
{
    discard();
    throwFileError(error, true);
}

void AtomicFile::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty() && !m_inPlace)
        ::unlink(m_tempPath.constData());
    releaseGuardedTemporary(m_tempSlot);
    m_tempSlot = -1;
}

void AtomicFile::flushBuffer()
{
    if (m_inPlace && m_regular && !m_truncated) {
        if (::ftruncate(m_fd, 0) != 0)
            fail(errno);
        m_truncated = true;
    }
    const char *p = m_buffer.constData();
    std::size_t left = static_cast<std::size_t>(m_buffer.size());
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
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
    if (m_regular && !m_buffer.isEmpty()) {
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

void AtomicFile::commit()
{
    if (m_fd < 0)
        throwFileError(EBADF, true);
    flushBuffer();
    // On disk before it takes the old file's place: after a power cut the
    // name holds the old content or the new, never an empty file.
    if (m_regular && ::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (m_inPlace) {
        m_committed = true;
        return;
    }
    if (::rename(m_tempPath.constData(), m_targetPath.constData()) != 0)
        fail(errno);
    m_committed = true;
    releaseGuardedTemporary(m_tempSlot);
    m_tempSlot = -1;
    // The rename itself is on disk only once the folder is.
    const int folder = ::open(folderOf(m_targetPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
        const int e = errno;
        ::close(folder);
        if (!synced)
            throwFileError(e, true);
    }
}

} // namespace tesserin
