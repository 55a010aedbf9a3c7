#include "picture/PngCodec.h"

#include "base/BigMemory.h"
#include "base/Error.h"
#include "base/Messages.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include <png.h>
#include <zlib.h>

// libpng reports errors by calling our error function, which must not
// return: it longjmps back to the one function that set the jump point. No
// C++ exception may pass through libpng's C frames, so that function holds
// no C++ object of its own; everything it touches lives in a context struct
// owned by its caller, and the C++ work it needs (allocating, writing bytes)
// is done in noexcept helpers that have returned before any longjmp happens.

namespace tesserin::png {

namespace {

constexpr std::size_t kMessageSize = 200;
// The most any one ancillary chunk may take, inflated or not; the largest we
// use (a palette's tRNS) is 256 bytes.
constexpr png_alloc_size_t kChunkMemoryCap = 1024 * 1024;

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
    // Set once every row is in: libpng would go on inflating the image
    // stream to its end, so the next read stops it there.
    bool stoppedAfterPicture = false;
    std::int64_t maxPixels = 0;
    int width = 0;
    int height = 0;
    // The rows' layout once libpng's transformations are set, kept here
    // rather than in locals, which a longjmp may leave undefined.
    int channels = 0;
    int depth = 0;
    int passes = 1;
    std::size_t rowBytes = 0;
    Picture image;
    // The rows as libpng hands them over (8 or 16 bits, RGB or RGBA): one
    // row, or every row of an interlaced file, whose passes each fill only
    // some pixels of a row. Fresh mapped memory: it reads zero, so no pixel
    // can come from leftover memory, and a page is taken only when a row
    // lands in it, so a header that promises rows the data never brings
    // costs nothing.
    png_bytep rows = nullptr;
    std::size_t rowsLength = 0;
    // The IDAT payload in the whole file, and whether its chunks are whole.
    std::uint64_t idatBytes = 0;
    bool chunksCutShort = false;

    DecodeContext() = default;
    DecodeContext(const DecodeContext &) = delete;
    DecodeContext &operator=(const DecodeContext &) = delete;
    ~DecodeContext()
    {
        if (rows)
            unmapMemory(rows, rowsLength);
    }
};

// Whether libpng has every row: it counts the passes of an interlaced
// file to seven, and the rows of a plain one to the height, before it reads
// on to the end of the image stream.
bool pictureComplete(png_structp png, const DecodeContext *ctx)
{
    return ctx->rowBytes != 0 && (ctx->passes > 1 ? png_get_current_pass_number(png) >= 7
                                                  : png_get_current_row_number(png) >= png_uint_32(ctx->height));
}

void readData(png_structp png, png_bytep out, png_size_t length)
{
    auto *ctx = static_cast<DecodeContext *>(png_get_io_ptr(png));
    if (pictureComplete(png, ctx)) {
        ctx->stoppedAfterPicture = true;
        png_error(png, "picture complete");
    }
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
        ctx->rowsLength = rowBytes * std::size_t(rowCount);
        ctx->rows = static_cast<png_bytep>(mapFreshMemory(ctx->rowsLength));
        return ctx->rows && !ctx->image.isEmpty();
    } catch (...) {
        return false;
    }
}

std::uint32_t be32At(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

constexpr std::uint32_t chunkType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16
        | std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}
constexpr std::uint32_t kIdat = chunkType("IDAT");
constexpr std::uint32_t kIend = chunkType("IEND");
constexpr std::uint32_t kIhdr = chunkType("IHDR");

// One chunk of the file in memory: its type, its length and where it ends
// (after its CRC).
struct Chunk {
    std::size_t end = 0;
    std::uint32_t type = 0;
    std::uint32_t length = 0;
};

// The whole chunk that starts at `at`; false when the file ends first.
bool nextChunk(const DecodeContext *ctx, std::size_t at, Chunk &chunk) noexcept
{
    if (at >= ctx->size || ctx->size - at < 12)
        return false;
    const std::uint32_t length = be32At(ctx->data + at);
    if (length > PNG_UINT_31_MAX || ctx->size - at < 12 + std::size_t(length))
        return false;
    chunk = {at + 12 + length, be32At(ctx->data + at + 4), length};
    return true;
}

