#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tesserin {

// The side of the one-color bitmap.
inline constexpr int kOneColorSide = 300;

// A 300 × 300 picture filled with the color whose channels are the low 8 bits
// of r, g and b (values outside 0..255 wrap, as the maker always did: 300
// gives 44, -1 gives 255).
QImage oneColorPicture(int r, int g, int b);

// The picture as an uncompressed 24-bit BMP file (BITMAPINFOHEADER, rows
// bottom up, each padded to four bytes): the saved pictures' encoding, with
// a resolution of 72 dpi in the header. Throws tesserin::Error for an empty
// picture.
QByteArray bmp24Bytes(const QImage &picture);

// Writes bmp24Bytes(picture) to path; the old file stays as it was if writing
// fails. Throws tesserin::Error with the system's message.
void writeOneColorBmp(const QImage &picture, const QString &path);

} // namespace tesserin
