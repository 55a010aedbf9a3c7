// Feeds arbitrary bytes to every picture reader (BMP, JPEG, PNG). A reader may refuse the
// bytes with tesserin::Error; anything else (a crash, a sanitizer report,
// another exception, a picture that breaks the 24-bit contract) is a fault.
#include "base/Error.h"
#include "picture/PictureFile.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tesserin;

namespace {

// Small enough that a header claiming a big picture cannot make the fuzzer
// run out of memory, big enough for every real layout of a small file.
constexpr std::int64_t kFuzzMaxPixels = 4 * 1024 * 1024;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "picture contract broken: %s\n", what);
        std::abort();
    }
}

void readAs(const QByteArray &bytes, PictureFormat format)
{
    Picture picture;
    try {
        picture = readPictureData(bytes, format, kFuzzMaxPixels);
    } catch (const Error &) {
        return;
    }
    check(!picture.isEmpty(), "a successful read gave an empty picture");
    check(picture.image().format() == QImage::Format_RGB888, "not 24 bits per pixel");
    check(std::int64_t(picture.width()) * picture.height() <= kFuzzMaxPixels, "above the pixel limit");
    // What was read must survive our own BMP writer and reader unchanged.
    if (std::int64_t(picture.width()) * picture.height() <= 64 * 1024)
        check(readPictureData(encodeBmp(picture), PictureFormat::Bmp) == picture, "BMP round trip changed pixels");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt's reader warns on stderr about every odd seek; that is noise here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Qt and libjpeg set up some state on first use; do it before the
    // leak checker starts counting.
    Picture seed(2, 2);
    readAs(encodeBmp(seed), PictureFormat::Bmp);
    readAs(encodeJpeg(seed), PictureFormat::Jpeg);
    readAs(encodePng(seed), PictureFormat::Png);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    readAs(bytes, PictureFormat::Bmp);
    readAs(bytes, PictureFormat::Jpeg);
    readAs(bytes, PictureFormat::Png);
    return 0;
}
