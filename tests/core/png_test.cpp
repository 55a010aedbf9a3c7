// Reading and writing PNG pictures. The files read here are put together
// byte by byte in the test (chunks, CRCs, a zlib stream), so each color type
// and bit depth is checked against pixel values worked out by hand.
#include "picture/PictureImage.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "picture/PictureFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tesserin;

namespace {

std::uint32_t crc32Of(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= std::uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray be32(std::uint32_t v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(v >> (24 - 8 * i));
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(std::uint32_t(data.size())) + body + be32(crc32Of(body));
}

struct PngLayout {
    int width;
    int height;
    int depth;
    int colorType; // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    QByteArray rows;    // each row's bytes, without the filter byte
    QByteArray palette; // PLTE, for color type 3
    QByteArray trns;    // tRNS, when given
};

QByteArray makePng(const PngLayout &layout, char filter = 0)
{
    QByteArray ihdr = be32(std::uint32_t(layout.width)) + be32(std::uint32_t(layout.height));
    ihdr.append(char(layout.depth));
    ihdr.append(char(layout.colorType));
    ihdr.append(QByteArray(3, '\0')); // deflate, filter method 0, not interlaced
    const int rowBytes = int(layout.rows.size() / layout.height);
    QByteArray raw;
    for (int y = 0; y < layout.height; ++y)
        raw.append(filter).append(layout.rows.mid(y * rowBytes, rowBytes));
    const QByteArray zlib = qCompress(raw).mid(4); // qCompress puts the length before the zlib stream
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr);
    if (!layout.palette.isEmpty())
        png += chunk("PLTE", layout.palette);
    if (!layout.trns.isEmpty())
        png += chunk("tRNS", layout.trns);
    png += chunk("IDAT", zlib);
    png += chunk("IEND", {});
    return png;
}

// The same file with another height in its header (and the header's CRC
// made right again), so that the pixel data no longer fits it.
QByteArray withHeight(QByteArray png, std::uint32_t height)
{
    png.replace(16 + 4, 4, be32(height));
    png.replace(29, 4, be32(crc32Of(png.mid(12, 17))));
    return png;
}

QByteArray makeFilteredPng(char filter)
{
    return makePng({2, 1, 8, 2, QByteArray(6, char(90)), {}, {}}, filter);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

struct DecodeCase {
    const char *name;
    PngLayout layout;
    std::vector<Rgb> want; // row by row
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PngDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Over white: c * a / 255 + 255 * (1 - a / 255), rounded; 16-bit samples are
// composited at 16 bits and then rounded to 8 (v * 255 / 65535).
const DecodeCase kDecodeCases[] = {
    {"gray1", {3, 1, 1, 0, bytes({0b10100000}), {}, {}}, {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}}},
    {"gray4", {2, 1, 4, 0, bytes({0x0F}), {}, {}}, {{0, 0, 0}, {255, 255, 255}}},
    {"gray8", {2, 1, 8, 0, bytes({0, 200}), {}, {}}, {{0, 0, 0}, {200, 200, 200}}},
    // 0x8080 is exactly 128; 0x00FF is 0.99, rounded up; 0x7FBF is 127.25, rounded down.
    {"gray16", {3, 1, 16, 0, bytes({0x80, 0x80, 0x00, 0xFF, 0x7F, 0xBF}), {}, {}},
     {{128, 128, 128}, {1, 1, 1}, {127, 127, 127}}},
    {"gray8 with a transparent level", {2, 1, 8, 0, bytes({7, 9}), {}, bytes({0, 7})},
     {{255, 255, 255}, {9, 9, 9}}},
    {"gray + alpha 8", {3, 1, 8, 4, bytes({100, 0, 100, 255, 0, 128}), {}, {}},
     {{255, 255, 255}, {100, 100, 100}, {127, 127, 127}}},
    {"rgb8", {2, 1, 8, 2, bytes({1, 2, 3, 250, 251, 252}), {}, {}}, {{1, 2, 3}, {250, 251, 252}}},
    {"rgb8 with a color key", {2, 1, 8, 2, bytes({10, 20, 30, 10, 20, 31}), {}, bytes({0, 10, 0, 20, 0, 30})},
     {{255, 255, 255}, {10, 20, 31}}},
    {"rgb16", {1, 1, 16, 2, bytes({0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00}), {}, {}}, {{255, 128, 0}}},
    {"rgba8", {2, 1, 8, 6, bytes({200, 0, 0, 255, 200, 0, 0, 51}), {}, {}}, {{200, 0, 0}, {244, 204, 204}}},
    // Alpha 0x8000 (just above half): red stays 255, the others 255 * 32767 / 65535 = 127.498.
    {"rgba16", {1, 1, 16, 6, bytes({0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x00}), {}, {}}, {{255, 127, 127}}},
    {"palette 2-bit", {4, 1, 2, 3, bytes({0b00011011}), bytes({10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}), {}},
     {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}}},
    {"palette 8-bit with alpha",
     {3, 1, 8, 3, bytes({0, 1, 2}), bytes({10, 20, 30, 200, 100, 50, 0, 0, 0}), bytes({0, 255, 102})},
     {{255, 255, 255}, {200, 100, 50}, {153, 153, 153}}},
    {"two rows", {1, 2, 8, 2, bytes({1, 2, 3, 4, 5, 6}), {}, {}}, {{1, 2, 3}, {4, 5, 6}}},
};

TEST_P(PngDecodeTest, PixelsOverWhite)
{
    const DecodeCase &c = GetParam();
    const Picture p = readPictureData(makePng(c.layout), PictureFormat::Png);
    ASSERT_EQ(p.width(), c.layout.width);
    ASSERT_EQ(p.height(), c.layout.height);
    for (int i = 0; i < int(c.want.size()); ++i) {
        const Rgb got = p.pixel(i % c.layout.width, i / c.layout.width);
        EXPECT_EQ(got, c.want[std::size_t(i)])
            << "pixel " << i << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PngDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

Picture patternPicture(int width, int height)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t((x ^ y) * 5)});
    return p;
}

