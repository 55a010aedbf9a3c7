#pragma once

#include <QByteArray>

namespace tesserin {

// Temporary files that SIGINT, SIGTERM and SIGHUP do not leave behind: a
// handler removes every one still recorded, then lets the signal do what it
// did before (by default, end the program).

// Creates a file from the mkstemp pattern (its X's replaced in place),
// close-on-exec, and records its name, with the signals held off until it
// is recorded. Returns its descriptor, and in slot the record's number (-1
// when more files are open at once than there are records: the file is
// then not guarded). Returns -1 with errno set when no file could be made.
int createGuardedTemporary(QByteArray &pattern, int &slot);

// Forgets the record once the file is renamed or removed; -1 is no record.
void releaseGuardedTemporary(int slot) noexcept;

} // namespace tesserin
