#pragma once

#include "picture/Picture.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace tesserin::bmp {

// Reads a BMP (bit depths 1, 4, 8 with a palette, RLE4 and RLE8, 16 and 32
// bits with or without bit fields, 24 bits; top-down rows; the core and info
// headers and their successors) into a 24-bit picture. Every pixel comes
// from the file: data that runs short, points outside the file or outside
// the palette throws tesserin::Error, as does an empty file or a picture
// above maxPixels.
Picture decode(const QByteArray &data, std::int64_t maxPixels);

// Checks only the header at the start of a file (its first bytes suffice):
// throws tesserin::Error when it is not a BMP header or claims more than
// maxPixels, so a huge picture is refused before the file is read.
void checkSize(const QByteArray &head, std::int64_t maxPixels);

// Where the pixel data of an uncompressed file ends, told from its header
// (its first bytes suffice): nothing after it is read. -1 for a compressed
// file, whose end only its data tells, or a header that is no BMP's.
std::int64_t dataEnd(const QByteArray &head);

// Where the rows of a plain file lie (24 bits, uncompressed), told from its
// first bytes and its size alone, so that they can be read straight into a
// picture's memory: a picture's rows are padded to four bytes as a BMP's
// are. Empty for any other file, or one whose rows are not all there: the
// general reader then reads it, and refuses it when it must.
struct Plain24Layout {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    std::int64_t offBits = 0; // where the first row in the file begins
    std::int64_t stride = 0;  // bytes per row
};
std::optional<Plain24Layout> plain24Layout(const QByteArray &head, std::int64_t fileSize, std::int64_t maxPixels);
// Turns rows read in the file's order into the picture: puts them top-down
// and their B, G, R bytes in R, G, B order, in place.
void finishPlain24(Picture &picture, bool bottomUp);

// Writes a standard uncompressed 24-bit BMP (bottom-up rows of B, G, R padded
// to four bytes), handing the bytes to write row by row. The header's
// resolution is pixelsPerMetre both ways: 0 (none given) for saved pictures,
// 2835 (72 dpi) for the one-color bitmap, as each has always been written.
// Throws tesserin::Error for an empty picture or one too large for the format.
void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write,
            std::uint32_t pixelsPerMetre = 0);

} // namespace tesserin::bmp
