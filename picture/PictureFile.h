#pragma once

#include "picture/Picture.h"
#include "picture/PictureRows.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class QIODevice;

namespace tesserin {

// The picture file formats: BMP, JPEG and PNG, each read and written. The
// file name never chooses the reader: the caller does (the open dialog's
// file type), or the content does where nobody chose (readPictureByContent,
// the batch tool's input without --format).
enum class PictureFormat { Bmp, Jpeg, Png };

// The largest picture we accept, in pixels. A header that claims more is
// refused before anything is allocated for its pixels; 128 Mi pixels is
// 384 MiB as a 24-bit picture, well above anything the color text can cover.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(128) * 1024 * 1024;

// Reads a picture file as the given format into a 24-bit picture (a BMP of
// any depth is converted; a grayscale JPEG or PNG gives gray R = G = B).
// Throws
// tesserin::Error with a Japanese message on a missing, empty, truncated,
// damaged or too large file; nothing is returned half-read.
Picture readPicture(const QString &path, PictureFormat format);
// The same from bytes in memory.
Picture readPictureData(const QByteArray &data, PictureFormat format);
// The same with a smaller pixel limit (the fuzzer keeps its memory small).
Picture readPictureData(const QByteArray &data, PictureFormat format, std::int64_t maxPixels);

// Tells the format by content: "BM" is a BMP, FF D8 a JPEG, the PNG
// signature a PNG. Throws tesserin::Error when the file cannot be read or is
// none of them.
PictureFormat sniffPictureFormat(const QString &path);
// The same from the file's first bytes.
PictureFormat sniffPictureData(const QByteArray &head);
// Reads the file once and decodes it as its content tells. Unlike
// sniffPictureFormat followed by readPicture this works on a pipe too, which
// can be read only once.
Picture readPictureByContent(const QString &path);
// Reads the file as readPicture (format given) or readPictureByContent
// (none) do, handing the rows of the window sink asks for to sink (see
// PictureRowSink): a JPEG is decoded a batch of rows at a time, so a large
// photo is never held whole. Returns the picture when sink wants it whole,
// else an empty picture.
Picture readPictureRows(const QString &path, std::optional<PictureFormat> format, PictureRowSink &sink);

// Writes a picture file atomically (temporary file beside the target,
// renamed over it when complete; a failure leaves the old file as it was):
// a BMP uncompressed with 24 bits per pixel, a JPEG at quality 90, baseline,
// float DCT, a PNG with 8-bit RGB, not interlaced. An empty picture cannot be
// written and throws.
void writePicture(const QString &path, const Picture &picture, PictureFormat format);
// The same bytes streamed into a device (the standard output, say); a write
// the device refuses is an error with the device's reason.
void writePicture(QIODevice &out, const Picture &picture, PictureFormat format);

// The bytes of a BMP file of the picture. pixelsPerMetre is the header's
// resolution (see bmp::encode).
QByteArray encodeBmp(const Picture &picture, std::uint32_t pixelsPerMetre = 0);
// The format a picture is saved in: the one the user chose where there was a
// choice (a save dialog's file type), else told by the name: JPEG for .jpg
// and .jpeg, PNG for .png, else BMP (case ignored).
PictureFormat saveFormat(const QString &path, std::optional<PictureFormat> chosen = std::nullopt);

} // namespace tesserin
