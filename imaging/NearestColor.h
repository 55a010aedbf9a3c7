#pragma once

#include "imaging/Ciede2000.h"
#include "picture/Picture.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tesserin {

// How "nearest" is measured: squared distance of the R, G, B values, or the
// CIEDE2000 difference of their CIELAB colors.
enum class ColorMetric { Rgb = 0, Ciede2000 = 1 };

// The exact nearest entry of a list of up to 256 colors, ties to the earlier
// entry. Every answer is kept in a table over all 2^24 colors, filled as
// colors are asked for: a picture asks for few colors, many times each.
// The table's memory is taken from the system only where it is written.
// By RGB distance, most 4 x 4 x 4 cubes of colors have one nearest entry
// for all their colors; a small table of cubes (512 KiB, mostly in the
// processor's caches) answers for those, and only the other cubes are
// spelled out color by color in the large table.
// A color not yet in the table is found among the entries that can be
// nearest anywhere in its 8 x 8 x 8 block of colors (RGB), or among the
// entries that a lower bound of the CIEDE2000 difference does not rule out.
class NearestColor {
public:
    NearestColor(std::vector<Rgb> colors, ColorMetric metric);

    int size() const { return static_cast<int>(m_colors.size()); }
    ColorMetric metric() const { return m_metric; }
    const Rgb &color(int i) const { return m_colors[static_cast<std::size_t>(i)]; }

    // key = r | g << 8 | b << 16.
    static std::uint32_t keyOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return r | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
    }
    // The nearest entry of the color with this key.
    int find(std::uint32_t key) { return m_metric == ColorMetric::Rgb ? findRgb(key) : findLab(key); }
    // The same, for a list made with the one metric or the other: the short
    // paths that a pixel loop inlines.
    int findRgb(std::uint32_t key)
    {
        const std::uint16_t cube = m_cubes[cubeOf(key)];
        if (cube - 1u < kMixedCube - 1u)
            return cube - 1;
        if (cube == kMixedCube)
            return m_bytes.get()[slotOf(key)];
        return fill(key);
    }
    int findLab(std::uint32_t key)
    {
        const std::uint16_t known = m_table.get()[slotOf(key)];
        return known != 0 ? known - 1 : fill(key);
    }
    int find(Rgb c) { return find(keyOf(c.r, c.g, c.b)); }

    // The same answer by comparing with every entry, without the table.
    int bruteForce(Rgb c) const;

private:
    // Where a color's answer is kept: the table is laid out in 4 x 4 x 4
    // cubes of colors, so the slightly different colors that error
    // diffusion makes around one shade share a few cache lines rather than
    // lie 64 KiB apart, as they would in R, G, B order.
    static std::uint32_t slotOf(std::uint32_t key)
    {
        const std::uint32_t low = (key & 0x3u) | ((key >> 6) & 0xCu) | ((key >> 12) & 0x30u);
        const std::uint32_t high = ((key >> 2) & 0x3Fu) | ((key >> 4) & 0xFC0u) | ((key >> 6) & 0x3F000u);
        return (high << 6) | low;
    }
    // The 4 x 4 x 4 cube of a color, as an index of m_cubes.
    static std::uint32_t cubeOf(std::uint32_t key)
    {
        return ((key >> 2) & 0x3Fu) | ((key >> 4) & 0xFC0u) | ((key >> 6) & 0x3F000u);
    }
    int fill(std::uint32_t key);
    int fillCube(std::uint32_t key);
    int searchRgb(Rgb c) const;
    int searchLab(Rgb c) const;

    std::vector<Rgb> m_colors;
    ColorMetric m_metric;
    std::vector<Lab> m_labs;
    // The chroma sqrt(a^2 + b^2) of each entry's CIELAB color.
    std::vector<double> m_chromas;
    // The candidates of each block: m_candidates[m_blockStart[k] .. m_blockStart[k + 1]].
    std::vector<std::uint32_t> m_blockStart;
    std::vector<std::uint8_t> m_candidates;
    // RGB: per cube, 0 while unknown, entry + 1 when all its colors have that
    // nearest entry, kMixedCube when they differ and m_bytes holds each
    // color's entry.
    static constexpr std::uint16_t kMixedCube = 257;
    std::vector<std::uint16_t> m_cubes;
    struct UnmapBytes {
        void operator()(std::uint8_t *p) const;
    };
    std::unique_ptr<std::uint8_t, UnmapBytes> m_bytes;
    // CIEDE2000: entry + 1 for every color whose nearest entry is known, 0 elsewhere.
    // A fresh mapping reads zero and is taken in huge pages, which the
    // scattered reads of the table need to keep address translation cheap.
    struct Unmap {
        void operator()(std::uint16_t *p) const;
    };
    std::unique_ptr<std::uint16_t, Unmap> m_table;
};

} // namespace tesserin
