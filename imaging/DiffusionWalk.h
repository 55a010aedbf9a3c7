#pragma once

// The one Floyd-Steinberg walk of every reduction by error diffusion. It is
// a template over the quantizer, the rule that picks the color a pixel
// becomes, so the eight colors, black and white and any palette share the
// walk, its shares and its rounding, and differ only in that choice.
//
// A quantizer, on SSE2 processors, is called with the pixel's channels after
// the share from its left neighbour, as 16-bit lanes 0..2 (lane 3 is 0), and
// returns the chosen color in the same form with lane 3 zero; elsewhere it
// is called as quantize(r, g, b) and returns an Rgb.

#include "imaging/Reduction.h"
#include "imaging/ReductionKernels.h"
#include "picture/Picture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/resource.h>

namespace tesserin::walk {

// How many rows go between two progress reports.
constexpr int kProgressRows = 64;

inline void reportRow(const Progress &progress, int y, int height)
{
    if ((y + 1) % kProgressRows == 0 || y + 1 == height)
        report(progress, y + 1, height);
}

// Runs walkBands(false) on threads - 1 helper threads and walkBands(true) on
// the calling thread, which also reports progress, then waits for them all.
// The bands are taken from a shared counter, so a helper the system cannot
// start only leaves its share to the threads that did start.
template <typename WalkBands>
void walkOnThreads(int threads, const WalkBands &walkBands)
{
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
    try {
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(walkBands, false);
    } catch (...) {
        // Fewer threads than asked for: the ones started share the bands.
    }
    walkBands(true);
    for (std::thread &t : helpers)
        t.join();
}

// Error diffusion. Applying the shares in the order each pixel receives them
// gives the same result as visiting the pixels one by one and pushing every
// share at once: a pixel gets its three shares from the row above (all pushed
// once the pixel above right has been visited) before the share from its left
// neighbour, and nothing reads it in between. So along a row only the right
// share chains one pixel to the next; the shares into the row below are
// pushed in vector passes as soon as the pixels above them are settled.
//
// The chain along a row is latency bound, so a band of rows is walked at
// once: each row trails the one above it by a chunk of pixels and every step
// advances all rows of the band by one pixel, giving the processor
// independent chains to overlap.

// One row being walked: its pixels, the errors it leaves for the row below
// (one zero pixel of padding at both ends, see kernels::PushBelow) and the
// error of the last pixel visited.
struct RowWalk {
    uchar *row = nullptr;
    std::int16_t *err = nullptr; // padding pixel; pixel x at err[3 * x + 3]
    int x = 0;                   // next pixel to visit
    int ready = 0;               // pixels that have all their shares from above
#if defined(__SSE2__)
    // The three channels side by side in 16-bit lanes 0..2; lane 3 stays 0.
    __m128i e = _mm_setzero_si128();

    // One pixel. Four bytes are read at once (the fourth, the next pixel's
    // red, is ignored) except at the last pixel of a row (Last), where
    // nothing may follow in memory. Exactly three are written: a store
    // reaching into the next pixel would hold up its read until the store
    // has left the processor, and that wait would sit in the chain. The
    // quantizer picks the color that c becomes. Always inlined: the band's
    // rows interleave only when their steps sit in one loop body.
    template <typename Quantizer, bool Last = false>
    [[gnu::always_inline]] inline void step(const Quantizer &quantize)
    {
        uchar *p = row + 3 * x;
        std::uint32_t in;
        if constexpr (Last)
            in = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        else
            std::memcpy(&in, p, 4);
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(in));
        const __m128i v = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        // applyShare(v, e, 7) on every lane; 16v - 7e stays within 16 bits.
        const __m128i t = _mm_sub_epi16(_mm_slli_epi16(v, 4), _mm_sub_epi16(_mm_slli_epi16(e, 3), e));
        const __m128i odd = _mm_and_si128(_mm_srai_epi16(t, 4), _mm_set1_epi16(1));
        __m128i c = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(7)), odd), 4);
        c = _mm_min_epi16(_mm_max_epi16(c, _mm_setzero_si128()), _mm_set1_epi16(255));
        const __m128i rgb = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
        const __m128i q = quantize(c);
        e = _mm_and_si128(_mm_sub_epi16(q, c), rgb);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(err + 3 * x + 3), e);
        const auto o = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
        const auto rg = static_cast<std::uint16_t>(o);
        std::memcpy(p, &rg, 2);
        p[2] = static_cast<uchar>(o >> 16);
        ++x;
    }
