// Feeds arbitrary bytes to every picture reader (BMP, JPEG, PNG). A reader may refuse the
// bytes with tesserin::Error; anything else (a crash, a sanitizer report,
// another exception, a picture that breaks the 24-bit contract) is a fault.
// Each input is read twice, with every block the heap hands out during the
// read filled first with 0x55 and then with 0xAA: a pixel that comes from
// memory the file never filled shows up as a difference between the two.
#include "base/Error.h"
#include "picture/PictureFile.h"
#include "tests/support/PictureBytes.h"

#include <QByteArray>
#include <QtGlobal>

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The byte new heap blocks are filled with; 0 leaves them as they come.
// Only set around a read, whose code uses malloc, new and realloc (never
// calloc, whose big blocks the allocator does not clear after this hook).
unsigned char g_fill = 0;

void fillNewBlock(const volatile void *ptr, std::size_t size)
{
    if (g_fill && ptr)
        std::memset(const_cast<void *>(ptr), g_fill, size);
}

void freedBlock(const volatile void *) {}

struct Outcome {
    Picture picture;
    QString error;
};

Outcome readWithFill(const QByteArray &bytes, PictureFormat format, unsigned char fill)
{
    Outcome outcome;
    g_fill = fill;
    try {
        outcome.picture = readPictureData(bytes, format, kFuzzMaxPixels);
    } catch (const Error &e) {
        outcome.error = e.message();
    }
    g_fill = 0;
    return outcome;
}

void readAs(const QByteArray &bytes, PictureFormat format)
{
    const Outcome first = readWithFill(bytes, format, 0x55);
    const Outcome second = readWithFill(bytes, format, 0xAA);
    check(first.error == second.error, "the outcome depends on what the heap held");
    check(first.picture == second.picture, "pixels depend on what the heap held");
    if (!first.error.isEmpty())
        return;
    const Picture &picture = first.picture;
    check(!picture.isEmpty(), "a successful read gave an empty picture");
    check(std::int64_t(picture.width()) * picture.height() <= kFuzzMaxPixels, "above the pixel limit");
    // What was read must survive our own BMP writer and reader unchanged.
    if (std::int64_t(picture.width()) * picture.height() <= 64 * 1024)
        check(readPictureData(encodeBmp(picture), PictureFormat::Bmp) == picture, "BMP round trip changed pixels");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(fillNewBlock, freedBlock);
    // Qt's warnings on stderr (an image it cannot allocate) are noise here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Qt and libjpeg set up some state on first use; do it before the
    // leak checker starts counting.
    Picture seed(2, 2);
    readAs(encodeBmp(seed), PictureFormat::Bmp);
    readAs(test::pictureBytes(seed, PictureFormat::Jpeg), PictureFormat::Jpeg);
    readAs(test::pictureBytes(seed, PictureFormat::Png), PictureFormat::Png);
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
