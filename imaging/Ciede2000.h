#pragma once

#include "picture/Picture.h"

namespace tesserin {

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// CIELAB of an sRGB color under the D65 white point.
Lab srgbToLab(Rgb c);

// The CIEDE2000 color difference of two CIELAB colors (kL = kC = kH = 1).
double ciede2000(const Lab &x, const Lab &y);

} // namespace tesserin
