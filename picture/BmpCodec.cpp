#include "picture/BmpCodec.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>
#include <limits>
#include <vector>

namespace tesserin::bmp {

namespace {

std::uint32_t le16(const QByteArray &d, int at)
{
    return std::uint32_t(uchar(d[at])) | std::uint32_t(uchar(d[at + 1])) << 8;
}

std::uint32_t le32(const QByteArray &d, int at)
{
    return le16(d, at) | le16(d, at + 2) << 16;
}

void putLe16(char *p, std::uint32_t v)
{
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
}

void putLe32(char *p, std::uint32_t v)
{
    putLe16(p, v & 0xffff);
    putLe16(p + 2, v >> 16);
}

QString unreadable()
{
    return msg::notABitmap();
}

struct Header {
    bool parsed = false;
    std::int64_t offBits = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative for top-down rows
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
};

// Our own look at the two header layouts Windows writes (the 12-byte core
// header and the 40-byte info header with its longer successors).
Header parseHeader(const QByteArray &d)
{
    Header h;
    if (d.size() < 30 || d[0] != 'B' || d[1] != 'M')
        return h;
    h.offBits = le32(d, 10);
    const std::uint32_t headerSize = le32(d, 14);
    if (headerSize == 12) {
        h.width = le16(d, 18);
        h.height = le16(d, 20);
        h.bitCount = le16(d, 24);
    } else if (headerSize >= 40 && d.size() >= 34) {
        h.width = std::int32_t(le32(d, 18));
        h.height = std::int32_t(le32(d, 22));
        h.bitCount = le16(d, 28);
        h.compression = le32(d, 30);
    } else {
        return h;
    }
    h.parsed = true;
    return h;
}

// Qt's reader stops quietly at the end of the data and hands back a picture
// whose missing rows are garbage. For the uncompressed layouts the header
// tells how many bytes the rows need, so a cut-off file is caught here.
bool rowsCutOff(const Header &h, qsizetype size)
{
    const bool uncompressed = h.compression == 0 || h.compression == 3 || h.compression == 6;
    const bool knownDepth = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16
                            || h.bitCount == 24 || h.bitCount == 32;
    if (!h.parsed || !uncompressed || !knownDepth || h.width <= 0 || h.height == 0)
        return false;
    const std::int64_t stride = (h.width * h.bitCount + 31) / 32 * 4;
    return h.offBits + stride * std::llabs(h.height) > size;
}

// The common file, uncompressed 24 bits with a positive width, is copied
// straight into the picture's rows: Qt would first make a 32-bit picture and
// then a 24-bit copy of it, three times the pixels' memory for a big file.
bool isPlain24(const Header &h)
{
    return h.parsed && h.bitCount == 24 && h.compression == 0 && h.width > 0 && h.height != 0
           && h.width <= std::numeric_limits<int>::max() && std::llabs(h.height) <= std::numeric_limits<int>::max();
}

Picture decodePlain24(const QByteArray &data, const Header &h)
{
    const int width = int(h.width);
    const int height = int(std::llabs(h.height));
    const bool bottomUp = h.height > 0;
    const std::int64_t stride = (h.width * 24 + 31) / 32 * 4;
    Picture picture = Picture::uninitialized(width, height);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + h.offBits;
    for (int y = 0; y < height; ++y) {
        const uchar *src = bytes + stride * (bottomUp ? height - 1 - y : y);
        uchar *dst = picture.row(y);
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return picture;
}

[[noreturn]] void throwTooLarge(std::int64_t width, std::int64_t height)
{
    throw Error(msg::pictureTooLarge(width, height));
}

} // namespace

Picture decode(const QByteArray &data, std::int64_t maxPixels)
{
    if (data.isEmpty())
        throw Error(msg::fileEmpty());

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        throw Error(unreadable());

    const Header header = parseHeader(data);
    if (header.parsed && header.width * std::llabs(header.height) > maxPixels)
        throwTooLarge(header.width, std::llabs(header.height));
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > maxPixels)
        throwTooLarge(size.width(), size.height());
    if (rowsCutOff(header, data.size()))
        throw Error(msg::bitmapCutShort());

    if (isPlain24(header) && header.offBits >= 26)
        return decodePlain24(data, header);

    // Qt's own guard against huge allocations; ours above is the real one
    // (Qt reads most depths as 32 bits per pixel, hence 4 bytes a pixel).
    const std::int64_t limitMb = maxPixels * 4 / (1024 * 1024) + 1;
    if (QImageReader::allocationLimit() < limitMb)
        QImageReader::setAllocationLimit(int(std::min<std::int64_t>(limitMb, std::numeric_limits<int>::max())));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw Error(unreadable());
    if (std::int64_t(image.width()) * image.height() > maxPixels)
        throwTooLarge(image.width(), image.height());
    return Picture(image);
}

void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write,
            std::uint32_t pixelsPerMetre)
{
    if (picture.isEmpty())
        throw Error(msg::nothingToSave());
    const int width = picture.width();
    const int height = picture.height();
    const std::uint64_t stride = (std::uint64_t(width) * 3 + 3) / 4 * 4;
    const std::uint64_t imageSize = stride * std::uint64_t(height);
    constexpr std::uint32_t kHeaderSize = 14 + 40;
    if (imageSize + kHeaderSize > std::numeric_limits<std::uint32_t>::max())
        throw Error(msg::pictureTooLarge(width, height));

    char header[kHeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    putLe32(header + 2, std::uint32_t(imageSize + kHeaderSize));
    putLe32(header + 10, kHeaderSize);
    putLe32(header + 14, 40);
    putLe32(header + 18, std::uint32_t(width));
    putLe32(header + 22, std::uint32_t(height)); // positive: bottom-up rows
    putLe16(header + 26, 1);
    putLe16(header + 28, 24);
    putLe32(header + 30, 0); // BI_RGB
    putLe32(header + 34, std::uint32_t(imageSize));
    putLe32(header + 38, pixelsPerMetre);
    putLe32(header + 42, pixelsPerMetre);
    write(header, kHeaderSize);

    std::vector<char> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uchar *src = picture.constRow(y);
        char *dst = row.data();
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = char(src[2]);
            dst[1] = char(src[1]);
            dst[2] = char(src[0]);
        }
        write(row.data(), row.size());
    }
}

} // namespace tesserin::bmp
