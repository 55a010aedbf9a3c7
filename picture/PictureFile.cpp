#include "picture/PictureFile.h"

#include "base/AtomicFile.h"
#include "base/BigMemory.h"
#include "base/Error.h"
#include "base/FileError.h"
#include "base/FileName.h"
#include "base/FileReading.h"
#include "base/Messages.h"
#include "picture/BmpCodec.h"
#include "picture/FileBytesBudget.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"


#include <QIODevice>

#include <algorithm>
#include <functional>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesserin {

namespace {

constexpr qint64 kMaxFileBytes = kMaxPicturePixels * 4 + 64 * 1024 * 1024;

// Reads at most limit bytes of the file (all of it when limit < 0). The whole
// file is read into memory first: decoding from a buffer that cannot change
// under us is both simpler and safer than mapping the file. A big regular
// file is read into a block of huge pages, which the returned array only
// views: keep the block as long as the array.
// checkHead, when given, sees the first bytes of the file, its descriptor
// and its size (-1 for a pipe or a device) before the rest is read, so an
// input that is no picture, or a header that claims too much, is refused at
// once. It may also read a regular file itself (with pread) and return
// true: then nothing more is read and the result is empty.
// share, when given, holds the reading budget for the bytes of a regular
// file read whole, taken before they are allocated: keep it as long as the
// bytes.
// streamEnd, when given, tells from the bytes read so far from a pipe or a
// device where the picture in them ends (or -1 while that is not known
// yet): nothing after it is read, so a stream that goes on forever is left
// there.
using HeadCheck = std::function<bool(int fd, const QByteArray &head, qint64 size)>;
using StreamEnd = std::function<qint64(const QByteArray &bytes)>;
QByteArray readFileBytes(const QString &path, qint64 limit, std::optional<ByteBlock> *block = nullptr,
                         const HeadCheck &checkHead = {}, const StreamEnd &streamEnd = {},
                         FileBytesBudget::Share *share = nullptr)
{
    struct stat st{};
    const FileDescriptor fd = openForReading(path, st);
    const bool regular = S_ISREG(st.st_mode);
    constexpr qsizetype kHeadBytes = 256;
    // What a pipe or a device gave for its head, which cannot be read again.
    QByteArray streamHead;
    if (checkHead) {
        QByteArray head;
        if (regular) {
            head.resize(kHeadBytes);
            ssize_t n;
            do
                n = ::pread(fd.get(), head.data(), size_t(head.size()), 0);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                throwFileError(errno, false);
            head.resize(qsizetype(n));
        } else {
            head = readUpTo(fd.get(), limit >= 0 ? std::min<qint64>(limit, kHeadBytes) : kHeadBytes);
            streamHead = head;
        }
        if (checkHead(fd.get(), head, regular ? qint64(st.st_size) : -1))
            return {};
    }

    // Regular files are read into a buffer of their size; what else can be
    // opened (a pipe, a file that grows) is read on in pieces until its end.
    QByteArray bytes = streamHead;
    char *buffer = bytes.isEmpty() ? nullptr : bytes.data();
    qsizetype bufferSize = bytes.size();
    if (regular && st.st_size > 0 && st.st_size <= kMaxFileBytes) {
        bufferSize = qsizetype(limit >= 0 && st.st_size > limit ? limit : st.st_size);
        if (share)
            *share = FileBytesBudget::readers().take(std::size_t(bufferSize));
        if (block && limit < 0) {
            block->emplace(std::size_t(bufferSize));
            buffer = (*block)->data();
        } else {
            bytes.resize(bufferSize);
            buffer = bytes.data();
        }
    }
    qsizetype filled = bytes.isEmpty() || regular ? 0 : bytes.size();
    char piece[64 * 1024];
    while (limit < 0 || filled < limit) {
        const bool intoBuffer = filled < bufferSize;
        char *target = intoBuffer ? buffer + filled : piece;
        qsizetype want = intoBuffer ? bufferSize - filled : qsizetype(sizeof piece);
        if (limit >= 0 && filled + want > limit)
            want = qsizetype(limit - filled);
        const ssize_t n = ::read(fd.get(), target, size_t(want));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno, false);
        }
        if (n == 0)
            break;
        filled += n;
        if (!intoBuffer) {
            // The file grew past its size or has none: go on in an array of
            // our own, holding what the buffer got so far.
            if (buffer != bytes.data()) {
                bytes = QByteArray(buffer, filled - n);
                block = nullptr;
            }
            bytes.append(piece, n);
            buffer = bytes.data();
            bufferSize = bytes.size();
            if (!regular && streamEnd) {
                const qint64 end = streamEnd(bytes);
                if (end >= 0 && filled >= end)
                    break;
            }
        }
        // No picture we accept needs more (a BMP of the largest picture at 32
        // bits per pixel is about 512 MiB); a device that never ends stops here.
        if (filled > kMaxFileBytes)
            throw Error(msg::fileTooLarge());
    }
    if (block && *block && buffer == (*block)->data())
        return QByteArray::fromRawData(buffer, filled);
    bytes.resize(filled);
    return bytes;
}

} // namespace