TEST(PngFile, SavedPngReadsBackAndQtAgrees)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    const Picture picture = patternPicture(37, 23);
    writePicture(path, picture, PictureFormat::Png);
    EXPECT_EQ(readPicture(path, PictureFormat::Png), picture);
    EXPECT_EQ(readPictureByContent(path), picture);
    // Another reader of the file we wrote sees the same pixels.
    const QImage qt = QImage(path).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(pictureOfImage(qt), picture);
}

TEST(PngFile, InterlacedFileGivesTheSamePixels)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed";
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    const QString interlaced = dir.filePath(QStringLiteral("interlaced.png"));
    const Picture picture = patternPicture(19, 11);
    writePicture(plain, picture, PictureFormat::Png);
    ASSERT_EQ(QProcess::execute(convert, {plain, QStringLiteral("-interlace"), QStringLiteral("PNG"), interlaced}), 0);
    QFile file(interlaced);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_EQ(data.at(8 + 8 + 12), 1) << "convert did not interlace the file";
    EXPECT_EQ(readPictureData(data, PictureFormat::Png), picture);
}

TEST(PngFile, DamagedFilesAreRefused)
{
    const QByteArray good = makePng({2, 2, 8, 2, QByteArray(12, char(90)), {}, {}});
    ASSERT_NO_THROW(readPictureData(good, PictureFormat::Png));
    const qsizetype iend = good.size() - 12;
    QByteArray badCrc = good;
    badCrc[iend - 5] = char(badCrc[iend - 5] ^ 1); // the IDAT's CRC
    const std::array<std::pair<const char *, QByteArray>, 8> cases = {{
        {"empty", QByteArray()},
        {"signature only", good.left(8)},
        {"cut in the header", good.left(20)},
        {"cut in the pixel data", good.left(iend - 8)},
        {"no IEND", good.left(iend)},
        {"IDAT CRC wrong", badCrc},
        // A whole zlib stream that holds one row of the two the header claims.
        {"a row missing", withHeight(makePng({2, 1, 8, 2, QByteArray(6, char(90)), {}, {}}), 2)},
        {"unknown row filter", makeFilteredPng(7)},
    }};
    for (const auto &[name, data] : cases)
        EXPECT_THROW(readPictureData(data, PictureFormat::Png), Error) << name;
    EXPECT_THROW(readPictureData(encodeBmp(patternPicture(2, 2)), PictureFormat::Png), Error) << "a BMP read as PNG";
}

