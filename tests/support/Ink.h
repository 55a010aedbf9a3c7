#pragma once

#include "picture/Picture.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <climits>
#include <optional>

namespace tesserin::test {

// Bounding box of the dark pixels (gray below 128) inside region of a
// rendered page, if any: where drawing landed, to compare with where the
// layout says it belongs.
inline std::optional<QRect> ink(const QImage &img, QRect region)
{
    region &= img.rect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return std::nullopt;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The whole image's dark pixels' bounding box.
inline std::optional<QRect> ink(const QImage &img) { return ink(img, img.rect()); }

// A pixel of a rendered page as a picture's colour, to compare with the
// picture's own pixel.
inline Rgb rgbOf(QRgb c) { return {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))}; }

// The bounding box of the opaque pixels of an image (a preview drawn on a
// transparent ground); empty when there are none.
inline QRect opaqueBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace tesserin::test
