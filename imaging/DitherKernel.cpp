/*
 * Translates dithering kernels to and from their short names and supplies the arithmetic of those
 * that diffuse error. One table serves the name list and both lookups, so they cannot disagree.
 * shareRules takes the integer weights from diffusionKernel, scales them by the strength and sorts
 * them into the order in which a pixel receives them.
 */
#include "imaging/DitherKernel.h"

#include <algorithm>
#include <numeric>

namespace tesserin {

namespace {

struct NamedKernel {
    DitherKernel kernel;
    const char *name;
};

// The order here is the order of ditherKernelNames. None has no entry, so its name is empty, and
// an empty or unknown name leads back to None.
constexpr NamedKernel kNames[] = {
    {DitherKernel::FloydSteinberg, "fs"},    {DitherKernel::JarvisJudiceNinke, "jjn"},
    {DitherKernel::Stucki, "stucki"},        {DitherKernel::Atkinson, "atkinson"},
    {DitherKernel::Burkes, "burkes"},        {DitherKernel::Sierra3, "sierra3"},
    {DitherKernel::Sierra2, "sierra2"},      {DitherKernel::SierraLite, "sierra-lite"},
    {DitherKernel::Ordered, "ordered"},
};

} // namespace

QStringList ditherKernelNames()
{
    QStringList names;
    for (const NamedKernel &k : kNames)
        names << QString::fromLatin1(k.name);
    return names;
}

DitherKernel ditherKernelOfName(const QString &name)
{
    for (const NamedKernel &k : kNames)
        if (name == QLatin1String(k.name))
            return k.kernel;
    return DitherKernel::None;
}

QString ditherKernelName(DitherKernel kernel)
{
    for (const NamedKernel &k : kNames)
        if (k.kernel == kernel)
            return QString::fromLatin1(k.name);
    return {};
}

DiffusionKernel diffusionKernel(DitherKernel kernel)
{
    switch (kernel) {
    case DitherKernel::FloydSteinberg:
        return {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16};
    case DitherKernel::JarvisJudiceNinke:
        return {{{1, 0, 7}, {2, 0, 5},
                 {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
                 {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}},
                48};
    case DitherKernel::Stucki:
        return {{{1, 0, 8}, {2, 0, 4},
                 {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                 {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}},
                42};
    case DitherKernel::Atkinson:
        // The weights add up to 6 of 8, so a quarter of the error is dropped; in the other
        // diffusion kernels they add up to the divisor.
        return {{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}, 8};
    case DitherKernel::Burkes:
        return {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32};
    case DitherKernel::Sierra3:
        return {{{1, 0, 5}, {2, 0, 3},
                 {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
                 {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}},
                32};
    case DitherKernel::Sierra2:
        return {{{1, 0, 4}, {2, 0, 3}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 3}, {1, 1, 2}, {2, 1, 1}}, 16};
    case DitherKernel::SierraLite:
        return {{{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}}, 4};
    case DitherKernel::None:
    // No entries means that shareRules returns no rules for these two.
    case DitherKernel::Ordered:
        break;
    }
    return {};
}

std::vector<ShareRule> shareRules(DitherKernel kernel, int strength)
{
    const DiffusionKernel k = diffusionKernel(kernel);
    std::vector<ShareRule> rules;
    for (const KernelEntry &e : k.entries) {
        // The strength is a percentage. The Floyd-Steinberg weight 7 at 50 gives 350 / 1600,
        // reduced by 50 to 7 / 32; at strength 0 the gcd is the whole divisor and the share
        // becomes 0 / 1, which passes no error on.
        int a = e.weight * strength, b = k.divisor * 100;
        const int g = std::gcd(a, b);
        if (g > 0) {
            a /= g;
            b /= g;
        }
        rules.push_back({e.dx, e.dy, a, b});
    }
    // Rows below in the order they are walked; in a row, the larger dx
    // first. The same row (dy 0) is reached by the walk itself.
    std::stable_sort(rules.begin(), rules.end(), [](const ShareRule &l, const ShareRule &r) {
        return l.dy != r.dy ? l.dy < r.dy : l.dx > r.dx;
    });
    return rules;
}

} // namespace tesserin
