#pragma once

#include "picture/Picture.h"

#include <array>
#include <cstdint>

namespace tesserin {

// The tone and color adjustments made before the colors are chosen. Each is
// a whole number; all at their neutral values change nothing.
//
// They run in this order, each on the result of the one before:
//   brightness b (-100..100): v + round(255 * b / 100), halves away from 0;
//   contrast c (-100..100):   floor(((2v - 255) * (100 + c) + 25500 + 100) / 200),
//                             that is (v - 127.5) * (1 + c/100) + 127.5 rounded half up;
//   gamma g (10..1000, hundredths; 100 is 1.00):
//                             floor(255 * (v / 255)^(100 / g) + 0.5), so above 1.00
//                             brightens the middle tones;
// each clamped to 0..255 (the three together are one table of 256 levels per
// channel), then
//   saturation s (-100..100): with Y = 299r + 587g + 114b (gray times 1000),
//                             each channel v becomes
//                             floor((100Y + (100 + s)(1000v - Y) + 50000) / 100000),
//                             clamped: -100 is gray, 100 doubles every
//                             channel's distance from the gray.
struct Adjustments {
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int gamma = 100;
    bool isNeutral() const { return brightness == 0 && contrast == 0 && saturation == 0 && gamma == 100; }
    friend bool operator==(const Adjustments &, const Adjustments &) = default;
};

inline constexpr int kAdjustmentLimit = 100;
inline constexpr int kGammaMinimum = 10;
inline constexpr int kGammaMaximum = 1000;

// Brightness, contrast and gamma as one table: level in, level out.
std::array<std::uint8_t, 256> toneTable(const Adjustments &adjustments);

// One color after every adjustment.
Rgb adjustedColor(Rgb color, const Adjustments &adjustments);

// Adjusts every pixel in place, the rows shared among threads. Values
// outside their ranges throw tesserin::Error and leave the picture as it was.
void applyAdjustments(Picture &picture, const Adjustments &adjustments, int threads = 1);

} // namespace tesserin
