#pragma once

#include "imaging/Ciede2000.h"
#include "picture/Picture.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tesserin {

// How "nearest" is measured: squared distance of the R, G, B values, or the
// CIEDE2000 difference of their CIELAB colors.
enum class ColorMetric { Rgb = 0, Ciede2000 = 1 };

// The exact nearest entry of a list of up to 1024 colors (kMaxColors), ties
// to the earlier entry. Every answer is kept in a table over all 2^24 colors, filled as
// colors are asked for: a picture asks for few colors, many times each.
// The table's memory is taken from the system only where it is written.
// Most 4 x 4 x 4 cubes of colors have one nearest entry for all their
// colors; a small table of cubes (256 KiB, mostly in the processor's
// caches) answers for those, and only the other cubes are spelled out
// color by color in the large table. A cube's 64 colors are found at once
// when the first of them is asked for: by RGB distance among the entries
// that can be nearest anywhere in its 8 x 8 x 8 block of colors; by
// CIEDE2000 among the entries that a proven bound of the difference over
// the cube's CIELAB box does not rule out, which is the nearest entry of
// one color alone in most cubes. By CIEDE2000 the first color asked for in
// a cube is answered alone and the cube is found at its second color.
// Several threads may look colors up at once: the tables are read and
// written through atomic operations (plain moves on x86), and a cube is
// marked known only after its colors are written. Two threads filling the
// same colors write the same answers.
class NearestColor {
public:
    static constexpr int kMaxColors = 1024;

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
    // paths that a pixel loop inlines (the two are one path).
    [[gnu::always_inline]] int findRgb(std::uint32_t key)
    {
        // Lists of more than 256 entries keep 16-bit answers; the branch
        // goes the same way for every pixel of a picture.
        if (m_wide) [[unlikely]]
            return findRgbWide(key);
        return findNarrow(m_cubes.data(), m_bytes.get(), key, this);
    }
    [[gnu::always_inline]] int findRgbWide(std::uint32_t key)
    {
        const std::uint16_t cube = __atomic_load_n(m_wideCubes.data() + cubeOf(key), __ATOMIC_ACQUIRE);
        if (cube == kUnknownCube) [[unlikely]]
            return fill(key);
        if (cube != kMixedWideCube)
            return cube - 1;
        return __atomic_load_n(m_table.get() + slotOf(key), __ATOMIC_RELAXED);
    }
    // Whether the list has more than 256 entries.
    bool wide() const { return m_wide; }
    // findRgb (and findLab) for a list of at most 256 entries, with the
    // addresses of the tables taken once: a pixel loop keeps them in
    // registers, where findRgb reads them, and whether the list is wide,
    // again after every store the loop makes.
    class Narrow {
    public:
        explicit Narrow(NearestColor &nearest)
            : m_nearest(&nearest), m_cubes(nearest.m_cubes.data()), m_bytes(nearest.m_bytes.get())
        {
        }
        [[gnu::always_inline]] int operator()(std::uint32_t key) const
        {
            return findNarrow(m_cubes, m_bytes, key, m_nearest);
        }

