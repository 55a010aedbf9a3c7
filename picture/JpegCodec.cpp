#include "picture/JpegCodec.h"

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

// A progressive file may legitimately hold a few dozen scans; a file that
// repeats scans by the thousand only keeps the decoder busy.
constexpr int kMaxScans = 300;

enum class Failure { None, Truncated, TooManyScans };

struct ErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer to it is ours too
    std::jmp_buf jump;
    Failure failure;
    bool endMissing; // the data ran out where a marker was due
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// libjpeg only warns about damaged data and fills what it could not decode
// with grey; for us such a file is damaged, not a picture. Harmless warnings
// (junk bytes before a marker, an unknown JFIF revision or Adobe transform)
// stay silent. Data that simply ends where the end marker was due (some
// cameras write no end marker) is only a warning here too; cut off inside
// a scan, libjpeg then also reports the scan's premature end.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->pub.num_warnings++;
    switch (err->pub.msg_code) {
    case JWRN_JPEG_EOF:
        err->endMissing = true;
        return;
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA:
        return;
    case JWRN_HIT_MARKER:
        if (err->endMissing)
            err->failure = Failure::Truncated;
        std::longjmp(err->jump, 1);
    default: // corrupt scan data: a bad code, a lost restart, a bogus progression
        std::longjmp(err->jump, 1);
    }
}

void initErrorManager(ErrorManager &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.failure = Failure::None;
    err.endMissing = false;
}

QString libjpegMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    return QString::fromLocal8Bit(text);
}

// ---- decoding ----

enum class DecodeResult { Ok, Failed, TooLarge, Unsupported, SinkFailed };

// Rows decoded at a time.
constexpr int kBatch = 16;

struct DecodeContext {
    ErrorManager err;
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    int lastScan;
    // Per component and coefficient, the lowest bit decoded so far (-1: not
    // yet), as the scans of a progressive file have announced it.
    int coefBits[MAX_COMPONENTS][DCTSIZE2];
    const unsigned char *data;
    std::size_t size;
    std::int64_t maxPixels;
    Picture image;
    int width;
    int height;
    // Given a sink, the rows of its window go to it through scratch, a
    // batch of rows, and image stays empty; unless it wants the picture.
    PictureRowSink *sink;
    bool streaming;
    PixelWindow window;
    std::unique_ptr<uchar[]> scratch;
    std::exception_ptr sinkError;
};

bool allocateImage(DecodeContext *ctx) noexcept
{
    try {
        ctx->image = Picture::uninitialized(ctx->width, ctx->height);
        return !ctx->image.isEmpty();
    } catch (...) {
        return false;
    }
}

// Asks the sink what it wants and makes room for a batch of rows; false,
// with the exception kept, when that failed.
bool askWindow(DecodeContext *ctx) noexcept
{
    try {
        const std::optional<PixelWindow> wanted = ctx->sink->window(ctx->width, ctx->height);
        ctx->streaming = wanted.has_value();
        if (wanted) {
            ctx->window = checkedWindow(*wanted, ctx->width, ctx->height);
            ctx->scratch.reset(new uchar[std::size_t(kBatch) * 3 * std::size_t(ctx->width)]);
        }
        return true;
    } catch (...) {
        ctx->sinkError = std::current_exception();
        return false;
    }
}

