#include "picture/JpegCodec.h"

#include "base/BigMemory.h"
#include "base/Error.h"
#include "base/Messages.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>


#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports errors by calling error_exit, which must not return. It is
// C code built without unwind tables, so no C++ exception may pass through
// it: error_exit longjmps back to the one function that set the jump point.
// That function holds no C++ object of its own; everything it touches lives
// in a context struct owned by its caller, and the C++ work it needs
// (allocating the picture, writing bytes) is done in noexcept helpers that
// have returned before any longjmp happens.

namespace tesserin::jpeg {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer to it is ours too
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings are silent, as libjpeg's harmless ones (extraneous bytes before a
// marker and the like) should be; but a file that ends before its last scan
// only gets a warning from libjpeg and grey filler for the missing part, and
// that is a damaged file, not a picture.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->pub.num_warnings++;
    if (err->pub.msg_code == JWRN_JPEG_EOF) {
        err->truncated = true;
        std::longjmp(err->jump, 1);
    }
}

void initErrorManager(ErrorManager &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.truncated = false;
}

QString libjpegMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    return QString::fromLocal8Bit(text);
}

// ---- decoding ----

enum class DecodeResult { Ok, Failed, TooLarge, Unsupported };

struct DecodeContext {
    ErrorManager err;
    jpeg_decompress_struct cinfo;
    const unsigned char *data;
    std::size_t size;
    std::int64_t maxPixels;
    QImage image;
    int width;
    int height;
};

bool allocateImage(DecodeContext *ctx) noexcept
{
    try {
        ctx->image = newRgb888Image(ctx->width, ctx->height);
        return !ctx->image.isNull();
    } catch (...) {
        return false;
    }
}

// Gray levels come out as colormap indices, one byte per pixel at the start
// of the row; spread them to R, G, B from the right so that no index is
// overwritten before it is read (3x >= x).
void expandGrayRow(uchar *row, int width, const JSAMPLE *levels) noexcept
{
    for (int x = width - 1; x >= 0; --x) {
        const uchar g = levels[row[x]];
        uchar *p = row + 3 * x;
        p[0] = g;
        p[1] = g;
        p[2] = g;
    }
}

