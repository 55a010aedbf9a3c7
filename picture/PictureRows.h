#pragma once

#include "picture/Picture.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tesserin {

// A rectangle of a picture's pixels: left and top from 0, width and height.
struct PixelWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelWindow &, const PixelWindow &) = default;
};

// Takes a picture's pixels row by row as a reader decodes them, so that a
// step that needs only part of a large picture, or only a summary of it,
// never holds the whole of it.
class PictureRowSink {
public:
    virtual ~PictureRowSink() = default;
    // The picture's size, known from its header before any pixel: returns
    // the window of pixels wanted, or nothing to be given the whole picture
    // as one instead. The window must lie inside the picture.
    virtual std::optional<PixelWindow> window(int width, int height) = 0;
    // The window's rows top first, each its width's pixels as R, G, B bytes.
    virtual void row(const uchar *pixels) = 0;
};

// Whether the window has a pixel and lies wholly inside a width x height
// picture. Offset plus size is never formed, so huge values cannot wrap
// round into the picture.
bool windowFits(const PixelWindow &window, int width, int height);
// The window itself; std::invalid_argument when it does not fit, which is a
// fault of the sink that asked for it.
PixelWindow checkedWindow(const PixelWindow &window, int width, int height);

// Hands the window's rows of a whole picture to sink, or returns the
// picture when sink wants it whole: what a reader that cannot decode row by
// row does.
Picture passRows(Picture picture, PictureRowSink &sink);

// Passes the rows on to another sink on a thread of its own, a batch at a
// time, so that the reader decodes the next rows while the sink works on
// these: the sink's work then costs no time of its own where it is shorter
// than the decoding. The sink sees its calls in the same order as without
// it. Call finish() once the reader is done.
class RowsOnWorker : public PictureRowSink {
public:
    explicit RowsOnWorker(PictureRowSink &sink);
    ~RowsOnWorker() override;
    RowsOnWorker(const RowsOnWorker &) = delete;
    RowsOnWorker &operator=(const RowsOnWorker &) = delete;

    // Asked of the sink on the calling thread.
    std::optional<PixelWindow> window(int width, int height) override;
    // Throws what the sink threw on an earlier batch.
    void row(const uchar *pixels) override;
    // Waits until the sink has every row; throws what it threw.
    void finish();

private:
    void handOver();
    void work();
    void stopWorker();

    PictureRowSink &m_sink;
    std::size_t m_rowBytes = 0;
    std::vector<uchar> m_filling;  // rows the reader gave since the last hand-over
    std::vector<uchar> m_handed;   // the batch the sink works on
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_busy = false;           // m_handed holds rows the sink has not had
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_worker;
};

} // namespace tesserin
