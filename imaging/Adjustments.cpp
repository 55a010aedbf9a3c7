/*
 * Changes colors in two stages: a 256-level table applied to each channel for brightness, contrast
 * and gamma, then a saturation step that mixes the three toned channels. The single-color and
 * whole-picture paths use the same table and formula, so they agree on every color. Building the
 * table also checks the ranges, so it comes before any pixel is written.
 */
#include "imaging/Adjustments.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "imaging/RowBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tesserin {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    // Division in C++ truncates toward zero; stepping down when the signs differ makes -7 / 2 give
    // -4, so rounding stays even across zero.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::uint8_t clampLevel(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); }

void checkRanges(const Adjustments &a)
{
    const auto inRange = [](int v) { return v >= -kAdjustmentLimit && v <= kAdjustmentLimit; };
    if (!inRange(a.brightness) || !inRange(a.contrast) || !inRange(a.saturation) || a.gamma < kGammaMinimum
        || a.gamma > kGammaMaximum)
        throw Error(msg::adjustmentOutOfRange());
}

std::uint8_t saturated(int v, std::int64_t luma1000, int saturation)
{
    // With v = 200, a gray of 100 (luma1000 = 100000) and saturation 50, the distance of 100 grows
    // to 150 and the result is 250.
    return clampLevel(floorDiv(100 * luma1000 + (100 + saturation) * (1000 * std::int64_t(v) - luma1000) + 50000, 100000));
}

} // namespace

std::array<std::uint8_t, 256> toneTable(const Adjustments &a)
{
    checkRanges(a);
    // Halves away from zero, so that b and -b move the levels by the same step.
    const int offset = (255 * a.brightness + (a.brightness >= 0 ? 50 : -50)) / 100;
    // The range check has already ruled out a gamma of zero.
    const double exponent = 100.0 / a.gamma;
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        std::int64_t level = clampLevel(v + offset);
        // Contrast 0 returns the level unchanged, while -100 sends every level to 128.
        level = clampLevel(floorDiv((2 * level - 255) * (100 + a.contrast) + 25500 + 100, 200));
        // Neutral gamma skips the floating-point step, leaving the integer result as it is.
        if (a.gamma != 100)
            level = clampLevel(static_cast<std::int64_t>(std::floor(255.0 * std::pow(level / 255.0, exponent) + 0.5)));
        table[std::size_t(v)] = static_cast<std::uint8_t>(level);
    }
    return table;
}

Rgb adjustedColor(Rgb color, const Adjustments &a)
{
    const auto table = toneTable(a);
    const int r = table[color.r], g = table[color.g], b = table[color.b];
    if (a.saturation == 0)
        return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    // The weights add up to 1000, so a gray pixel has a luma of 1000 times its level and
    // saturation leaves it alone.
    const std::int64_t luma = 299 * r + 587 * g + 114 * b;
    return {saturated(r, luma, a.saturation), saturated(g, luma, a.saturation), saturated(b, luma, a.saturation)};
}

void applyAdjustments(Picture &picture, const Adjustments &a, int threads)
{
    // Runs before the early return, so values out of range throw even for an empty picture.
    const auto table = toneTable(a);
    if (a.isNeutral() || picture.isEmpty())
        return;
    const int s = a.saturation;
    const int width = picture.width();
    picture.row(0); // pixels of its own before the threads write
    const auto adjustRows = [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            uchar *p = picture.row(y);
            for (int x = 0; x < width; ++x, p += 3) {
                // All three channels are read before any is written, because the luma needs them
                // together.
                const int r = table[p[0]], g = table[p[1]], b = table[p[2]];
                if (s == 0) {
                    p[0] = std::uint8_t(r);
                    p[1] = std::uint8_t(g);
                    p[2] = std::uint8_t(b);
                    continue;
                }
                const std::int64_t luma = 299 * r + 587 * g + 114 * b;
                p[0] = saturated(r, luma, s);
                p[1] = saturated(g, luma, s);
                p[2] = saturated(b, luma, s);
            }
        }
    };
    // Each pixel depends only on itself and the shared read-only table, so the split into bands
    // does not affect the result.
    forEachRowBand(picture.height(), threads, adjustRows);
}

} // namespace tesserin
