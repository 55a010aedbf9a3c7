/*
 * Creates a Picture either black at a given size or from a QImage, with its pixels held as RGB888.
 */
#include "workspace/Picture.h"

#include "workspace/Error.h"

#include <QCoreApplication>

namespace tesserin {

Picture::Picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("画像の大きさが正しくありません (%1×%2)").arg(width).arg(height));
    m_image = QImage(width, height, QImage::Format_RGB888);
    // QImage reports a failed allocation by being null, not by throwing.
    if (m_image.isNull())
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(width).arg(height));
    m_image.fill(Qt::black);
}

Picture::Picture(const QImage &image)
{
    // An empty source gives an empty Picture, where the size constructor would throw.
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return;
    m_image = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (m_image.isNull())
        throw Error(QStringLiteral("画像が大きすぎます (%1×%2)").arg(image.width()).arg(image.height()));
}

} // namespace tesserin
