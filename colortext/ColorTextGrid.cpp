/*
 * Makes the color text of single pixels on demand. The constructors settle which of two routes
 * appendCell() takes: without m_names it goes through ColorTextRowFormatter::writeCell(), with
 * m_names it looks up the pixel's palette index and copies the name encoded beforehand. cell() is
 * a wrapper around appendCell().
 */
#include "colortext/ColorTextGrid.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "colortext/ColorTextRowFormatter.h"
#include "colortext/EightColorPalette.h"

#include <algorithm>

namespace tesserin {

ColorTextGrid::ColorTextGrid(const Picture &picture, int width, int height, int mode)
    : m_picture(picture), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_mode(mode)
{
    if (!ColorTextMode::isValid(mode))
        throw Error(msg::badColorTextMode(mode));
    // One empty side empties both: 0 x 5 becomes 0 x 0, so a caller such as the CSV writer need
    // test only the height.
    if (m_width == 0 || m_height == 0)
        m_width = m_height = 0;
}

ColorTextGrid::ColorTextGrid(const Picture &picture, int width, int height, int mode,
                             std::shared_ptr<const Palette> palette, TextEncoding encoding)
    : ColorTextGrid(picture, width, height, mode)
{
    m_palette = std::move(palette);
    m_encoding = encoding;
    // A palette of the eight colors names them just as the program always
    // has; only another palette or another encoding changes the texts.
    const bool eight = !m_palette || m_palette->rule() == PaletteRule::EightColors;
    // Dropping the palette leaves m_names null too, which is what eightColorNames() reports on.
    if (eight && encoding == TextEncoding::ShiftJis) {
        m_palette.reset();
        return;
    }
    // appendCell() dereferences m_palette whenever m_names is set, so the eight colors need a real
    // palette here.
    if (!m_palette)
        m_palette = std::make_shared<const Palette>(Palette::eightColors());
    // Modes 2 and 3 write colors, not names: a name the encoding cannot
    // hold is no fault there.
    if (m_mode != ColorTextMode::Name && m_mode != ColorTextMode::NameWithPosition)
        return;
    m_names = std::make_shared<const std::vector<QByteArray>>(m_palette->encodedNames(encoding));
}

int ColorTextGrid::paletteIndexOf(Rgb c) const
{
    return m_palette ? m_palette->indexOf(c) : EightColorPalette::indexOf(c);
}

QByteArray ColorTextGrid::cell(int x, int y) const
{
    QByteArray text;
    appendCell(text, x, y);
    return text;
}

void ColorTextGrid::appendCell(QByteArray &out, int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (m_names && (m_mode == ColorTextMode::Name || m_mode == ColorTextMode::NameWithPosition)) {
        const int index = m_palette->indexOf(m_picture.pixel(x, y));
        if (index < 0)
            return;
        out += (*m_names)[static_cast<std::size_t>(index)];
        // Positions count from 1: x = 11, y = 2 gives [12-3].
        if (m_mode == ColorTextMode::NameWithPosition)
            out += '[' + QByteArray::number(x + 1) + '-' + QByteArray::number(y + 1) + ']';
        return;
    }
    // Pieces are copied in fixed blocks of 8 or 16 bytes: (255-0-0) is 9 bytes long but touches
    // 15, so only the bytes before end are appended.
    char buffer[ColorTextRowFormatter::cellCapacity()];
    const char *end = ColorTextRowFormatter::writeCell(buffer, m_picture.pixel(x, y), x, y, m_mode);
    out.append(buffer, end - buffer);
}

} // namespace tesserin
