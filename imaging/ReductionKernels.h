#pragma once

#include <cstddef>
#include <cstdint>

namespace tesserin::kernels {

// Pushes one row's error shares into the row below. For the byte below
// position i the shares come, in visiting order, from err[i] (the pixel below
// left of it pushes 1/16), err[i + 3] (the pixel above, 5/16) and err[i + 6]
// (the pixel above right, 3/16); each is rounded half to even and clamped on
// its own. err therefore holds the row's errors with one zero pixel (three
// entries) of padding at both ends; a zero share changes nothing.
using PushBelow = void (*)(unsigned char *below, const std::int16_t *err, std::size_t bytes);

void pushBelowScalar(unsigned char *below, const std::int16_t *err, std::size_t bytes);
#if defined(__x86_64__) || defined(__i386__)
void pushBelowSse2(unsigned char *below, const std::int16_t *err, std::size_t bytes);
void pushBelowAvx2(unsigned char *below, const std::int16_t *err, std::size_t bytes);
#endif

// The fastest kernel this processor runs.
PushBelow bestPushBelow();

} // namespace tesserin::kernels
