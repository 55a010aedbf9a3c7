#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tesserin {

// The bytes of picture files held in memory for decoding, over every thread
// of the process. Several readers at once (the batch tool's --jobs) each
// holding a big file would otherwise multiply the memory a run takes by the
// number of readers, whatever the pictures in those files hold. A reader
// that would pass the limit waits until others let go of theirs; a file
// bigger than the whole limit is still read, alone.
class FileBytesBudget {
public:
    explicit FileBytesBudget(std::size_t limit);
    FileBytesBudget(const FileBytesBudget &) = delete;
    FileBytesBudget &operator=(const FileBytesBudget &) = delete;

    // A share of the budget, given back when it goes.
    class Share {
    public:
        Share() = default;
        Share(Share &&other) noexcept;
        Share &operator=(Share &&other) noexcept;
        ~Share();

    private:
        friend class FileBytesBudget;
        Share(FileBytesBudget *budget, std::size_t bytes) : m_budget(budget), m_bytes(bytes) {}
        void release() noexcept;
        FileBytesBudget *m_budget = nullptr;
        std::size_t m_bytes = 0;
    };

    // Waits until the bytes fit beside what others hold (or nobody holds
    // anything) and takes them.
    Share take(std::size_t bytes);

    // The one budget of the picture readers.
    static FileBytesBudget &readers();

private:
    void giveBack(std::size_t bytes) noexcept;

    const std::size_t m_limit;
    std::size_t m_held = 0;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

} // namespace tesserin
