#pragma once

#include "picture/Picture.h"
#include "base/Progress.h"

namespace tesserin {

// Gray of a pixel: the plain average of its channels, rounded down.
inline std::uint8_t monochromeGray(int r, int g, int b)
{
    return static_cast<std::uint8_t>((r + g + b) / 3);
}

// Turns every pixel into gray, gray, gray in place. Returns whether any pixel
// was visited (false for an empty picture).
bool toMonochrome(Picture &picture, const Progress &progress = {});

} // namespace tesserin
