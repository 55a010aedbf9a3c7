/*
 * Opens a file and reads a bounded number of bytes from it, with open, stat and read failures
 * thrown as file errors.
 */
#include "base/FileReading.h"

#include "base/FileError.h"
#include "base/FileName.h"

#include <algorithm>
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
    // Owned before the checks below, so a throw from them still closes it.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, false);
    if (::fstat(fd.get(), &st) != 0)
        throwFileError(errno, false);
    // A read-only open succeeds on a folder, so the refusal has to come here.
    if (S_ISDIR(st.st_mode))
        throwFileError(EISDIR, false);
    return fd;
}

QByteArray readUpTo(int fd, qsizetype want)
{
    // The buffer grows with what arrives: a limit far above what a file
    // holds takes no memory of its own.
    QByteArray bytes;
    char piece[64 * 1024];
    while (bytes.size() < want) {
        // For want 100000, a full first read of 65536 leaves 34464 to ask for.
        const ssize_t n = ::read(fd, piece, std::size_t(std::min<qsizetype>(want - bytes.size(), sizeof piece)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwFileError(errno, false);
        if (n == 0)
            break;
        bytes.append(piece, n);
    }
    return bytes;
}

} // namespace tesserin