    private:
        NearestColor *m_nearest;
        const std::uint8_t *m_cubes;
        const std::uint8_t *m_bytes;
    };
    // Both metrics keep their answers in the same tables.
    [[gnu::always_inline]] int findLab(std::uint32_t key) { return findRgb(key); }
    int find(Rgb c) { return find(keyOf(c.r, c.g, c.b)); }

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
    // findRgb's path for lists of at most 256 entries.
    [[gnu::always_inline]] static int findNarrow(const std::uint8_t *cubes, const std::uint8_t *bytes,
                                                 std::uint32_t key, NearestColor *self)
    {
        const std::uint8_t cube = __atomic_load_n(cubes + cubeOf(key), __ATOMIC_ACQUIRE);
        if (cube == kUnknownCube) [[unlikely]]
            return self->fill(key);
        // On a photograph uniform and mixed cubes alternate at random, so a
        // branch between them would be mispredicted often, and each miss
        // would restart every row of the walk. Only the address to read is
        // chosen, by a conditional move: the entry of a uniform cube comes
        // from a small constant array, that of a mixed one from the table of
        // single colors.
        const std::uint8_t *from = kUniformEntry.data() + cube;
        const std::uint8_t *const mixed = bytes + slotOf(key);
#if defined(__x86_64__)
        // Written out: the compiler makes the choice a branch.
        asm("cmpl %[code], %[cube]\n\tcmove %[mixed], %[from]"
            : [from] "+r"(from)
            : [cube] "r"(static_cast<int>(cube)), [mixed] "r"(mixed), [code] "i"(int{kMixedCube})
            : "cc");
#else
        if (cube == kMixedCube)
            from = mixed;
#endif
        return __atomic_load_n(from, __ATOMIC_RELAXED);
    }
    int fill(std::uint32_t key);
    // entry: the nearest entry of some color of the cube when it is known
    // already (CIEDE2000), else -1.
    int fillCube(std::uint32_t key, int entry = -1);
    // CIEDE2000: the nearest entry of one color alone, kept for the next
    // time it is asked while its cube is not filled.
    int answerAlone(std::uint32_t key);
    // The entry kept for one color in the table of single colors (m_bytes,
    // or m_table for more than 256 entries), and keeping one there.
    int keptEntry(std::uint32_t slot) const;
    void keepEntry(std::uint32_t slot, int entry);
    void labCube(std::uint32_t key, int entry, std::int32_t which[64]);
    int searchRgb(Rgb c) const;
    // CIEDE2000 entries side by side for the loops of bounds (see the .cpp).
    struct EntryLanes;
    // Appends entry i to lanes.
    void addEntry(EntryLanes &lanes, int i) const;
    // The nearest entry by CIEDE2000 among the entries whose bits are set.
    int searchLab(Rgb c, const std::uint64_t *among) const;
    // The bits of the entries that can be nearest by CIEDE2000 somewhere in
    // the 8 x 8 x 8 block of c, found when the block is first asked for.
    const std::uint64_t *labCandidates(Rgb c);

    std::vector<Rgb> m_colors;
    ColorMetric m_metric;
    std::vector<Lab> m_labs;
    // The same side by side for the loop of lower bounds, with the chroma
    // sqrt(a^2 + b^2) and the hue (hueRadians) of each.
    std::vector<double> m_labL, m_labA, m_labB, m_chromas, m_hues;
    // Entries equal to an earlier one, which is nearest wherever they are.
    std::vector<bool> m_repeated;
    // CIEDE2000: per block, whether its candidates are known, and their
    // bits, m_words words a block.
    int m_words = 0;
    std::vector<std::uint8_t> m_blockKnown;
    std::vector<std::uint64_t> m_blockBits;
    // One bit per cube, set by the thread that fills it (CIEDE2000).
    std::vector<std::uint64_t> m_claims;
    // CIEDE2000: per cube, one bit for each of its colors answered alone
    // before the cube is filled, whose entry is then in m_bytes (or
    // m_table) already.
    std::vector<std::uint64_t> m_alone;
    // The candidates of each block: m_candidates[m_blockStart[k] .. m_blockStart[k + 1]].
    std::vector<std::uint32_t> m_blockStart;
    std::vector<std::uint16_t> m_candidates;
    // More than 256 entries: m_wideCubes and m_table in place of m_cubes
    // and m_bytes.
    bool m_wide = false;
    // Per cube, kUnknownCube while unknown, entry + 1 when all its
    // colors have that nearest entry, kMixedCube when they differ and
    // m_bytes holds each color's entry. One byte per cube keeps the table at
    // 256 KiB, within the processor's second-level cache. A cube whose
    // colors all have entry 254 or all entry 255, which have no code of
    // their own, is kept as mixed.
    static constexpr std::uint8_t kUnknownCube = 0;
    static constexpr std::uint8_t kMixedCube = 255;
    static constexpr std::array<std::uint8_t, 256> kUniformEntry = [] {
        std::array<std::uint8_t, 256> a{};
        for (int code = 1; code < 256; ++code)
            a[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code - 1);
        return a;
    }();
    std::vector<std::uint8_t> m_cubes;
    // The same for more than 256 entries, 16 bits a cube, with each color's
    // entry in m_table when mixed.
    static constexpr std::uint16_t kMixedWideCube = 0xFFFF;
    std::vector<std::uint16_t> m_wideCubes;
    struct UnmapBytes {
        void operator()(std::uint8_t *p) const;
    };
    std::unique_ptr<std::uint8_t, UnmapBytes> m_bytes;
    // A fresh mapping reads zero and is taken in huge pages, which the
    // scattered reads of the table need to keep address translation cheap.
    struct Unmap {
        void operator()(std::uint16_t *p) const;
    };
    std::unique_ptr<std::uint16_t, Unmap> m_table;
};

} // namespace tesserin
