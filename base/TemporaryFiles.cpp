#include "base/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <tuple>
#include <pthread.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesserin {

namespace {

// A signal handler may only call async-signal-safe functions, so the names
// of the temporaries in use are kept in fixed buffers; the handler unlinks
// them and then lets the signal do what it did before (by default, end the
// program). The buffers come in blocks chained by atomic pointers: a new
// block is added when every slot is taken, and no block is ever freed, so
// the handler may walk the chain at any moment.

struct TempSlot {
    std::atomic<int> taken{0};
    std::atomic<int> live{0};
    bool folder = false;
    char path[PATH_MAX];
};

struct SlotBlock {
    static constexpr int kSlots = 32;
    TempSlot entries[kSlots];
    std::atomic<SlotBlock *> next{nullptr};
};

SlotBlock g_firstBlock;
std::mutex g_growing;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[std::size(kSignals)];
std::once_flag g_handlersInstalled;

// StopSignalsHeld: how many are alive, and a signal that came meanwhile.
std::atomic<int> g_held{0};
std::atomic<int> g_pending{0};

constexpr char kMarker[] = ".tesserin-";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
constexpr std::size_t kRandomLength = 6;
// A stale temporary must be older than this: a writer holds its lock from
// a moment after the file is made, and this covers that moment.
constexpr time_t kStaleAfterSeconds = 10;

void removeTemporariesAndResignal(int signal)
{
    for (SlotBlock *block = &g_firstBlock; block; block = block->next.load(std::memory_order_acquire)) {
        for (TempSlot &slot : block->entries) {
            if (!slot.live.load(std::memory_order_acquire))
                continue;
            if (slot.folder)
                ::rmdir(slot.path);
            else
                ::unlink(slot.path);
        }
    }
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
}

extern "C" void onStopSignal(int signal)
{
    const int savedErrno = errno;
    if (g_held.load() > 0) {
        // A file is being rewritten in place: the last holder acts on the
        // signal once the file is whole. Checked again in case it has just
        // let go and would not see this one.
        g_pending.store(signal);
        if (g_held.load() > 0) {
            errno = savedErrno;
            return;
        }
        if (g_pending.exchange(0) == 0) {
            errno = savedErrno;
            return;
        }
    }
    removeTemporariesAndResignal(signal);
    errno = savedErrno;
}

void installHandlers()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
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

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

// Blocks the signals in this thread while a temporary is made and recorded,
// so none can slip in between.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        const sigset_t set = stopSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t m_old;
};

// Slots are numbered across the blocks: block k holds k * kSlots onwards.
TempSlot *slotAt(int number)
{
    SlotBlock *block = &g_firstBlock;
    for (; number >= SlotBlock::kSlots; number -= SlotBlock::kSlots)
        block = block->next.load(std::memory_order_acquire);
    return &block->entries[number];
}

int takeSlot(const QByteArray &path, bool folder)
{
    if (path.size() >= PATH_MAX)
        return -1;
    SlotBlock *block = &g_firstBlock;
    for (int base = 0;; base += SlotBlock::kSlots) {
        for (int i = 0; i < SlotBlock::kSlots; ++i) {
            TempSlot &slot = block->entries[i];
            int expected = 0;
            if (slot.taken.compare_exchange_strong(expected, 1)) {
                std::memcpy(slot.path, path.constData(), std::size_t(path.size()) + 1);
                slot.folder = folder;
                slot.live.store(1, std::memory_order_release);
                return base + i;
            }
        }
        SlotBlock *next = block->next.load(std::memory_order_acquire);
        if (!next) {
            const std::lock_guard lock(g_growing);
            next = block->next.load(std::memory_order_acquire);
            if (!next) {
                next = new SlotBlock;
                block->next.store(next, std::memory_order_release);
            }
        }
        block = next;
    }
}

bool isOurTemporaryName(const char *name)
{
    const std::size_t length = std::strlen(name);
    if (name[0] != '.' || length < 2 + kMarkerLength + kRandomLength)
        return false;
    const char *marker = name + length - kRandomLength - kMarkerLength;
    if (std::memcmp(marker, kMarker, kMarkerLength) != 0)
        return false;
    for (const char *p = marker + kMarkerLength; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

int createGuardedTemporary(QByteArray &pattern, int &slot)
{
    std::call_once(g_handlersInstalled, installHandlers);
    const SignalsBlocked blocked;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        slot = -1;
        return -1;
    }
    // Alive for as long as it is open: another run's cleaning skips it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    slot = takeSlot(pattern, false);
    return fd;
}

bool createGuardedFolder(QByteArray &pattern, int &slot)
{
    std::call_once(g_handlersInstalled, installHandlers);
    const SignalsBlocked blocked;
    slot = -1;
    if (!::mkdtemp(pattern.data()))
        return false;
    slot = takeSlot(pattern, true);
    return true;
}

int guardPath(const QByteArray &path)
{
    std::call_once(g_handlersInstalled, installHandlers);
    const SignalsBlocked blocked;
    return takeSlot(path, false);
}

void releaseGuardedTemporary(int slot) noexcept
{
    if (slot < 0)
        return;
    TempSlot *s = slotAt(slot);
    s->live.store(0, std::memory_order_release);
    s->taken.store(0, std::memory_order_release);
}

QByteArray temporaryPattern(const QByteArray &folder, const QByteArray &baseName)
{
    return folder + "/." + baseName + kMarker + QByteArray(int(kRandomLength), 'X');
}

void removeStaleTemporaries(const QByteArray &folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // Once per folder and run: a run that writes thousands of files into
    // one folder must not read the folder again for each of them.
    {
        struct stat st{};
        if (::fstat(dirFd, &st) != 0) {
            ::close(dirFd);
            return;
        }
        static std::mutex cleanedMutex;
        // The name too: a folder removed and another made may get its inode.
        static std::set<std::tuple<dev_t, ino_t, QByteArray>> cleaned;
        const std::lock_guard lock(cleanedMutex);
        if (!cleaned.insert({st.st_dev, st.st_ino, folder}).second) {
            ::close(dirFd);
            return;
        }
    }
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened{};
        struct stat named{};
        const bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && now - opened.st_mtime >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            // Still the file that was checked under that name.
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino;
        if (stale)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

StopSignalsHeld::StopSignalsHeld()
{
    std::call_once(g_handlersInstalled, installHandlers);
    // This thread gets none of them at all; another thread that does
    // leaves it to us (see onStopSignal).
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
    ++g_held;
}

StopSignalsHeld::~StopSignalsHeld()
{
    if (--g_held == 0) {
        if (const int signal = g_pending.exchange(0))
            removeTemporariesAndResignal(signal);
    }
    // A signal sent to this thread meanwhile comes now.
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

} // namespace tesserin
