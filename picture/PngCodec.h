#pragma once

#include "picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tesserin::png {

// Decodes a PNG held in memory with libpng: any bit depth (1 to 16), gray,
// gray with alpha, palette, RGB and RGBA, interlaced or not. Transparency
// (an alpha channel or a tRNS chunk) is composited over white, and 16-bit
// channels are rounded to 8 bits after compositing. Throws tesserin::Error on
// damaged or cut-off data (a missing IEND included) or a picture above
// maxPixels, which is refused from the header before anything is allocated.
Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels);

// Encodes a 24-bit picture as an 8-bit RGB PNG, not interlaced, handing the
// bytes to write in pieces. An exception thrown by write ends the encoding
// and is passed on unchanged.
void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write);

// Where a PNG arriving piece by piece (from a pipe) ends: after its IEND
// chunk. Called with all the bytes so far each time more arrive, it walks
// the chunks by their lengths, never inflating anything, and goes on where
// it stopped; -1 while IEND has not come.
class StreamEnd {
public:
    std::int64_t operator()(const unsigned char *data, std::size_t size);

private:
    std::size_t m_next = 8; // after the signature
};

// Whether the bytes start with the PNG signature.
bool hasSignature(const char *data, std::size_t size);

} // namespace tesserin::png
