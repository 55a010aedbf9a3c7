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

} // namespace tesserin
