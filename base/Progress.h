#pragma once

#include <cstdint>
#include <functional>

namespace tesserin {

// Reports how far a long operation has come: done out of total steps.
// Returning false asks the operation to stop at the next safe point (only
// operations that document it honour this). An empty function means nobody
// is watching.
using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

inline bool report(const Progress &progress, std::int64_t done, std::int64_t total)
{
    return progress ? progress(done, total) : true;
}

// Thrown by an operation that honours a stop request, once it has left its
// input as it found it; the command that started it ends quietly.
struct Stopped {};

// report(), throwing Stopped when asked to stop.
inline void reportOrStop(const Progress &progress, std::int64_t done, std::int64_t total)
{
    if (!report(progress, done, total))
        throw Stopped{};
}

} // namespace tesserin
