#include "imaging/Ciede2000.h"
#include "imaging/LaneMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tesserin;

namespace {

// How many units in the last place of want got lies from it.
double ulpsApart(double got, double want)
{
    if (got == want)
        return 0;
    const double unit = std::nextafter(std::abs(want), std::numeric_limits<double>::infinity()) - std::abs(want);
    return std::abs(got - want) / unit;
}

constexpr double kPi = std::numbers::pi;

} // namespace

// Each function against the library's on dense sweeps of the ranges the
// difference takes it over (hues of 0 .. 360 degrees, half hue differences
// of up to 90, rotations of up to 60, exponents of -121 .. 0) and of the
// wider ranges each states, with the points where its reduction changes
// (multiples of pi / 4, every ln 2 / 2) among them by the density of the
// sweep.
TEST(Ciede2000Math, SinCosExpWithinTwoUnitsInTheLastPlace)
{
    const struct {
        const char *what;
        std::function<double(double)> ours, library;
        double from, to;
        int steps;
    } cases[] = {
        {"sin, hues", lanemath::sin, [](double x) { return std::sin(x); }, 0, 2 * kPi, 1000000},
        {"cos, hues", lanemath::cos, [](double x) { return std::cos(x); }, 0, 2 * kPi, 1000000},
        {"sin, half hue differences", lanemath::sin, [](double x) { return std::sin(x); }, -kPi / 2, kPi / 2, 1000000},
        {"sin, wide", lanemath::sin, [](double x) { return std::sin(x); }, -1e5, 1e5, 1000003},
        {"cos, wide", lanemath::cos, [](double x) { return std::cos(x); }, -1e5, 1e5, 1000003},
        {"exp, rotations", lanemath::exp, [](double x) { return std::exp(x); }, -121, 0, 1000000},
        {"exp, wide", lanemath::exp, [](double x) { return std::exp(x); }, -700, 700, 1000003},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        double worst = 0, at = 0;
        for (int i = 0; i <= c.steps; ++i) {
            const double x = c.from + (c.to - c.from) * i / c.steps;
            const double apart = ulpsApart(c.ours(x), c.library(x));
            if (apart > worst) {
                worst = apart;
                at = x;
            }
        }
        EXPECT_LE(worst, 2) << "at " << at;
    }
}

// atan2 over a grid of the a and b of CIELAB colors, along rays at the
// ratios where its pivots change (and either side of them, the larger
// side steep or flat, in every quadrant), near the axes, and at the exact
// values of the axes and the diagonals.
TEST(Ciede2000Math, Atan2WithinTwoUnitsInTheLastPlace)
{
    double worst = 0;
    std::string where;
    const auto check = [&](double y, double x) {
        const double apart = ulpsApart(lanemath::atan2(y, x), std::atan2(y, x));
        if (apart > worst) {
            worst = apart;
            where = std::to_string(y) + ", " + std::to_string(x);
        }
    };
    for (int i = -600; i <= 600; ++i)
        for (int j = -600; j <= 600; ++j)
            if (i != 0 || j != 0)
                check(i / 3.0 + 0.001, j / 3.0 - 0.0007);
    for (const double ratio : {0.125, 0.375, 0.625, 0.875, 1.0})
        for (const double nudge : {-1e-3, -1e-12, 0.0, 1e-12, 1e-3})
            for (const double big : {0.01, 1.0, 37.5, 200.0})
                for (const double sy : {-1.0, 1.0})
                    for (const double sx : {-1.0, 1.0}) {
                        check(sy * big * (ratio + nudge), sx * big);
                        check(sy * big, sx * big * (ratio + nudge));
                    }
    for (const double tiny : {1e-300, 1e-12, 1e-6})
        for (const double big : {-150.0, 150.0}) {
            check(tiny, big);
            check(-tiny, big);
            check(big, tiny);
            check(big, -tiny);
        }
    EXPECT_LE(worst, 2) << "at " << where;
    // On the axes and diagonals the library's values to the bit, with the
    // signs of zero.
    for (const double y : {0.0, -0.0, 1.0, -1.0, 3.5, -3.5})
        for (const double x : {0.0, -0.0, 1.0, -1.0, 3.5, -3.5})
            if (y != 0 || x != 0) {
                if (std::abs(y) != std::abs(x) && y != 0 && x != 0)
                    continue;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(lanemath::atan2(y, x)),
                          std::bit_cast<std::uint64_t>(std::atan2(y, x)))
                    << y << ", " << x;
            }
}

