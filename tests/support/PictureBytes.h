#pragma once

#include "picture/PictureFile.h"

#include <QBuffer>
#include <QByteArray>

namespace tesserin::test {

// The bytes a picture file of this format holds, made by the same writer
// that saves pictures.
inline QByteArray pictureBytes(const Picture &picture, PictureFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePicture(buffer, picture, format);
    return bytes;
}

} // namespace tesserin::test
