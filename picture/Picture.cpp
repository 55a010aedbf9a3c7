#include "picture/Picture.h"

#include "base/BigMemory.h"
#include "base/Error.h"
#include "base/Messages.h"

#include <QColor>

#include <cstring>

namespace tesserin {

Picture::Picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(msg::badPictureSize(width, height));
    m_image = QImage(width, height, QImage::Format_RGB888);
    if (m_image.isNull())
        throw Error(msg::pictureTooLarge(width, height));
    m_image.fill(Qt::black);
}

Picture Picture::uninitialized(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(msg::badPictureSize(width, height));
    Picture picture;
    picture.m_image = newRgb888Image(width, height);
    if (picture.m_image.isNull())
        throw Error(msg::pictureTooLarge(width, height));
    return picture;
}

Picture Picture::filled(int width, int height, Rgb c)
{
    Picture picture = uninitialized(width, height);
    picture.m_image.fill(QColor(c.r, c.g, c.b));
    return picture;
}

void Picture::detach()
{
    if (m_image.isNull())
        return;
    QImage own = newRgb888Image(width(), height());
    if (own.isNull())
        throw Error(msg::pictureTooLarge(width(), height()));
    const qsizetype rowBytes = qsizetype(width()) * 3;
    for (int y = 0; y < height(); ++y)
        std::memcpy(own.scanLine(y), m_image.constScanLine(y), size_t(rowBytes));
    m_image = own;
}

Picture::Picture(const QImage &image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    m_image = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (m_image.isNull())
        throw Error(msg::pictureTooLarge(image.width(), image.height()));
}

} // namespace tesserin
