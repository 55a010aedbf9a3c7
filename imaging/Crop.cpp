/*
 * Checks and cuts rectangular windows out of a picture, and turns a mouse drag into such a window.
 * cropPicture relies on cropFits before it touches a row, so its copy loop needs no bounds checks.
 * dragRectangle keeps no state between calls: it works from pixel positions alone and returns
 * either a window inside the picture or an empty one, which cropFits rejects.
 */
#include "imaging/Crop.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tesserin {

bool cropFits(const CropRect &rect, int pictureWidth, int pictureHeight)
{
    return windowFits(rect, pictureWidth, pictureHeight);
}

Picture cropPicture(const Picture &source, const CropRect &rect)
{
    if (!cropFits(rect, source.width(), source.height()))
        throw Error(msg::cropOutsidePicture(rect.width, rect.height, rect.x, rect.y, source.width(), source.height()));
    Picture out = Picture::uninitialized(rect.width, rect.height);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(rect.width);
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(out.row(y), source.constRow(rect.y + y) + 3 * static_cast<std::size_t>(rect.x), rowBytes);
    return out;
}

CropRect dragRectangle(int anchorX, int anchorY, int pointerX, int pointerY, int aspectWidth, int aspectHeight,
                       int pictureWidth, int pictureHeight)
{
    if (pictureWidth < 1 || pictureHeight < 1)
        return {};
    anchorX = std::clamp(anchorX, 0, pictureWidth - 1);
    anchorY = std::clamp(anchorY, 0, pictureHeight - 1);
    pointerX = std::clamp(pointerX, 0, pictureWidth - 1);
    pointerY = std::clamp(pointerY, 0, pictureHeight - 1);
    const bool right = pointerX >= anchorX;
    const bool down = pointerY >= anchorY;
    // Both end pixels count, hence the + 1: from anchor 10 to pointer 3 the width is 8, and the
    // left edge below becomes 10 - 8 + 1 = 3.
    int width = std::abs(pointerX - anchorX) + 1;
    int height = std::abs(pointerY - anchorY) + 1;
    if (aspectWidth > 0 && aspectHeight > 0) {
        const int g = std::gcd(aspectWidth, aspectHeight);
        const int unitX = aspectWidth / g, unitY = aspectHeight / g;
        // Room from the anchor to the picture's edge on the pointer's side.
        const int roomX = right ? pictureWidth - anchorX : anchorX + 1;
        const int roomY = down ? pictureHeight - anchorY : anchorY + 1;
        // The longer side decides, and a plain click still asks for one unit. At 16:9 a drag of
        // 100 x 40 wants max(6, 4, 1) = 6 units, 96 x 54; with only 50 rows of room n drops to 5,
        // giving 80 x 45.
        const int wanted = std::max({width / unitX, height / unitY, 1});
        const int n = std::min({wanted, roomX / unitX, roomY / unitY});
        if (n < 1)
            return {};
        width = n * unitX;
        height = n * unitY;
    }
    return {right ? anchorX : anchorX - width + 1, down ? anchorY : anchorY - height + 1, width, height};
}

} // namespace tesserin
