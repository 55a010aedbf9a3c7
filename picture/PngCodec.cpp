#include "picture/PngCodec.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include <png.h>

// libpng reports errors by calling our error function, which must not
// return: it longjmps back to the one function that set the jump point. No
// C++ exception may pass through libpng's C frames, so that function holds
// no C++ object of its own; everything it touches lives in a context struct
// owned by its caller, and the C++ work it needs (allocating, writing bytes)
// is done in noexcept helpers that have returned before any longjmp happens.

namespace tesserin::png {

namespace {

constexpr std::size_t kMessageSize = 200;

struct Common {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[kMessageSize] = {};
};

[[noreturn]] void errorExit(png_structp png, png_const_charp text)
{
    auto *common = static_cast<Common *>(png_get_error_ptr(png));
    if (common->message[0] == '\0' && text)
        std::strncpy(common->message, text, kMessageSize - 1);
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, extra bytes after the data) leave
// the pixels whole, so they are not errors; libpng's own would go to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

// ---- decoding ----

enum class DecodeResult { Ok, Failed, TooLarge, OutOfMemory };

struct DecodeContext {
    Common common; // first: libpng's error pointer is the context too
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool truncated = false;
    std::int64_t maxPixels = 0;
    int width = 0;
    int height = 0;
    Picture image;
    // The rows as libpng hands them over (8 or 16 bits, RGB or RGBA): one
    // row, or every row of an interlaced file, whose passes each fill only
    // some pixels of a row.
    std::unique_ptr<png_byte[]> rows;
};

void readData(png_structp png, png_bytep out, png_size_t length)
{
    auto *ctx = static_cast<DecodeContext *>(png_get_io_ptr(png));
    if (length > ctx->size - ctx->position) {
        ctx->truncated = true;
        png_error(png, "cut short");
    }
    std::memcpy(out, ctx->data + ctx->position, length);
    ctx->position += length;
}

bool allocate(DecodeContext *ctx, std::size_t rowBytes, int rowCount) noexcept
{
    try {
        ctx->image = Picture::uninitialized(ctx->width, ctx->height);
        // Zeroed, so that no pixel could ever come from leftover memory.
        ctx->rows.reset(new png_byte[rowBytes * std::size_t(rowCount)]());
        return !ctx->image.isEmpty();
    } catch (...) {
        return false;
    }
}

// A transparent pixel is shown over white: c * a + white * (1 - a), rounded.
inline unsigned over8(unsigned c, unsigned a)
{
    return (c * a + 255u * (255u - a) + 127u) / 255u;
}
inline unsigned to8(std::uint64_t c16)
{
    return unsigned((c16 * 255u + 32767u) / 65535u);
}
inline unsigned over16(std::uint64_t c, std::uint64_t a)
{
    return to8((c * a + 65535u * (65535u - a) + 32767u) / 65535u);
}

// One row in libpng's form (channels 3 or 4, depth 8 or 16, big-endian)
// to R, G, B over white.
void convertRow(const png_byte *in, uchar *out, int width, int channels, int depth) noexcept
{
    if (depth == 8) {
        if (channels == 3) {
            std::memcpy(out, in, std::size_t(width) * 3);
            return;
        }
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            const unsigned a = in[3];
            out[0] = uchar(over8(in[0], a));
            out[1] = uchar(over8(in[1], a));
            out[2] = uchar(over8(in[2], a));
        }
        return;
    }
    const auto sample = [](const png_byte *p) { return std::uint64_t(p[0]) << 8 | p[1]; };
    for (int x = 0; x < width; ++x, in += 2 * channels, out += 3) {
        if (channels == 3) {
            out[0] = uchar(to8(sample(in)));
            out[1] = uchar(to8(sample(in + 2)));
            out[2] = uchar(to8(sample(in + 4)));
        } else {
            const std::uint64_t a = sample(in + 6);
            out[0] = uchar(over16(sample(in), a));
            out[1] = uchar(over16(sample(in + 2), a));
            out[2] = uchar(over16(sample(in + 4), a));
        }
    }
}

// No C++ objects with destructors in this frame (see the top of the file).
DecodeResult decodeInto(DecodeContext *ctx)
{
    Common &c = ctx->common;
    c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, errorExit, ignoreWarning);
    if (!c.png)
        return DecodeResult::OutOfMemory;
    c.info = png_create_info_struct(c.png);
    if (!c.info) {
        png_destroy_read_struct(&c.png, nullptr, nullptr);
        return DecodeResult::OutOfMemory;
    }
    if (setjmp(png_jmpbuf(c.png))) {
        png_destroy_read_struct(&c.png, &c.info, nullptr);
        return DecodeResult::Failed;
    }
    png_set_read_fn(c.png, ctx, readData);
    // The size is judged by our own pixel limit below, not by libpng's
    // default of a million pixels per side.
    png_set_user_limits(c.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(c.png, c.info);

    ctx->width = int(png_get_image_width(c.png, c.info));
    ctx->height = int(png_get_image_height(c.png, c.info));
    if (std::int64_t(ctx->width) * ctx->height > ctx->maxPixels) {
        png_destroy_read_struct(&c.png, &c.info, nullptr);
        return DecodeResult::TooLarge;
    }

    // Everything to 8- or 16-bit RGB, with alpha where the file has any
    // transparency (an alpha channel, or a tRNS chunk for palette and
    // single-color transparency).
    const int colorType = png_get_color_type(c.png, c.info);
    png_set_expand(c.png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(c.png);
    const int passes = png_set_interlace_handling(c.png);
    png_read_update_info(c.png, c.info);
    const int channels = png_get_channels(c.png, c.info);
    const int depth = png_get_bit_depth(c.png, c.info);
    const std::size_t rowBytes = png_get_rowbytes(c.png, c.info);
    if ((channels != 3 && channels != 4) || (depth != 8 && depth != 16) ||
        rowBytes != std::size_t(ctx->width) * std::size_t(channels * depth / 8)) {
        png_error(c.png, "unexpected pixel layout");
    }
    const int rowCount = passes > 1 ? ctx->height : 1;
    if (!allocate(ctx, rowBytes, rowCount)) {
        png_destroy_read_struct(&c.png, &c.info, nullptr);
        return DecodeResult::TooLarge;
    }

    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < ctx->height; ++y) {
            png_bytep row = ctx->rows.get() + (passes > 1 ? std::size_t(y) * rowBytes : 0);
            png_read_row(c.png, row, nullptr);
            if (passes == 1)
                convertRow(row, ctx->image.row(y), ctx->width, channels, depth);
        }
    }
    if (passes > 1)
        for (int y = 0; y < ctx->height; ++y)
            convertRow(ctx->rows.get() + std::size_t(y) * rowBytes, ctx->image.row(y), ctx->width, channels,
                       depth);
    // Reads on to IEND, so a file cut off after its pixel data is noticed.
    png_read_end(c.png, nullptr);
    png_destroy_read_struct(&c.png, &c.info, nullptr);
    return DecodeResult::Ok;
}

