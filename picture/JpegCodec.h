#pragma once

#include "picture/Picture.h"
#include "picture/PictureRows.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tesserin::jpeg {

// Decodes a JPEG held in memory with libjpeg: full size, floating-point
// inverse DCT, block smoothing; a grayscale file is quantized to 236 gray
// levels (one-pass quantizer, Floyd-Steinberg) and each level g becomes
// g, g, g. The pixels go straight into the picture's rows. Throws
// tesserin::Error on damaged or cut-off data or a picture above maxPixels.
Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels);

// The same decoding, handing the rows of a window to sink instead of
// keeping the whole picture: only a batch of rows is held at a time. Every
// row is decoded, so damage outside the window is refused as decode()
// refuses it, and each pixel is the one decode() gives. When sink wants the whole picture instead, it is returned;
// else the result is empty. Throws as decode() does, and passes on what
// sink throws.
Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels, PictureRowSink &sink);

// Encodes a 24-bit picture as a baseline JFIF at quality 90 with the
// floating-point forward DCT, handing the bytes to write in pieces. An
// exception thrown by write ends the encoding and is passed on unchanged.
void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write);

// Where a JPEG arriving piece by piece (from a pipe) ends: after its EOI
// marker. Called with all the bytes so far each time more arrive, it passes
// marker segments over by their lengths and scans to the next marker, as
// the decoder walks them, and goes on where it stopped; -1 while EOI has not
// come.
class StreamEnd {
public:
    std::int64_t operator()(const unsigned char *data, std::size_t size);

private:
    std::size_t m_next = 2; // after SOI
    bool m_inScan = false;
};

} // namespace tesserin::jpeg
