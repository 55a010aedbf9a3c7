#include "imaging/ColorHistogram.h"

#include "base/BigMemory.h"

#include <algorithm>
#include <new>

namespace tesserin {

namespace {

std::uint32_t keyOf(const uchar *p)
{
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

Rgb colorOf(std::uint32_t key)
{
    return Rgb{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16)};
}

// Above this many pixels a table over all 2^24 colors beats sorting the keys.
constexpr std::int64_t kTablePixels = 1 << 20;

} // namespace

std::vector<ColorCount> countDistinctColors(const Picture &picture)
{
    std::vector<ColorCount> colors;
    const int w = picture.width();
    const int h = picture.height();
    const std::int64_t pixels = std::int64_t{w} * h;
    if (pixels == 0)
        return colors;
    if (pixels < kTablePixels) {
        std::vector<std::uint32_t> keys;
        keys.reserve(static_cast<std::size_t>(pixels));
        for (int y = 0; y < h; ++y) {
            const uchar *p = picture.constRow(y);
            for (int x = 0; x < w; ++x, p += 3)
                keys.push_back(keyOf(p));
        }
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size();) {
            std::size_t j = i;
            while (j < keys.size() && keys[j] == keys[i])
                ++j;
            colors.push_back({colorOf(keys[i]), static_cast<std::int64_t>(j - i)});
            i = j;
        }
        return colors;
    }
    // A count per color in fresh memory: only the pages of colors that occur
    // are ever taken. 32 bits hold the count of any picture we open.
    constexpr std::size_t kBytes = (std::size_t{1} << 24) * sizeof(std::uint32_t);
    auto *table = static_cast<std::uint32_t *>(mapFreshMemory(kBytes));
    if (!table)
        throw std::bad_alloc();
    struct Unmap {
        void *p;
        ~Unmap() { unmapMemory(p, kBytes); }
    } unmap{table};
    std::uint32_t lastKey = 0xFFFFFFFF;
    std::uint32_t run = 0;
    for (int y = 0; y < h; ++y) {
        const uchar *p = picture.constRow(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const std::uint32_t key = keyOf(p);
            // Neighbouring pixels often share a color: count runs first.
            if (key == lastKey) {
                ++run;
                continue;
            }
            if (run)
                table[lastKey] += run;
            lastKey = key;
            run = 1;
        }
    }
    table[lastKey] += run;
    for (std::uint32_t key = 0; key < (1u << 24); ++key) {
        if (table[key])
            colors.push_back({colorOf(key), table[key]});
    }
    return colors;
}

std::vector<ColorCount> mergeByHighBits(const std::vector<ColorCount> &colors, int bits, std::vector<int> *mergedOf)
{
    struct Sum {
        std::int64_t r = 0, g = 0, b = 0, n = 0;
    };
    const int shift = 8 - bits;
    const auto binOf = [&](Rgb c) {
        return static_cast<std::uint32_t>((c.r >> shift) | ((c.g >> shift) << bits) | ((c.b >> shift) << (2 * bits)));
    };
    // Halves round up, as the channels are never negative.
    const auto meanOf = [](const Sum &s) {
        const auto mean = [&](std::int64_t sum) { return static_cast<std::uint8_t>((sum + s.n / 2) / s.n); };
        return ColorCount{Rgb{mean(s.r), mean(s.g), mean(s.b)}, s.n};
    };
    const auto add = [](Sum &s, const ColorCount &c) {
        s.r += c.color.r * c.count;
        s.g += c.color.g * c.count;
        s.b += c.color.b * c.count;
        s.n += c.count;
    };
    std::vector<ColorCount> merged;
    if (mergedOf)
        mergedOf->resize(colors.size());
    const std::size_t bins = std::size_t{1} << (3 * bits);
    if (bins > 4 * colors.size()) {
        // Far more bins than colors (a photograph's tens of thousands of
        // colors in 2^21 bins of 7 bits take 64 MiB of sums, mostly empty):
        // the colors sorted by bin, each with its place in the list, give the
        // same bins in the same order.
        std::vector<std::uint64_t> keys(colors.size());
        for (std::size_t u = 0; u < colors.size(); ++u)
            keys[u] = (std::uint64_t{binOf(colors[u].color)} << 32) | u;
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size();) {
            Sum s;
            std::size_t j = i;
            for (; j < keys.size() && keys[j] >> 32 == keys[i] >> 32; ++j)
                add(s, colors[static_cast<std::uint32_t>(keys[j])]);
            // A bin of colors counted nought times is left out, as below.
            const int index = s.n == 0 ? -1 : static_cast<int>(merged.size());
            if (s.n != 0)
                merged.push_back(meanOf(s));
            for (; mergedOf && i < j; ++i)
                (*mergedOf)[static_cast<std::uint32_t>(keys[i])] = index;
            i = j;
        }
        return merged;
    }
    std::vector<Sum> sums(bins);
    for (const ColorCount &c : colors)
        add(sums[binOf(c.color)], c);
    std::vector<int> index(mergedOf ? sums.size() : 0, -1);
    for (std::size_t k = 0; k < sums.size(); ++k) {
        if (sums[k].n == 0)
            continue;
        if (mergedOf)
            index[k] = static_cast<int>(merged.size());
        merged.push_back(meanOf(sums[k]));
    }
    if (mergedOf) {
        for (std::size_t u = 0; u < colors.size(); ++u)
            (*mergedOf)[u] = index[binOf(colors[u].color)];
    }
    return merged;
}

} // namespace tesserin
