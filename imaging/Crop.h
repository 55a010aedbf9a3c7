#pragma once

#include "picture/Picture.h"

namespace tesserin {

// A rectangle of picture pixels: left and top from 0, width and height.
struct CropRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const CropRect &, const CropRect &) = default;
};

// Whether the rectangle has at least one pixel and lies wholly inside a
// picture of pictureWidth x pictureHeight.
bool cropFits(const CropRect &rect, int pictureWidth, int pictureHeight);

// The pixels of source inside rect, as a picture of their own. A rectangle
// that is empty or reaches outside the picture throws tesserin::Error: a
// crop that quietly shrank to the picture would give a plan of another size
// than the one asked for.
Picture cropPicture(const Picture &source, const CropRect &rect);

} // namespace tesserin
