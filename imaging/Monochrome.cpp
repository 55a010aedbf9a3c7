/*
 * Grays the pixels in place, row by row, three bytes each, reporting progress along the way.
 */
#include "imaging/Monochrome.h"

namespace tesserin {

bool toMonochrome(Picture &picture, const Progress &progress)
{
    if (picture.isEmpty())
        return false;
    const int w = picture.width();
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        uchar *const end = p + 3 * w;
        for (; p != end; p += 3) {
            const uchar g = monochromeGray(p[0], p[1], p[2]);
            p[0] = g;
            p[1] = g;
            p[2] = g;
        }
        // A picture of 100 rows reports at 64 and 100, one of 128 at 64 and 128.
        if ((y + 1) % 64 == 0 || y + 1 == h)
            report(progress, y + 1, h);
    }
    return true;
}

} // namespace tesserin
