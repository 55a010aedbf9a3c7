#include "base/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

namespace tesserin {

namespace {

// A signal handler may only call async-signal-safe functions, so the names
// of the temporary files in use are kept in fixed buffers allocated before
// any file is made; the handler unlinks them and then lets the signal do
// what it did before (by default, end the program).

struct TempSlot {
    std::atomic<int> taken{0};
    std::atomic<int> live{0};
    char path[PATH_MAX];
};

constexpr int kSlots = 16;
TempSlot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kSignals)];
std::once_flag g_handlersInstalled;

extern "C" void removeTemporariesAndResignal(int signal)
{
    const int savedErrno = errno;
    for (TempSlot &slot : g_slots)
        if (slot.live.load(std::memory_order_acquire))
            ::unlink(slot.path);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction &previous = g_previous[i];
        if (previous.sa_handler == SIG_DFL) {
            // Die of the signal, as the program would have: the handler is
            // reset and the signal, blocked while we run, ends the program
            // as soon as this handler returns.
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        } else if (previous.sa_flags & SA_SIGINFO) {
            // Chained with what the handler knows; no siginfo is at hand.
            previous.sa_sigaction(signal, nullptr, nullptr);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        }
    }
    errno = savedErrno;
}

void installHandlers()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndResignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0)
            continue;
        // A signal the program ignores (SIGHUP under nohup) stays ignored.
        if (g_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

// Blocks the three signals while a temporary file is made and recorded, so
// none can slip in between.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kSignals)
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t m_old;
};

int takeSlot(const QByteArray &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].taken.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_slots[i].path, path.constData(), std::size_t(path.size()) + 1);
            g_slots[i].live.store(1, std::memory_order_release);
            return i;
        }
    }
    return -1; // more files at once than slots: written without this guard
}

void releaseSlot(int slot) noexcept
{
    if (slot < 0)
        return;
    g_slots[slot].live.store(0, std::memory_order_release);
    g_slots[slot].taken.store(0, std::memory_order_release);
}

} // namespace

int createGuardedTemporary(QByteArray &pattern, int &slot)
{
    std::call_once(g_handlersInstalled, installHandlers);
    const SignalsBlocked blocked;
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        slot = -1;
        return -1;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    slot = takeSlot(pattern);
    return fd;
}

void releaseGuardedTemporary(int slot) noexcept
{
    releaseSlot(slot);
}

} // namespace tesserin
