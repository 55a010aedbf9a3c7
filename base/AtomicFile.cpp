#include "base/AtomicFile.h"

#include "base/FileError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesserin {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

AtomicFile::AtomicFile(const QString &path) : m_path(path)
{
    m_targetPath = QFile::encodeName(path);
    if (m_targetPath.isEmpty())
        throwFileError(ENOENT, true);
    struct stat st{};
    // A link is followed, so the new file replaces what it points to and the
    // link stays. Something that is not a plain file (/dev/null, a pipe, a
    // terminal) is written in place: replacing it would turn it into a file.
    if (::lstat(m_targetPath.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(m_targetPath.constData(), resolved))
            m_targetPath = QByteArray(resolved);
    }
    if (::stat(m_targetPath.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        m_fd = ::open(m_targetPath.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0)
            throwFileError(errno, true);
        m_inPlace = true;
        m_buffer.reserve(kBufferSize);
        return;
    }
    // A name that is an existing folder, or whose folder is missing or not
    // ours to write, fails here as it would when created directly.
    if (::stat(m_targetPath.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        throwFileError(EISDIR, true);
    if (::stat(m_targetPath.constData(), &st) == 0 && ::access(m_targetPath.constData(), W_OK) != 0)
        throwFileError(EACCES, true);

    const QFileInfo info(QFile::decodeName(m_targetPath));
    m_tempPath = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName())
                 + ".XXXXXX";
    m_fd = ::mkstemp(m_tempPath.data());
    if (m_fd < 0)
        throwFileError(errno, true);
    // Keep the permissions a newly created file would get (mkstemp gives 0600),
    // or those of the file being replaced.
    mode_t mode;
    if (::stat(m_targetPath.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

void AtomicFile::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty() && !m_inPlace)
        ::unlink(m_tempPath.constData());
}

void AtomicFile::flushBuffer()
{
    const char *p = m_buffer.constData();
    std::size_t left = static_cast<std::size_t>(m_buffer.size());
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            discard();
            throwFileError(e, true);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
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
    if (::close(m_fd) != 0) {
        const int e = errno;
        m_fd = -1;
        discard();
        throwFileError(e, true);
    }
    m_fd = -1;
    if (m_inPlace) {
        m_committed = true;
        return;
    }
    if (::rename(m_tempPath.constData(), m_targetPath.constData()) != 0) {
        const int e = errno;
        discard();
        throwFileError(e, true);
    }
    m_committed = true;
}

} // namespace tesserin
