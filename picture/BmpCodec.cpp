#include "picture/BmpCodec.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace tesserin::bmp {

namespace {

// The bytes of one row: its pixels' bits padded to whole four-byte words.
std::int64_t rowStride(std::int64_t width, std::int64_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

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

[[noreturn]] void damaged()
{
    throw Error(msg::notABitmap());
}

[[noreturn]] void cutShort()
{
    throw Error(msg::bitmapCutShort());
}

[[noreturn]] void throwTooLarge(std::int64_t width, std::int64_t height)
{
    throw Error(msg::pictureTooLarge(int(std::min<std::int64_t>(width, std::numeric_limits<int>::max())),
                                     int(std::min<std::int64_t>(height, std::numeric_limits<int>::max()))));
}

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// One color channel of a 16- or 32-bit pixel: where its bits sit and how
// they become 0 to 255.
struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t mask = 0;
    std::uint8_t scale[256] = {};

    // False for a mask whose bits are not one run.
    bool set(std::uint32_t m)
    {
        mask = m;
        shift = 0;
        bits = 0;
        if (m == 0)
            return true;
        while (!(m & 1u)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1u) {
            m >>= 1;
            ++bits;
        }
        if (m != 0)
            return false;
        // Fewer than eight bits are widened by repeating them from the top,
        // so the largest value is 255 (5 bits: v << 3 | v >> 2).
        if (bits < 8) {
            for (std::uint32_t v = 0; v < (1u << bits); ++v) {
                std::uint32_t out = 0;
                int have = 0;
                while (have < 8) {
                    out = out << bits | v;
                    have += bits;
                }
                scale[v] = std::uint8_t(out >> (have - 8));
            }
        }
        return true;
    }

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask) >> shift;
        return bits >= 8 ? std::uint8_t(v >> (bits - 8)) : scale[v];
    }
};

struct Header {
    std::int64_t offBits = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative for top-down rows
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::int64_t paletteStart = 0; // after the header and any masks
    std::int64_t paletteEntries = 0;
    int paletteEntrySize = 4;
    std::uint32_t masks[3] = {};
};

// Our own reading of the header layouts Windows and OS/2 write: the 12-byte
// core header and the 40-byte info header with its longer successors. Only
// what the header says is checked here; the caller checks the size first.
Header parseHeader(const QByteArray &d)
{
    Header h;
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        damaged();
    h.offBits = le32(d, 10);
    const std::uint32_t headerSize = le32(d, 14);
    if (headerSize == 12) {
        h.width = le16(d, 18);
        h.height = le16(d, 20);
        h.bitCount = le16(d, 24);
        h.paletteEntrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108
               || headerSize == 124) {
        if (d.size() < 14 + 40)
            damaged();
        h.width = std::int32_t(le32(d, 18));
        h.height = std::int32_t(le32(d, 22));
        h.bitCount = le16(d, 28);
        h.compression = le32(d, 30);
    } else {
        damaged();
    }
    h.paletteStart = 14 + std::int64_t(headerSize);
    if (h.width <= 0 || h.height == 0)
        damaged();
    return h;
}