namespace {

// The difference by the formula, computed with the library's functions.
double libraryCiede2000(const Lab &p, const Lab &q)
{
    constexpr double deg = kPi / 180;
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    const double cBar0 = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar0, 7) / (std::pow(cBar0, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dh = 0, hBar = h1 + h2;
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        dh = dh > 180 ? dh - 360 : dh < -180 ? dh + 360 : dh;
        hBar = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * deg);
    const double lBar = (p.L + q.L) / 2, cBar = (c1 + c2) / 2;
    const double t = 1 - 0.17 * std::cos((hBar - 30) * deg) + 0.24 * std::cos(2 * hBar * deg)
                     + 0.32 * std::cos((3 * hBar + 6) * deg) - 0.20 * std::cos((4 * hBar - 63) * deg);
    const double turn = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cBar, sh = 1 + 0.015 * cBar * t;
    const double rt = -std::sin(2 * turn * deg) * rc;
    const double tl = (q.L - p.L) / sl, tc = (c2 - c1) / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

Lab atHue(double L, double chroma, double degrees)
{
    return {L, chroma * std::cos(degrees * kPi / 180), chroma * std::sin(degrees * kPi / 180)};
}

} // namespace

// The differences of many pairs on vector lanes are ciede2000() of each
// pair to the bit, and that is the formula computed with the library's
// functions to rounding. The pairs: CIELAB colors of sRGB colors and
// points of the whole CIELAB range at random, and those where the formula
// chooses: gray colors (on one side and on both), equal colors, hues
// exactly and nearly opposite (where the mean hue turns over), hues either
// side of 0 degrees (sums near 360), hues on the axes and a zero of either
// sign. Their number is not a multiple of the lanes, which are padded.
TEST(Ciede2000Pairs, LanesEqualOnePairAtATime)
{
    // byLibrary: away from the hues where the formula jumps (a hue
    // difference of 180 degrees, where dH' changes sign and the mean hue
    // turns over, and a sum of 360 with hues more than 180 apart, where
    // the mean hue jumps from 360 to 0), so that the library's functions,
    // rounding otherwise, cannot take the other side.
    struct Pair {
        Lab p, q;
        bool byLibrary;
    };
    std::vector<Pair> pairs;
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> lightness(0, 100), ab(-128, 128), hue(0, 360), chroma(0, 130);
    std::uniform_int_distribution<int> channel(0, 255);
    const auto srgb = [&] {
        return srgbToLab({static_cast<std::uint8_t>(channel(rng)), static_cast<std::uint8_t>(channel(rng)),
                          static_cast<std::uint8_t>(channel(rng))});
    };
    for (int i = 0; i < 20000; ++i)
        pairs.push_back({srgb(), srgb(), true});
    for (int i = 0; i < 20000; ++i)
        pairs.push_back({{lightness(rng), ab(rng), ab(rng)}, {lightness(rng), ab(rng), ab(rng)}, true});
    for (int i = 0; i < 2000; ++i) {
        const Lab p{lightness(rng), ab(rng), ab(rng)};
        const Lab gray{lightness(rng), 0, 0};
        pairs.push_back({p, gray, true});
        pairs.push_back({gray, p, true});
        pairs.push_back({gray, {lightness(rng), 0, 0}, true});
        pairs.push_back({p, p, true});
        // Opposite hues: the same factor 1 + G turns (-a, -b) exactly
        // opposite (a', b).
        pairs.push_back({p, {lightness(rng), -p.a, -p.b}, false});
        const double h = hue(rng), c = chroma(rng);
        for (const double off : {180 - 1e-9, 180.0, 180 + 1e-9})
            pairs.push_back({atHue(lightness(rng), c, h), atHue(lightness(rng), chroma(rng), h + off), false});
        for (const double off : {179.999, 180.001})
            pairs.push_back({atHue(lightness(rng), c, h), atHue(lightness(rng), chroma(rng), h + off), true});
        // Hues either side of 0 degrees, more than 180 apart the short way
        // round: their sum at 360 and a hair either side.
        const double d = hue(rng) / 4 + 1e-3;
        for (const double off : {-1e-9, 0.0, 1e-9})
            pairs.push_back({atHue(lightness(rng), c, -d), atHue(lightness(rng), chroma(rng), d + off), false});
        pairs.push_back({atHue(lightness(rng), c, -d), atHue(lightness(rng), chroma(rng), d + 1), true});
        // Either side of 180 degrees: the mean hue is their middle.
        pairs.push_back({atHue(lightness(rng), c, 180 - d), atHue(lightness(rng), chroma(rng), 180 + d), true});
    }
    // Hues on the axes, zeros of either sign.
    for (const double a : {0.0, -0.0, 5.0, -5.0})
        for (const double b : {0.0, -0.0, 5.0, -5.0})
            for (const Lab q : {Lab{50, 0, 0}, Lab{50, -0.0, 7}, Lab{60, -7, -0.0}, Lab{40, 3, 3}})
                pairs.push_back({{50, a, b}, q, false});
    pairs.push_back({{0, 0, 0}, {100, 0, 0}, true});

    const int n = static_cast<int>(pairs.size());
    ASSERT_NE(n % kPairLanes, 0);
    const auto padded = static_cast<std::size_t>((n + kPairLanes - 1) / kPairLanes * kPairLanes);
    struct alignas(64) Lane {
        double v[kPairLanes];
    };
    const auto lanes = [&] { return std::vector<Lane>(padded / kPairLanes, Lane{}); };
    std::vector<Lane> pL = lanes(), pa = lanes(), pb = lanes(), qL = lanes(), qa = lanes(), qb = lanes(), d = lanes();
    const auto at = [](std::vector<Lane> &v, int i) -> double & {
        return v[static_cast<std::size_t>(i / kPairLanes)].v[i % kPairLanes];
    };
    for (int i = 0; i < n; ++i) {
        const Pair &pair = pairs[static_cast<std::size_t>(i)];
        at(pL, i) = pair.p.L, at(pa, i) = pair.p.a, at(pb, i) = pair.p.b;
        at(qL, i) = pair.q.L, at(qa, i) = pair.q.a, at(qb, i) = pair.q.b;
    }
    ciede2000Pairs(pL[0].v, pa[0].v, pb[0].v, qL[0].v, qa[0].v, qb[0].v, n, d[0].v);
    int differing = 0, far = 0;
    std::string first;
    for (int i = 0; i < n; ++i) {
        const auto &[p, q, byLibrary] = pairs[static_cast<std::size_t>(i)];
        const double one = ciede2000(p, q), lane = at(d, i);
        const auto pair = [&] {
            std::ostringstream text;
            text << std::setprecision(17) << "(" << p.L << ", " << p.a << ", " << p.b << ") and (" << q.L << ", "
                 << q.a << ", " << q.b << "): ";
            return text;
        };
        if (std::bit_cast<std::uint64_t>(one) != std::bit_cast<std::uint64_t>(lane) && differing++ == 0)
            first = (pair() << "lanes " << lane << ", alone " << one << "; ").str();
        const double library = libraryCiede2000(p, q);
        if (byLibrary && std::abs(one - library) > 1e-12 * (1 + library) && far++ == 0)
            first += (pair() << one << ", by the library's functions " << library).str();
    }
    EXPECT_EQ(differing, 0) << first;
    EXPECT_EQ(far, 0) << first;
}