#else
    // The same pixel step one channel at a time; every read and write is
    // exact, so the last pixel needs no path of its own.
    int eR = 0, eG = 0, eB = 0;

    template <typename Quantizer, bool Last = false>
    inline void step(const Quantizer &quantize)
    {
        uchar *p = row + 3 * x;
        const int r = applyShare(p[0], eR, 7);
        const int g = applyShare(p[1], eG, 7);
        const int b = applyShare(p[2], eB, 7);
        const Rgb q = quantize(r, g, b);
        eR = q.r - r;
        eG = q.g - g;
        eB = q.b - b;
        p[0] = q.r;
        p[1] = q.g;
        p[2] = q.b;
        std::int16_t *e = err + 3 * x + 3;
        e[0] = static_cast<std::int16_t>(eR);
        e[1] = static_cast<std::int16_t>(eG);
        e[2] = static_cast<std::int16_t>(eB);
        ++x;
    }
#endif
};

// Pixels a band row advances per round; the row below trails by about this.
constexpr int kChunk = 64;

// Rows walked at once.
constexpr int kBand = 4;

// The walks are copied into locals for the loop so that their errors stay in
// registers rather than going through memory on every step.
template <typename Quantizer, std::size_t... I>
inline void stepAll(RowWalk *rows, int steps, const Quantizer &quantize, std::index_sequence<I...>)
{
    RowWalk local[] = {rows[I]...};
    for (int i = 0; i < steps; ++i)
        (local[I].step(quantize), ...);
    ((rows[I] = local[I]), ...);
}

// The picture's rows as the walk sees them. Taking a row of a Picture may
// copy its pixels (they are shared until written), which must happen once,
// on the calling thread, before any walker starts.
struct PictureRows {
    uchar *top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    explicit PictureRows(Picture &picture)
        : top(picture.row(0)),
          stride(static_cast<std::ptrdiff_t>(picture.bytesPerLine())),
          width(picture.width()),
          height(picture.height())
    {
    }
    uchar *row(int y) const { return top + y * stride; }
};

// How far the row below a band has had all its shares from the band's
// last row: that band publishes it, the band below waits on it. One cache
// line each, so that neighbouring bands do not disturb each other.
struct alignas(64) Handoff {
    std::atomic<int> settled{0};
};

// Waits until the row above has settled at least enough pixels and
// returns how many it has. The band above is walked by another thread and a
// round takes it a few microseconds, so the wait spins at first. When the
// other thread is not running, as on a machine busy with other work, the
// wait sleeps instead, leaving the processor to that thread.
inline int waitFor(const std::atomic<int> &settled, int enough)
{
    for (int spin = 0;; ++spin) {
        const int now = settled.load(std::memory_order_acquire);
        if (now >= enough)
            return now;
        if (spin < 2048) {
#if defined(__SSE2__)
            _mm_pause();
#endif
        } else
            settled.wait(now, std::memory_order_acquire);
    }
}

// Tells the band below how far its first row has its shares.
inline void publish(std::atomic<int> &settled, int pixels)
{
    settled.store(pixels, std::memory_order_release);
    settled.notify_one();
}

