#pragma once

#include "picture/Picture.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tesserin::bmp {

// Reads a BMP of any variant Qt knows (bit depths 1 to 32, RLE, top-down
// rows, old and new headers) into a 24-bit picture. Throws tesserin::Error on
// an empty, damaged or cut-off file or a picture above maxPixels.
Picture decode(const QByteArray &data, std::int64_t maxPixels);

// Writes a standard uncompressed 24-bit BMP (bottom-up rows of B, G, R padded
// to four bytes), handing the bytes to write row by row. The header's
// resolution is pixelsPerMetre both ways: 0 (none given) for saved pictures,
// 2835 (72 dpi) for the one-color bitmap, as each has always been written.
// Throws tesserin::Error for an empty picture or one too large for the format.
void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write,
            std::uint32_t pixelsPerMetre = 0);

} // namespace tesserin::bmp
