#pragma once

#include <QByteArray>
#include <QString>

namespace tesserin {

// What the user reads when a file cannot be opened, written or closed, from
// the system's error number. forWriting tells a missing file (reading) from a
// missing folder (creating a file), which the system reports alike.
QString fileErrorMessage(int errnoValue, bool forWriting);
[[noreturn]] void throwFileError(int errnoValue, bool forWriting);

// Reads up to want bytes from the descriptor's current place, fewer only at
// its end; a pipe or a FIFO gives its bytes in pieces, so this reads on until
// it has them. A read error throws as throwFileError does.
QByteArray readUpTo(int fd, qsizetype want);

} // namespace tesserin
