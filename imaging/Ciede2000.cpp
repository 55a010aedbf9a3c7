#include "imaging/Ciede2000.h"

#include "imaging/LaneMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tesserin {

namespace {

double linear(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The cube root of t for the t labF takes it of (6/29)^3 < t <= 1.01, within
// a few units in the last place: from the line 0.35 + 0.65 t (within a
// factor of 1.8 of the root there), four Halley steps, each of which about
// cubes the relative error (below 1e-10 after three, below 1e-15 after
// four, as a sweep of that range shows). Plain arithmetic, unlike
// std::cbrt, so that a cube's 64 colors are converted on vector lanes and
// give the same values as one color at a time.
[[gnu::always_inline]] inline double cubeRoot(double t)
{
    const auto step = [t](double y) {
        const double y3 = y * y * y;
        return y * (y3 + 2 * t) / (2 * y3 + t);
    };
    return step(step(step(step(0.35 + 0.65 * t))));
}

// Both pieces taken, then one chosen: no branch, so that a loop of it runs
// on vector lanes.
[[gnu::always_inline]] inline double labF(double t)
{
    constexpr double d = 6.0 / 29.0;
    const double root = cubeRoot(t), line = t / (3 * d * d) + 4.0 / 29.0;
    return t > d * d * d ? root : line;
}

constexpr double kDeg = std::numbers::pi / 180.0;

// The length of (a, b). Lab values are far from overflow and underflow,
// which std::hypot spends most of its time guarding against.
[[gnu::always_inline]] inline double norm(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

// The hue of (a, b) in degrees, 0 .. 360, and 0 on the gray axis. The
// choices are selects, so that it runs on vector lanes.
[[gnu::always_inline]] inline double hueDegrees(double b, double a)
{
    const double h = lanemath::atan2(b, a) / kDeg;
    return a == 0 && b == 0 ? 0.0 : h < 0 ? h + 360 : h;
}

// The multiples 2h, 3h, 4h of the hue h of cosine cs and sine sn, from
// those alone, and the constant turns of T's terms.
struct HueMultiples {
    double cos2, sin2, cos3, sin3, cos4, sin4;
};

[[gnu::always_inline]] inline HueMultiples multiplesOf(double cs, double sn)
{
    const double cos2 = 2 * cs * cs - 1, sin2 = 2 * sn * cs;
    return {cos2, sin2, cs * (4 * cs * cs - 3), sn * (3 - 4 * sn * sn), 2 * cos2 * cos2 - 1, 2 * sin2 * cos2};
}

struct TermTurns {
    double cos30 = std::cos(30 * kDeg), sin30 = std::sin(30 * kDeg);
    double cos6 = std::cos(6 * kDeg), sin6 = std::sin(6 * kDeg);
    double cos63 = std::cos(63 * kDeg), sin63 = std::sin(63 * kDeg);
};

const TermTurns &termTurns()
{
    static const TermTurns turns;
    return turns;
}

// T = 1 - 0.17 cos(h - 30) + 0.24 cos 2h + 0.32 cos(3h + 6) - 0.20 cos(4h - 63)
// of the hue h of cosine cs and sine sn. A loop over many hues passes the
// turns in, read once: the guarded static would keep it off vector lanes.
[[gnu::always_inline]] inline double hueWeight(double cs, double sn, const TermTurns &k = termTurns())
{
    const HueMultiples m = multiplesOf(cs, sn);
    return 1 - 0.17 * (cs * k.cos30 + sn * k.sin30) + 0.24 * m.cos2 + 0.32 * (m.cos3 * k.cos6 - m.sin3 * k.sin6)
           - 0.20 * (m.cos4 * k.cos63 + m.sin4 * k.sin63);
}

// The slope dT/dh per radian of the hue, at the hue of cosine cs and sine
// sn, as hueWeight takes them.
[[gnu::always_inline]] inline double hueWeightSlope(double cs, double sn, const TermTurns &k = termTurns())
{
    const HueMultiples m = multiplesOf(cs, sn);
    return 0.17 * (sn * k.cos30 - cs * k.sin30) - 0.48 * m.sin2 - 0.96 * (m.sin3 * k.cos6 + m.cos3 * k.sin6)
           + 0.80 * (m.sin4 * k.cos63 - m.cos4 * k.sin63);
}

} // namespace

namespace {

// The linear values of the 256 channel values once, from the same formula:
// the same numbers, without a power function per channel.
const std::array<double, 256> &linearValues()
{
    static const auto table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = linear(i);
        return t;
    }();
    return table;
}

// The D65 matrix from linear sRGB to XYZ, and the white point.
constexpr double kToXyz[3][3] = {
    {0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}};
constexpr double kWhite[3] = {0.95047, 1.0, 1.08883};

// CIELAB from X, Y, Z, each the sum of its three per-channel terms (in the
// order red, green, blue: the one order both conversions below add in).
Lab labOfXyz(double x, double y, double z)
{
    const double fx = labF(x / kWhite[0]), fy = labF(y / kWhite[1]), fz = labF(z / kWhite[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab labOfLinear(double r, double g, double b)
{
    const double x = kToXyz[0][0] * r + kToXyz[0][1] * g + kToXyz[0][2] * b;
    const double y = kToXyz[1][0] * r + kToXyz[1][1] * g + kToXyz[1][2] * b;
    const double z = kToXyz[2][0] * r + kToXyz[2][1] * g + kToXyz[2][2] * b;
    return labOfXyz(x, y, z);
}

} // namespace

Lab srgbToLab(Rgb c)
{
    const auto &t = linearValues();
    return labOfLinear(t[c.r], t[c.g], t[c.b]);
}

// The 4 values of each channel give 12 linear values and 36 terms of X, Y
// and Z; each color adds its three. The sums and everything after them are
// those of srgbToLab, so the values are equal to the bit (the file is built
// without contracting a product and a sum into one rounding, so that holds
// on the lanes of AVX2 and AVX-512 too).
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void srgbCubeToLab(Rgb lo, double *L, double *a, double *b)
{
    const auto &t = linearValues();
    double terms[3][3][4]; // [X, Y, Z][red, green, blue][level]
    const int low[3] = {lo.r, lo.g, lo.b};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 4; ++v)
                terms[k][c][v] = kToXyz[k][c] * t[static_cast<std::size_t>(low[c] + v)];
    // X, Y, Z over white, then labF of each on vector lanes.
    double f[3][64];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 64; ++j)
            f[k][j] = (terms[k][0][j & 3] + terms[k][1][(j >> 2) & 3] + terms[k][2][j >> 4]) / kWhite[k];
    double *const all = &f[0][0];
    for (int i = 0; i < 3 * 64; ++i)
        all[i] = labF(all[i]);
    for (int j = 0; j < 64; ++j) {
        L[j] = 116 * f[1][j] - 16;
        a[j] = 500 * (f[0][j] - f[1][j]);
        b[j] = 200 * (f[1][j] - f[2][j]);
    }
}

// L grows with every channel. a = 500 (f(X) - f(Y)) and b = 200 (f(Y) - f(Z))
// with f = labF and X, Y, Z linear in the channels' linear values with
// positive weights, so X, Y, Z are least at the low corner of the box and
// largest at the high one, and the slope f' of each lies between its values
// there (f' falls). The slope of a along a channel c,
// 500 (f'(X) M[0][c] / white[0] - f'(Y) M[1][c]), then has bounds over the
// whole box; where they leave it one sign, a grows (or falls) with c
// everywhere in the box, so a is least and largest at corners, known from
// those signs. Likewise b. Where a sign is not settled, every color of the
// box is converted. The corners are colors of the box, converted by the
// same code as any color (each of f(X), f(Y), f(Z) alone, but with the sums
// and steps of labOfLinear), so the computed values differ from the real
// ones by the same tiny rounding; widening by 1e-9 covers it. The slopes
// are those of f (which falls as t grows, its two pieces meeting with one
// slope) at the low and high corners, from their f, which the cube root
// gives within a few units in the last place; widened by 1e-9 too.
LabBox srgbBoxToLab(Rgb lo, Rgb hi)
{
    const auto &t = linearValues();
    const double low[3] = {t[lo.r], t[lo.g], t[lo.b]}, high[3] = {t[hi.r], t[hi.g], t[hi.b]};
    // f of X (k = 0), Y (1) or Z (2) of the linear color v.
    const auto fOf = [](int k, const double v[3]) {
        return labF((kToXyz[k][0] * v[0] + kToXyz[k][1] * v[1] + kToXyz[k][2] * v[2]) / kWhite[k]);
    };
    // f' = 1 / (3 t^(2/3)) = 1 / (3 f^2) on the root's piece, where f > 6/29;
    // the line below it has the slope the root has at 6/29.
    const auto slopeAt = [](double f) {
        constexpr double d = 6.0 / 29.0;
        return f <= d ? 1 / (3 * d * d) : 1 / (3 * f * f);
    };
    double fLow[3], fHigh[3];
    double slopeLo[3], slopeHi[3]; // of f at X, Y, Z over the box
    for (int k = 0; k < 3; ++k) {
        fLow[k] = fOf(k, low);
        fHigh[k] = fOf(k, high);
        slopeLo[k] = slopeAt(fHigh[k]) * (1 - 1e-9);
        slopeHi[k] = slopeAt(fLow[k]) * (1 + 1e-9);
    }
    // For a (u = X, v = Y) and b (u = Y, v = Z): per channel +1 when the
    // component grows with it everywhere, -1 when it falls, 0 when unknown.
    const auto signs = [&](int u, int v, int out[3]) {
        bool settled = true;
        for (int c = 0; c < 3; ++c) {
            const double wu = kToXyz[u][c] / kWhite[u], wv = kToXyz[v][c] / kWhite[v];
            out[c] = slopeLo[u] * wu > slopeHi[v] * wv ? 1 : slopeHi[u] * wu < slopeLo[v] * wv ? -1 : 0;
            settled = settled && out[c] != 0;
        }
        return settled;
    };
    int signA[3], signB[3];
    LabBox box;
    if (signs(0, 1, signA) && signs(1, 2, signB)) {
        // The corner each sign points to, and f of its components u and v.
        const auto corner = [&](const int sign[3], int towards, int u, int v, double scale) {
            double at[3];
            for (int c = 0; c < 3; ++c)
                at[c] = sign[c] == towards ? high[c] : low[c];
            return scale * (fOf(u, at) - fOf(v, at));
        };
        box.lo = {116 * fLow[1] - 16, corner(signA, -1, 0, 1, 500), corner(signB, -1, 1, 2, 200)};
        box.hi = {116 * fHigh[1] - 16, corner(signA, 1, 0, 1, 500), corner(signB, 1, 1, 2, 200)};
    } else {
        box.lo = box.hi = srgbToLab(lo);
        for (int red = lo.r; red <= hi.r; ++red)
            for (int green = lo.g; green <= hi.g; ++green)
                for (int blue = lo.b; blue <= hi.b; ++blue) {
                    const Lab lab = labOfLinear(t[static_cast<std::size_t>(red)], t[static_cast<std::size_t>(green)],
                                                t[static_cast<std::size_t>(blue)]);
                    box.lo = {std::min(box.lo.L, lab.L), std::min(box.lo.a, lab.a), std::min(box.lo.b, lab.b)};
                    box.hi = {std::max(box.hi.L, lab.L), std::max(box.hi.a, lab.a), std::max(box.hi.b, lab.b)};
                }
    }
    constexpr double slack = 1e-9;
    box.lo = {box.lo.L - slack, box.lo.a - slack, box.lo.b - slack};
    box.hi = {box.hi.L + slack, box.hi.a + slack, box.hi.b + slack};
    return box;
}

namespace {

// The difference of (pL, pa, pb) and (qL, qa, qb), with the turns of T's
// terms given. Every choice of the formula (the hue difference wrapped into
// -180 .. 180 degrees, the mean hue across 0, the gray axis) is a select of
// values both computed, and the functions are lanemath's, so that a loop of
// it runs on vector lanes; ciede2000() of one pair is this same code, and in
// this file, built without fusing a product and a sum into one rounding,
// both round alike to the bit. The functions are taken well within their
// ranges: sin of half a hue difference (at most pi / 2) and of twice the
// rotation (at most pi / 3), sin and cos of the mean hue (0 .. 2 pi), exp of
// -121 .. 0, and atan2 of (b, a') of any CIELAB color.
[[gnu::always_inline]] inline double difference(double pL, double pa, double pb, double qL, double qa, double qb,
                                                const TermTurns &k)
{
    const double c1 = norm(pa, pb), c2 = norm(qa, qb);
    const double g = 0.5 * (1 - pow7ratio((c1 + c2) / 2));
    const double a1 = (1 + g) * pa, a2 = (1 + g) * qa;
    const double cp1 = norm(a1, pb), cp2 = norm(a2, qb);
    const double h1 = hueDegrees(pb, a1), h2 = hueDegrees(qb, a2);
    // Where either chroma is 0 its hue means nothing: no hue difference,
    // and the mean hue is the sum (the other's hue).
    const bool gray = cp1 * cp2 == 0;

    const double dL = qL - pL;
    const double dC = cp2 - cp1;
    const double apart = h2 - h1;
    const double wrapped = apart > 180 ? apart - 360 : apart < -180 ? apart + 360 : apart;
    const double dh = gray ? 0.0 : wrapped;
    const double dH = 2 * std::sqrt(cp1 * cp2) * lanemath::sin(dh / 2 * kDeg);

    const double lBar = (pL + qL) / 2;
    const double cBar = (cp1 + cp2) / 2;
    const double sum = h1 + h2;
    const double mean = std::abs(h1 - h2) <= 180 ? sum / 2 : sum < 360 ? (sum + 360) / 2 : (sum - 360) / 2;
    const double hBar = gray ? sum : mean;
    const lanemath::SinCos atMean = lanemath::sincos(hBar * kDeg);
    const double t = hueWeight(atMean.cos, atMean.sin, k);
    const double hx = (hBar - 275) / 25;
    const double dTheta = 30 * lanemath::exp(-hx * hx);
    const double rc = 2 * pow7ratio(cBar);
    const double l50 = (lBar - 50) * (lBar - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cBar;
    const double sh = 1 + 0.015 * cBar * t;
    const double rt = -lanemath::sin(2 * dTheta * kDeg) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

} // namespace

double ciede2000(const Lab &p, const Lab &q)
{
    return difference(p.L, p.a, p.b, q.L, q.a, q.b, termTurns());
}

// Also built for AVX2 (four lanes) and for AVX-512 (eight), taken where the
// processor has them; whole groups of eight pairs are computed (the arrays
// are padded and aligned for it), so that no loop of single pairs is left
// over.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void
ciede2000Pairs(const double *__restrict pL, const double *__restrict pa, const double *__restrict pb,
               const double *__restrict qL, const double *__restrict qa, const double *__restrict qb, int n,
               double *__restrict d)
{
    pL = static_cast<const double *>(__builtin_assume_aligned(pL, 64));
    pa = static_cast<const double *>(__builtin_assume_aligned(pa, 64));
    pb = static_cast<const double *>(__builtin_assume_aligned(pb, 64));
    qL = static_cast<const double *>(__builtin_assume_aligned(qL, 64));
    qa = static_cast<const double *>(__builtin_assume_aligned(qa, 64));
    qb = static_cast<const double *>(__builtin_assume_aligned(qb, 64));
    d = static_cast<double *>(__builtin_assume_aligned(d, 64));
    const TermTurns k = termTurns();
    for (int group = 0; group < n; group += kPairLanes)
        for (int i = group; i < group + kPairLanes; ++i)
            d[i] = difference(pL[i], pa[i], pb[i], qL[i], qa[i], qb[i], k);
}

// ---- Bounds of the difference over a box of colors ----
//
// The difference is d^2 = tl^2 + Q with Q = tc^2 + th^2 + rt tc th, where
// tl = dL / SL, tc = dC' / SC, th = dH' / SH. Each factor is enclosed over
// the box from the ranges of L, a, b, and tl^2 and Q are bounded apart:
//  - C = sqrt(a^2 + b^2) lies between the nearest and the farthest point of
//    the box from the gray axis; 1 + G falls as the mean chroma grows, so it
//    lies in [g0, g1] taken at the largest and smallest mean.
//  - With one factor g = 1 + G for both colors, p' = (g a, b), and
//    dC'^2 + dH'^2 = |p' - q'|^2 (as dH' = 2 sqrt(C'1 C'2) sin(dh'/2) and
//    |p' - q'|^2 = (C'1 - C'2)^2 + 2 C'1 C'2 (1 - cos dh')); so with
//    x = |dC'| and y = |dH'|, x^2 + y^2 = g^2 (a - aq)^2 + (b - bq)^2, which
//    lies in [apartLo, apartHi].
//  - C' of both colors, hence x and the mean C'bar, have ranges from g0, g1
//    and the box. SC = 1 + 0.045 C'bar and SH = 1 + 0.015 C'bar T with T
//    within [kMinT, kMaxT] for every hue, so SH <= SC.
//  - RT = -sin(2 dTheta) RC, dTheta = 30 exp(-((hBar - 275) / 25)^2)
//    degrees in 0..30, RC = 2 sqrt(C'bar^7 / (C'bar^7 + 25^7)) growing with
//    C'bar: |RT| lies in rLo .. r, r = sin(2 dThetaHi) RC(C'barHi) < 2.
//  - T and dTheta depend on the mean hue hBar. Over every hue, T is in
//    [kMinT, kMaxT] and dTheta in 0..30. With arcs: the hues of the box's
//    points p' form an arc (the box does not hold the gray axis), those of
//    q' another; while the two can never be 180 degrees apart, hBar is the
//    midpoint of the shorter way between them and lies in the arc of the
//    midpoints. T has |T''| <= 0.17 + 0.96 + 2.88 + 3.2 = 7.21 per radian^2,
//    so over an arc of half width w radians it is within
//    |T'| w + 7.21 w^2 / 2 of its value at the middle, T' the slope there
//    (one sine and cosine for the arc); dTheta is largest at 275 degrees or
//    the end nearer to it and smallest at an end.
//  - With arcs, dh' lies between the nearest and farthest hues of the two
//    arcs, so y = 2 sqrt(C'1 C'2) |sin(dh' / 2)| has bounds of its own, and
//    where dh' cannot change sign, nor dC', the sign of tc th is known:
//    rt tc th = k |tc| |th| with k in -r .. -rLo for one sign, rLo .. r for
//    opposite signs, -r .. r when unknown.
// With u = |tc| in [x0 / SCHi, x1 / SCLo] and v = |th| in
// [yLo / SHHi, yHi / SHLo], Q = u^2 + v^2 + k u v, a convex function of
// (u, v) for |k| < 2:
// Upper bound, the smaller of two: the largest at the four corners of the
// (u, v) box (a convex function is largest at a corner); and, with
// alpha = 1 / SCLo^2 <= beta = 1 / SHLo^2 and y^2 <= apartHi - x^2,
// tc^2 + th^2 at most alpha x^2 + beta y^2 with as much of apartHi on y^2
// as its range allows (at most alpha x0^2 + beta (apartHi - x0^2)), plus
// the cross term at most max(k, 0) x y / (SCLo SHLo), x y no more than
// x1 yHi nor (x^2 + y^2) / 2.
// Lower bound, the larger of two: the least on the (u, v) box, which lies
// on one of its edges, where the form is a parabola; and
// Q >= (1 + min(k, 0) / 2)(tc^2 + th^2) with tc^2 + th^2 at least
// x^2 / SCHi^2 + y^2 / SHHi^2, whose least over x^2 + y^2 >= apartLo puts
// as much as x's range allows on x^2 (SH <= SC, so x^2 weighs less).
// Rounding: every step is a sum, product or square root of non-negative
// numbers, well conditioned, except the square roots of differences
// (apart - x^2), where an error of the difference would be magnified; those
// differences are widened outward by far more than their rounding before
// the root. Hue arcs are widened by 1e-6 degrees, and taken as every hue
// within 1e-6 degrees of opposite hues, so that no rounding of the hues
// moves hBar out of its arc nor picks the other midpoint.
namespace {

constexpr double kMinT = 0.36; // T over every hue: 0.3620 .. 1.5725
constexpr double kMaxT = 1.58;
constexpr double kHueSlack = 1e-6; // degrees

struct Range {
    double lo, hi;
};

// std::max, std::min and std::clamp of values rather than references,
// the same values: taken of temporaries, the references keep a loop of
// bounds over many colors off vector lanes.
[[gnu::always_inline]] inline double larger(double x, double y)
{
    return x < y ? y : x;
}

[[gnu::always_inline]] inline double smaller(double x, double y)
{
    return y < x ? y : x;
}

[[gnu::always_inline]] inline double clampTo(double v, double lo, double hi)
{
    return v < lo ? lo : hi < v ? hi : v;
}

// The squares of the values of [lo, hi]: 0 when it holds 0, else those of
// the ends. Written without branches, like magnitudes(), so that loops of
// bounds run on vector lanes.
[[gnu::always_inline]] inline Range squares(double lo, double hi)
{
    const double nearest = larger(0.0, larger(lo, -hi)), farthest = larger(-lo, hi);
    return {nearest * nearest, farthest * farthest};
}

// |v| over [lo, hi].
[[gnu::always_inline]] inline Range magnitudes(double lo, double hi)
{
    return {larger(0.0, larger(lo, -hi)), larger(-lo, hi)};
}

// ---- Hues on vector lanes ----
//
// The bounds by arcs of hues of many colors run on vector lanes, so the
// angles, sines, cosines and exponentials they take are sums of series in
// plain arithmetic, each with a bound of what it leaves out. Every arc is
// widened by kHueSlack (1e-6 degrees, about 1.7e-8 radians), which is far
// above both those remainders (below 1e-9 radians, stated at each) and the
// rounding of the hues ciede2000() computes.

// atan u for |u| <= 0.205, from its series up to u^11: the series
// alternates with terms falling in size, so the sum is within
// |u|^13 / 13 < 9e-11 of atan u. This is the turn of a stretch (below), of
// small |u| but wider than lanemath::atanSmall is stated for; that one is
// summed to the last place (10 terms against these 6), which the bounds,
// with kHueSlack to spare, do not need, and three are taken per color.
[[gnu::always_inline]] inline double atanNearZero(double u)
{
    const double u2 = u * u;
    return u * (1 - u2 * (1.0 / 3 - u2 * (1.0 / 5 - u2 * (1.0 / 7 - u2 * (1.0 / 9 - u2 * (1.0 / 11))))));
}

// The hue of (g a, b) lies atan w radians from that of (a, b), g >= 1,
// (a, b) not 0: w = (1 - g) a b / (g a^2 + b^2), their cross product over
// their dot product, which is positive; this gives w.
// |w| <= (g - 1) / (2 sqrt g) <= 0.205 for g <= 1.5.
// w grows or falls with g (the derivative of (g - 1) / (g a^2 + b^2) is
// (a^2 + b^2) / (g a^2 + b^2)^2 > 0), and so does atan w: over a range of g
// the turn lies between its values at the ends.
[[gnu::always_inline]] inline double stretchRatio(double a, double b, double g)
{
    const double dot = g * a * a + b * b;
    return (1 - g) * a * b / (dot < 1e-300 ? 1e-300 : dot);
}

// cos x and sin x for |x| <= 4: from the series of x / 2 (|x / 2| <= 2),
// summed up to its 16th and 15th powers, which alternate there with terms
// falling in size, so each leaves out less than 2^17 / 17! < 4e-10; then
// the double angle, within 2e-9.
struct CosSin {
    double cs, sn;
};

[[gnu::always_inline]] inline CosSin cosSinOf(double x)
{
    const double y = 0.5 * x, y2 = y * y;
    const double s = y * (1 - y2 * (1.0 / 6) * (1 - y2 * (1.0 / 20) * (1 - y2 * (1.0 / 42) * (1 - y2 * (1.0 / 72) * (1 - y2 * (1.0 / 110) * (1 - y2 * (1.0 / 156) * (1 - y2 * (1.0 / 210))))))));
    const double c = 1 - y2 * 0.5 * (1 - y2 * (1.0 / 12) * (1 - y2 * (1.0 / 30) * (1 - y2 * (1.0 / 56) * (1 - y2 * (1.0 / 90) * (1 - y2 * (1.0 / 132) * (1 - y2 * (1.0 / 182) * (1 - y2 * (1.0 / 240))))))));
    return {1 - 2 * s * s, 2 * s * c};
}

// exp(-y) for y >= 0 from below and from above. Past 40 it is below
// 5e-18: 0 from below, exp(-40) from above. Else with z = y / 64 <= 0.625
// the series of exp(-z) alternates with terms falling in size, so its sum
// up to z^13 is below exp(-z) and that sum plus z^14 / 14! (< 2e-14) above
// it; both are positive, and squared six times they hold exp(-y). Their
// rounding, a few dozen units in the last place after the squaring, is
// covered by a part in 10^12.
[[gnu::always_inline]] inline Range expOfMinus(double y)
{
    const double z = (y < 40 ? y : 40.0) / 64;
    double below =
        1 - z * (1 - z * (1.0 / 2) * (1 - z * (1.0 / 3) * (1 - z * (1.0 / 4) * (1 - z * (1.0 / 5) * (1 - z * (1.0 / 6) * (1 - z * (1.0 / 7) * (1 - z * (1.0 / 8) * (1 - z * (1.0 / 9) * (1 - z * (1.0 / 10) * (1 - z * (1.0 / 11) * (1 - z * (1.0 / 12) * (1 - z * (1.0 / 13)))))))))))));
    const double z2 = z * z, z4 = z2 * z2;
    double above = below + z4 * z4 * z4 * z2 * (1.0 / 87178291200);
    const auto sixSquares = [](double v) {
        v *= v;
        v *= v;
        v *= v;
        v *= v;
        v *= v;
        return v * v;
    };
    below = sixSquares(below);
    above = sixSquares(above);
    return {y < 40 ? below * (1 - 1e-12) : 0.0, above * (1 + 1e-12)};
}

// dTheta = 30 exp(-((h - 275) / 25)^2) over the hues h of an arc, in
// degrees, that lies within -720 .. 720 and is narrower than 360:
// largest at 275 where the arc holds it (in 0 .. 360, where hBar is taken),
// else at the end nearer to it; least at the end farther from it. The arc
// is moved into 0 .. 360, in two parts where it crosses 360.
[[gnu::always_inline]] inline Range rotations(double lo, double hi)
{
    double from = lo < 0 ? lo + 360 : lo >= 360 ? lo - 360 : lo;
    from = from < 0 ? from + 360 : from;
    const double to = from + (hi - lo), end = to < 360 ? to : 360.0, rest = to - 360;
    const bool wraps = to > 360;
    const double dFrom = std::abs(from - 275), dEnd = std::abs(end - 275);
    const double inFirst = larger(0.0, larger(from - 275, 275 - end));
    const double inRest = wraps ? larger(0.0, 275 - rest) : 1e300;
    const double nearest = smaller(inFirst, inRest);
    const double farthest = larger(larger(dFrom, dEnd), wraps ? larger(275.0, std::abs(rest - 275)) : 0.0);
    const double x0 = nearest * (1.0 / 25), x1 = farthest * (1.0 / 25);
    return {30 * expOfMinus(x1 * x1).lo, 30 * expOfMinus(x0 * x0).hi};
}

// sin x for 0 <= x <= pi / 2 from below and from above, without a call:
// its series alternates there with terms falling in size, so the sum up to
// x^11 is below it and that up to x^13 above it, x^13 / 13! < 6e-8 apart.
[[gnu::always_inline]] inline Range sines(double x)
{
    const double x2 = x * x;
    const double below =
        x * (1 - x2 * (1.0 / 6) * (1 - x2 * (1.0 / 20) * (1 - x2 * (1.0 / 42) * (1 - x2 * (1.0 / 72) * (1 - x2 * (1.0 / 110))))));
    const double x4 = x2 * x2;
    return {below, below + x * x4 * x4 * x4 * (1.0 / 6227020800)};
}

// The differences under a square root, widened outward.
[[gnu::always_inline]] inline double widenUp(double v)
{
    return v * (1 + 1e-12) + 1e-12;
}

[[gnu::always_inline]] inline double widenDown(double v)
{
    return v * (1 - 1e-12) - 1e-12;
}

// What the bounds of a box and a color q take before the hue terms: the
// range of 1 + G, of C' of the box and of q, of |dC'| (x) and |dH'| (y),
// of their squared sum, of C'bar and of the lightness term.
struct Spread {
    double g0, g1, cp1Lo, cp1Hi, cpqLo, cpqHi;
    double x0, x1, yLo, yHi, apartLo, apartHi, cBarLo, cBarHi, tlLo, tlHi;
};

// Without branches, as is closeBounds(), so that a loop of both over many
// colors runs on vector lanes.
[[gnu::always_inline]] inline Spread spreadOf(const LabBox &box, double qL, double qa, double qb)
{
    const auto onePlusG = [](double meanC) { return 1.5 - 0.5 * pow7ratio(meanC); };
    const Range aa = squares(box.lo.a, box.hi.a), bb = squares(box.lo.b, box.hi.b);
    const double cq = norm(qa, qb);
    const double g0 = onePlusG(0.5 * (std::sqrt(aa.hi + bb.hi) + cq));
    const double g1 = onePlusG(0.5 * (std::sqrt(aa.lo + bb.lo) + cq));
    const double cp1Lo = std::sqrt(g0 * g0 * aa.lo + bb.lo), cp1Hi = std::sqrt(g1 * g1 * aa.hi + bb.hi);
    const double cpqLo = std::sqrt(g0 * g0 * qa * qa + qb * qb), cpqHi = std::sqrt(g1 * g1 * qa * qa + qb * qb);
    const Range x = magnitudes(cpqLo - cp1Hi, cpqHi - cp1Lo);
    const Range da = squares(box.lo.a - qa, box.hi.a - qa), db = squares(box.lo.b - qb, box.hi.b - qb);
    const double apartLo = g0 * g0 * da.lo + db.lo, apartHi = g1 * g1 * da.hi + db.hi;
    const double x0 = larger(0.0, widenDown(x.lo)), x1 = widenUp(x.hi);

    const Range dl = magnitudes(qL - box.hi.L, qL - box.lo.L);
    const Range fromMid = magnitudes(0.5 * (box.lo.L + qL) - 50, 0.5 * (box.hi.L + qL) - 50);
    const auto sl = [](double m) { return 1 + 0.015 * m * m / std::sqrt(20 + m * m); };
    return {g0,
            g1,
            cp1Lo,
            cp1Hi,
            cpqLo,
            cpqHi,
            x0,
            x1,
            std::sqrt(larger(0.0, widenDown(apartLo) - x1 * x1)),
            std::sqrt(larger(0.0, widenUp(apartHi) - x0 * x0)),
            apartLo,
            apartHi,
            0.5 * (cp1Lo + cpqLo),
            0.5 * (cp1Hi + cpqHi),
            dl.lo / sl(fromMid.hi),
            dl.hi / sl(fromMid.lo)};
}

// The bounds from a spread, T within t, |sin(2 dTheta)| within sinLo ..
// sinHi and the sign of dC' dH' (+1 or -1 where known, 0 where not).
[[gnu::always_inline]] inline DifferenceBounds closeBounds(const Spread &s, Range t, double sinLo, double sinHi,
                                                            double sign)
{
    const double x0 = s.x0, x1 = s.x1, yLo = s.yLo, yHi = s.yHi, apartLo = s.apartLo, apartHi = s.apartHi;
    const double scLo = 1 + 0.045 * s.cBarLo, scHi = 1 + 0.045 * s.cBarHi;
    const double shLo = 1 + 0.015 * s.cBarLo * t.lo, shHi = 1 + 0.015 * s.cBarHi * t.hi;
    // |RT| within rLo .. r.
    const double r = sinHi * 2 * pow7ratio(s.cBarHi);
    const double rLo = sinLo * 2 * pow7ratio(s.cBarLo) * (1 - 1e-12);
    // rt tc th = k |tc| |th| with RT <= 0, so k lies in -r .. -rLo where dC'
    // and dH' have one sign, in rLo .. r where they have opposite signs.
    const double kLo = sign > 0 ? -r : sign < 0 ? rLo : -r;
    const double kHi = sign > 0 ? -rLo : r;

    // Q = u^2 + v^2 + k u v over u = |tc| in [uLo, uHi], v = |th| in [vLo, vHi].
    const double uLo = x0 / scHi, uHi = x1 / scLo, vLo = yLo / shHi, vHi = larger(vLo, yHi / shLo);
    const auto form = [](double u, double v, double k) { return u * u + v * v + k * u * v; };
    // The largest: the form is convex (|k| < 2), so largest at a corner.
    double qHi = larger(larger(form(uHi, vHi, kHi), form(uLo, vHi, kHi)),
                          larger(form(uHi, vLo, kHi), form(uLo, vLo, kHi)));
    // Also, with alpha = 1 / SCLo^2 <= beta = 1 / SHLo^2: at most the
    // largest of alpha X + beta Y over X = x^2, Y = y^2 with
    // X + Y <= apartHi, which puts as much as y's range allows on Y
    // (X >= x0^2), the rest on X up to x1^2; and the cross term at most
    // k (x y) / (SCLo SHLo), x y <= (x^2 + y^2) / 2.
    const double rest = larger(0.0, widenUp(apartHi) - x0 * x0);
    const double topY = smaller(yHi * yHi, rest), topX = larger(x0 * x0, smaller(x1 * x1, widenUp(apartHi) - topY));
    qHi = smaller(qHi, widenUp(topX / (scLo * scLo) + topY / (shLo * shLo))
                            + larger(0.0, kHi) * smaller(x1 * yHi, 0.5 * apartHi) / (scLo * shLo));
    // The smallest: with k >= 0 at the near corner; else the form is convex
    // with its least value at the origin, and its least on the box lies on
    // an edge, where it is a parabola. The edges are looked at whatever the
    // sign of k: with k >= 0 the form grows with u and v, so the near
    // corner stays the least.
    // (Each term is written out: loops here would keep a loop over many
    // colors off vector lanes.)
    const auto alongU = [&](double u) { return form(u, clampTo(-0.5 * kLo * u, vLo, vHi), kLo); };
    const auto alongV = [&](double v) { return form(clampTo(-0.5 * kLo * v, uLo, uHi), v, kLo); };
    double qLo = form(uLo, vLo, kLo);
    qLo = smaller(qLo, alongU(uLo));
    qLo = smaller(qLo, alongU(uHi));
    qLo = smaller(qLo, alongV(vLo));
    qLo = smaller(qLo, alongV(vHi));
    // Also Q >= (1 + kLo / 2)(tc^2 + th^2), and tc^2 + th^2 is at least
    // alpha X + beta Y, alpha = 1 / SCHi^2 <= beta = 1 / SHHi^2, over
    // X = x^2, Y = y^2 with X + Y >= apartLo: least where X is as large as
    // its range lets it be up to apartLo - yLo^2 (widened down for the
    // rounding of that choice).
    const double bigX = clampTo(apartLo - yLo * yLo, x0 * x0, x1 * x1), bigY = larger(yLo * yLo, apartLo - bigX);
    const double both = widenDown(bigX / (scHi * scHi) + bigY / (shHi * shHi));
    qLo = larger(larger(0.0, qLo), (1 + 0.5 * smaller(0.0, kLo)) * both);

    return {std::sqrt(s.tlLo * s.tlLo + qLo), std::sqrt(s.tlHi * s.tlHi + qHi)};
}

// sin 60 degrees rounded up, the largest |sin(2 dTheta)|.
constexpr double kSin60 = 0.8660254037844387;

} // namespace

BoxHues boxHuesOf(const LabBox &box)
{
    BoxHues h;
    h.box = box;
    const double a0 = box.lo.a, a1 = box.hi.a, b0 = box.lo.b, b1 = box.hi.b;
    h.everyHue = a0 <= 0 && a1 >= 0 && b0 <= 0 && b1 >= 0;
    if (h.everyHue)
        return h;
    // The box lies within less than 180 degrees of hue, and so within less
    // than 180 degrees of its centre, which it holds: the corners' turns
    // from the centre lie in -180 .. 180 degrees, and the least and largest
    // of them are those of the box. Within less than 180 degrees, one
    // direction turns from another the positive way where their cross
    // product is positive, so the corners are ordered by cross products and
    // only the two ends' turns are taken (the calls cost more than the rest
    // of the box). The angles are those of the lanes, within a few units in
    // the last place; a corner taken for another whose turn is within the
    // rounding of the cross product lies as close to the edge of the box's
    // hues, and stretched by at most 1.5 times that, far within kHueSlack.
    // Neither the centre nor a corner is (0, 0): the box would hold the
    // gray axis.
    const double ma = 0.5 * (a0 + a1), mb = 0.5 * (b0 + b1), length = norm(ma, mb);
    h.cosCentre = ma / length;
    h.sinCentre = mb / length;
    h.centre = lanemath::atan2(mb, ma);
    const auto turnsForward = [](double fromA, double fromB, double toA, double toB) {
        return fromA * toB - fromB * toA > 0;
    };
    const double corners[4][2] = {{a0, b0}, {a0, b1}, {a1, b0}, {a1, b1}};
    h.lowA = h.highA = a0;
    h.lowB = h.highB = b0;
    for (int c = 1; c < 4; ++c) {
        const double a = corners[c][0], b = corners[c][1];
        if (turnsForward(a, b, h.lowA, h.lowB)) {
            h.lowA = a;
            h.lowB = b;
        }
        if (turnsForward(h.highA, h.highB, a, b)) {
            h.highA = a;
            h.highB = b;
        }
    }
    h.lowTurn = lanemath::atan2(ma * h.lowB - mb * h.lowA, ma * h.lowA + mb * h.lowB);
    h.highTurn = lanemath::atan2(ma * h.highB - mb * h.highA, ma * h.highA + mb * h.highB);
    return h;
}

DifferenceBounds ciede2000Bounds(const LabBox &box, const Lab &q, HueBounds hues, HueTerms *terms)
{
    if (hues == HueBounds::AnyHue) {
        if (terms)
            *terms = {kMinT, kMaxT, kSin60};
        return closeBounds(spreadOf(box, q.L, q.a, q.b), {kMinT, kMaxT}, 0.0, kSin60, 0);
    }
    return ciede2000Bounds(boxHuesOf(box), q, terms);
}

DifferenceBounds ciede2000Bounds(const BoxHues &box, const Lab &q, HueTerms *terms)
{
    // The lanes with one color, the others padded.
    alignas(32) double L[4] = {q.L}, a[4] = {q.a}, b[4] = {q.b}, hue[4] = {hueRadians(q.a, q.b)};
    alignas(32) double lo[4], hi[4], tLo[4], tHi[4], sinHi[4];
    ciede2000ArcBounds(box, L, a, b, hue, 1, lo, hi, tLo, tHi, sinHi);
    if (terms)
        *terms = {tLo[0], tHi[0], sinHi[0]};
    return {lo[0], hi[0]};
}

double hueRadians(double a, double b)
{
    return a == 0 && b == 0 ? 0.0 : lanemath::atan2(b, a);
}

// Also built for AVX2, taken where the processor has it; with no fused
// products the lanes round as the one color does. Whole groups of four are
// computed (the arrays are padded and aligned for it), so that no loop of
// single colors is left over.
[[gnu::target_clones("avx2", "default")]] void ciede2000AnyHueBounds(const LabBox &of, const double *__restrict L,
                                                                     const double *__restrict a,
                                                                     const double *__restrict b, int n,
                                                                     double *__restrict lo, double *__restrict hi)
{
    L = static_cast<const double *>(__builtin_assume_aligned(L, 32));
    a = static_cast<const double *>(__builtin_assume_aligned(a, 32));
    b = static_cast<const double *>(__builtin_assume_aligned(b, 32));
    lo = static_cast<double *>(__builtin_assume_aligned(lo, 32));
    hi = static_cast<double *>(__builtin_assume_aligned(hi, 32));
    const double l0 = of.lo.L, a0 = of.lo.a, b0 = of.lo.b, l1 = of.hi.L, a1 = of.hi.a, b1 = of.hi.b;
    for (int group = 0; group < n; group += 4)
        for (int i = group; i < group + 4; ++i) {
            const LabBox box{{l0, a0, b0}, {l1, a1, b1}};
            const DifferenceBounds d = closeBounds(spreadOf(box, L[i], a[i], b[i]), {kMinT, kMaxT}, 0.0, kSin60, 0);
            lo[i] = d.lo;
            hi[i] = d.hi;
        }
}

// The arcs of hues of one color q, in radians from the hue of the box's
// centre (the hue of the centre itself is h.centre, its cosine and sine
// known). The box's points p' = (g a, b) for g in g0 .. g1: the box seen
// with a stretched by g is seen under the hues of the stretched corners of
// its least and largest hues (a stretch keeps the order of directions),
// each turned from the corner's own hue by atan of stretchRatio, which
// lies between its values at g0 and g1. Likewise q' = (g qa, qb), from q's own turn from
// the centre: its hue less the centre's, each from lanemath::atan2 within a
// few units in the last place, far within kHueSlack. The rest is as described above the bounds: dh'
// between the nearest and farthest hues of the two arcs; while they can
// never be 180 degrees apart, the arc of the mean hue between them, the
// range of T over it from its value and slope at its middle (cosSinOf turns
// the centre's cosine and sine), and that of dTheta (rotations). A gray q
// has hue 0 and C' = 0, so no hue difference, and the mean hue is the
// box's. Without branches: the pieces of every case are computed and one
// picked, so that the loop runs on vector lanes.
// The ranges the series are taken over: the centre lies within the box, so
// the box's turns from it are at most 0 at the least hue and at least 0 at
// the largest, each within pi of it and moved by the stretch by less than
// 0.205; the middle of the box's arc lies within 1.7 of the centre, that of
// the mean hue within 1.7 + pi / 2 < 4, and the ends of the arc of the mean
// hue within 2 pi + 4 radians of 0, inside the -720 .. 720 degrees that
// rotations takes.
[[gnu::target_clones("avx2", "default")]] void ciede2000ArcBounds(const BoxHues &h, const double *__restrict L,
                                                                  const double *__restrict a,
                                                                  const double *__restrict b,
                                                                  const double *__restrict hue, int n,
                                                                  double *__restrict lo, double *__restrict hi,
                                                                  double *__restrict tLo, double *__restrict tHi,
                                                                  double *__restrict sinHi)
{
    L = static_cast<const double *>(__builtin_assume_aligned(L, 32));
    a = static_cast<const double *>(__builtin_assume_aligned(a, 32));
    b = static_cast<const double *>(__builtin_assume_aligned(b, 32));
    hue = static_cast<const double *>(__builtin_assume_aligned(hue, 32));
    lo = static_cast<double *>(__builtin_assume_aligned(lo, 32));
    hi = static_cast<double *>(__builtin_assume_aligned(hi, 32));
    tLo = static_cast<double *>(__builtin_assume_aligned(tLo, 32));
    tHi = static_cast<double *>(__builtin_assume_aligned(tHi, 32));
    sinHi = static_cast<double *>(__builtin_assume_aligned(sinHi, 32));
    const LabBox &of = h.box;
    const double l0 = of.lo.L, a0 = of.lo.a, b0 = of.lo.b, l1 = of.hi.L, a1 = of.hi.a, b1 = of.hi.b;
    if (h.everyHue) {
        // Every hue: the bounds over every hue.
        for (int group = 0; group < n; group += 4)
            for (int i = group; i < group + 4; ++i) {
                const LabBox box{{l0, a0, b0}, {l1, a1, b1}};
                const DifferenceBounds d =
                    closeBounds(spreadOf(box, L[i], a[i], b[i]), {kMinT, kMaxT}, 0.0, kSin60, 0);
                lo[i] = d.lo;
                hi[i] = d.hi;
                tLo[i] = kMinT;
                tHi[i] = kMaxT;
                sinHi[i] = kSin60;
            }
        return;
    }
    constexpr double pi = std::numbers::pi, slack = kHueSlack * kDeg;
    const TermTurns k = termTurns();
    const double cosCentre = h.cosCentre, sinCentre = h.sinCentre;
    const double centre = h.centre, lowA = h.lowA, lowB = h.lowB, lowTurn = h.lowTurn;
    const double highA = h.highA, highB = h.highB, highTurn = h.highTurn;
    for (int group = 0; group < n; group += 4)
        for (int i = group; i < group + 4; ++i) {
            const double qa = a[i], qb = b[i];
            const LabBox box{{l0, a0, b0}, {l1, a1, b1}};
            Spread s = spreadOf(box, L[i], qa, qb);
            const double g0 = s.g0, g1 = s.g1;
            // The signs of dC' and dH': +1 or -1 where known, 0 where not.
            // (Both tests are never true at once; each is 0 or 1.)
            const double signC =
                (s.cpqLo - s.cp1Hi > 1e-9 * s.cpqLo ? 1.0 : 0.0) - (s.cpqHi - s.cp1Lo < -1e-9 * s.cpqHi ? 1.0 : 0.0);
            const double boxFrom =
                lowTurn + atanNearZero(smaller(stretchRatio(lowA, lowB, g0), stretchRatio(lowA, lowB, g1)));
            const double boxTo =
                highTurn + atanNearZero(larger(stretchRatio(highA, highB, g0), stretchRatio(highA, highB, g1)));
            const double boxMid = 0.5 * (boxFrom + boxTo), boxHalf = 0.5 * (boxTo - boxFrom) + slack;
            const bool gray = qa == 0 && qb == 0;
            // q's turn from the centre, within -pi .. pi (a gray q has
            // hue 0, and any turn serves, as its C' is 0).
            const double fromCentre = hue[i] - centre;
            const double qTurn =
                fromCentre > pi ? fromCentre - 2 * pi : fromCentre < -pi ? fromCentre + 2 * pi : fromCentre;
            const double q0 = qTurn + atanNearZero(stretchRatio(qa, qb, g0));
            const double q1 = qTurn + atanNearZero(stretchRatio(qa, qb, g1));
            const double qMid = 0.5 * (q0 + q1), qHalf = 0.5 * std::abs(q1 - q0) + slack;
            // dh' = hq - h over the arcs, before it is wrapped into -pi .. pi.
            const double turn = qMid - boxMid;
            const double apart = turn > pi ? turn - 2 * pi : turn < -pi ? turn + 2 * pi : turn;
            const double spread = boxHalf + qHalf;
            const double near = larger(0.0, smaller(std::abs(apart) - spread, 2 * pi - std::abs(apart) - spread));
            const double far = smaller(pi, std::abs(apart) + spread);
            // dH' = 2 sqrt(C'1 C'2) sin(dh' / 2), |sin| growing with |dh'| up to
            // pi (both bounds are 0 for a gray q, whose C' is 0).
            s.yLo = larger(s.yLo, 2 * std::sqrt(s.cp1Lo * s.cpqLo) * sines(0.5 * near).lo * (1 - 1e-12));
            s.yHi = smaller(s.yHi, 2 * std::sqrt(s.cp1Hi * s.cpqHi) * sines(0.5 * far).hi * (1 + 1e-12) + 1e-12);
            // The mean hue: the box's for a gray q; between the arcs where
            // they are never opposite; else any (a half of 4 > pi).
            const bool between = !gray && std::abs(apart) + spread < pi - slack;
            const double meanMid = gray ? boxMid : between ? boxMid + 0.5 * apart : 0.0;
            const double meanHalf = gray ? boxHalf : between ? 0.5 * spread + slack : 4.0;
            const double signH = between ? (apart - spread > 0 ? 1.0 : 0.0) - (apart + spread < 0 ? 1.0 : 0.0) : 0.0;
            // T within w of the middle of the arc, from its value and slope
            // there and the bound of T'' (7.21 per radian^2); the cosine and
            // sine of the middle are within 2e-9, which moves T and its slope
            // by less than 20 times that: 1e-7 covers it.
            const CosSin turned = cosSinOf(meanMid);
            const double cs = cosCentre * turned.cs - sinCentre * turned.sn;
            const double sn = sinCentre * turned.cs + cosCentre * turned.sn;
            const double w = meanHalf;
            const double weight = hueWeight(cs, sn, k);
            const double reach = std::abs(hueWeightSlope(cs, sn, k)) * w + 7.21 / 2 * w * w + 1e-7;
            const bool narrow = meanHalf < pi / 4;
            const double t0 = narrow ? larger(kMinT, weight - reach) : kMinT;
            const double t1 = narrow ? smaller(kMaxT, weight + reach) : kMaxT;
            // dTheta over the arc of the mean hue, in degrees.
            const Range rotation =
                rotations((centre + meanMid - meanHalf) * (1 / kDeg), (centre + meanMid + meanHalf) * (1 / kDeg));
            const bool someHues = meanHalf < pi;
            const double turnLo = someHues ? rotation.lo : 0.0, turnHi = someHues ? rotation.hi : 30.0;
            // |sin(2 dTheta)|, at most sin 60 degrees; the least counts only
            // where the sign of the rotation term is known.
            const double sinTop = smaller(kSin60, sines(2 * smaller(30.0, turnHi) * kDeg).hi);
            const double sign = signC * signH;
            const double sinBottom = sign != 0 ? sines(2 * turnLo * kDeg).lo : 0.0;
            const DifferenceBounds d = closeBounds(s, {t0, t1}, sinBottom, sinTop, sign);
            lo[i] = d.lo;
            hi[i] = d.hi;
            tLo[i] = t0;
            tHi[i] = t1;
            sinHi[i] = sinTop;
        }
}

} // namespace tesserin
