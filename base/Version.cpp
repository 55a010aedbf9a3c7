#include "base/Version.h"

namespace tesserin {

// TESSERIN_VERSION is given to this one file by base/CMakeLists.txt, so a
// new version rebuilds this file alone.
QString version()
{
    return QStringLiteral(TESSERIN_VERSION);
}

} // namespace tesserin