// Walks the rows y .. y + Rows - 1. errs holds Rows padded error rows.
// The first row has had all its shares from above already, unless above is
// given: then it may go only as far as above tells. If below is given, the
// shares of the last row are pushed into the next row of the picture as
// they settle, and below tells how far.
template <typename Quantizer, int Rows>
void walkBand(const PictureRows &picture, int y, std::int16_t *errs, std::size_t errStride, kernels::PushBelow pushBelow,
              const Quantizer &quantize, const std::atomic<int> *above = nullptr, std::atomic<int> *below = nullptr)
{
    const int w = picture.width;
    RowWalk rows[Rows];
    for (int j = 0; j < Rows; ++j) {
        rows[j].row = picture.row(y + j);
        rows[j].err = errs + static_cast<std::size_t>(j) * errStride;
    }
    rows[0].ready = above ? above->load(std::memory_order_acquire) : w;
    uchar *const next = below ? picture.row(y + Rows) : nullptr;
    int pushed = 0; // pixels of the next row that have their shares
    while (rows[Rows - 1].x < w) {
        if (above && rows[0].ready < w) {
            // The first row goes on by a whole chunk at a time. Following
            // the band above pixel by pixel would let all rows step together
            // only that far, and the rest of each row's chunk would go pixel
            // by pixel on its own, one chain at a time. The band above walks
            // as fast as this one, so the wait is about one of its rounds.
            rows[0].ready = above->load(std::memory_order_acquire);
            if (rows[0].ready < std::min(rows[0].x + kChunk, w))
                rows[0].ready = waitFor(*above, std::min(rows[0].x + kChunk, w));
#if defined(__SSE2__)
            // The pixels just settled were last written on the other
            // thread's processor; fetching them now, rather than one by one
            // as the row reaches them, keeps the waits out of the chain.
            const uchar *from = rows[0].row + 3 * static_cast<std::size_t>(rows[0].x);
            const uchar *to = rows[0].row + 3 * static_cast<std::size_t>(std::min(rows[0].ready, rows[0].x + 2 * kChunk));
            for (; from < to; from += 64)
                _mm_prefetch(reinterpret_cast<const char *>(from), _MM_HINT_T0);
#endif
        }
        // All rows step together as far as each may go, short of the last
        // pixel of a row; then each finishes its own part of the round.
        int limit[Rows];
        int together = w;
        for (int j = 0; j < Rows; ++j) {
            limit[j] = j == 0 ? std::min(rows[0].x + kChunk, rows[0].ready) : rows[j].ready;
            together = std::min(together, std::min(limit[j], w - 1) - rows[j].x);
        }
        if (together > 0)
            stepAll(rows, together, quantize, std::make_index_sequence<Rows>{});
        for (int j = 0; j < Rows; ++j) {
            while (rows[j].x < std::min(limit[j], w - 1))
                rows[j].step(quantize);
            if (rows[j].x == w - 1 && limit[j] == w)
                rows[j].template step<Quantizer, true>(quantize);
        }
        // A pixel below is settled from above once the pixel above right of
        // it has been visited (or lies outside the picture).
        for (int j = 0; j + 1 < Rows; ++j) {
            const int settled = rows[j].x == w ? w : std::max(rows[j].x - 1, 0);
            RowWalk &below = rows[j + 1];
            if (settled > below.ready) {
                const std::size_t from = 3 * static_cast<std::size_t>(below.ready);
                pushBelow(below.row + from, rows[j].err + from, 3 * static_cast<std::size_t>(settled - below.ready));
                below.ready = settled;
            }
        }
        if (below) {
            const RowWalk &last = rows[Rows - 1];
            const int settled = last.x == w ? w : std::max(last.x - 1, 0);
            if (settled > pushed) {
                const std::size_t from = 3 * static_cast<std::size_t>(pushed);
                pushBelow(next + from, last.err + from, 3 * static_cast<std::size_t>(settled - pushed));
                pushed = settled;
                publish(*below, settled);
            }
        }
    }
}

template <typename Quantizer, int Rows = kBand>
void walkAnyBand(int rows, const PictureRows &picture, int y, std::int16_t *errs, std::size_t errStride,
                 kernels::PushBelow pushBelow, const Quantizer &quantize, const std::atomic<int> *above = nullptr,
                 std::atomic<int> *below = nullptr)
{
    if constexpr (Rows > 1) {
        if (rows < Rows)
            return walkAnyBand<Quantizer, Rows - 1>(rows, picture, y, errs, errStride, pushBelow, quantize, above,
                                                    below);
    }
    walkBand<Quantizer, Rows>(picture, y, errs, errStride, pushBelow, quantize, above, below);
}

// Below this many pixels a second thread costs more to start than it saves.
constexpr std::int64_t kThreadedPixels = 256 * 1024;

