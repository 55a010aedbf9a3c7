#pragma once

#include "picture/Picture.h"
#include "base/Progress.h"

namespace tesserin {

enum class ReductionMethod { Simple = 0, Diffusion = 1 };
enum class ReductionColors { BlackWhite = 0, Eight = 1 };

// The black-and-white rule of both methods: white when R + G + B > 381.
inline Rgb blackWhiteRule(int r, int g, int b)
{
    return r + g + b > 381 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

// The eight-color rule of the simple approximation: eight tests in a fixed
// order, the last that holds decides. 128 counts as both high and low, so a
// channel of exactly 128 makes more than one test hold and the order matters.
inline Rgb eightColorTestRule(int r, int g, int b)
{
    const auto high = [](int c) { return c >= 128; };
    const auto low = [](int c) { return c <= 128; };
    Rgb out{0, 0, 0};
    if (high(r) && low(g) && low(b)) out = {255, 0, 0};
    if (low(r) && high(g) && low(b)) out = {0, 255, 0};
    if (low(r) && low(g) && high(b)) out = {0, 0, 255};
    if (high(r) && high(g) && high(b)) out = {255, 255, 255};
    if (low(r) && high(g) && high(b)) out = {0, 255, 255};
    if (high(r) && high(g) && low(b)) out = {255, 255, 0};
    if (high(r) && low(g) && high(b)) out = {255, 0, 255};
    if (low(r) && low(g) && low(b)) out = {0, 0, 0};
    return out;
}

// The eight-color rule of error diffusion: each channel on its own, 128 high.
inline Rgb eightColorChannelRule(int r, int g, int b)
{
    const auto q = [](int c) { return static_cast<std::uint8_t>(c > 127 ? 255 : 0); };
    return {q(r), q(g), q(b)};
}

// One error share pushed into a neighbour's channel: v - e * k / 16, rounded
// to nearest with halves to even, then clamped to 0..255. Exact in integers:
// t = 16v - ek; floor(t / 16) plus one when the remainder is above 8, or is
// 8 and the floor is odd.
inline int applyShare(int v, int e, int k)
{
    const int t = 16 * v - e * k;
    int q = (t + 7 + ((t >> 4) & 1)) >> 4;
    q = q < 0 ? 0 : q;
    return q > 255 ? 255 : q;
}

// Reduces the picture in place, visiting rows top to bottom and each row
// left to right. Error diffusion spreads each pixel's error with the weights
// 7/16 right, 3/16 below left, 5/16 below, 1/16 below right, each share
// rounded and clamped on its own as it is applied; shares falling outside
// the picture are lost. progress is told of every finished row band; the
// reduction always runs to its end (there is no undo to leave it half done).
void reduceColors(Picture &picture, ReductionMethod method, ReductionColors colors,
                  const Progress &progress = {});

// How many threads an error diffusion (here or to a palette) may use. 0, the
// default, means one per processor for pictures large enough to gain, one
// otherwise; a positive number is used for any picture of enough rows. The
// result never depends on it.
void setDiffusionThreads(int threads);
int diffusionThreads();

} // namespace tesserin
