#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// atan2, sin, cos and exp in plain double arithmetic: no calls, no tables,
// no branches (each choice is a select of values both computed), so that a
// loop of them over many values runs on vector lanes, and a value computed
// alone and the same value computed on a lane round alike, to the bit, where
// both are compiled without contracting a product and a sum into one
// rounding. Each is within a few units in the last place of the true value
// over the range it states (the tests sweep those ranges against the
// library's functions).
//
// Every reduced argument is small enough that the Taylor series, summed up
// to the term named below, is within far less than a unit in the last
// place: its coefficients are 1 / n or 1 / n!, each rounded once, and no
// table of fitted ones is needed.

namespace tesserin::lanemath {

// round(v) for |v| < 2^51, ties to even, by adding and taking away 1.5 * 2^52:
// at that size a double has no fraction bits. Its integer is also in the low
// bits of the sum (see exp).
inline constexpr double kRounder = 0x1.8p52;

[[gnu::always_inline]] inline double roundToInteger(double v)
{
    return (v + kRounder) - kRounder;
}

// atan(u) for |u| <= 0.13, up to the term in u^19: the first term left out,
// u^21 / 21, is below 10^-20 of u.
[[gnu::always_inline]] inline double atanSmall(double u)
{
    const double z = u * u;
    const double p = 1.0 / 17 - z * (1.0 / 19);
    const double q = 1.0 / 9 - z * (1.0 / 11 - z * (1.0 / 13 - z * (1.0 / 15 - z * p)));
    return u - u * z * (1.0 / 3 - z * (1.0 / 5 - z * (1.0 / 7 - z * q)));
}

// atan2(y, x) in radians, -pi .. pi, for finite (y, x) other than (0, 0),
// where it is not a number. The smaller of |y| and |x| over the larger is
// t in 0 .. 1; t is taken from the nearest of the pivots 0, 1/4, 1/2, 3/4
// and 1 (atan(t) = atan(p) + atan((t - p) / (1 + t p))), leaving |u| <= 0.13.
// The pivots are exact, so is p times the larger (for 3/4 but for one
// rounding), and the subtraction in the numerator is exact (the two are
// within a factor of 2); atan(p) and pi are added in two parts.
[[gnu::always_inline]] inline double atan2(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const bool steep = ay > ax;
    const double big = steep ? ay : ax, small = steep ? ax : ay;
    // Each pivot past the first is chosen over the one before by a select
    // of its own (a choice among many at once would be made a branch).
    const bool over1 = small > 0.125 * big, over2 = small > 0.375 * big, over3 = small > 0.625 * big,
               over4 = small > 0.875 * big;
    double p = over1 ? 0.25 : 0.0, hi = over1 ? 0x1.f5b75f92c80ddp-3 : 0.0, lo = over1 ? 1.0698755618734451e-17 : 0.0;
    p = over2 ? 0.5 : p;
    hi = over2 ? 0x1.dac670561bb4fp-2 : hi;
    lo = over2 ? 2.2698777452961687e-17 : lo;
    p = over3 ? 0.75 : p;
    hi = over3 ? 0x1.4978fa3269ee1p-1 : hi;
    lo = over3 ? 1.5834785051444286e-17 : lo;
    p = over4 ? 1.0 : p;
    hi = over4 ? 0x1.921fb54442d18p-1 : hi;
    lo = over4 ? 3.061616997868383e-17 : lo;
    const double u = (small - p * big) / (big + p * small);
    const double r = hi + (atanSmall(u) + lo); // 0 .. pi / 4
    constexpr double halfPiHi = 0x1.921fb54442d18p+0, halfPiLo = 6.123233995736766e-17;
    constexpr double piHi = 0x1.921fb54442d18p+1, piLo = 1.2246467991473532e-16;
    const double first = steep ? (halfPiHi - r) + halfPiLo : r; // 0 .. pi / 2
    const double half = x < 0 ? (piHi - first) + piLo : first;  // 0 .. pi
    return std::copysign(half, y);
}

// sin r and cos r for |r| <= pi / 4 (a hair more after rounding), up to the
// terms in r^17 and r^18: the first left out are below 10^-17 of the value.
[[gnu::always_inline]] inline double sinSmall(double r)
{
    const double z = r * r;
    const double p =
        1.0 / 39916800 - z * (1.0 / 6227020800 - z * (1.0 / 1307674368000 - z * (1.0 / 355687428096000)));
    return r - r * z * (1.0 / 6 - z * (1.0 / 120 - z * (1.0 / 5040 - z * (1.0 / 362880 - z * p))));
}

[[gnu::always_inline]] inline double cosSmall(double r)
{
    const double z = r * r;
    const double tail = 1.0 / 87178291200 - z * (1.0 / 20922789888000 - z * (1.0 / 6402373705728000));
    const double p = 1.0 / 3628800 - z * (1.0 / 479001600 - z * tail);
    return 1 - z * (0.5 - z * (1.0 / 24 - z * (1.0 / 720 - z * (1.0 / 40320 - z * p))));
}

// x less the nearest multiple n of pi / 2 (|x| <= 10^5): pi / 2 in three
// parts, the first two of 33 bits, so n times each is exact and x less n
// times the first is exact too (the two are within a factor of 2).
// quarter is n - 4 round(n / 4), in -2 .. 2.
struct Reduced {
    double r, quarter;
};

[[gnu::always_inline]] inline Reduced reduceHalfPi(double x)
{
    constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double part1 = 0x1.921fb54400000p+0, part2 = 0x1.0b4611a600000p-34, part3 = 2.0222662487959506e-21;
    const double n = roundToInteger(x * twoOverPi);
    return {((x - n * part1) - n * part2) - n * part3, n - 4 * roundToInteger(n * 0.25)};
}

struct SinCos {
    double sin, cos;
};

// sin x and cos x for |x| <= 10^5.
[[gnu::always_inline]] inline SinCos sincos(double x)
{
    const Reduced at = reduceHalfPi(x);
    const double s = sinSmall(at.r), c = cosSmall(at.r), q = at.quarter;
    // x = r + q pi / 2: sin x is sin r, cos r, -sin r, -cos r for q = 0, 1, 2, 3.
    const double sinX = q == 0 ? s : q == 1 ? c : q == -1 ? -c : -s;
    const double cosX = q == 0 ? c : q == 1 ? -s : q == -1 ? s : -c;
    return {sinX, cosX};
}

[[gnu::always_inline]] inline double sin(double x)
{
    return sincos(x).sin;
}

[[gnu::always_inline]] inline double cos(double x)
{
    return sincos(x).cos;
}

// e^x for -700 <= x <= 700: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two
// parts, the first of 32 bits, so n times it is exact), e^r up to the term
// in r^14 (the first left out is below 10^-17), times 2^n made from its
// bits: the integer n is in the low bits of the sum that rounds it, and
// n + 1023 shifted into the exponent is the double 2^n.
[[gnu::always_inline]] inline double exp(double x)
{
    constexpr double log2e = 0x1.71547652b82fep+0;
    constexpr double ln2Hi = 0x1.62e42fee00000p-1, ln2Lo = 1.9082149292705877e-10;
    const double shifted = x * log2e + kRounder;
    const double n = shifted - kRounder;
    const double r = (x - n * ln2Hi) - n * ln2Lo;
    const double p = 1.0 / 40320
                     + r * (1.0 / 362880
                            + r * (1.0 / 3628800
                                   + r * (1.0 / 39916800
                                          + r * (1.0 / 479001600 + r * (1.0 / 6227020800 + r * (1.0 / 87178291200))))));
    const double q = 1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 + r * (1.0 / 5040 + r * p)));
    const double er = 1 + r * (1 + r * (0.5 + r * (1.0 / 6 + r * q)));
    const std::uint64_t bits = (std::bit_cast<std::uint64_t>(shifted) + 1023) << 52;
    return er * std::bit_cast<double>(bits);
}

} // namespace tesserin::lanemath
