#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace tesserin {

// An open descriptor, closed on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor &operator=(FileDescriptor &&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens a file for reading under its name's exact bytes (a name that is not
// UTF-8 opens like any other) and fills st with what it is. A missing or
// unreadable file, and a folder, throw tesserin::Error with the message
// the user reads for it.
FileDescriptor openForReading(const QString &path, struct stat &st);

// Reads up to want bytes from the descriptor's current place, fewer only at
// its end; a pipe or a FIFO gives its bytes in pieces, so this reads on until
// it has them. Memory is taken as the bytes arrive, not for want up front.
// A read error throws tesserin::Error.
QByteArray readUpTo(int fd, qsizetype want);

} // namespace tesserin
