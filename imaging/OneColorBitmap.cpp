/*
 * Makes a square picture of one color, encodes pictures as BMP bytes with a fixed resolution, and
 * writes those bytes to a file.
 */
#include "imaging/OneColorBitmap.h"

#include "base/AtomicFile.h"
#include "picture/PictureFile.h"
#include "picture/PictureImage.h"

#include <cstdint>

namespace tesserin {

namespace {

// The one-color bitmap has always said 72 dpi, unlike a saved picture.
constexpr std::uint32_t kPixelsPerMetre72Dpi = 2835;

} // namespace

QImage oneColorPicture(int r, int g, int b)
{
    QImage picture(kOneColorSide, kOneColorSide, QImage::Format_RGB888);
    picture.fill(QColor(r & 0xFF, g & 0xFF, b & 0xFF));
    return picture;
}

QByteArray bmp24Bytes(const QImage &source)
{
    return encodeBmp(pictureOfImage(source), kPixelsPerMetre72Dpi);
}

void writeOneColorBmp(const QImage &picture, const QString &path)
{
    AtomicFile file(path);
    // An empty picture throws out of bmp24Bytes here, so commit() is not reached.
    file.write(bmp24Bytes(picture));
    file.commit();
}

} // namespace tesserin