// ---- encoding ----

struct EncodeContext {
    Common common; // first, as for decoding
    const Picture *picture = nullptr;
    const std::function<void(const char *, std::size_t)> *write = nullptr;
    std::exception_ptr writeFailure;
};

bool passOn(EncodeContext *ctx, const png_byte *data, std::size_t size) noexcept
{
    try {
        (*ctx->write)(reinterpret_cast<const char *>(data), size);
        return true;
    } catch (...) {
        ctx->writeFailure = std::current_exception();
        return false;
    }
}

void writeData(png_structp png, png_bytep data, png_size_t length)
{
    auto *ctx = static_cast<EncodeContext *>(png_get_io_ptr(png));
    if (!passOn(ctx, data, length))
        png_error(png, "write failed");
}

void flushData(png_structp) {}

// No C++ objects with destructors in this frame (see the top of the file).
bool encodeFrom(EncodeContext *ctx)
{
    Common &c = ctx->common;
    c.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &c, errorExit, ignoreWarning);
    if (!c.png)
        return false;
    c.info = png_create_info_struct(c.png);
    if (!c.info) {
        png_destroy_write_struct(&c.png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(c.png))) {
        png_destroy_write_struct(&c.png, &c.info);
        return false;
    }
    png_set_write_fn(c.png, ctx, writeData, flushData);
    const Picture &picture = *ctx->picture;
    png_set_IHDR(c.png, c.info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(c.png, c.info);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(c.png, picture.constRow(y)); // libpng only reads the row
    png_write_end(c.png, nullptr);
    png_destroy_write_struct(&c.png, &c.info);
    return true;
}

} // namespace

bool hasSignature(const char *data, std::size_t size)
{
    return size >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(data), 0, 8) == 0;
}

Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels)
{
    if (size == 0)
        throw Error(msg::fileEmpty());
    auto ctx = std::make_unique<DecodeContext>();
    ctx->data = data;
    ctx->size = size;
    ctx->maxPixels = maxPixels;
    switch (decodeInto(ctx.get())) {
    case DecodeResult::Ok:
        return ctx->image;
    case DecodeResult::TooLarge:
        throw Error(msg::pictureTooLarge(ctx->width, ctx->height));
    case DecodeResult::OutOfMemory:
        throw std::bad_alloc();
    case DecodeResult::Failed:
        break;
    }
    if (ctx->truncated)
        throw Error(msg::pngCutShort());
    throw Error(msg::notAPng(QString::fromLatin1(ctx->common.message)));
}

void encode(const Picture &picture, const std::function<void(const char *, std::size_t)> &write)
{
    if (picture.isEmpty())
        throw Error(msg::nothingToSave());
    auto ctx = std::make_unique<EncodeContext>();
    ctx->picture = &picture;
    ctx->write = &write;
    if (encodeFrom(ctx.get()))
        return;
    if (ctx->writeFailure)
        std::rethrow_exception(ctx->writeFailure);
    throw Error(msg::cannotWritePng(QString::fromLatin1(ctx->common.message)));
}

} // namespace tesserin::png
