/*
 * Holds the inner loops of color reduction in plain and vector forms meant to agree exactly:
 * pushing errors into the next row, finding the nearest entry, listing costs below a bound and
 * adding capped costs to totals. On x86 each best... function checks the processor at its first
 * call and keeps that choice; elsewhere it returns the plain loop. Vector loops take whole blocks
 * and leave the remainder to a narrower loop, except the nearest-entry search, which relies on
 * padded input instead. The arrays belong to the caller, and the loops keep no state between
 * calls.
 */
#include "imaging/ReductionKernels.h"

#include "imaging/Reduction.h"

#include <algorithm>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tesserin::kernels {

// Reads err up to index bytes + 5, hence the padding at both ends of the row.
void pushBelowScalar(unsigned char *below, const std::int16_t *err, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        int v = below[i];
        // The three shares can't be summed first, because each step rounds and clamps. With below
        // 250 and errors -160, 16 and 0, the steps give 260 clamped to 255, then 250; one combined
        // step would give 255.
        v = applyShare(v, err[i], 1);
        v = applyShare(v, err[i + 3], 5);
        v = applyShare(v, err[i + 6], 3);
        below[i] = static_cast<unsigned char>(v);
    }
}

std::size_t nearestEntryScalar(const std::int32_t *er, const std::int32_t *eg, const std::int32_t *eb,
                               std::size_t padded, int r, int g, int b)
{
    std::size_t nearest = 0;
    std::int32_t least = std::numeric_limits<std::int32_t>::max();
    for (std::size_t j = 0; j < padded; ++j) {
        const std::int32_t dr = r - er[j], dg = g - eg[j], db = b - eb[j];
        const std::int32_t d = dr * dr + dg * dg + db * db;
        // Strictly less, so a later entry at the same distance doesn't replace the earlier one.
        // With padded 0 the result is 0, which is then no valid entry.
        if (d < least) {
            least = d;
            nearest = j;
        }
    }
    return nearest;
}

// out needs room for n indexes, since every cost may lie below the bound.
std::size_t entriesBelowScalar(const float *row, std::size_t n, float bound, std::uint32_t *out)
{
    std::size_t count = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (row[j] < bound)
            out[count++] = static_cast<std::uint32_t>(j);
    }
    return count;
}

void addWeightedLeastScalar(double *total, const float *row, std::size_t n, float bound, double weight)
{
    for (std::size_t j = 0; j < n; ++j)
        total[j] += weight * std::min(bound, row[j]);
}

#if defined(__x86_64__) || defined(__i386__)

// 4 entries at a time, products and sums of doubles as the plain loop makes
// them (no fused multiply-add, which would round once instead of twice).
__attribute__((target("avx2"))) void addWeightedLeastAvx2(double *total, const float *row, std::size_t n, float bound,
                                                          double weight)
{
    const __m128 limit = _mm_set1_ps(bound);
    const __m256d w = _mm256_set1_pd(weight);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        // min(row, bound) takes the row's cost only when it is below the
        // bound, as std::min(bound, cost) does.
        const __m256d least = _mm256_cvtps_pd(_mm_min_ps(_mm_loadu_ps(row + j), limit));
        _mm256_storeu_pd(total + j, _mm256_add_pd(_mm256_loadu_pd(total + j), _mm256_mul_pd(w, least)));
    }
    // The last 0 to 3 entries go through the plain loop: with n = 10 the vectors cover 0 to 7 and
    // this call adds 8 and 9.
    addWeightedLeastScalar(total + j, row + j, n - j, bound, weight);
}

AddWeightedLeast bestAddWeightedLeast()
{
    static const AddWeightedLeast best = __builtin_cpu_supports("avx2") ? addWeightedLeastAvx2 : addWeightedLeastScalar;
    return best;
}

__attribute__((target("avx2"))) std::size_t entriesBelowAvx2(const float *row, std::size_t n, float bound,
                                                              std::uint32_t *out)
{
    const __m256 limit = _mm256_set1_ps(bound);
    std::size_t count = 0;
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        // Bit k of the mask stands for entry j + k. The ordered comparison is false for NaN, just
        // as the plain < is.
        unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(row + j), limit, _CMP_LT_OQ)));
        while (mask) {
            // Taking the lowest set bit first keeps the indexes increasing: at j = 8 a mask with
            // bits 2 and 5 set writes 10, then 13.
            out[count++] = static_cast<std::uint32_t>(j + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
    for (; j < n; ++j) {
        if (row[j] < bound)
            out[count++] = static_cast<std::uint32_t>(j);
    }
    return count;
}

EntriesBelow bestEntriesBelow()
{
    static const EntriesBelow best = __builtin_cpu_supports("avx2") ? entriesBelowAvx2 : entriesBelowScalar;
    return best;
}

// Each of the 8 lanes keeps the least distance it has seen and the first
// entry at it; the lanes are then compared, the earlier entry winning a tie,
// which is the plain search's answer. Distances stay below 3 * 4351^2, far
// inside 32 bits.
__attribute__((target("avx2"))) std::size_t nearestEntryAvx2(const std::int32_t *er, const std::int32_t *eg,
                                                              const std::int32_t *eb, std::size_t padded, int r,
                                                              int g, int b)
{
    const __m256i vr = _mm256_set1_epi32(r), vg = _mm256_set1_epi32(g), vb = _mm256_set1_epi32(b);
    const __m256i step = _mm256_set1_epi32(8);
    __m256i least = _mm256_set1_epi32(std::numeric_limits<std::int32_t>::max());
    __m256i at = _mm256_setzero_si256();
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Reads 8 entries per step with no tail loop, so a length that isn't a multiple of 8 would
    // read past the planes.
    for (std::size_t j = 0; j < padded; j += 8) {
        const __m256i dr = _mm256_sub_epi32(vr, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(er + j)));
        const __m256i dg = _mm256_sub_epi32(vg, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(eg + j)));
        const __m256i db = _mm256_sub_epi32(vb, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(eb + j)));
        const __m256i d = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(dr, dr), _mm256_mullo_epi32(dg, dg)),
                                           _mm256_mullo_epi32(db, db));
        // Must be computed before least is updated, or no lane would ever count as nearer. The
        // strict comparison keeps each lane's first entry on a tie.
        const __m256i nearer = _mm256_cmpgt_epi32(least, d);
        least = _mm256_min_epi32(least, d);
        // The mask is all ones or all zeros across each 32-bit lane, so the bytewise blend moves
        // whole indexes.
        at = _mm256_blendv_epi8(at, index, nearer);
        index = _mm256_add_epi32(index, step);
    }
    alignas(32) std::int32_t leastOf[8], atOf[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(leastOf), least);
    _mm256_store_si256(reinterpret_cast<__m256i *>(atOf), at);
    int lane = 0;
    for (int k = 1; k < 8; ++k) {
        // Lane order isn't entry order, so ties need the index test: if entries 3 and 8 are
        // equally near, lane 0 holds 8 and lane 3 holds 3, and 3 must win.
        if (leastOf[k] < leastOf[lane] || (leastOf[k] == leastOf[lane] && atOf[k] < atOf[lane]))
            lane = k;
    }
    return static_cast<std::size_t>(atOf[lane]);
}

