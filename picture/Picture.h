#pragma once

#include <QImage>
#include <cstdint>

namespace tesserin {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// A 24-bit picture (three bytes R, G, B per pixel, QImage::Format_RGB888)
// with the pixel access contract every operation relies on: (x, y) is column
// and row from 0; a read outside the picture gives white, a write outside
// does nothing. A default-constructed picture is empty (0 x 0).
//
// Copies are cheap (QImage shares its pixels until one side writes).
class Picture {
public:
    Picture() = default;
    // A new picture of w x h pixels, every pixel black. Throws tesserin::Error
    // when the size is not positive or too large to hold.
    Picture(int width, int height);
    // Takes any QImage and converts it to 24 bits per pixel (palette entries
    // become their R, G, B; alpha is dropped).
    explicit Picture(const QImage &image);
    // A new picture whose pixels are not set yet, for a decoder or an
    // operation that writes every pixel; big pictures get huge pages.
    // Throws like Picture(w, h).
    static Picture uninitialized(int width, int height);
    // A new picture of w x h pixels, every pixel of color c. Throws like
    // Picture(w, h).
    static Picture filled(int width, int height, Rgb c);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool isEmpty() const { return m_image.isNull() || width() == 0 || height() == 0; }

    Rgb pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return {255, 255, 255};
        const uchar *p = m_image.constScanLine(y) + 3 * x;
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
    const uchar *constRow(int y) const { return m_image.constScanLine(y); }
    uchar *row(int y)
    {
        if (!m_image.isDetached())
            detach();
        return m_image.scanLine(y);
    }

    // Always Format_RGB888 (or a null image when empty).
    const QImage &image() const { return m_image; }

    void clear() { m_image = QImage(); }

    friend bool operator==(const Picture &a, const Picture &b) { return a.m_image == b.m_image; }

private:
    // Gives this picture pixels of its own before the first write, a big
    // picture in huge pages (QImage's own copy faults in small pages).
    void detach();

    QImage m_image;
};

} // namespace tesserin
