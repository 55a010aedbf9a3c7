#include "imaging/Ciede2000.h"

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

double labF(double t)
{
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

constexpr double kDeg = std::numbers::pi / 180.0;

// sqrt(c^7 / (c^7 + 25^7)), the power by multiplication: std::pow costs
// as much as the rest of the expression many times over.
double pow7ratio(double c)
{
    const double c2 = c * c;
    const double c7 = c2 * c2 * c2 * c;
    return std::sqrt(c7 / (c7 + 6103515625.0)); // 25^7
}

// The length of (a, b). Lab values are far from overflow and underflow,
// which std::hypot spends most of its time guarding against.
double norm(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

double hueDegrees(double b, double a)
{
    if (a == 0 && b == 0)
        return 0;
    const double h = std::atan2(b, a) / kDeg;
    return h < 0 ? h + 360 : h;
}

} // namespace

Lab srgbToLab(Rgb c)
{
    // The 256 values once, from the same formula: the same numbers, without
    // a power function per channel.
    static const auto table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = linear(i);
        return t;
    }();
    const double r = table[c.r], g = table[c.g], b = table[c.b];
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / 0.95047), fy = labF(y / 1.0), fz = labF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ciede2000(const Lab &p, const Lab &q)
{
    const double c1 = norm(p.a, p.b), c2 = norm(q.a, q.b);
    const double g = 0.5 * (1 - pow7ratio((c1 + c2) / 2));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double cp1 = norm(a1, p.b), cp2 = norm(a2, q.b);
    const double h1 = hueDegrees(p.b, a1), h2 = hueDegrees(q.b, a2);

    const double dL = q.L - p.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * kDeg);

    const double lBar = (p.L + q.L) / 2;
    const double cBar = (cp1 + cp2) / 2;
    double hBar = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else if (h1 + h2 < 360)
            hBar = (h1 + h2 + 360) / 2;
        else
            hBar = (h1 + h2 - 360) / 2;
    }
    // T = 1 - 0.17 cos(h - 30) + 0.24 cos 2h + 0.32 cos(3h + 6) - 0.20 cos(4h - 63),
    // its multiples of h from one sine and cosine of h.
    const double cs = std::cos(hBar * kDeg), sn = std::sin(hBar * kDeg);
    const double cos2 = 2 * cs * cs - 1, sin2 = 2 * sn * cs;
    const double cos3 = cs * (4 * cs * cs - 3), sin3 = sn * (3 - 4 * sn * sn);
    const double cos4 = 2 * cos2 * cos2 - 1, sin4 = 2 * sin2 * cos2;
    static const double cos30 = std::cos(30 * kDeg), sin30 = std::sin(30 * kDeg);
    static const double cos6 = std::cos(6 * kDeg), sin6 = std::sin(6 * kDeg);
    static const double cos63 = std::cos(63 * kDeg), sin63 = std::sin(63 * kDeg);
    const double t = 1 - 0.17 * (cs * cos30 + sn * sin30) + 0.24 * cos2 + 0.32 * (cos3 * cos6 - sin3 * sin6)
                     - 0.20 * (cos4 * cos63 + sin4 * sin63);
    const double hx = (hBar - 275) / 25;
    const double dTheta = 30 * std::exp(-hx * hx);
    const double rc = 2 * pow7ratio(cBar);
    const double l50 = (lBar - 50) * (lBar - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cBar;
    const double sh = 1 + 0.015 * cBar * t;
    const double rt = -std::sin(2 * dTheta * kDeg) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

} // namespace tesserin
