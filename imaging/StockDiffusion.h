#pragma once

#include "base/Progress.h"
#include "imaging/NearestColor.h"

#include <cstdint>
#include <vector>

namespace tesserin {

// Error diffusion to the entries where each pixel takes the nearest entry
// that still has stock (limits[i] < 0: no limit). The walk, the shares and
// their rounding are those of reduceToPalette's diffusion, one pixel after
// the other on one thread, so with no entry running out the result is the
// same to the bit. The limits must cover the picture. progress is told of
// each row; a stop throws Stopped with the picture walked part of the way,
// so a caller that must keep it works on a copy.
void diffuseWithStock(Picture &picture, const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits,
                      ColorMetric metric, const Progress &progress = {});

} // namespace tesserin