// How many threads walk a picture: the setting (see setDiffusionThreads),
// or when that is automatic one per processor for large pictures; never
// more than there are bands.
inline int walkThreads(int width, int height, int band)
{
    const int bands = (height + band - 1) / band;
    int threads = diffusionThreads();
    if (threads <= 0) {
        if (static_cast<std::int64_t>(width) * height < kThreadedPixels)
            return 1;
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return std::max(1, std::min(threads, bands));
}

// How many times the system has taken the processor from the calling
// thread for other work so far.
inline long preemptions()
{
#if defined(RUSAGE_THREAD)
    rusage usage{};
    if (::getrusage(RUSAGE_THREAD, &usage) == 0)
        return usage.ru_nivcsw;
#endif
    return 0;
}

// The helpers stop taking bands once the walkers have been preempted more
// than a few times and more often than once in this many milliseconds: on
// a machine where another program keeps a processor busy, each thread is
// preempted every few milliseconds; on a quiet machine now and then.
constexpr long kBusyPreemptions = 8;
constexpr long kQuietMilliseconds = 20;

// The walk on several threads, as a wavefront: each thread takes the next
// band not yet taken, and its first row trails the last row of the band
// above just as the rows inside a band trail each other. Every pixel gets
// the same shares in the same order as on one thread, so the result is the
// same to the bit, whichever thread walks which band.
// A thread that the system stops for a while holds up every band below
// its own. When the walkers keep being stopped, other work is taking the
// processors, and the helpers leave the rest to the calling thread: one
// thread then goes as fast as the walk can on that machine. (Waiting as
// such says nothing of the machine: bands of slow colors make the band
// below wait too.)
// The calling thread alone reports progress: when it finishes a band,
// every band above is finished too.
template <typename Quantizer, int Band>
void diffuseThreaded(const PictureRows &picture, const Quantizer &quantize, const Progress &progress, int threads)
{
    const int w = picture.width;
    const int h = picture.height;
    const int bands = (h + Band - 1) / Band;
    const std::size_t errStride = 3 * static_cast<std::size_t>(w) + 6;
    const kernels::PushBelow pushBelow = kernels::bestPushBelow();
    const std::unique_ptr<Handoff[]> handoffs(new Handoff[static_cast<std::size_t>(bands)]);
    std::atomic<int> nextBand{0};
    std::atomic<long> preempted{0};
    const auto start = std::chrono::steady_clock::now();
    const auto busy = [&] {
        const long times = preempted.load(std::memory_order_relaxed);
        if (times < kBusyPreemptions)
            return false;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return times > std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / kQuietMilliseconds;
    };
    int reported = 0;
    const auto walkBands = [&](bool caller) {
        std::vector<std::int16_t> errs(errStride * Band, 0);
        long seen = preemptions();
        while (caller || !busy()) {
            const int k = nextBand.fetch_add(1, std::memory_order_relaxed);
            if (k >= bands)
                return;
            const int y = k * Band;
            const int rows = std::min(Band, h - y);
            walkAnyBand<Quantizer, Band>(rows, picture, y, errs.data(), errStride, pushBelow, quantize,
                                         k > 0 ? &handoffs[static_cast<std::size_t>(k - 1)].settled : nullptr,
                                         y + rows < h ? &handoffs[static_cast<std::size_t>(k)].settled : nullptr);
            const long now = preemptions();
            preempted.fetch_add(now - seen, std::memory_order_relaxed);
            seen = now;
            if (caller)
                for (; reported < y + rows; ++reported)
                    reportRow(progress, reported, h);
        }
    };
    walkOnThreads(threads, walkBands);
    for (; reported < h; ++reported)
        reportRow(progress, reported, h);
}

template <typename Quantizer, int Band = kBand>
void diffuseWith(Picture &whole, const Quantizer &quantize, const Progress &progress)
{
    const PictureRows picture(whole);
    const int w = picture.width;
    const int h = picture.height;
    const int threads = walkThreads(w, h, Band);
    if (threads > 1)
        return diffuseThreaded<Quantizer, Band>(picture, quantize, progress, threads);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    const std::size_t errStride = rowBytes + 6;
    std::vector<std::int16_t> errs(errStride * Band, 0);
    const kernels::PushBelow pushBelow = kernels::bestPushBelow();
    for (int y = 0; y < h;) {
        const int rows = std::min(Band, h - y);
        walkAnyBand<Quantizer, Band>(rows, picture, y, errs.data(), errStride, pushBelow, quantize);
        const int last = y + rows - 1;
        if (last + 1 < h)
            pushBelow(picture.row(last + 1), errs.data() + static_cast<std::size_t>(rows - 1) * errStride, rowBytes);
        for (; y <= last; ++y)
            reportRow(progress, y, h);
    }
}

} // namespace tesserin::walk