// Everything past the size: the masks, the palette and the pixel data's
// place, each of which must lie inside the file.
void parseLayout(const QByteArray &d, Header &h)
{
    const std::uint32_t headerSize = le32(d, 14);
    const std::int64_t size = d.size();
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
        if (!(h.compression == kRgb || (h.compression == kRle8 && h.bitCount == 8)
              || (h.compression == kRle4 && h.bitCount == 4)))
            damaged();
        break;
    case 16:
    case 32:
        if (h.compression != kRgb && h.compression != kBitfields && h.compression != kAlphaBitfields)
            damaged();
        break;
    case 24:
        if (h.compression != kRgb)
            damaged();
        break;
    default:
        damaged();
    }
    // Compressed rows are always stored bottom-up.
    if ((h.compression == kRle8 || h.compression == kRle4) && h.height < 0)
        damaged();

    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        // The info header keeps its masks after itself; the longer headers
        // hold them inside.
        const std::int64_t at = 14 + 40;
        if (at + 12 > size)
            cutShort();
        for (int i = 0; i < 3; ++i)
            h.masks[i] = le32(d, int(at + 4 * i));
        if (headerSize == 40)
            h.paletteStart += h.compression == kAlphaBitfields ? 16 : 12;
    } else if (h.bitCount == 16) {
        h.masks[0] = 0x7c00;
        h.masks[1] = 0x03e0;
        h.masks[2] = 0x001f;
    } else if (h.bitCount == 32) {
        h.masks[0] = 0xff0000;
        h.masks[1] = 0x00ff00;
        h.masks[2] = 0x0000ff;
    }

    if (h.bitCount <= 8) {
        const std::int64_t full = std::int64_t(1) << h.bitCount;
        const std::uint32_t colorsUsed = headerSize >= 40 ? le32(d, 46) : 0;
        std::int64_t entries = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        // Only the entries that end before the pixels are the palette: a
        // palette running into the pixels would colour them with pixel data.
        const std::int64_t room = (std::min(h.offBits, size) - h.paletteStart) / h.paletteEntrySize;
        entries = std::min(entries, room);
        if (entries <= 0)
            damaged();
        h.paletteEntries = entries;
    }
    if (h.offBits < h.paletteStart || h.offBits >= size)
        cutShort();
}

// Rows of an uncompressed file must all be there.
void checkRowsPresent(const Header &h, std::int64_t size)
{
    const std::int64_t stride = rowStride(h.width, h.bitCount);
    if (h.offBits + stride * std::llabs(h.height) > size)
        cutShort();
}

struct Palette {
    Rgb colors[256];
    int count = 0;
};

Palette readPalette(const QByteArray &d, const Header &h)
{
    Palette p;
    p.count = int(h.paletteEntries);
    const auto *bytes = reinterpret_cast<const uchar *>(d.constData()) + h.paletteStart;
    for (int i = 0; i < p.count; ++i, bytes += h.paletteEntrySize)
        p.colors[i] = {bytes[2], bytes[1], bytes[0]};
    return p;
}

