#include "imaging/DitherWalk.h"

#include <cmath>

namespace tesserin::dither {

namespace {

void pushSharesScalar(uchar *below, const float *err, std::size_t from, std::size_t to, const ShareRule *rules,
                      int n, int dir)
{
    for (std::size_t i = from; i < to; ++i) {
        int v = below[i];
        for (int k = 0; k < n; ++k)
            v = applyRationalShare(v, static_cast<int>(err[static_cast<std::ptrdiff_t>(i) - 3 * rules[k].dx * dir]),
                                   rules[k].a, rules[k].b);
        below[i] = static_cast<uchar>(v);
    }
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2"))) void pushSharesAvx2(uchar *below, const float *err, std::size_t from,
                                                    std::size_t to, const ShareRule *rules, int n, int dir)
{
    constexpr int kMaxRules = 8;
    __m256 a[kMaxRules], b[kMaxRules], ratio[kMaxRules];
    bool exact[kMaxRules];
    std::ptrdiff_t offset[kMaxRules];
    for (int k = 0; k < n; ++k) {
        a[k] = _mm256_set1_ps(static_cast<float>(rules[k].a));
        b[k] = _mm256_set1_ps(static_cast<float>(rules[k].b));
        // A power of two has an exact reciprocal: v - e (a / b) is exact.
        exact[k] = (rules[k].b & (rules[k].b - 1)) == 0;
        ratio[k] = _mm256_set1_ps(static_cast<float>(rules[k].a) / static_cast<float>(rules[k].b));
        offset[k] = -3 * rules[k].dx * dir;
    }
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f);
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
        __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(below + i))));
        for (int k = 0; k < n; ++k) {
            const __m256 e = _mm256_loadu_ps(err + static_cast<std::ptrdiff_t>(i) + offset[k]);
            const __m256 t = exact[k] ? _mm256_sub_ps(v, _mm256_mul_ps(e, ratio[k]))
                                      : _mm256_div_ps(_mm256_sub_ps(_mm256_mul_ps(v, b[k]), _mm256_mul_ps(e, a[k])), b[k]);
            v = _mm256_round_ps(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            v = _mm256_min_ps(_mm256_max_ps(v, zero), top);
        }
        const __m256i q = _mm256_cvtps_epi32(v);
        const __m128i w16 = _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(below + i), _mm_packus_epi16(w16, w16));
    }
    pushSharesScalar(below, err, i, to, rules, n, dir);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

} // namespace

void pushShares(uchar *below, const float *err, int from, int to, const ShareRule *rules, int n, int dir)
{
    if (n == 0 || to <= from)
        return;
    const auto begin = 3 * static_cast<std::size_t>(from), end = 3 * static_cast<std::size_t>(to);
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2() && n <= 8)
        return pushSharesAvx2(below, err, begin, end, rules, n, dir);
#endif
    pushSharesScalar(below, err, begin, end, rules, n, dir);
}

int bayer8(int x, int y)
{
    // Bit-reversed interleave of x ^ y and y: the usual recursive matrix.
    const int u = (x ^ y) & 7, v = y & 7;
    return ((u & 1) << 5) | ((v & 1) << 4) | ((u & 2) << 2) | ((v & 2) << 1) | ((u & 4) >> 1) | ((v & 4) >> 2);
}

} // namespace tesserin::dither