Picture readPictureData(const QByteArray &data, PictureFormat format, std::int64_t maxPixels)
{
    switch (format) {
    case PictureFormat::Bmp:
        return bmp::decode(data, maxPixels);
    case PictureFormat::Jpeg:
        return jpeg::decode(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()),
                            maxPixels);
    case PictureFormat::Png:
        return png::decode(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()),
                           maxPixels);
    }
    throw Error(msg::badPictureFormat());
}

Picture readPictureData(const QByteArray &data, PictureFormat format)
{
    return readPictureData(data, format, kMaxPicturePixels);
}

namespace {

// A plain 24-bit BMP is read straight into the picture's memory and put in
// order there: no buffer of the whole file, no second copy of the pixels.
// Empty when the file is not such a file or changed while it was read; the
// general reader then takes it.
std::optional<Picture> readPlainBmp(int fd, const QByteArray &head, qint64 size)
{
    const std::optional<bmp::Plain24Layout> layout = bmp::plain24Layout(head, size, kMaxPicturePixels);
    if (!layout)
        return std::nullopt;
    Picture picture = Picture::uninitialized(layout->width, layout->height);
    if (picture.bytesPerLine() != std::size_t(layout->stride))
        return std::nullopt;
    char *target = reinterpret_cast<char *>(picture.row(0));
    const std::size_t total = picture.bytesPerLine() * std::size_t(layout->height);
    std::size_t filled = 0;
    while (filled < total) {
        const ssize_t n = ::pread(fd, target + filled, total - filled, off_t(layout->offBits) + off_t(filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwFileError(errno, false);
        if (n == 0)
            return std::nullopt;
        filled += std::size_t(n);
    }
    bmp::finishPlain24(picture, layout->bottomUp);
    return picture;
}

// Whether the first bytes are those the format's reader looks for first.
bool startsAs(const QByteArray &head, PictureFormat format)
{
    try {
        return sniffPictureData(head) == format;
    } catch (const Error &) {
        return false;
    }
}

// Reads the file: a plain BMP straight into its picture, any other picture
// through the file's bytes. The format is told (or checked) from the first
// bytes, so an input that is no picture is refused before the rest is read;
// a BMP's size is refused from its header, before the pixels are read.
Picture readPictureFile(const QString &path, std::optional<PictureFormat> format, PictureRowSink *sink = nullptr)
{
    // Given back only once the file's bytes below are gone.
    FileBytesBudget::Share share;
    std::optional<ByteBlock> block;
    std::optional<Picture> direct;
    PictureFormat content = PictureFormat::Bmp;
    std::int64_t bmpEnd = -1;
    const HeadCheck checkHead = [&](int fd, const QByteArray &head, qint64 size) {
        // With the format given, bytes that do not start as it does are
        // refused by its own reader, which looks at the first bytes first.
        if (format && !startsAs(head, *format))
            readPictureData(head, *format);
        content = format ? *format : sniffPictureData(head);
        if (content != PictureFormat::Bmp)
            return false;
        bmp::checkSize(head, kMaxPicturePixels);
        if (size < 0) {
            bmpEnd = bmp::dataEnd(head);
            return false;
        }
        direct = readPlainBmp(fd, head, size);
        return direct.has_value();
    };
    png::StreamEnd pngEnd;
    jpeg::StreamEnd jpegEnd;
    const StreamEnd streamEnd = [&](const QByteArray &bytes) -> qint64 {
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        if (content == PictureFormat::Png)
            return pngEnd(data, std::size_t(bytes.size()));
        if (content == PictureFormat::Jpeg)
            return jpegEnd(data, std::size_t(bytes.size()));
        if (content == PictureFormat::Bmp)
            return bmpEnd;
        return -1;
    };
    const QByteArray bytes = readFileBytes(path, -1, &block, checkHead, streamEnd, &share);
    if (!sink)
        return direct ? std::move(*direct) : readPictureData(bytes, content);
    if (direct)
        return passRows(std::move(*direct), *sink);
    // Only the JPEG reader decodes row by row; the others' pictures are
    // handed out whole.
    if (content == PictureFormat::Jpeg)
        return jpeg::decode(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()),
                            kMaxPicturePixels, *sink);
    return passRows(readPictureData(bytes, content), *sink);
}

} // namespace

Picture readPicture(const QString &path, PictureFormat format)
{
    return readPictureFile(path, format);
}

Picture readPictureByContent(const QString &path)
{
    return readPictureFile(path, std::nullopt);
}

Picture readPictureRows(const QString &path, std::optional<PictureFormat> format, PictureRowSink &sink)
{
    return readPictureFile(path, format, &sink);
}

PictureFormat sniffPictureFormat(const QString &path)
{
    return sniffPictureData(readFileBytes(path, 8));
}

PictureFormat sniffPictureData(const QByteArray &head)
{
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M')
        return PictureFormat::Bmp;
    if (head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8)
        return PictureFormat::Jpeg;
    if (png::hasSignature(head.constData(), std::size_t(head.size())))
        return PictureFormat::Png;
    throw Error(msg::notAPicture());
}

QByteArray encodeBmp(const Picture &picture, std::uint32_t pixelsPerMetre)
{
    QByteArray out;
    bmp::encode(picture, [&out](const char *data, std::size_t size) { out.append(data, qsizetype(size)); },
                pixelsPerMetre);
    return out;
}

PictureFormat saveFormat(const QString &path, std::optional<PictureFormat> chosen)
{
    if (chosen)
        return *chosen;
    if (path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive))
        return PictureFormat::Jpeg;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return PictureFormat::Png;
    return PictureFormat::Bmp;
}

namespace {

// The one choice of encoder by format, for every writer above.
template <typename Sink>
void encodeAs(const Picture &picture, PictureFormat format, Sink sink)
{
    switch (format) {
    case PictureFormat::Bmp:
        bmp::encode(picture, sink);
        break;
    case PictureFormat::Jpeg:
        jpeg::encode(picture, sink);
        break;
    case PictureFormat::Png:
        png::encode(picture, sink);
        break;
    }
}

} // namespace

void writePicture(const QString &path, const Picture &picture, PictureFormat format)
{
    if (picture.isEmpty())
        throw Error(msg::nothingToSave());
    AtomicFile file(path);
    encodeAs(picture, format, [&file](const char *data, std::size_t size) { file.write(data, size); });
    file.commit();
}

void writePicture(QIODevice &out, const Picture &picture, PictureFormat format)
{
    if (picture.isEmpty())
        throw Error(msg::nothingToSave());
    encodeAs(picture, format, [&out](const char *data, std::size_t size) {
        if (out.write(data, qint64(size)) != qint64(size))
            throw Error(msg::writeFailed(out.errorString()));
    });
}

} // namespace tesserin
