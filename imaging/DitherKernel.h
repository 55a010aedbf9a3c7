#pragma once

#include "imaging/DitherSettings.h"

#include <vector>

namespace tesserin {

// One neighbour an error diffusion kernel reaches, as seen on a row walked
// left to right: dx pixels to the right (negative: left), dy rows below.
struct KernelEntry {
    int dx = 0;
    int dy = 0;
    int weight = 0;
};

// An error diffusion kernel: its neighbours and the divisor of their weights.
struct DiffusionKernel {
    std::vector<KernelEntry> entries;
    int divisor = 1;
};

// The kernel's usual weights; empty for None and Ordered.
DiffusionKernel diffusionKernel(DitherKernel kernel);

// One share as the walk applies it: the neighbour's value v becomes
// clamp(round-half-even((b v - a e) / b)) with e the error, where a / b is
// weight * strength / (divisor * 100) in lowest terms.
struct ShareRule {
    int dx = 0;
    int dy = 0;
    int a = 0;
    int b = 1;
};

// A neighbour's channel after one share, exact in integers.
inline int applyRationalShare(int v, int e, int a, int b)
{
    const int t = b * v - a * e;
    int q = t >= 0 ? t / b : -((-t + b - 1) / b); // floor
    const int r2 = 2 * (t - q * b);
    if (r2 > b || (r2 == b && (q & 1)))
        ++q;
    return q < 0 ? 0 : q > 255 ? 255 : q;
}

// The kernel's shares at a strength, by rows below (dy) and in each row in
// the order a pixel receives them from that row: from the neighbour visited
// first, which is the one of the larger dx whichever way the row is walked
// (a mirrored row both reverses the walk and mirrors the kernel).
std::vector<ShareRule> shareRules(DitherKernel kernel, int strength);

} // namespace tesserin
