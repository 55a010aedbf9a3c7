#include "base/FileReading.h"

#include "base/FileError.h"
#include "base/FileName.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tesserin {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor openForReading(const QString &path, struct stat &st)
{
    const QByteArray name = fileNameBytes(path);
    if (name.isEmpty())
        throwFileError(ENOENT, false);
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, false);
    if (::fstat(fd.get(), &st) != 0)
        throwFileError(errno, false);
    if (S_ISDIR(st.st_mode))
        throwFileError(EISDIR, false);
    return fd;
}

QByteArray readUpTo(int fd, qsizetype want)
{
    QByteArray bytes(want, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < want) {
        const ssize_t n = ::read(fd, bytes.data() + filled, std::size_t(want - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwFileError(errno, false);
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace tesserin