// The image data the file holds, counted before anything is allocated for
// the picture: deflate packs at most 1032 bytes into one, so a header that
// promises more rows than its IDAT chunks can hold is refused at once. Only
// a big picture is judged so; a small one is left to libpng, whose reasons
// for refusing a damaged file are more telling.
void countImageData(DecodeContext *ctx) noexcept
{
    Chunk chunk;
    std::size_t at = 8;
    for (;;) {
        if (!nextChunk(ctx, at, chunk)) {
            ctx->chunksCutShort = true;
            return;
        }
        if (chunk.type == kIend)
            return;
        if (chunk.type == kIdat)
            ctx->idatBytes += chunk.length;
        at = chunk.end;
    }
}

bool imageDataCanFill(const DecodeContext *ctx, int bitDepth, int colorType) noexcept
{
    int samples = 1;
    if (colorType == PNG_COLOR_TYPE_RGB)
        samples = 3;
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        samples = 2;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        samples = 4;
    // The filtered rows are at least the pixels' bits; a zlib stream adds a
    // few bytes of its own, never less.
    const std::uint64_t pixels = std::uint64_t(ctx->width) * std::uint64_t(ctx->height);
    // At most 8 bytes a pixel as libpng hands the rows over.
    constexpr std::uint64_t kJudgedFrom = 64 * 1024 * 1024;
    if (pixels * 8 <= kJudgedFrom)
        return true;
    const std::uint64_t pixelBytes = (pixels * std::uint64_t(samples * bitDepth) + 7) / 8;
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    return pixelBytes <= ctx->idatBytes * kMaxDeflateRatio + 1024;
}

enum class Tail { Ok, CutShort, Damaged };

