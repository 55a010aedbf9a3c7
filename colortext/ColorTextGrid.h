#pragma once

#include "picture/Picture.h"

#include <QByteArray>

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

    int width() const { return m_width; }
    int height() const { return m_height; }
    int mode() const { return m_mode; }
    const Picture &picture() const { return m_picture; }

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
};

} // namespace tesserin
