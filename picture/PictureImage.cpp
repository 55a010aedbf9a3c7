/*
 * Lends a picture's pixels to a QImage without copying, each such image holding a heap-allocated
 * shared_ptr that keeps the memory alive, and copies an image's rows into a new picture the other
 * way.
 */
#include "picture/PictureImage.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cstring>
#include <memory>

namespace tesserin {

namespace {

// QImage calls this once its last copy lets the buffer go; that drops one reference, not
// necessarily the pixels.
void releasePixels(void *info)
{
    delete static_cast<std::shared_ptr<uchar> *>(info);
}

} // namespace

QImage imageOfPicture(const Picture &picture)
{
    if (picture.isEmpty())
        return {};
    // The image keeps the pixels alive through a reference of its own, and,
    // being made from const data, copies them before any write.
    auto *keep = new std::shared_ptr<uchar>(picture.sharedPixels());
    return QImage(static_cast<const uchar *>(keep->get()), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.bytesPerLine()), QImage::Format_RGB888, releasePixels, keep);
}

QImage paintableImageOfPicture(Picture &picture)
{
    if (picture.isEmpty())
        return {};
    // row(0) detaches shared pixels, so it must come before keep raises the count: a detach after
    // that would part picture and image.
    uchar *pixels = picture.row(0);
    auto *keep = new std::shared_ptr<uchar>(picture.sharedPixels());
    return QImage(pixels, picture.width(), picture.height(), static_cast<qsizetype>(picture.bytesPerLine()),
                  QImage::Format_RGB888, releasePixels, keep);
}

Picture pictureOfImage(const QImage &image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw Error(msg::pictureTooLarge(image.width(), image.height()));
    Picture picture = Picture::uninitialized(image.width(), image.height());
    // Row padding is left out: 5 pixels copy 15 bytes, though the picture's rows start 16 apart.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(image.width());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.row(y), rgb.constScanLine(y), rowBytes);
    return picture;
}

} // namespace tesserin