// No C++ objects with destructors in this frame (see the top of the file).
DecodeResult decodeInto(DecodeContext *ctx)
{
    initErrorManager(ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    if (setjmp(ctx->err.jump)) {
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::Failed;
    }
    jpeg_create_decompress(&ctx->cinfo);
    jpeg_mem_src(&ctx->cinfo, ctx->data, static_cast<unsigned long>(ctx->size));
    jpeg_read_header(&ctx->cinfo, TRUE);

    ctx->width = static_cast<int>(ctx->cinfo.image_width);
    ctx->height = static_cast<int>(ctx->cinfo.image_height);
    if (std::int64_t(ctx->width) * ctx->height > ctx->maxPixels) {
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::TooLarge;
    }

    const bool gray = ctx->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (!gray && ctx->cinfo.out_color_space != JCS_RGB) {
        // CMYK and YCCK files have no R, G, B output in libjpeg.
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::Unsupported;
    }
    ctx->cinfo.scale_num = 1;
    ctx->cinfo.scale_denom = 1;
    ctx->cinfo.dct_method = JDCT_FLOAT;
    ctx->cinfo.do_block_smoothing = TRUE;
    if (gray) {
        ctx->cinfo.quantize_colors = TRUE;
        ctx->cinfo.desired_number_of_colors = 236;
    }
    jpeg_start_decompress(&ctx->cinfo);
    if (static_cast<int>(ctx->cinfo.output_width) != ctx->width
        || static_cast<int>(ctx->cinfo.output_height) != ctx->height
        || ctx->cinfo.output_components != (gray ? 1 : 3) || !allocateImage(ctx)) {
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::TooLarge;
    }

    constexpr int kBatch = 16;
    JSAMPROW rows[kBatch];
    while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
        const int first = static_cast<int>(ctx->cinfo.output_scanline);
        const int count = std::min(kBatch, ctx->height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = ctx->image.scanLine(first + i);
        const JDIMENSION got = jpeg_read_scanlines(&ctx->cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0) { // only a suspending source does this; ours never suspends
            jpeg_destroy_decompress(&ctx->cinfo);
            return DecodeResult::Failed;
        }
        if (gray)
            for (JDIMENSION i = 0; i < got; ++i)
                expandGrayRow(rows[i], ctx->width, ctx->cinfo.colormap[0]);
    }
    // Reads on to the end of the image, so a file cut off in its last scan
    // (progressive files) is noticed too.
    jpeg_finish_decompress(&ctx->cinfo);
    jpeg_destroy_decompress(&ctx->cinfo);
    return DecodeResult::Ok;
}

// ---- encoding ----

constexpr std::size_t kOutputBufferSize = 64 * 1024;

struct EncodeContext {
    ErrorManager err;
    jpeg_compress_struct cinfo;
    jpeg_destination_mgr dest;
    const Picture *picture;
    const std::function<void(const char *, std::size_t)> *write;
    std::exception_ptr writeFailure;
    JOCTET buffer[kOutputBufferSize];
};

bool passOn(EncodeContext *ctx, std::size_t count) noexcept
{
    if (count == 0)
        return true;
    try {
        (*ctx->write)(reinterpret_cast<const char *>(ctx->buffer), count);
        return true;
    } catch (...) {
        ctx->writeFailure = std::current_exception();
        return false;
    }
}

EncodeContext *contextOf(j_compress_ptr cinfo)
{
    // The error manager is the context's first member.
    return reinterpret_cast<EncodeContext *>(cinfo->err);
}

void initDestination(j_compress_ptr cinfo)
{
    EncodeContext *ctx = contextOf(cinfo);
    ctx->dest.next_output_byte = ctx->buffer;
    ctx->dest.free_in_buffer = kOutputBufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    EncodeContext *ctx = contextOf(cinfo);
    if (!passOn(ctx, kOutputBufferSize))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    initDestination(cinfo);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    EncodeContext *ctx = contextOf(cinfo);
    if (!passOn(ctx, kOutputBufferSize - ctx->dest.free_in_buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// No C++ objects with destructors in this frame (see the top of the file).
bool encodeFrom(EncodeContext *ctx)
{
    initErrorManager(ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    if (setjmp(ctx->err.jump)) {
        jpeg_destroy_compress(&ctx->cinfo);
        return false;
    }
    jpeg_create_compress(&ctx->cinfo);
    ctx->dest.init_destination = initDestination;
    ctx->dest.empty_output_buffer = emptyOutputBuffer;
    ctx->dest.term_destination = termDestination;
    ctx->cinfo.dest = &ctx->dest;

    ctx->cinfo.image_width = static_cast<JDIMENSION>(ctx->picture->width());
    ctx->cinfo.image_height = static_cast<JDIMENSION>(ctx->picture->height());
    ctx->cinfo.input_components = 3;
    ctx->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&ctx->cinfo);
    ctx->cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&ctx->cinfo, 90, TRUE);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(ctx->picture->constRow(static_cast<int>(ctx->cinfo.next_scanline)));
        jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    jpeg_destroy_compress(&ctx->cinfo);
    return true;
}

} // namespace

Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels)
{
    if (size == 0)
        throw Error(msg::fileEmpty());
    // The context is large and must not move while libjpeg holds pointers
    // into it.
    auto ctx = std::make_unique<DecodeContext>();
    ctx->data = data;
    ctx->size = size;
    ctx->maxPixels = maxPixels;
    switch (decodeInto(ctx.get())) {
    case DecodeResult::Ok:
        return Picture(ctx->image);
    case DecodeResult::TooLarge:
        throw Error(msg::pictureTooLarge(ctx->width, ctx->height));
    case DecodeResult::Unsupported:
        throw Error(msg::jpegCmyk());
    case DecodeResult::Failed:
        break;
    }
    if (ctx->err.truncated)
        throw Error(msg::jpegCutShort());
    throw Error(msg::notAJpeg(libjpegMessage(reinterpret_cast<j_common_ptr>(&ctx->cinfo))));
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
    throw Error(msg::cannotWriteJpeg(libjpegMessage(reinterpret_cast<j_common_ptr>(&ctx->cinfo))));
}

} // namespace tesserin::jpeg
