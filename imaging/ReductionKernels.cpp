#include "imaging/ReductionKernels.h"

#include "imaging/Reduction.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tesserin::kernels {

void pushBelowScalar(unsigned char *below, const std::int16_t *err, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        int v = below[i];
        v = applyShare(v, err[i], 1);
        v = applyShare(v, err[i + 3], 5);
        v = applyShare(v, err[i + 6], 3);
        below[i] = static_cast<unsigned char>(v);
    }
}

#if defined(__x86_64__) || defined(__i386__)

// The same arithmetic as applyShare on 16-bit lanes: t = 16v - ek stays
// within -1275..5865, so nothing overflows.
static inline __m128i shareSse2(__m128i v, __m128i e, __m128i k)
{
    const __m128i t = _mm_sub_epi16(_mm_slli_epi16(v, 4), _mm_mullo_epi16(e, k));
    const __m128i odd = _mm_and_si128(_mm_srai_epi16(t, 4), _mm_set1_epi16(1));
    const __m128i q = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(7)), odd), 4);
    return _mm_min_epi16(_mm_max_epi16(q, _mm_setzero_si128()), _mm_set1_epi16(255));
}

void pushBelowSse2(unsigned char *below, const std::int16_t *err, std::size_t bytes)
{
    const __m128i k1 = _mm_set1_epi16(1), k5 = _mm_set1_epi16(5), k3 = _mm_set1_epi16(3);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(below + i)),
                                      _mm_setzero_si128());
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i)), k1);
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i + 3)), k5);
        v = shareSse2(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(err + i + 6)), k3);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(below + i), _mm_packus_epi16(v, v));
    }
    pushBelowScalar(below + i, err + i, bytes - i);
}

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
        const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(below + i), packed);
    }
    pushBelowSse2(below + i, err + i, bytes - i);
}

PushBelow bestPushBelow()
{
    static const PushBelow best = __builtin_cpu_supports("avx2") ? pushBelowAvx2 : pushBelowSse2;
    return best;
}

#else

PushBelow bestPushBelow() { return pushBelowScalar; }

#endif

} // namespace tesserin::kernels
