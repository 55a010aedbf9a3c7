#include "imaging/Crop.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cstring>

namespace tesserin {

bool cropFits(const CropRect &rect, int pictureWidth, int pictureHeight)
{
    // In 64 bits, so that a huge offset plus a huge width cannot wrap round
    // into the picture.
    return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0
        && static_cast<long long>(rect.x) + rect.width <= pictureWidth
        && static_cast<long long>(rect.y) + rect.height <= pictureHeight;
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

} // namespace tesserin