Picture decodePlain24(const QByteArray &data, const Header &h)
{
    const int width = int(h.width);
    const int height = int(std::llabs(h.height));
    const bool bottomUp = h.height > 0;
    const std::int64_t stride = rowStride(h.width, 24);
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

Picture decodeIndexed(const QByteArray &data, const Header &h)
{
    const Palette palette = readPalette(data, h);
    const int width = int(h.width);
    const int height = int(std::llabs(h.height));
    const bool bottomUp = h.height > 0;
    const int bits = int(h.bitCount);
    const std::int64_t stride = rowStride(h.width, bits);
    const int perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    Picture picture = Picture::uninitialized(width, height);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + h.offBits;
    for (int y = 0; y < height; ++y) {
        const uchar *src = bytes + stride * (bottomUp ? height - 1 - y : y);
        uchar *dst = picture.row(y);
        for (int x = 0; x < width; ++x, dst += 3) {
            const unsigned index = bits == 8 ? src[x]
                                             : (unsigned(src[x / perByte]) >> (8 - bits * (x % perByte + 1))) & valueMask;
            if (int(index) >= palette.count)
                damaged();
            const Rgb c = palette.colors[index];
            dst[0] = c.r;
            dst[1] = c.g;
            dst[2] = c.b;
        }
    }
    return picture;
}

Picture decodeMasked(const QByteArray &data, const Header &h)
{
    Channel red, green, blue;
    if (!red.set(h.masks[0]) || !green.set(h.masks[1]) || !blue.set(h.masks[2]))
        damaged();
    if (h.bitCount == 16 && ((h.masks[0] | h.masks[1] | h.masks[2]) >> 16) != 0)
        damaged();
    const int width = int(h.width);
    const int height = int(std::llabs(h.height));
    const bool bottomUp = h.height > 0;
    const int bytesPerPixel = int(h.bitCount) / 8;
    const std::int64_t stride = rowStride(h.width, h.bitCount);
    Picture picture = Picture::uninitialized(width, height);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + h.offBits;
    for (int y = 0; y < height; ++y) {
        const uchar *src = bytes + stride * (bottomUp ? height - 1 - y : y);
        uchar *dst = picture.row(y);
        for (int x = 0; x < width; ++x, src += bytesPerPixel, dst += 3) {
            std::uint32_t v = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8;
            if (bytesPerPixel == 4)
                v |= std::uint32_t(src[2]) << 16 | std::uint32_t(src[3]) << 24;
            dst[0] = red(v);
            dst[1] = green(v);
            dst[2] = blue(v);
        }
    }
    return picture;
}

// Run-length encoded 4- and 8-bit files. Every byte read is checked against
// the end of the file, every pixel written against the picture's bounds
// (a row's pixels past its end are dropped, a delta or a row past the
// picture is an error);
// pixels the data skips (a delta, an early end) take palette entry 0, as
// Windows draws them, so nothing is left unset. They are filled only once
// the end marker is read: a few bytes can claim the largest picture, and a
// file whose data runs out then costs no more than the pixels it held.
Picture decodeRle(const QByteArray &data, const Header &h)
{
    const Palette palette = readPalette(data, h);
    const int width = int(h.width);
    const int height = int(h.height);
    Picture picture = Picture::uninitialized(width, height);
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + h.offBits;
    const auto *end = reinterpret_cast<const uchar *>(data.constData()) + data.size();
    const bool four = h.compression == kRle4;
    int x = 0;
    int row = 0; // counted from the bottom, as the file stores them
    // Pixels are written in the file's order, rows from the bottom and left
    // to right: each stretch the data skipped lies between the last pixel
    // written and the next, counted in that order.
    std::int64_t nextUnwritten = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> skipped;
    auto put = [&](unsigned index) {
        // Some writers encode each row padded to a multiple of four pixels:
        // what lies past the row's end is dropped.
        if (x >= width) {
            ++x;
            return;
        }
        if (row >= height || int(index) >= palette.count)
            damaged();
        const std::int64_t at = std::int64_t(row) * width + x;
        if (at > nextUnwritten)
            skipped.emplace_back(nextUnwritten, at);
        nextUnwritten = at + 1;
        const Rgb c = palette.colors[index];
        uchar *dst = picture.row(height - 1 - row) + 3 * x;
        dst[0] = c.r;
        dst[1] = c.g;
        dst[2] = c.b;
        ++x;
    };
    for (;;) {
        if (end - p < 2)
            cutShort();
        const unsigned count = p[0];
        const unsigned value = p[1];
        p += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0x0f : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            if (++row > height)
                damaged();
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: move right and up
            if (end - p < 2)
                cutShort();
            x += p[0];
            row += p[1];
            p += 2;
            if (x > width || row > height || (row == height && x > 0))
                damaged();
        } else { // a literal run of value pixels, padded to two bytes
            const std::int64_t bytes = four ? (value + 1) / 2 : value;
            const std::int64_t padded = (bytes + 1) / 2 * 2;
            if (end - p < padded)
                cutShort();
            for (unsigned i = 0; i < value; ++i)
                put(four ? ((i & 1) ? p[i / 2] & 0x0f : p[i / 2] >> 4) : p[i]);
            p += padded;
        }
    }
    const std::int64_t total = std::int64_t(width) * height;
    if (nextUnwritten < total)
        skipped.emplace_back(nextUnwritten, total);
    const Rgb background = palette.colors[0];
    for (const auto &[from, to] : skipped) {
        for (std::int64_t at = from; at < to;) {
            const int y = int(at / width);
            const int x0 = int(at % width);
            const int x1 = int(std::min<std::int64_t>(to - std::int64_t(y) * width, width));
            uchar *dst = picture.row(height - 1 - y) + 3 * x0;
            for (int xx = x0; xx < x1; ++xx, dst += 3) {
                dst[0] = background.r;
                dst[1] = background.g;
                dst[2] = background.b;
            }
            at = std::int64_t(y) * width + x1;
        }
    }
    // The rows' padding reads zero, as in a picture made filled.
    const std::size_t rowBytes = 3 * std::size_t(width);
    if (picture.bytesPerLine() > rowBytes)
        for (int y = 0; y < height; ++y)
            std::memset(picture.row(y) + rowBytes, 0, picture.bytesPerLine() - rowBytes);
    return picture;
}

} // namespace