TEST(PngFile, TooManyPixelsRefusedFromTheHeader)
{
    // The header claims 60000 x 60000 with a few bytes of data: refused
    // before anything is allocated, with the size in the message.
    const QByteArray png = makePng({60000, 1, 8, 0, QByteArray(60000, '\0'), {}, {}});
    const QByteArray claimed = withHeight(png, 60000);
    try {
        readPictureData(claimed, PictureFormat::Png);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("60000"))) << e.message().toStdString();
    }
    EXPECT_THROW(readPictureData(png, PictureFormat::Png, 1000), Error);
}

// A zlib stream of the bytes followed by `zeros` zero bytes, made in
// pieces so that a long stream costs no memory of its length.
QByteArray zlibWithZeros(const QByteArray &start, qint64 zeros)
{
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    QByteArray out;
    char buffer[64 * 1024];
    const QByteArray block(1 << 20, '\0');
    const auto feed = [&](const QByteArray &in, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(start, Z_NO_FLUSH);
    for (; zeros > 0; zeros -= block.size())
        feed(block.left(qsizetype(std::min<qint64>(zeros, block.size()))), Z_NO_FLUSH);
    feed({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The file with chunks put just before its first IDAT and just before IEND.
QByteArray withChunks(const QByteArray &png, const QByteArray &beforeData, const QByteArray &beforeEnd)
{
    const qsizetype idat = png.indexOf("IDAT") - 4;
    const qsizetype iend = png.size() - 12;
    return png.left(idat) + beforeData + png.mid(idat, iend - idat) + beforeEnd + png.mid(iend);
}

// Text, ICC profiles and suggested palettes are passed over unread, however
// big they inflate or however damaged they are, while the chunks that
// colour pixels (PLTE, tRNS) still do.
TEST(PngFile, UnusedChunksChangeNoPixel)
{
    const PngLayout layout{3, 1, 8, 3, bytes({0, 1, 2}), bytes({10, 20, 30, 200, 100, 50, 0, 0, 0}), bytes({0, 255, 102})};
    const QByteArray plain = makePng(layout);
    const Picture expected = readPictureData(plain, PictureFormat::Png);
    const QByteArray bomb = zlibWithZeros({}, 16 << 20); // 16 MiB of zeros in about 16 KiB
    const QByteArray damagedStream = bomb.left(40);
    const std::pair<const char *, QByteArray> cases[] = {
        {"zTXt bombs", chunk("zTXt", QByteArray("Comment\0\0", 9) + bomb).repeated(8)},
        {"iTXt bombs", chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 13) + bomb).repeated(8)},
        {"iCCP bomb", chunk("iCCP", QByteArray("icc\0\0", 5) + bomb)},
        {"damaged iCCP", chunk("iCCP", QByteArray("icc\0\0", 5) + damagedStream)},
        {"damaged zTXt", chunk("zTXt", QByteArray("c\0\0", 3) + damagedStream)},
        {"tEXt without a keyword end", chunk("tEXt", QByteArray(100000, 'a'))},
        {"sPLT", chunk("sPLT", QByteArray("p\0\x08", 3) + QByteArray(6 * 1000, '\x7f'))},
    };
    for (const auto &[name, extra] : cases) {
        EXPECT_EQ(readPictureData(withChunks(plain, extra, {}), PictureFormat::Png), expected) << name << " before";
        EXPECT_EQ(readPictureData(withChunks(plain, {}, extra), PictureFormat::Png), expected) << name << " after";
    }
}

// Once the last row is in, the rest of the image stream is not inflated, but
// the file must still be whole up to IEND, as libpng has it: chunks with
// sound names, the critical ones with their CRCs, no second IHDR.
TEST(PngFile, WhatFollowsTheLastRow)
{
    const QByteArray row = bytes({0, 1, 2, 3, 0, 4, 5, 6}); // two rows of one pixel, filter bytes included
    QByteArray ihdr = be32(1) + be32(2);
    ihdr.append(bytes({8, 2, 0, 0, 0}));
    const QByteArray head = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    const QByteArray end = chunk("IEND", {});
    const QByteArray stream = zlibWithZeros(row, 0);
    const QByteArray longStream = zlibWithZeros(row, 64 << 20); // 64 MiB after the picture
    QByteArray badIdatCrc = chunk("IDAT", stream.mid(4));
    badIdatCrc[badIdatCrc.size() - 1] = char(badIdatCrc.back() ^ 1);
    QByteArray badEndCrc = end;
    badEndCrc[badEndCrc.size() - 1] = char(badEndCrc.back() ^ 1);
    const struct {
        const char *name;
        QByteArray file;
        const char *refusal; // nullptr: reads as the two pixels
    } cases[] = {
        {"plain", head + chunk("IDAT", stream) + end, nullptr},
        {"a long stream after the picture", head + chunk("IDAT", longStream) + end, nullptr},
        {"the stream in several chunks", head + chunk("IDAT", longStream.left(20)) + chunk("IDAT", longStream.mid(20)) + end,
         nullptr},
        {"text after the pixels", head + chunk("IDAT", stream) + chunk("tEXt", "a\0b") + end, nullptr},
        {"bytes after IEND", head + chunk("IDAT", stream) + end + "garbage", nullptr},
        {"no IEND", head + chunk("IDAT", stream), "途中で終わって"},
        {"cut in a later IDAT", head + chunk("IDAT", stream.left(4)) + chunk("IDAT", stream.mid(4)).chopped(3), "途中で終わって"},
        {"a later IDAT's CRC wrong", head + chunk("IDAT", stream.left(4)) + badIdatCrc + end, "壊れている"},
        {"IEND's CRC wrong", head + chunk("IDAT", stream) + badEndCrc, "壊れている"},
        {"an unknown critical chunk after the pixels", head + chunk("IDAT", stream) + chunk("ABCD", "x") + end, nullptr},
        {"a second IHDR after the pixels", head + chunk("IDAT", stream) + chunk("IHDR", ihdr) + end, "壊れている"},
        {"a chunk type that is no name", head + chunk("IDAT", stream) + chunk("t\x01Xt", "x") + end,
         "壊れている"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refusal) {
            const Picture p = readPictureData(c.file, PictureFormat::Png);
            ASSERT_EQ(p.height(), 2);
            EXPECT_EQ(p.pixel(0, 0), (Rgb{1, 2, 3}));
            EXPECT_EQ(p.pixel(0, 1), (Rgb{4, 5, 6}));
            continue;
        }
        try {
            readPictureData(c.file, PictureFormat::Png);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    }
}

// Headers of big 16-bit RGBA pictures followed by a few bytes of image data
// are refused before their rows are allocated: the data cannot fill them.
// Run under an address-space limit far below what the rows would take.
TEST(PngFile, BigHeaderWithLittleDataRefusedUnderMemoryLimit)
{
    const auto header = [](std::uint32_t width, std::uint32_t height, int interlace) {
        QByteArray ihdr = be32(width) + be32(height);
        ihdr.append(bytes({16, 6, 0, 0, interlace}));
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr)
            + chunk("IDAT", zlibWithZeros({}, 64).left(12)) + chunk("IEND", {});
    };
    const std::pair<const char *, QByteArray> cases[] = {
        {"16384 x 8192", header(16384, 8192, 0)},
        {"16384 x 8192 interlaced", header(16384, 8192, 1)},
        {"134217728 x 1", header(134217728, 1, 0)},
    };
    for (const auto &[name, file] : cases) {
        SCOPED_TRACE(name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 768ull << 20;
            setrlimit(RLIMIT_AS, &limit);
            try {
                readPictureData(file, PictureFormat::Png);
            } catch (const Error &e) {
                _exit(e.message() == msg::pngDataShort() ? 0 : 1);
            } catch (...) {
            }
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: no error or not ours";
    }
}

TEST(PngFile, SniffedByContent)
{
    EXPECT_EQ(sniffPictureData(makePng({1, 1, 8, 0, bytes({0}), {}, {}})), PictureFormat::Png);
    EXPECT_THROW(sniffPictureData(QByteArray("\x89PNG", 4)), Error);
}

} // namespace
