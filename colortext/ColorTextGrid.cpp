#include "colortext/ColorTextGrid.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "colortext/ColorTextRowFormatter.h"

#include <algorithm>

namespace tesserin {

ColorTextGrid::ColorTextGrid(const Picture &picture, int width, int height, int mode)
    : m_picture(picture), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_mode(mode)
{
    if (!ColorTextMode::isValid(mode))
        throw Error(msg::badColorTextMode(mode));
    if (m_width == 0 || m_height == 0)
        m_width = m_height = 0;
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
    char buffer[ColorTextRowFormatter::cellCapacity()];
    const char *end = ColorTextRowFormatter::writeCell(buffer, m_picture.pixel(x, y), x, y, m_mode);
    out.append(buffer, end - buffer);
}

} // namespace tesserin