void checkSize(const QByteArray &head, std::int64_t maxPixels)
{
    if (head.isEmpty())
        throw Error(msg::fileEmpty());
    const Header header = parseHeader(head);
    if (header.width * std::llabs(header.height) > maxPixels)
        throwTooLarge(header.width, std::llabs(header.height));
}

std::int64_t dataEnd(const QByteArray &head)
{
    Header h;
    try {
        h = parseHeader(head);
    } catch (const Error &) {
        return -1;
    }
    if (h.compression != kRgb && h.compression != kBitfields && h.compression != kAlphaBitfields)
        return -1;
    return h.offBits + rowStride(h.width, h.bitCount) * std::llabs(h.height);
}

std::optional<Plain24Layout> plain24Layout(const QByteArray &head, std::int64_t fileSize, std::int64_t maxPixels)
{
    Header h;
    try {
        h = parseHeader(head);
    } catch (const Error &) {
        return std::nullopt;
    }
    // The checks the general reader makes of such a file: the rows start
    // after the header and are all inside the file.
    const std::int64_t height = std::llabs(h.height);
    const std::int64_t stride = rowStride(h.width, 24);
    if (h.bitCount != 24 || h.compression != kRgb || h.width * height > maxPixels || h.offBits < h.paletteStart
        || h.offBits >= fileSize || h.offBits + stride * height > fileSize)
        return std::nullopt;
    return Plain24Layout{int(h.width), int(height), h.height > 0, h.offBits, stride};
}

void finishPlain24(Picture &picture, bool bottomUp)
{
    const int width = picture.width();
    const int height = picture.height();
    const auto swapRedBlue = [width](uchar *row) {
        for (int x = 0; x < width; ++x, row += 3)
            std::swap(row[0], row[2]);
    };
    if (!bottomUp) {
        for (int y = 0; y < height; ++y)
            swapRedBlue(picture.row(y));
        return;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    std::vector<uchar> spare(rowBytes);
    for (int y = 0, z = height - 1; y <= z; ++y, --z) {
        uchar *top = picture.row(y);
        swapRedBlue(top);
        if (y == z)
            break;
        uchar *bottom = picture.row(z);
        swapRedBlue(bottom);
        std::memcpy(spare.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, spare.data(), rowBytes);
    }
}

Picture decode(const QByteArray &data, std::int64_t maxPixels)
{
    checkSize(data, maxPixels);
    Header header = parseHeader(data);
    parseLayout(data, header);
    if (header.compression == kRle8 || header.compression == kRle4)
        return decodeRle(data, header);
    checkRowsPresent(header, data.size());
    if (header.bitCount == 24)
        return decodePlain24(data, header);
    if (header.bitCount <= 8)
        return decodeIndexed(data, header);
    return decodeMasked(data, header);
}

void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write,
            std::uint32_t pixelsPerMetre)
{
    if (picture.isEmpty())
        throw Error(msg::nothingToSave());
    const int width = picture.width();
    const int height = picture.height();
    const auto stride = static_cast<std::uint64_t>(rowStride(width, 24));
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