NearestEntry bestNearestEntry()
{
    static const NearestEntry best = __builtin_cpu_supports("avx2") ? nearestEntryAvx2 : nearestEntryScalar;
    return best;
}

// The same arithmetic as applyShare on 16-bit lanes: t = 16v - ek stays
// within -1275..5865, so nothing overflows.
static inline __m128i shareSse2(__m128i v, __m128i e, __m128i k)
{
    const __m128i t = _mm_sub_epi16(_mm_slli_epi16(v, 4), _mm_mullo_epi16(e, k));
    // The low bit of floor(t / 16) turns exact halves to the even side: t = 1592 (99.5) gives 1600
    // >> 4 = 100, while t = 1576 (98.5) gives 1583 >> 4 = 98. The arithmetic shift also floors
    // negative t.
    const __m128i odd = _mm_and_si128(_mm_srai_epi16(t, 4), _mm_set1_epi16(1));
    const __m128i q = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(7)), odd), 4);
    return _mm_min_epi16(_mm_max_epi16(q, _mm_setzero_si128()), _mm_set1_epi16(255));
}

void pushBelowSse2(unsigned char *below, const std::int16_t *err, std::size_t bytes)
{
    const __m128i k1 = _mm_set1_epi16(1), k5 = _mm_set1_epi16(5), k3 = _mm_set1_epi16(3);
    std::size_t i = 0;
    // Blocks may split a pixel, because the same channel of the next pixel is 3 entries on for
    // every byte. The furthest read, err[i + 13], stays within the bytes + 6 entries the plain
    // loop needs too.
    for (; i + 8 <= bytes; i += 8) {
        __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(below + i)),
                                      _mm_setzero_si128());
        // The shares go in the plain loop's order, 1, 5, 3; another order could round or clamp
        // differently.
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i)), k1);
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i + 3)), k5);
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i + 6)), k3);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(below + i), _mm_packus_epi16(v, v));
    }
    pushBelowScalar(below + i, err + i, bytes - i);
}

// shareSse2's steps on 16 lanes; the two must stay in step, since one row can pass through both.
__attribute__((target("avx2"))) static inline __m256i shareAvx2(__m256i v, __m256i e, __m256i k)
{
    const __m256i t = _mm256_sub_epi16(_mm256_slli_epi16(v, 4), _mm256_mullo_epi16(e, k));
    const __m256i odd = _mm256_and_si256(_mm256_srai_epi16(t, 4), _mm256_set1_epi16(1));
    const __m256i q = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(7)), odd), 4);
    return _mm256_min_epi16(_mm256_max_epi16(q, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

__attribute__((target("avx2"))) void pushBelowAvx2(unsigned char *below, const std::int16_t *err, std::size_t bytes)
{
    const __m256i k1 = _mm256_set1_epi16(1), k5 = _mm256_set1_epi16(5), k3 = _mm256_set1_epi16(3);
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(below + i)));
        v = shareAvx2(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(err + i)), k1);
        v = shareAvx2(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(err + i + 3)), k5);
        v = shareAvx2(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(err + i + 6)), k3);
        // Packing the two 128-bit halves together keeps the bytes in order; a 256-bit pack works
        // within each half and would interleave them.
        const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(below + i), packed);
    }
    // The remainder steps down through the narrower loops: of 45 bytes, 32 are done here, 8 by the
    // SSE2 loop and 5 by the plain one.
    pushBelowSse2(below + i, err + i, bytes - i);
}

PushBelow bestPushBelow()
{
    // The function-local static is initialised once, even when several threads make the first call
    // together.
    static const PushBelow best = __builtin_cpu_supports("avx2") ? pushBelowAvx2 : pushBelowSse2;
    return best;
}

#else

// Without the x86 kernels, the plain loops serve every call.
PushBelow bestPushBelow() { return pushBelowScalar; }

NearestEntry bestNearestEntry() { return nearestEntryScalar; }

EntriesBelow bestEntriesBelow() { return entriesBelowScalar; }

AddWeightedLeast bestAddWeightedLeast() { return addWeightedLeastScalar; }

#endif

} // namespace tesserin::kernels
