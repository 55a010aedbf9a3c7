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

// The first entry at the least squared RGB distance from (r, g, b), of
// entries given as three planes of channels (er, eg, eb) whose length padded
// is a multiple of 8: the padding entries lie far outside the cube (4096 in
// each channel), so none of them is ever nearest. Ties go to the earlier
// entry, as in a plain search.
using NearestEntry = std::size_t (*)(const std::int32_t *er, const std::int32_t *eg, const std::int32_t *eb,
                                     std::size_t padded, int r, int g, int b);
inline constexpr std::int32_t kFarChannel = 4096;

std::size_t nearestEntryScalar(const std::int32_t *er, const std::int32_t *eg, const std::int32_t *eb,
                               std::size_t padded, int r, int g, int b);
#if defined(__x86_64__) || defined(__i386__)
std::size_t nearestEntryAvx2(const std::int32_t *er, const std::int32_t *eg, const std::int32_t *eb,
                             std::size_t padded, int r, int g, int b);
#endif

// The fastest kernel this processor runs.
NearestEntry bestNearestEntry();

// Writes to out, in increasing order, the indexes j < n with row[j] < bound,
// and returns how many there are. A row of costs against every entry, where
// only the few entries nearer than a bound matter, is skipped 8 at a time.
using EntriesBelow = std::size_t (*)(const float *row, std::size_t n, float bound, std::uint32_t *out);

std::size_t entriesBelowScalar(const float *row, std::size_t n, float bound, std::uint32_t *out);
#if defined(__x86_64__) || defined(__i386__)
std::size_t entriesBelowAvx2(const float *row, std::size_t n, float bound, std::uint32_t *out);
#endif

// The fastest kernel this processor runs.
EntriesBelow bestEntriesBelow();

// total[j] += weight * min(bound, row[j]) for every j < n, each product and
// sum rounded as in plain double arithmetic, so every kernel gives the same
// totals to the bit: what adding one color costs every entry when the color
// is already bound away by its nearest chosen entry.
using AddWeightedLeast = void (*)(double *total, const float *row, std::size_t n, float bound, double weight);

void addWeightedLeastScalar(double *total, const float *row, std::size_t n, float bound, double weight);
#if defined(__x86_64__) || defined(__i386__)
void addWeightedLeastAvx2(double *total, const float *row, std::size_t n, float bound, double weight);
#endif

// The fastest kernel this processor runs.
AddWeightedLeast bestAddWeightedLeast();

} // namespace tesserin::kernels
