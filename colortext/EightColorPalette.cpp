/*
 * Holds the table of eight colors and derives from it, at compile time, the arrays behind the
 * header's inline lookups. One pair of arrays turns a pixel's channels into a row number, the
 * other array turns a count position into a row number, so a change to a row reaches them all.
 */
#include "colortext/EightColorPalette.h"

namespace tesserin {

namespace {

// A row's position here is the index that indexOf returns. Each byte length must match its
// literal, because sjisName wraps the bytes without measuring them.
constexpr std::array<PaletteColor, EightColorPalette::size> kColors{{
    {"\x90\xD4", 2, "赤", {255, 0, 0}, 0, "Red", "赤"},
    {"\x97\xCE", 2, "緑", {0, 255, 0}, 4, "Green", "緑"},
    {"\x90\xC2", 2, "青", {0, 0, 255}, 1, "Blue", "青"},
    {"\x94\x92", 2, "白", {255, 255, 255}, 5, "White", "白"},
    {"\x90\x85\x90\x46", 4, "水色", {0, 255, 255}, 3, "Aqua", "水"},
    {"\x89\xA9", 2, "黄", {255, 255, 0}, 2, "Yellow", "黄"},
    {"\x8E\x87", 2, "紫", {255, 0, 255}, 7, "Purple", "紫"},
    {"\x8D\x95", 2, "黒", {0, 0, 0}, 6, "Black", "黒"},
}};

constexpr std::array<std::uint8_t, 256> makeChannelClasses()
{
    std::array<std::uint8_t, 256> c{};
    for (int v = 0; v < 256; ++v)
        c[static_cast<std::size_t>(v)] = v == 0 ? 0 : v == 255 ? 1 : 2;
    return c;
}

constexpr std::array<std::int8_t, 27> makeLookup()
{
    std::array<std::int8_t, 27> t{};
    // Zero is a valid row, so combinations without a color need -1.
    for (auto &e : t)
        e = -1;
    for (int i = 0; i < EightColorPalette::size; ++i) {
        const Rgb c = kColors[static_cast<std::size_t>(i)].rgb;
        // The weights must match those in indexOf. Aqua (0, 255, 255) gives 0 + 3 + 1 = 4, and
        // slot 4 gets row 4.
        const int key = (c.r == 255) * 9 + (c.g == 255) * 3 + (c.b == 255);
        t[static_cast<std::size_t>(key)] = static_cast<std::int8_t>(i);
    }
    return t;
}

// The inverse of the count positions; fails to compile unless they are 0..7
// each once.
constexpr std::array<int, EightColorPalette::size> makeRowOfCount()
{
    std::array<int, EightColorPalette::size> rows{};
    for (auto &r : rows)
        r = -1;
    for (int i = 0; i < EightColorPalette::size; ++i) {
        const int k = kColors[static_cast<std::size_t>(i)].countIndex;
        // The range test comes first because k then indexes rows. Eight distinct values within
        // 0..7 leave no slot at -1.
        if (k < 0 || k >= EightColorPalette::size || rows[static_cast<std::size_t>(k)] != -1)
            throw "the count positions must be 0..7, each once";
        rows[static_cast<std::size_t>(k)] = i;
    }
    return rows;
}
// Being constexpr, this forces evaluation during compilation, which turns the throw into a compile
// error.
constexpr std::array<int, EightColorPalette::size> kRowOfCount = makeRowOfCount();

} // namespace

const std::array<std::uint8_t, 256> EightColorPalette::s_channel = makeChannelClasses();
const std::array<std::int8_t, 27> EightColorPalette::s_lookup = makeLookup();
const std::array<int, EightColorPalette::size> EightColorPalette::s_rowOfCount = kRowOfCount;

const std::array<PaletteColor, EightColorPalette::size> &EightColorPalette::colors()
{
    return kColors;
}

} // namespace tesserin
