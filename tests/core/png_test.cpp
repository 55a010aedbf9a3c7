// Reading and writing PNG pictures. The files read here are put together
// byte by byte in the test (chunks, CRCs, a zlib stream), so each color type
// and bit depth is checked against pixel values worked out by hand.
#include "picture/PictureImage.h"
#include "base/Error.h"
#include "picture/PictureFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <vector>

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

TEST(PngFile, SniffedByContent)
{
    EXPECT_EQ(sniffPictureData(makePng({1, 1, 8, 0, bytes({0}), {}, {}})), PictureFormat::Png);
    EXPECT_THROW(sniffPictureData(QByteArray("\x89PNG", 4)), Error);
}

} // namespace
