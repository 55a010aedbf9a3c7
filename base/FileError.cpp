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
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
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
