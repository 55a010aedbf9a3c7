#include "base/FileError.h"

#include "base/Error.h"

#include <cerrno>

namespace tesserin {

QString fileErrorMessage(int e, bool forWriting)
{
    switch (e) {
    case ENOENT:
        // Creating a file fails with ENOENT only when a folder on the way is
        // missing: the name itself is wrong.
        return forWriting ? QStringLiteral("不正なファイル名です") : QStringLiteral("ファイルが見つかりません");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case EINVAL:
    case ELOOP:
        return QStringLiteral("不正なファイル名です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("オープンしたファイルが多すぎます");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("ファイルへのアクセスが拒否されました");
    default:
        return QStringLiteral("I/O エラー (%1)").arg(e);
    }
}

void throwFileError(int e, bool forWriting)
{
    throw Error(fileErrorMessage(e, forWriting));
}

} // namespace tesserin
