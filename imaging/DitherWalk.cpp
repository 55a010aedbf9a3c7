/*
 * Sends the errors of a walked row into the rows below, and builds the number tables that the row
 * walkers and the ordered pattern read. pushShares turns pixel ranges into channel ranges and
 * picks an AVX2 loop made for the exact number of shares, or the scalar loop. Both apply the
 * shares in list order, rounding and clamping after each, so reordering the rules can change the
 * picture. shareRatio splits each ratio so that the float loops round as the integer rule does.
 */
#include "imaging/DitherWalk.h"

#include <array>
#include <cmath>
#include <utility>

namespace tesserin::dither {

namespace {

// Here from and to count channels, not pixels. The errors are whole numbers held as floats, so the
// cast to int loses nothing. With v = 100, e = -16 and a share of 7/16, the channel becomes 107.
void pushSharesScalar(uchar *below, const float *err, std::size_t from, std::size_t to, const PushRule *rules,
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

// N shares, 8 channels at a time; the ratios stay in registers.
template <int N>
__attribute__((target("avx2,fma"))) void pushSharesAvx2(uchar *below, const float *err, std::size_t from,
                                                        std::size_t to, const PushRule *rules, int dir)
{
    __m256 hi[N], lo[N];
    std::ptrdiff_t offset[N];
    for (int k = 0; k < N; ++k) {
        hi[k] = _mm256_set1_ps(rules[k].ratio.hi);
        lo[k] = _mm256_set1_ps(rules[k].ratio.lo);
        // A share with dx 1 reads 3 floats back when dir is 1 and 3 floats ahead when dir is -1,
        // which mirrors the kernel.
        offset[k] = -3 * rules[k].dx * dir;
    }
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f);
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
        __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(below + i))));
#pragma GCC unroll 8
        for (int k = 0; k < N; ++k) {
            // This can read up to kReach pixels outside the row, so err needs its zero padding at
            // both ends.
            const __m256 e = _mm256_loadu_ps(err + static_cast<std::ptrdiff_t>(i) + offset[k]);
            const __m256 t = _mm256_sub_ps(v, _mm256_fmadd_ps(e, hi[k], _mm256_mul_ps(e, lo[k])));
            v = _mm256_round_ps(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            v = _mm256_min_ps(_mm256_max_ps(v, zero), top);
        }
        const __m256i q = _mm256_cvtps_epi32(v);
        const __m128i w16 = _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(below + i), _mm_packus_epi16(w16, w16));
    }
    // The walk that called this runs legacy SSE code: with the upper halves
    // of the registers left set, every one of its instructions would wait on
    // the last write of its register, and the rows walked side by side would
    // no longer overlap (more than twice slower). The compiler does not
    // clear them here by itself.
    _mm256_zeroupper();
    // The last 0 to 7 channels go one by one, so no load or store passes the end of the range.
    pushSharesScalar(below, err, i, to, rules, N, dir);
}

using PushFunction = void (*)(uchar *, const float *, std::size_t, std::size_t, const PushRule *, int);

template <std::size_t... I>
constexpr std::array<PushFunction, sizeof...(I)> avx2Pushes(std::index_sequence<I...>)
{
    return {&pushSharesAvx2<static_cast<int>(I) + 1>...};
}

constexpr auto kAvx2Pushes = avx2Pushes(std::make_index_sequence<kMaxPushRules>{});

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

#endif

} // namespace

ShareRatio shareRatio(int a, int b)
{
    const double ratio = static_cast<double>(a) / b;
    if (ratio == 0.0)
        return {};
    int exponent = 0;
    const double fraction = std::frexp(ratio, &exponent); // 0.5 <= fraction < 1
    // Keeps the top 16 bits of the ratio: for 1/3 the fraction 0.6667 scales to 43690, hi is 43690
    // / 2^17 = 0.333328, and lo takes the remaining 0.000005.
    const double hi = std::ldexp(std::trunc(std::ldexp(fraction, 16)), exponent - 16);
    return {static_cast<float>(hi), static_cast<float>(ratio - hi)};
}

std::vector<float> shareLanes(const AlongShares &along, const float *colorLanes, int count)
{
    const ShareRatio r = shareRatio(along.a1, along.b1);
    std::vector<float> products(8 * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        for (std::size_t c = 0; c < 4; ++c) {
            // Each entry holds four products with hi, then four with lo, the layout
            // RowWalker::step loads.
            products[8 * i + c] = colorLanes[4 * i + c] * r.hi;
            products[8 * i + 4 + c] = colorLanes[4 * i + c] * r.lo;
        }
    return products;
}

void pushShares(uchar *below, const float *err, int from, int to, const PushRule *rules, int n, int dir)
{
    // Without shares the table index n - 1 below would be -1.
    if (n == 0 || to <= from)
        return;
    const auto begin = 3 * static_cast<std::size_t>(from), end = 3 * static_cast<std::size_t>(to);
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2() && n <= kMaxPushRules)
        return kAvx2Pushes[static_cast<std::size_t>(n - 1)](below, err, begin, end, rules, dir);
#endif
    pushSharesScalar(below, err, begin, end, rules, n, dir);
}

int bayer8(int x, int y)
{
    // Bit-reversed interleave of x ^ y and y: the usual recursive matrix.
    const int u = (x ^ y) & 7, v = y & 7;
    // Each of the six bits lands in its own place, so an 8 x 8 tile holds 0..63 once each; (1, 0)
    // gives 32, (0, 1) gives 48 and (1, 1) gives 16.
    return ((u & 1) << 5) | ((v & 1) << 4) | ((u & 2) << 2) | ((v & 2) << 1) | ((u & 4) >> 1) | ((v & 4) >> 2);
}

} // namespace tesserin::dither
