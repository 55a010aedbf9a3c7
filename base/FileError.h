#pragma once

#include <QString>

namespace tesserin {

// What the user reads when a file cannot be opened, written or closed, from
// the system's error number. forWriting tells a missing file (reading) from a
// missing folder (creating a file), which the system reports alike.
QString fileErrorMessage(int errnoValue, bool forWriting);
[[noreturn]] void throwFileError(int errnoValue, bool forWriting);

} // namespace tesserin
