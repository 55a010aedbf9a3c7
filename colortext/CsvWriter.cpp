#include "colortext/CsvWriter.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextRowFormatter.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tesserin {

namespace {

// Lines are gathered into a block until it holds more than this many bytes,
// then handed on: large enough that the cost of each write call vanishes,
// and above AtomicFile's 1 MiB buffer, which then passes each block straight
// to the system instead of copying it once more.
constexpr std::size_t kBlockBytes = 1024 * 1024 + 1;
// A progress report about every this many bytes of output, so that a window
// can keep its progress dialog moving without slowing the writing.
constexpr std::size_t kReportBytes = 4 * 1024 * 1024;

// Below this many bytes of output the lines are made on the calling thread
// alone: a helper thread would cost more than it saves.
constexpr std::size_t kThreadedBytes = 4 * 1024 * 1024;

// The blocks passed between the thread that makes lines and the one that
// writes them: while one block is being written the next is being filled.
class BlockQueue {
public:
    struct Block {
        std::vector<char> bytes;
        std::size_t size = 0;
        int rowsDone = 0;
    };

    BlockQueue(std::size_t count, std::size_t capacity) : m_blocks(count)
    {
        for (Block &block : m_blocks) {
            block.bytes.resize(capacity);
            m_free.push_back(&block);
        }
    }

    // The filling side: an empty block, or nullptr once the writer stopped.
    Block *takeFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
        if (m_stopped)
            return nullptr;
        Block *block = m_free.front();
        m_free.pop_front();
        return block;
    }
    void putFilled(Block *block)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_filled.push_back(block);
        }
        m_changed.notify_all();
    }
    void finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // The writing side: the next filled block, or nullptr after the last.
    Block *takeFilled()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished || !m_filled.empty(); });
        if (m_filled.empty())
            return nullptr;
        Block *block = m_filled.front();
        m_filled.pop_front();
        return block;
    }
    void putFree(Block *block)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(block);
        }
        m_changed.notify_all();
    }
    // The writer gives up (a stop or a failed write): the filler ends.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

private:
    std::vector<Block> m_blocks;
    std::deque<Block *> m_free;
    std::deque<Block *> m_filled;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    bool m_stopped = false;
};

// Makes the lines block by block and passes each block to sink(data, size)
// on the calling thread, which also reports progress. A big grid's lines
// are made on a helper thread meanwhile, so formatting and writing use two
// cores. Returns false when progress asked to stop.
template <typename Sink>
bool generate(const ColorTextGrid &grid, const Progress &progress, Sink sink)
{
    const int height = grid.height();
    if (height == 0)
        return true;
    const ColorTextRowFormatter formatter(grid);
    const std::size_t rowCapacity = formatter.rowCapacity();
    if (!report(progress, 0, height))
        return false;
    // Spreadsheet programs take a CSV file for UTF-8 only by its byte-order mark.
    if (grid.encoding() == TextEncoding::Utf8)
        sink("\xEF\xBB\xBF", 3);

    if (rowCapacity * std::size_t(height) < kThreadedBytes) {
        // No row is longer than rowCapacity, slack included.
        std::vector<char> block(rowCapacity * std::size_t(height));
        char *const start = block.data();
        char *out = start;
        for (int y = 0; y < height; ++y)
            out = formatter.writeRow(out, y);
        sink(start, static_cast<std::size_t>(out - start));
        return report(progress, height, height);
    }

    BlockQueue queue(3, kBlockBytes + rowCapacity);
    std::thread filler([&queue, &formatter, height] {
        int y = 0;
        while (y < height) {
            BlockQueue::Block *block = queue.takeFree();
            if (!block)
                return;
            char *const start = block->bytes.data();
            char *out = start;
            while (y < height && static_cast<std::size_t>(out - start) < kBlockBytes)
                out = formatter.writeRow(out, y++);
            block->size = static_cast<std::size_t>(out - start);
            block->rowsDone = y;
            queue.putFilled(block);
        }
        queue.finish();
    });
    // Whatever way the writing ends, the filler is stopped and waited for
    // before the blocks it fills go away.
    struct Join {
        BlockQueue &queue;
        std::thread &thread;
        ~Join()
        {
            queue.stop();
            thread.join();
        }
    } join{queue, filler};

    std::size_t sinceReport = 0;
    while (BlockQueue::Block *block = queue.takeFilled()) {
        sink(block->bytes.data(), block->size);
        sinceReport += block->size;
        const int rowsDone = block->rowsDone;
        queue.putFree(block);
        if (sinceReport >= kReportBytes && rowsDone < height) {
            sinceReport = 0;
            if (!report(progress, rowsDone, height))
                return false;
        }
    }
    return report(progress, height, height);
}

} // namespace

void writeCsv(QIODevice &out, const ColorTextGrid &grid, const Progress &progress)
{
    generate(grid, progress, [&out](const char *data, std::size_t size) {
        if (out.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            throw Error(msg::writeFailed(out.errorString()));
    });
}

void exportCsv(const QString &path, const ColorTextGrid &grid, const Progress &progress)
{
    AtomicFile file(path);
    const bool complete = generate(grid, progress, [&file](const char *data, std::size_t size) {
        file.write(data, size);
    });
    // Without commit the temporary file is removed and the old file stays.
    if (complete)
        file.commit();
}

} // namespace tesserin
