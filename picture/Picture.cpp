#include "picture/Picture.h"

#include "base/BigMemory.h"
#include "base/Error.h"
#include "base/Messages.h"

#include <climits>
#include <cstring>

namespace tesserin {

namespace {

// Rows start on four-byte boundaries, as in every QImage.
std::size_t bytesPerLineOf(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

// Pixel memory for a picture of this size whose values are not set. A row
// must stay addressable by an int, as a QImage's is; beyond that the size is
// limited by the memory the system gives.
std::shared_ptr<uchar> pixelsFor(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(msg::badPictureSize(width, height));
    const std::size_t line = bytesPerLineOf(width);
    if (line > static_cast<std::size_t>(INT_MAX) || static_cast<std::size_t>(height) > SIZE_MAX / line)
        throw Error(msg::pictureTooLarge(width, height));
    std::shared_ptr<uchar> pixels = newUninitializedMemory(line * static_cast<std::size_t>(height));
    if (!pixels)
        throw Error(msg::pictureTooLarge(width, height));
    return pixels;
}

} // namespace

Picture::Picture(int width, int height)
{
    *this = uninitialized(width, height);
    std::memset(m_pixels.get(), 0, m_bytesPerLine * static_cast<std::size_t>(m_height));
}

Picture Picture::uninitialized(int width, int height)
{
    Picture picture;
    picture.m_pixels = pixelsFor(width, height);
    picture.m_width = width;
    picture.m_height = height;
    picture.m_bytesPerLine = bytesPerLineOf(width);
    return picture;
}

Picture Picture::filled(int width, int height, Rgb c)
{
    Picture picture = uninitialized(width, height);
    // One row is spelled out and copied to the others.
    uchar *first = picture.m_pixels.get();
    for (int x = 0; x < width; ++x) {
        first[3 * x] = c.r;
        first[3 * x + 1] = c.g;
        first[3 * x + 2] = c.b;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    std::memset(first + rowBytes, 0, picture.m_bytesPerLine - rowBytes);
    for (int y = 1; y < height; ++y)
        std::memcpy(first + static_cast<std::size_t>(y) * picture.m_bytesPerLine, first, picture.m_bytesPerLine);
    return picture;
}

void Picture::detach()
{
    if (!m_pixels)
        return;
    std::shared_ptr<uchar> own = pixelsFor(m_width, m_height);
    std::memcpy(own.get(), m_pixels.get(), m_bytesPerLine * static_cast<std::size_t>(m_height));
    m_pixels = std::move(own);
}

bool operator==(const Picture &a, const Picture &b)
{
    if (a.m_width != b.m_width || a.m_height != b.m_height)
        return false;
    if (a.m_pixels == b.m_pixels)
        return true;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(a.m_width);
    for (int y = 0; y < a.m_height; ++y) {
        if (std::memcmp(a.constRow(y), b.constRow(y), rowBytes) != 0)
            return false;
    }
    return true;
}

} // namespace tesserin
