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

double pow7ratio(double c)
{
    const double c7 = std::pow(c, 7);
    return std::sqrt(c7 / (c7 + 6103515625.0)); // 25^7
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
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double g = 0.5 * (1 - pow7ratio((c1 + c2) / 2));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double cp1 = std::hypot(a1, p.b), cp2 = std::hypot(a2, q.b);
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
    const double t = 1 - 0.17 * std::cos((hBar - 30) * kDeg) + 0.24 * std::cos(2 * hBar * kDeg)
                     + 0.32 * std::cos((3 * hBar + 6) * kDeg) - 0.20 * std::cos((4 * hBar - 63) * kDeg);
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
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