// What libpng's png_read_end would check once the picture is complete,
// short of inflating the rest of the image stream: a stream that goes on
// long after the last row (a gigabyte of zeros behind a 1 x 1 picture) is
// not read. The chunks up to IEND must be whole with sound names, the
// critical ones not yet checked keep their CRCs, and no second IHDR comes.
Tail checkTail(const DecodeContext *ctx) noexcept
{
    std::size_t at = 8;
    for (;;) {
        if (at > ctx->size || ctx->size - at < 8)
            return Tail::CutShort;
        const std::uint32_t length = be32At(ctx->data + at);
        const unsigned char *name = ctx->data + at + 4;
        const std::size_t end = at + 12 + length;
        // Chunks that end before where libpng stopped were checked by it.
        if (end <= ctx->position) {
            at = end;
            continue;
        }
        if (length > PNG_UINT_31_MAX)
            return Tail::Damaged;
        for (int i = 0; i < 4; ++i) {
            if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z')))
                return Tail::Damaged;
        }
        if (ctx->size - at < 12 + std::size_t(length))
            return Tail::CutShort;
        const std::uint32_t type = be32At(name);
        const bool critical = !(type & 0x20000000u);
        // As libpng does, a damaged critical chunk is an error, a damaged
        // ancillary one is passed over.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), name, uInt(4 + length));
        if (critical && crc != be32At(ctx->data + end - 4))
            return Tail::Damaged;
        if (type == kIend)
            return Tail::Ok;
        if (type == kIhdr)
            return Tail::Damaged; // out of place
        at = end;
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

// The rows libpng has not handed over yet as R, G, B: the last row of a
// plain file (whose reading was stopped when it was in), or every row of an
// interlaced one.
DecodeResult finishPicture(DecodeContext *ctx) noexcept
{
    if (ctx->passes > 1) {
        for (int y = 0; y < ctx->height; ++y)
            convertRow(ctx->rows + std::size_t(y) * ctx->rowBytes, ctx->image.row(y), ctx->width, ctx->channels,
                       ctx->depth);
    } else {
        convertRow(ctx->rows, ctx->image.row(ctx->height - 1), ctx->width, ctx->channels, ctx->depth);
    }
    // The rest of the file is walked to IEND, so a file cut off after its
    // pixel data is still noticed.
    switch (checkTail(ctx)) {
    case Tail::Ok:
        return DecodeResult::Ok;
    case Tail::CutShort:
        ctx->truncated = true;
        return DecodeResult::Failed;
    case Tail::Damaged:
        return DecodeResult::Failed;
    }
    return DecodeResult::Failed;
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
        return ctx->stoppedAfterPicture ? finishPicture(ctx) : DecodeResult::Failed;
    }
    png_set_read_fn(c.png, ctx, readData);
    // The size is judged by our own pixel limit below, not by libpng's
    // default of a million pixels per side.
    png_set_user_limits(c.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Text, ICC profiles and suggested palettes never change a pixel we
    // read: they are passed over unread, never inflated (990 zTXt chunks of
    // 8 MB each took most of a minute). What any other chunk may take is
    // capped, and so is the number of chunks kept.
    static constexpr png_byte kSkipped[] = {'i', 'C', 'C', 'P', '\0', 'i', 'T', 'X', 't', '\0', 's', 'P', 'L', 'T', '\0',
                                            't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0'};
    png_set_keep_unknown_chunks(c.png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
    png_set_chunk_malloc_max(c.png, kChunkMemoryCap);
    png_set_chunk_cache_max(c.png, 128);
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
    if (!imageDataCanFill(ctx, png_get_bit_depth(c.png, c.info), colorType)) {
        ctx->truncated = ctx->chunksCutShort;
        png_error(c.png, "Not enough image data");
    }
    png_set_expand(c.png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(c.png);
    ctx->passes = png_set_interlace_handling(c.png);
    png_read_update_info(c.png, c.info);
    ctx->channels = png_get_channels(c.png, c.info);
    ctx->depth = png_get_bit_depth(c.png, c.info);
    const std::size_t rowBytes = png_get_rowbytes(c.png, c.info);
    if ((ctx->channels != 3 && ctx->channels != 4) || (ctx->depth != 8 && ctx->depth != 16) ||
        rowBytes != std::size_t(ctx->width) * std::size_t(ctx->channels * ctx->depth / 8)) {
        png_error(c.png, "unexpected pixel layout");
    }
    if (!allocate(ctx, rowBytes, ctx->passes > 1 ? ctx->height : 1)) {
        png_destroy_read_struct(&c.png, &c.info, nullptr);
        return DecodeResult::TooLarge;
    }
    ctx->rowBytes = rowBytes;

    for (int pass = 0; pass < ctx->passes; ++pass) {
        for (int y = 0; y < ctx->height; ++y) {
            png_bytep row = ctx->rows + (ctx->passes > 1 ? std::size_t(y) * rowBytes : 0);
            png_read_row(c.png, row, nullptr);
            if (ctx->passes == 1)
                convertRow(row, ctx->image.row(y), ctx->width, ctx->channels, ctx->depth);
        }
    }
    // Not reached for a whole file: libpng reads past the last row (to the
    // end of the image stream), and that read ends the decoding above.
    png_destroy_read_struct(&c.png, &c.info, nullptr);
    ctx->stoppedAfterPicture = true;
    return finishPicture(ctx);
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

std::int64_t StreamEnd::operator()(const unsigned char *data, std::size_t size)
{
    while (m_next + 8 <= size) {
        const std::size_t end = m_next + 12 + be32At(data + m_next);
        if (be32At(data + m_next + 4) == kIend)
            return std::int64_t(end);
        m_next = end;
    }
    return -1;
}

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
    countImageData(ctx.get());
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
    // libpng's own words are English and name no file; the program says
    // what went wrong in its own, the way it does for JPEG.
    const QByteArray said(ctx->common.message);
    if (said.startsWith("Not a PNG file"))
        throw Error(msg::notAPng());
    if (said.startsWith("Not enough image data"))
        throw Error(msg::pngDataShort());
    throw Error(msg::pngUnreadable());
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
