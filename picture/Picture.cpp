#include "picture/Picture.h"

#include "base/BigMemory.h"
#include "base/Error.h"

#include <QColor>

#include <cstring>

namespace tesserin {

Picture::Picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("画像の大きさが正しくありません (%1×%2)").arg(width).arg(height));
    m_image = QImage(width, height, QImage::Format_RGB888);
    if (m_image.isNull())
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(width).arg(height));
    m_image.fill(Qt::black);
}

Picture Picture::uninitialized(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("画像の大きさが正しくありません (%1×%2)").arg(width).arg(height));
    Picture picture;
    picture.m_image = newRgb888Image(width, height);
    if (picture.m_image.isNull())
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(width).arg(height));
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
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(width()).arg(height()));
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
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(image.width()).arg(image.height()));
}

} // namespace tesserin
