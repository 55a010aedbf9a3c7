#pragma once

#include "picture/Picture.h"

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

// Encodes a 24-bit picture as a baseline JFIF at quality 90 with the
// floating-point forward DCT, handing the bytes to write in pieces. An
// exception thrown by write ends the encoding and is passed on unchanged.
void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write);

} // namespace tesserin::jpeg
