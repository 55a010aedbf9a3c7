#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tesserin {

using uchar = unsigned char;

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// A 24-bit picture (three bytes R, G, B per pixel) with the pixel access
// contract every operation relies on: (x, y) is column and row from 0; a
// read outside the picture gives white, a write outside does nothing. A
// default-constructed picture is empty (0 x 0).
//
// The pixels are held in memory of the picture's own, not in a QImage, so
// that everything below the printing and the windows needs only Qt Core:
// the command-line tool then starts without loading the GUI libraries.
// Rows start on four-byte boundaries, as a QImage's do, so that a QImage
// can show the pixels without copying them (picture/PictureImage.h).
//
// Copies are cheap: they share the pixels until one side writes.
class Picture {
public:
    Picture() = default;
    // A new picture of w x h pixels, every pixel black. Throws tesserin::Error
    // when the size is not positive or too large to hold.
    Picture(int width, int height);
    // A new picture whose pixels are not set yet, for a decoder or an
    // operation that writes every pixel; big pictures get huge pages.
    // Throws like Picture(w, h).
    static Picture uninitialized(int width, int height);
    // A new picture of w x h pixels, every pixel of color c. Throws like
    // Picture(w, h).
    static Picture filled(int width, int height, Rgb c);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    // Bytes from the start of one row to the next.
    std::size_t bytesPerLine() const { return m_bytesPerLine; }

    Rgb pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return {255, 255, 255};
        const uchar *p = constRow(y) + 3 * x;
        return {p[0], p[1], p[2]};
    }
    void setPixel(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return;
        uchar *p = row(y) + 3 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // Rows for fast whole-picture work: 3 * width() bytes R, G, B each.
    const uchar *constRow(int y) const { return m_pixels.get() + static_cast<std::size_t>(y) * m_bytesPerLine; }
    uchar *row(int y)
    {
        if (m_pixels.use_count() > 1)
            detach();
        return m_pixels.get() + static_cast<std::size_t>(y) * m_bytesPerLine;
    }

    // The pixel memory, shared with every copy and every QImage made of it;
    // for showing the picture without copying it.
    const std::shared_ptr<uchar> &sharedPixels() const { return m_pixels; }

    void clear() { *this = Picture(); }

    friend bool operator==(const Picture &a, const Picture &b);

private:
    // Gives this picture pixels of its own before the first write.
    void detach();

    int m_width = 0;
    int m_height = 0;
    std::size_t m_bytesPerLine = 0;
    std::shared_ptr<uchar> m_pixels;
};

} // namespace tesserin
