#pragma once

#include "picture/Picture.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tesserin {

// The eight pure colors and their kanji names, in the order the conversion
// tests them. A color has a name only when all three channels match a row.
// Everything that names or counts the eight colors reads this one table: the
// conversion, the chart's counts and legend, the viewer's count labels.
struct PaletteColor {
    const char *sjis;     // the name in Shift_JIS (code page 932), NUL-terminated
    int sjisLength;       // its length in bytes: 2, or 4 for 水色
    const char *utf8;     // the same name in UTF-8, for display
    Rgb rgb;
    // Where the color stands in the order the chart counts and lists the
    // names: 赤 青 黄 水色 緑 白 黒 紫 (0..7).
    int countIndex;
    const char *english;   // its word in the chart's legend ("Aqua")
    const char *shortName; // UTF-8, the viewer's count label ("水" for 水色)

    QByteArray sjisName() const { return QByteArray::fromRawData(sjis, sjisLength); }
    QString name() const { return QString::fromUtf8(utf8); }
};

class EightColorPalette {
public:
    static constexpr int size = 8;
    static const std::array<PaletteColor, size> &colors();
    static const PaletteColor &color(int index) { return colors()[static_cast<std::size_t>(index)]; }
    // The color at position countIndex (0..7) of the count order.
    static const PaletteColor &inCountOrder(int countIndex)
    {
        return color(s_rowOfCount[static_cast<std::size_t>(countIndex)]);
    }

    // The row whose color equals (r, g, b) exactly, or -1 for a color that has
    // no name. Two table reads, no comparisons against the rows.
    static int indexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Each channel is 0, 255 or neither (2); the 27 combinations map to
        // the row holding that color or to -1.
        return s_lookup[s_channel[r] * 9 + s_channel[g] * 3 + s_channel[b]];
    }
    static int indexOf(Rgb c) { return indexOf(c.r, c.g, c.b); }

private:
    static const std::array<std::uint8_t, 256> s_channel;
    static const std::array<std::int8_t, 27> s_lookup;
    static const std::array<int, size> s_rowOfCount;
};

} // namespace tesserin
