#include "base/FileError.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cerrno>

namespace tesserin {

QString fileErrorMessage(int e, bool forWriting)
{
    switch (e) {
    case ENOENT:
        // Creating a file fails with ENOENT only when a folder on the way is
        // missing: the name itself is wrong.
        return forWriting ? msg::invalidFileName() : msg::fileNotFound();
    case EISDIR:
        // Reading a folder fails here; creating a file named like a folder
        // is a wrong name.
        return forWriting ? msg::invalidFileName() : msg::isAFolder();
    case ENOSPC:
    case EDQUOT:
        return msg::diskFull();
    case EPIPE:
        return msg::readerGone();
    case EBADF:
        return msg::outputClosed();
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return msg::invalidFileName();
    case EMFILE:
    case ENFILE:
        return msg::tooManyOpenFiles();
    case EACCES:
    case EPERM:
    case EROFS:
        return msg::accessDenied();
    default:
        return msg::ioError(e);
    }
}

void throwFileError(int e, bool forWriting)
{
    throw Error(fileErrorMessage(e, forWriting));
}

} // namespace tesserin
