#include "imaging/OneColorBitmap.h"

#include "base/AtomicFile.h"

#include <cstdint>

namespace tesserin {

namespace {

void putLe(QByteArray &out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

QImage oneColorPicture(int r, int g, int b)
{
    QImage picture(kOneColorSide, kOneColorSide, QImage::Format_RGB888);
    picture.fill(QColor(r & 0xFF, g & 0xFF, b & 0xFF));
    return picture;
}

QByteArray bmp24Bytes(const QImage &source)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    const auto w = static_cast<std::uint32_t>(picture.width());
    const auto h = static_cast<std::uint32_t>(picture.height());
    const std::uint32_t stride = (3 * w + 3) & ~3u;
    const std::uint32_t dataSize = stride * h;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(54 + dataSize));
    out.append("BM", 2);
    putLe(out, 54 + dataSize, 4);
    putLe(out, 0, 4);  // reserved
    putLe(out, 54, 4); // offset of the pixels
    putLe(out, 40, 4); // BITMAPINFOHEADER
    putLe(out, w, 4);
    putLe(out, h, 4);   // positive: rows bottom up
    putLe(out, 1, 2);   // planes
    putLe(out, 24, 2);  // bits per pixel
    putLe(out, 0, 4);   // BI_RGB, uncompressed
    putLe(out, dataSize, 4);
    putLe(out, 2835, 4); // 72 dpi
    putLe(out, 2835, 4);
    putLe(out, 0, 4);   // no palette
    putLe(out, 0, 4);
    for (std::uint32_t y = h; y-- > 0;) {
        const uchar *p = picture.constScanLine(static_cast<int>(y));
        for (std::uint32_t x = 0; x < w; ++x, p += 3) {
            const char bgr[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            out.append(bgr, 3);
        }
        out.append(static_cast<qsizetype>(stride - 3 * w), '\0');
    }
    return out;
}

void writeOneColorBmp(const QImage &picture, const QString &path)
{
    AtomicFile file(path);
    file.write(bmp24Bytes(picture));
    file.commit();
}

} // namespace tesserin
