// Reading and writing picture files. The pictures are made here; a JPEG file
// of one's own can be timed by naming it in TESSERIN_BENCH_JPEG (the
// comparison script jpeg_compare.sh does that).
#include "picture/PictureFile.h"
#include "tests/support/PictureBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace tesserin;

namespace {

// Gradients with noise: enough detail that the entropy coder has real work.
Picture photoLike(int w, int h)
{
    Picture p(w, h);
    // The fixed seed gives the same pixels for the same size on each run, so timings can be
    // compared.
    std::uint32_t s = 12345;
    for (int y = 0; y < h; ++y) {
        uchar *row = p.row(y);
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, become noise from -8 to 7. The high bits are used
            // because the low bits of a generator modulo 2^32 repeat after short periods.
            const int n = int(s >> 28) - 8;
            // Without the clamp, noise at the dark edge would wrap: x = 0 with n = -8 gives -8,
            // which as a byte is 248.
            row[3 * x] = uchar(std::clamp((x * 255) / w + n, 0, 255));
            row[3 * x + 1] = uchar(std::clamp((y * 255) / h + n, 0, 255));
            row[3 * x + 2] = uchar(std::clamp(((x + y) * 127) / (w + h) + 64 + 2 * n, 0, 255));
        }
    }
    return p;
}

// Called after the timing loop, when the iteration count is final. The product is taken in 64
// bits, since 86 iterations of 5000 x 5000 already pass the range of a 32-bit int.
void setPixels(benchmark::State &state, int w, int h)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * w * h);
    state.counters["pixels"] = double(w) * h;
}

void BM_DecodeJpeg(benchmark::State &state)
{
    const int side = int(state.range(0));
    // Encoded before the loop, so only the decoding is timed.
    const QByteArray jpeg = test::pictureBytes(photoLike(side, side), PictureFormat::Jpeg);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPictureData(jpeg, PictureFormat::Jpeg));
    setPixels(state, side, side);
}
BENCHMARK(BM_DecodeJpeg)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State &state)
{
    const int side = int(state.range(0));
    const Picture picture = photoLike(side, side);
    for (auto _ : state)
        benchmark::DoNotOptimize(test::pictureBytes(picture, PictureFormat::Jpeg));
    setPixels(state, side, side);
}
BENCHMARK(BM_EncodeJpeg)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DecodeBmp(benchmark::State &state)
{
    const int side = int(state.range(0));
    const QByteArray bmp = encodeBmp(photoLike(side, side));
    for (auto _ : state)
        benchmark::DoNotOptimize(readPictureData(bmp, PictureFormat::Bmp));
    setPixels(state, side, side);
}
BENCHMARK(BM_DecodeBmp)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// An 8-bit palette file (a gray ramp palette, noise in the indices).
QByteArray paletteBmp(int side)
{
    // BMP rows are padded to a multiple of four bytes: a side of 501 takes 504.
    const int stride = (side + 3) / 4 * 4;
    // The pixels start after the 14-byte file header, the 40-byte info header and 256 palette
    // entries of four bytes, at 1078.
    const int offBits = 54 + 1024;
    // Fields not set below stay zero, which in a BMP header means no compression and a full
    // palette of 256 colors.
    QByteArray d(offBits + qsizetype(stride) * side, '\0');
    // Writes a 32-bit value low byte first, as BMP wants: 1078 is stored as 36 04 00 00 in hex.
    auto put = [&d](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xff);
    };
    d[0] = 'B';
    d[1] = 'M';
    put(2, std::uint32_t(d.size()));
    put(10, offBits);
    put(14, 40);
    put(18, std::uint32_t(side));
    put(22, std::uint32_t(side));
    // One plane and 8 bits per pixel are 16-bit fields; their high bytes are already zero.
    d[26] = 1;
    d[28] = 8;
    for (int i = 0; i < 256; ++i)
        d[54 + 4 * i] = d[55 + 4 * i] = d[56 + 4 * i] = char(i);
    std::uint32_t s = 777;
    for (qsizetype i = offBits; i < d.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        d[i] = char(s >> 24);
    }
    return d;
}

void BM_DecodeBmp8(benchmark::State &state)
{
    const int side = int(state.range(0));
    const QByteArray bmp = paletteBmp(side);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPictureData(bmp, PictureFormat::Bmp));
    setPixels(state, side, side);
}
BENCHMARK(BM_DecodeBmp8)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WriteBmpFile(benchmark::State &state)
{
    const int side = int(state.range(0));
    const Picture picture = photoLike(side, side);
    // Removes the directory and the written file when the function ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bmp"));
    for (auto _ : state)
        writePicture(path, picture, PictureFormat::Bmp);
    setPixels(state, side, side);
}
BENCHMARK(BM_WriteBmpFile)->Arg(5000)->Unit(benchmark::kMillisecond);

// Opening a JPEG file as the open command does it: read and decode.
void BM_ReadJpegFile(benchmark::State &state)
{
    const QString path = QString::fromLocal8Bit(qgetenv("TESSERIN_BENCH_JPEG"));
    // An unset variable reads as an empty path, so the benchmark reports an error and returns
    // before its loop.
    if (path.isEmpty() || !QFile::exists(path)) {
        state.SkipWithError("set TESSERIN_BENCH_JPEG to a JPEG file");
        return;
    }
    // The size is known only after decoding, so it is kept outside the loop for the pixel count.
    int w = 0;
    int h = 0;
    for (auto _ : state) {
        const Picture p = readPicture(path, PictureFormat::Jpeg);
        w = p.width();
        h = p.height();
    }
    setPixels(state, w, h);
}
BENCHMARK(BM_ReadJpegFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
