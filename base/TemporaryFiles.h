#pragma once

#include <QByteArray>
#include <csignal>

namespace tesserin {

// Temporary files and folders that SIGINT, SIGTERM, SIGHUP and SIGQUIT do
// not leave behind: a handler removes every one still recorded, then lets
// the signal do what it did before (by default, end the program). The
// records grow with the number of temporaries that exist at once, so every
// one of them is covered however many saves run in parallel.

// Creates a file from the mkstemp pattern (its X's replaced in place),
// close-on-exec and locked (flock) for as long as it is open, so that
// removeStaleTemporaries() in another run can tell it is alive; records its
// name, with the signals held off until it is recorded. Returns its
// descriptor, and in slot the record's number (-1 when the name is too long
// to be recorded). Returns -1 with errno set when no file could be made.
int createGuardedTemporary(QByteArray &pattern, int &slot);

// Creates a folder from the mkdtemp pattern and records it: a signal removes
// it when it is empty. Returns false with errno set when none was made.
bool createGuardedFolder(QByteArray &pattern, int &slot);

// Records a name made otherwise (a file the writer created under its final
// name), to be removed by a signal until it is released. -1 when it cannot
// be recorded.
int guardPath(const QByteArray &path);

// Forgets the record once the file is renamed or removed; -1 is no record.
void releaseGuardedTemporary(int slot) noexcept;

// The name a temporary of ours gets beside a file: ".NAME.tesserin-XXXXXX",
// which a person recognises and removeStaleTemporaries() finds.
QByteArray temporaryPattern(const QByteArray &folder, const QByteArray &baseName);

// Removes the temporaries of ours in folder that no running writer holds
// any more (left by a power cut or SIGKILL): files named as above, owned by
// this user, unlocked, and untouched for a while. Each folder is read once
// per run, at the first save into it.
void removeStaleTemporaries(const QByteArray &folder);

// While an object of this class lives, the stop signals wait: a file being
// rewritten in place is not left half old and half new. A signal that came
// meanwhile takes effect when the last one is destroyed.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld &) = delete;
    StopSignalsHeld &operator=(const StopSignalsHeld &) = delete;

private:
    sigset_t m_old;
};

} // namespace tesserin