bool passRow(DecodeContext *ctx, const uchar *row) noexcept
{
    try {
        ctx->sink->row(row + 3 * std::size_t(ctx->window.x));
        return true;
    } catch (...) {
        ctx->sinkError = std::current_exception();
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

DecodeContext *decodeContextOf(j_common_ptr cinfo)
{
    // The error manager is the context's first member.
    return reinterpret_cast<DecodeContext *>(cinfo->err);
}

// Called by libjpeg between the pieces of input it consumes, so once more at
// the start of every scan. libjpeg only warns when a refinement scan does not
// follow the one before it; a first scan of coefficients already decoded at
// full precision it takes silently, and such repeats are how a small file
// keeps the decoder busy for minutes. Both are refused here, as is any scan
// past the cap.
void watchScans(j_common_ptr common)
{
    DecodeContext *ctx = decodeContextOf(common);
    j_decompress_ptr cinfo = &ctx->cinfo;
    if (cinfo->input_scan_number == ctx->lastScan)
        return;
    ctx->lastScan = cinfo->input_scan_number;
    if (cinfo->input_scan_number > kMaxScans) {
        ctx->err.failure = Failure::TooManyScans;
        std::longjmp(ctx->err.jump, 1);
    }
    if (!cinfo->progressive_mode)
        return;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const int component = cinfo->cur_comp_info[i]->component_index;
        if (component < 0 || component >= MAX_COMPONENTS)
            continue;
        for (int k = cinfo->Ss; k <= cinfo->Se && k < DCTSIZE2; ++k) {
            int &bits = ctx->coefBits[component][k];
            if (cinfo->Ah == 0 ? bits >= 0 : bits != cinfo->Ah) {
                cinfo->err->msg_code = JWRN_BOGUS_PROGRESSION;
                cinfo->err->msg_parm.i[0] = component;
                cinfo->err->msg_parm.i[1] = k;
                std::longjmp(ctx->err.jump, 1);
            }
            bits = cinfo->Al;
        }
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
    ctx->lastScan = 0;
    for (auto &component : ctx->coefBits)
        for (int &bits : component)
            bits = -1;
    ctx->progress.progress_monitor = watchScans;
    ctx->cinfo.progress = &ctx->progress;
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
    ctx->streaming = false;
    if (ctx->sink && !askWindow(ctx)) {
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::SinkFailed;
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
        || ctx->cinfo.output_components != (gray ? 1 : 3) || (!ctx->streaming && !allocateImage(ctx))) {
        jpeg_destroy_decompress(&ctx->cinfo);
        return DecodeResult::TooLarge;
    }

    // Streaming, every row is still decoded, the window's passed on and the
    // others let go. Passing over the rows outside the window undecoded
    // (jpeg_skip_scanlines) would be faster, but libjpeg does not then
    // notice a file cut short there, which a full decode refuses; and a
    // grayscale file's dithering carries from each row into the next.
    const std::size_t rowBytes = 3 * std::size_t(ctx->width);
    JSAMPROW rows[kBatch];
    while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
        const int first = static_cast<int>(ctx->cinfo.output_scanline);
        const int count = std::min(kBatch, ctx->height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = ctx->streaming ? ctx->scratch.get() + std::size_t(i) * rowBytes : ctx->image.row(first + i);
        const JDIMENSION got = jpeg_read_scanlines(&ctx->cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0) { // only a suspending source does this; ours never suspends
            jpeg_destroy_decompress(&ctx->cinfo);
            return DecodeResult::Failed;
        }
        if (gray)
            for (JDIMENSION i = 0; i < got; ++i)
                expandGrayRow(rows[i], ctx->width, ctx->cinfo.colormap[0]);
        if (ctx->streaming)
            for (JDIMENSION i = 0; i < got; ++i)
                if (first + static_cast<int>(i) >= ctx->window.y
                    && first + static_cast<int>(i) < ctx->window.y + ctx->window.height && !passRow(ctx, rows[i])) {
                    jpeg_destroy_decompress(&ctx->cinfo);
                    return DecodeResult::SinkFailed;
                }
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

std::int64_t StreamEnd::operator()(const unsigned char *data, std::size_t size)
{
    for (;;) {
        if (m_inScan) {
            // Inside entropy-coded data FF is followed by 00 (a stuffed
            // byte), a restart marker or fill bytes; anything else is the
            // next marker.
            while (m_next + 1 < size) {
                const unsigned char byte = data[m_next];
                const unsigned char after = data[m_next + 1];
                if (byte != 0xFF || after == 0xFF)
                    ++m_next;
                else if (after == 0x00 || (after >= 0xD0 && after <= 0xD7))
                    m_next += 2;
                else
                    break;
            }
            if (m_next + 1 >= size)
                return -1;
            m_inScan = false;
        }
        if (m_next + 2 > size)
            return -1;
        // Bytes that are no marker are passed over, as the decoder does.
        if (data[m_next] != 0xFF || data[m_next + 1] == 0xFF) {
            ++m_next;
            continue;
        }
        const unsigned char marker = data[m_next + 1];
        if (marker == 0xD9)
            return std::int64_t(m_next + 2);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            m_next += 2;
            continue;
        }
        if (m_next + 4 > size)
            return -1;
        m_next += 2 + (std::size_t(data[m_next + 2]) << 8 | data[m_next + 3]);
        m_inScan = marker == 0xDA;
    }
}

namespace {

Picture decodeWith(const unsigned char *data, std::size_t size, std::int64_t maxPixels, PictureRowSink *sink)
{
    if (size == 0)
        throw Error(msg::fileEmpty());
    // The context is large and must not move while libjpeg holds pointers
    // into it.
    auto ctx = std::make_unique<DecodeContext>();
    ctx->data = data;
    ctx->size = size;
    ctx->maxPixels = maxPixels;
    ctx->sink = sink;
    switch (decodeInto(ctx.get())) {
    case DecodeResult::Ok:
        return ctx->image;
    case DecodeResult::SinkFailed:
        std::rethrow_exception(ctx->sinkError);
    case DecodeResult::TooLarge:
        throw Error(msg::pictureTooLarge(ctx->width, ctx->height));
    case DecodeResult::Unsupported:
        throw Error(msg::jpegCmyk());
    case DecodeResult::Failed:
        break;
    }
    // Whatever went wrong after the data ran out, the file was cut short.
    if (ctx->err.failure == Failure::Truncated || ctx->err.endMissing)
        throw Error(msg::jpegCutShort());
    if (ctx->err.failure == Failure::TooManyScans)
        throw Error(msg::jpegTooManyScans(kMaxScans));
    // libjpeg's own text is English and names bytes: the user reads what
    // it means instead.
    throw Error(ctx->cinfo.err->msg_code == JERR_NO_SOI ? msg::notAJpeg() : msg::jpegUnreadable());
}

} // namespace

Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels)
{
    return decodeWith(data, size, maxPixels, nullptr);
}

Picture decode(const unsigned char *data, std::size_t size, std::int64_t maxPixels, PictureRowSink &sink)
{
    return decodeWith(data, size, maxPixels, &sink);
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
