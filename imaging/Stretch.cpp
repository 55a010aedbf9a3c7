/*
 * Resamples a picture by copying source pixels, and works out side lengths that keep a picture's
 * proportions. The stretch checks the size before allocating, then fills rows from the top using
 * one column table shared by all of them. The aspect lock runs partnerSize once, and again with
 * the sides swapped if the result exceeds the limit.
 */
#include "imaging/Stretch.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

// The partner size must be computed with a 64-bit significand: with double
// some sizes come out one higher than the program has always given.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 extended format");

namespace tesserin {

Picture stretchNearest(const Picture &source, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(msg::stretchSizeTooSmall(width, height));
    // Widened before multiplying, since the product of two int sides can overflow an int.
    if (static_cast<long long>(width) * height > kMaxStretchPixels)
        throw Error(msg::stretchSizeTooLarge(width, height));
    if (source.isEmpty())
        return Picture(width, height);
    // Every pixel is written below, so the picture is not cleared first.
    Picture image;
    try {
        image = Picture::uninitialized(width, height);
    } catch (const Error &) {
        throw Error(msg::stretchSizeTooLarge(width, height));
    }

    const int sw = source.width();
    const int sh = source.height();
    // Byte offsets into a source row: 2 columns stretched to 5 give 0, 0, 3, 3, 3.
    std::vector<int> columnOffset(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columnOffset[static_cast<std::size_t>(x)] = 3 * nearestSourceIndex(x, width, sw);

    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    int lastSourceRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sy = nearestSourceIndex(y, height, sh);
        uchar *dst = image.row(y);
        // Source rows never decrease as y grows, so comparing with the last one finds every
        // repeat; the initial -1 keeps row 0 from copying a row above it.
        if (sy == lastSourceRow) {
            // Enlarged rows repeat: copy the row just made.
            std::memcpy(dst, image.constRow(y - 1), rowBytes);
            continue;
        }
        const uchar *src = source.constRow(sy);
        for (int x = 0; x < width; ++x, dst += 3) {
            const uchar *s = src + columnOffset[static_cast<std::size_t>(x)];
            dst[0] = s[0];
            dst[1] = s[1];
            dst[2] = s[2];
        }
        lastSourceRow = sy;
    }
    return image;
}

int partnerSize(int typed, int ownSide, int otherSide)
{
    if (ownSide == 0)
        throw Error(msg::divisionByZero());
    const long double quotient = static_cast<long double>(typed) / ownSide;
    const long double product = quotient * otherSide;
    const long double truncated = std::trunc(product);
    // Checked before the cast, because converting an out-of-range value to int is undefined.
    if (!(truncated >= static_cast<long double>(INT_MIN) && truncated <= static_cast<long double>(INT_MAX)))
        throw Error(msg::sizeOutOfRange());
    return static_cast<int>(truncated);
}

LockedSize lockAspect(int typed, int ownSide, int otherSide, int limit)
{
    LockedSize locked{std::min(typed, limit), 0};
    locked.partner = partnerSize(locked.typed, ownSide, otherSide);
    // For a 100 x 200 picture with width 4000 and limit 5000, the partner 8000 becomes 5000 and
    // the typed side 2500.
    if (locked.partner > limit) {
        locked.partner = limit;
        locked.typed = partnerSize(limit, otherSide, ownSide);
    }
    return locked;
}

} // namespace tesserin
