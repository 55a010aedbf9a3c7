#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace tesserin {

// Splits rows 0 .. rows - 1 into `threads` bands of nearly equal height and
// calls work(first, end) for each, the first band on the calling thread and
// the others on threads of their own, then waits for them all. For steps
// whose rows do not depend on each other. A thread the system cannot start
// leaves its band to the calling thread.
template <typename Work>
void forEachRowBand(int rows, int threads, const Work &work)
{
    threads = std::clamp(threads, 1, std::max(rows, 1));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        const int first = rows * t / threads;
        const int end = rows * (t + 1) / threads;
        try {
            workers.emplace_back(work, first, end);
        } catch (...) {
            work(first, end);
        }
    }
    work(0, rows / threads);
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace tesserin
