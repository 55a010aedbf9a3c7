#pragma once

#include "picture/Picture.h"

#include <cmath>

namespace tesserin {

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// CIELAB of an sRGB color under the D65 white point.
Lab srgbToLab(Rgb c);

// srgbToLab of the 64 colors lo + (j & 3, (j >> 2) & 3, j >> 4), j < 64, of a
// 4 x 4 x 4 cube whose channels of lo are at most 252, into L[j], a[j], b[j].
void srgbCubeToLab(Rgb lo, double *L, double *a, double *b);

// sqrt(c^7 / (c^7 + 25^7)), the chroma ratio of the difference's G and RC
// terms, the power by multiplication: std::pow costs as much as the rest of
// the expression many times over. Inline, so that loops over many colors
// keep it on vector lanes.
[[gnu::always_inline]] inline double pow7ratio(double c)
{
    const double c2 = c * c;
    const double c7 = c2 * c2 * c2 * c;
    return std::sqrt(c7 / (c7 + 6103515625.0)); // 25^7
}

// The CIEDE2000 color difference of two CIELAB colors (kL = kC = kH = 1).
double ciede2000(const Lab &x, const Lab &y);

// ciede2000 of n pairs at once, on vector lanes: d[i] is the difference of
// (pL[i], pa[i], pb[i]) and (qL[i], qa[i], qb[i]), equal to ciede2000() of
// the pair to the bit. The arrays are aligned to 64 bytes and padded to a
// multiple of kPairLanes pairs, whose differences past n are computed too
// (padding with zeros is fine: any finite colors are).
constexpr int kPairLanes = 8;
void ciede2000Pairs(const double *pL, const double *pa, const double *pb, const double *qL, const double *qa,
                    const double *qb, int n, double *d);

// A box of CIELAB colors: lo.L <= L <= hi.L, and so for a and b.
struct LabBox {
    Lab lo;
    Lab hi;
};

// A box that holds srgbToLab(c) of every color c with lo <= c <= hi in each
// channel, as computed (a hair wider than the least box).
LabBox srgbBoxToLab(Rgb lo, Rgb hi);

// How the bounds below take the hue terms of the difference: over every
// hue (cheaper, looser) or over the arcs of hues the box and the color can
// have.
enum class HueBounds { AnyHue, Arcs };

// Bounds of ciede2000(p, q) over every p in the box, in real arithmetic:
// lo <= ciede2000(p, q) <= hi. The functions of the difference are
// evaluated in double with no directed rounding, so a caller that decides
// by them leaves a margin far above the rounding (see NearestColor).
struct DifferenceBounds {
    double lo = 0;
    double hi = 0;
};
// What the terms of the mean hue can be for q and any color of a box: the
// weight T of the hue term, and the largest |sin(2 dTheta)| of the rotation
// term.
struct HueTerms {
    double tLo = 0.36, tHi = 1.58;
    double sinHi = 0.8660254037844387;
};
// With terms, also gives the hue terms over the box (tighter with arcs).
// By arcs it is ciede2000ArcBounds of the one color.
DifferenceBounds ciede2000Bounds(const LabBox &box, const Lab &q, HueBounds hues, HueTerms *terms = nullptr);
// What the bounds by arcs of hues take of a box alone, found once for the
// bounds of many colors over it: whether it holds the gray axis (then its
// colors have every hue), the cosine and sine of the hue of its centre
// and that hue in radians, and the corners of the least
// and the largest hue of the box, with their turns from the centre's hue
// in radians.
struct BoxHues {
    LabBox box;
    bool everyHue = true;
    double cosCentre = 1, sinCentre = 0, centre = 0;
    double lowA = 1, lowB = 0, lowTurn = 0;
    double highA = 1, highB = 0, highTurn = 0;
};
BoxHues boxHuesOf(const LabBox &box);
// ciede2000Bounds by arcs of hues over a box whose own parts are found.
DifferenceBounds ciede2000Bounds(const BoxHues &box, const Lab &q, HueTerms *terms = nullptr);
// The bounds by arcs of hues, as ciede2000Bounds gives them, of n colors
// q = (L[i], a[i], b[i]) at once, into lo[i] and hi[i], and their hue terms
// into tLo[i], tHi[i] and sinHi[i], on vector lanes. hue[i] is the hue of
// q in radians, -pi .. pi, from hueRadians (taken once per color, not once
// per box). The arrays are aligned and padded as for ciede2000AnyHueBounds.
void ciede2000ArcBounds(const BoxHues &box, const double *L, const double *a, const double *b, const double *hue,
                        int n, double *lo, double *hi, double *tLo, double *tHi, double *sinHi);
// The hue of (a, b) in radians, -pi .. pi, as the bounds by arcs take it;
// 0 on the gray axis.
double hueRadians(double a, double b);
// The bounds over every hue, as ciede2000Bounds gives them, of n colors
// q = (L[i], a[i], b[i]) at once, into lo[i] and hi[i]: the same values, on
// vector lanes. The arrays are aligned to 32 bytes and padded to a multiple
// of 4 colors, whose bounds past n are computed too.
void ciede2000AnyHueBounds(const LabBox &box, const double *L, const double *a, const double *b, int n, double *lo,
                           double *hi);

} // namespace tesserin
