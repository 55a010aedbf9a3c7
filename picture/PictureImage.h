#pragma once

#include "picture/Picture.h"

#include <QImage>

namespace tesserin {

// The bridge between pictures and Qt's images, for drawing and showing: it
// needs Qt GUI, which the rest of the picture code does without.

// The picture as a QImage::Format_RGB888 image (a null image when the
// picture is empty). The image shows the picture's own pixels, without a
// copy; a write to either side gives that side pixels of its own.
QImage imageOfPicture(const Picture &picture);

// The picture as an image that paints straight into the picture's pixels,
// for drawing on a picture: the picture first gets pixels of its own, and
// neither side may be copied while the painting goes on.
QImage paintableImageOfPicture(Picture &picture);

// Any image as a picture: palette entries become their R, G, B and alpha is
// dropped. Throws tesserin::Error when the picture cannot be held.
Picture pictureOfImage(const QImage &image);

} // namespace tesserin
