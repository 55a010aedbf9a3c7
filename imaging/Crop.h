#pragma once

#include "picture/Picture.h"
#include "picture/PictureRows.h"

namespace tesserin {

// A rectangle of picture pixels: left and top from 0, width and height.
using CropRect = PixelWindow;

// Whether the rectangle has at least one pixel and lies wholly inside a
// picture of pictureWidth x pictureHeight.
bool cropFits(const CropRect &rect, int pictureWidth, int pictureHeight);

// The pixels of source inside rect, as a picture of their own. A rectangle
// that is empty or reaches outside the picture throws tesserin::Error: a
// crop that quietly shrank to the picture would give a plan of another size
// than the one asked for.
Picture cropPicture(const Picture &source, const CropRect &rect);

// The rectangle a drag selects on a picture of pictureWidth x pictureHeight,
// from the pixel under the press (anchorX, anchorY) to the pixel under the
// pointer, both included; a pointer outside the picture counts as the
// nearest edge pixel. With aspectWidth and aspectHeight above 0 the
// rectangle is a whole multiple of that proportion (in lowest terms), as
// large as the longer side of the drag asks and as fits the picture on the
// pointer's side of the anchor; width 0 when not even one multiple fits.
CropRect dragRectangle(int anchorX, int anchorY, int pointerX, int pointerY, int aspectWidth, int aspectHeight,
                       int pictureWidth, int pictureHeight);

} // namespace tesserin
