#pragma once

#include "colortext/Palette.h"
#include "picture/Picture.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace tesserin {

// The color text of every pixel of a picture, as a snapshot of the picture
// and the text form (ColorTextMode 0..3). Any cell's Shift_JIS text is made on
// demand, so a 5001 x 5001 picture costs its pixels, not 25 million strings.
// The snapshot shares the picture's pixels until the working picture is
// written again, then keeps the old ones.
class ColorTextGrid {
public:
    ColorTextGrid() = default;
    ColorTextGrid(const Picture &picture, int width, int height, int mode);
    // The same with the names of a palette (none: the eight colors) in the
    // given encoding. A palette name Shift_JIS cannot hold throws
    // tesserin::Error when the encoding is Shift_JIS and the mode writes
    // names (0 and 1).
    ColorTextGrid(const Picture &picture, int width, int height, int mode, std::shared_ptr<const Palette> palette,
                  TextEncoding encoding);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int mode() const { return m_mode; }
    const Picture &picture() const { return m_picture; }
    // The palette whose names the texts use; null for the eight colors.
    const std::shared_ptr<const Palette> &palette() const { return m_palette; }
    TextEncoding encoding() const { return m_encoding; }
    // Whether modes 0 and 1 write the eight colors' Shift_JIS names, as the
    // program always has, rather than the palette's names (paletteNames()).
    bool eightColorNames() const { return !m_names; }
    // The encoded name of each entry of the palette (the eight colors when
    // no palette is set); only when !eightColorNames().
    const std::vector<QByteArray> &paletteNames() const { return *m_names; }
    // The entry whose color c is, -1 for none (the eight colors when no
    // palette is set).
    int paletteIndexOf(Rgb c) const;

    // Text of the cell at column x, row y (from 0); empty outside the grid or
    // for a pixel that has no text in this mode.
    QByteArray cell(int x, int y) const;
    // Appends the cell's text to out (no allocation for short texts when out
    // has capacity); the fast path of the CSV writer and the viewer.
    void appendCell(QByteArray &out, int x, int y) const;

private:
    Picture m_picture;
    int m_width = 0;
    int m_height = 0;
    int m_mode = 0;
    std::shared_ptr<const Palette> m_palette;
    TextEncoding m_encoding = TextEncoding::ShiftJis;
    std::shared_ptr<const std::vector<QByteArray>> m_names;
};

} // namespace tesserin
