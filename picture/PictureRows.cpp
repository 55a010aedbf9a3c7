/*
 * Feeds a sink the rows of the window it asked for, straight from a finished picture or through a
 * worker thread. With the thread, window() starts it, row() gathers rows and hands over full
 * batches, and finish() sends the rest and waits. m_busy, guarded by m_mutex, tells which thread
 * may touch m_handed.
 */
#include "picture/PictureRows.h"

#include <stdexcept>
#include <system_error>

namespace tesserin {

// In a picture 100 wide, a window 30 wide fits at x 70 but not at 71; a window wider than the
// picture makes the limit negative, which fails every x.
bool windowFits(const PixelWindow &window, int width, int height)
{
    return window.width >= 1 && window.height >= 1 && window.x >= 0 && window.y >= 0
        && window.x <= width - window.width && window.y <= height - window.height;
}

PixelWindow checkedWindow(const PixelWindow &window, int width, int height)
{
    if (!windowFits(window, width, height))
        throw std::invalid_argument("a row window outside the picture");
    return window;
}

Picture passRows(Picture picture, PictureRowSink &sink)
{
    const std::optional<PixelWindow> wanted = sink.window(picture.width(), picture.height());
    if (!wanted)
        return picture;
    const PixelWindow window = checkedWindow(*wanted, picture.width(), picture.height());
    for (int y = window.y; y < window.y + window.height; ++y)
        sink.row(picture.constRow(y) + 3 * static_cast<std::size_t>(window.x));
    return {};
}

namespace {

// Rows a batch holds: enough that a hand-over is rare, few enough that the
// two batches of a wide picture stay in the processor's caches.
constexpr std::size_t kRowsPerBatch = 32;

} // namespace

RowsOnWorker::RowsOnWorker(PictureRowSink &sink) : m_sink(sink) {}

RowsOnWorker::~RowsOnWorker()
{
    stopWorker();
}

std::optional<PixelWindow> RowsOnWorker::window(int width, int height)
{
    const std::optional<PixelWindow> wanted = m_sink.window(width, height);
    if (wanted) {
        m_rowBytes = 3 * std::size_t(wanted->width);
        m_filling.reserve(m_rowBytes * kRowsPerBatch);
        try {
            m_worker = std::thread(&RowsOnWorker::work, this);
        } catch (const std::system_error &) {
            // No thread to be had: the rows go to the sink as they come.
        }
    }
    return wanted;
}

void RowsOnWorker::row(const uchar *pixels)
{
    if (!m_worker.joinable()) {
        m_sink.row(pixels);
        return;
    }
    m_filling.insert(m_filling.end(), pixels, pixels + m_rowBytes);
    if (m_filling.size() >= m_rowBytes * kRowsPerBatch)
        handOver();
}

void RowsOnWorker::finish()
{
    if (!m_worker.joinable())
        return;
    // Of 70 rows, two batches of 32 went out from row() and the last 6 go here.
    if (!m_filling.empty())
        handOver();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_failure)
        std::rethrow_exception(m_failure);
}

// Waiting for the worker before the swap keeps at most two batches in memory and holds a fast
// reader to the sink's pace.
void RowsOnWorker::handOver()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_handed.swap(m_filling);
    m_filling.clear();
    m_busy = true;
    m_changed.notify_all();
}

void RowsOnWorker::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        // Testing m_busy rather than m_stop lets a batch handed over before the stop still reach
        // the sink.
        if (!m_busy)
            return;
        // The sink runs unlocked so that the reader can reach handOver() and wait there.
        lock.unlock();
        try {
            for (std::size_t at = 0; at < m_handed.size(); at += m_rowBytes)
                m_sink.row(m_handed.data() + at);
        } catch (...) {
            lock.lock();
            // The ended thread stays joinable, so row() goes on batching until handOver() or
            // finish() rethrows this.
            m_failure = std::current_exception();
            m_busy = false;
            m_changed.notify_all();
            return;
        }
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

// Rows still in m_filling are dropped; only finish() passes on a partial batch.
void RowsOnWorker::stopWorker()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

} // namespace tesserin
