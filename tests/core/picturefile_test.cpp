// Reading and writing picture files. The JPEG decoder is held to libjpeg's
// own command-line tools: djpeg must give the very same pixels for files that
// cjpeg made from pictures generated here.
#include "picture/PictureImage.h"
#include "picture/BmpCodec.h"
#include "picture/FileBytesBudget.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "support/Files.h"
#include "support/PictureBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tesserin;
using tesserin::test::readFile;
using tesserin::test::writeFile;

namespace {

// A picture with smooth ramps, hard edges and noise, so that every part of
// the codec (DC, AC, chroma subsampling, edges of partial blocks) has work.
Picture patternPicture(int width, int height, unsigned seed = 1)
{
    Picture p(width, height);
    unsigned state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const auto noise = std::uint8_t(state >> 24);
            const std::uint8_t edge = ((x / 5 + y / 3) % 2) ? 200 : 30;
            p.setPixel(x, y, {std::uint8_t(x * 255 / std::max(1, width - 1)), edge, std::uint8_t((noise + y * 4) & 255)});
        }
    return p;
}

QByteArray toPnm(const Picture &p, bool gray)
{
    QByteArray out = (gray ? "P5\n" : "P6\n") + QByteArray::number(p.width()) + ' ' + QByteArray::number(p.height())
                     + "\n255\n";
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const Rgb c = p.pixel(x, y);
            if (gray) {
                out.append(char((c.r * 3 + c.g * 5 + c.b * 2) / 10));
            } else {
                out.append(char(c.r));
                out.append(char(c.g));
                out.append(char(c.b));
            }
        }
    return out;
}

// Parses the P5/P6 output of djpeg into a picture (gray g becomes g, g, g).
Picture fromPnm(const QByteArray &pnm)
{
    int pos = 0;
    auto token = [&]() {
        while (pos < pnm.size() && std::isspace(uchar(pnm[pos])))
            ++pos;
        const int start = pos;
        while (pos < pnm.size() && !std::isspace(uchar(pnm[pos])))
            ++pos;
        return pnm.mid(start, pos - start);
    };
    const QByteArray magic = token();
    const int w = token().toInt();
    const int h = token().toInt();
    const int maxval = token().toInt();
    ++pos;
    if ((magic != "P5" && magic != "P6") || maxval != 255 || w <= 0 || h <= 0)
        throw std::runtime_error("not a PNM");
    const int channels = magic == "P6" ? 3 : 1;
    if (pnm.size() - pos != qsizetype(w) * h * channels)
        throw std::runtime_error("PNM size mismatch");
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto *s = reinterpret_cast<const uchar *>(pnm.constData()) + pos + (qsizetype(y) * w + x) * channels;
            p.setPixel(x, y, channels == 3 ? Rgb{s[0], s[1], s[2]} : Rgb{s[0], s[0], s[0]});
        }
    return p;
}

// Runs a tool with stdin, returns stdout; fails the test on a non-zero exit
// (libjpeg's tools exit with 2 after a warning: allowed when asked for).
QByteArray runTool(const QString &program, const QStringList &args, const QByteArray &input = {},
                   bool warningAllowed = false)
{
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString() + " (" + proc.errorString().toStdString()
                                 + "); scripts/install-deps.sh installs the tools these tests compare with");
    proc.write(input);
    proc.closeWriteChannel();
    proc.waitForFinished(-1);
    if (proc.exitStatus() != QProcess::NormalExit || (proc.exitCode() != 0 && !(warningAllowed && proc.exitCode() == 2)))
        throw std::runtime_error(program.toStdString() + " failed: " + proc.readAllStandardError().toStdString());
    return proc.readAllStandardOutput();
}

QByteArray cjpeg(const QByteArray &pnm, const QStringList &options)
{
    return runTool(QStringLiteral("cjpeg"), options, pnm);
}

QByteArray sampleJpeg(int w = 40, int h = 24, const QStringList &options = {})
{
    return cjpeg(toPnm(patternPicture(w, h), false), options);
}

// Little BMP writer for the reader tests, independent of the one under test.
// How the pixels of the file it makes are stored: the bits of a pixel and
// the order of the rows.
struct BmpRowLayout {
    int bitCount;           // 1, 4, 8 (with palette), 24, 32
    bool topDown;
};

QByteArray makeBmp(const BmpRowLayout &rows, int w, int h, const std::function<Rgb(int, int)> &color,
                   const std::vector<Rgb> &palette = {}, const std::function<int(int, int)> &index = {})
{
    const int stride = (w * rows.bitCount + 31) / 32 * 4;
    const int paletteBytes = rows.bitCount <= 8 ? 4 * (1 << rows.bitCount) : 0;
    const int offBits = 14 + 40 + paletteBytes;
    QByteArray d(offBits + stride * h, '\0');
    auto put = [&](int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xff);
    };
    d[0] = 'B';
    d[1] = 'M';
    put(2, quint32(d.size()), 4);
    put(10, quint32(offBits), 4);
    put(14, 40, 4);
    put(18, quint32(w), 4);
    put(22, quint32(rows.topDown ? -h : h), 4);
    put(26, 1, 2);
    put(28, quint32(rows.bitCount), 2);
    for (int i = 0; i < int(palette.size()); ++i) {
        d[54 + 4 * i] = char(palette[i].b);
        d[54 + 4 * i + 1] = char(palette[i].g);
        d[54 + 4 * i + 2] = char(palette[i].r);
    }
    for (int y = 0; y < h; ++y) {
        const int fileRow = rows.topDown ? y : h - 1 - y;
        char *row = d.data() + offBits + fileRow * stride;
        for (int x = 0; x < w; ++x) {
            if (rows.bitCount <= 8) {
                const int perByte = 8 / rows.bitCount;
                const int shift = 8 - rows.bitCount * (x % perByte + 1);
                row[x / perByte] = char(uchar(row[x / perByte]) | (index(x, y) << shift));
            } else {
                const Rgb c = color(x, y);
                char *p = row + x * rows.bitCount / 8;
                p[0] = char(c.b);
                p[1] = char(c.g);
                p[2] = char(c.r);
            }
        }
    }
    return d;
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

// ---- JPEG decoding against djpeg ----

struct DecodeCase {
    const char *name;
    int width;
    int height;
    bool gray;
    QStringList cjpegOptions;
    bool withoutEnd = false; // the file ends without its end marker FF D9
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class JpegMatchesDjpeg : public PictureFileTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(JpegMatchesDjpeg, PixelForPixel)
{
    const DecodeCase &c = GetParam();
    QByteArray jpeg = cjpeg(toPnm(patternPicture(c.width, c.height, 7), c.gray), c.cjpegOptions);
    if (c.withoutEnd) {
        ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
        jpeg.chop(2);
    }
    QStringList djpegOptions{QStringLiteral("-dct"), QStringLiteral("float"), QStringLiteral("-pnm")};
    if (c.gray)
        djpegOptions << QStringLiteral("-colors") << QStringLiteral("236");
    const Picture expected = fromPnm(runTool(QStringLiteral("djpeg"), djpegOptions, jpeg, c.withoutEnd));

    writeFile(path("in.jpg"), jpeg);
    const Picture decoded = readPicture(path("in.jpg"), PictureFormat::Jpeg);
    ASSERT_EQ(decoded.width(), c.width);
    ASSERT_EQ(decoded.height(), c.height);
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (!(decoded.pixel(x, y) == expected.pixel(x, y)) && mismatches++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
    EXPECT_EQ(mismatches, 0);
    if (c.gray) {
        // Quantized to 236 levels: no more distinct grays than that.
        std::vector<bool> seen(256);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                seen[decoded.pixel(x, y).r] = true;
        EXPECT_LE(std::count(seen.begin(), seen.end(), true), 236);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegMatchesDjpeg,
    ::testing::Values(
        DecodeCase{"Color420", 67, 45, false, {}},
        DecodeCase{"Color444", 33, 17, false, {QStringLiteral("-sample"), QStringLiteral("1x1")}},
        DecodeCase{"Progressive", 70, 50, false, {QStringLiteral("-progressive")}},
        DecodeCase{"RestartMarkers", 64, 40, false, {QStringLiteral("-restart"), QStringLiteral("1")}},
        DecodeCase{"OnePixel", 1, 1, false, {}},
        // Big enough for the decoder's own page-aligned pixel memory.
        DecodeCase{"Big", 2400, 2400, false, {}},
        DecodeCase{"Gray", 61, 29, true, {QStringLiteral("-grayscale")}},
        DecodeCase{"GrayProgressive", 40, 40, true, {QStringLiteral("-grayscale"), QStringLiteral("-progressive")}},
        DecodeCase{"GrayLowQuality", 90, 20, true, {QStringLiteral("-grayscale"), QStringLiteral("-quality"), QStringLiteral("20")}},
        DecodeCase{"NoEndMarker", 67, 45, false, {}, true},
        DecodeCase{"ProgressiveNoEndMarker", 70, 50, false, {QStringLiteral("-progressive")}, true}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// ---- reading a window row by row ----

// Collects the rows of the window it asks for into a picture of their own.
class WindowRows : public PictureRowSink {
public:
    explicit WindowRows(std::optional<PixelWindow> want) : m_want(want) {}
    std::optional<PixelWindow> window(int width, int height) override
    {
        sizeSeen = {width, height};
        if (m_want)
            picture = Picture::uninitialized(m_want->width, m_want->height);
        return m_want;
    }
    void row(const uchar *pixels) override
    {
        ASSERT_LT(rows, picture.height()) << "more rows than the window has";
        std::memcpy(picture.row(rows++), pixels, 3 * std::size_t(picture.width()));
    }
    std::pair<int, int> sizeSeen{-1, -1};
    Picture picture;
    int rows = 0;

private:
    std::optional<PixelWindow> m_want;
};

Picture windowOf(const Picture &whole, const PixelWindow &w)
{
    Picture out(w.width, w.height);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            out.setPixel(x, y, whole.pixel(w.x + x, w.y + y));
    return out;
}

// The rows outside the window are passed over undecoded where the format
// allows: the window's pixels must still be those of the whole picture,
// whatever the sampling, the scans and the window's place against the
// blocks (a window starting or ending inside a block row, one pixel, all).
TEST_F(PictureFileTest, AWindowReadRowByRowIsThatPartOfTheWholePicture)
{
    struct File {
        const char *name;
        QStringList cjpegOptions;
        bool gray = false;
    };
    const File files[] = {
        {"420", {}},
        {"422", {QStringLiteral("-sample"), QStringLiteral("2x1")}},
        {"440", {QStringLiteral("-sample"), QStringLiteral("1x2")}},
        {"444", {QStringLiteral("-sample"), QStringLiteral("1x1")}},
        {"progressive", {QStringLiteral("-progressive")}},
        {"restarts", {QStringLiteral("-restart"), QStringLiteral("1")}},
        {"gray", {QStringLiteral("-grayscale")}, true},
    };
    constexpr int w = 83, h = 61;
    const PixelWindow windows[] = {{0, 0, w, h},     {0, 0, 1, 1},    {w - 1, h - 1, 1, 1}, {5, 17, 40, 1},
                                   {13, 15, 50, 18}, {0, 31, w, 30},  {7, 0, 9, 16},        {30, 16, 20, 33}};
    for (const File &f : files) {
        writeFile(path("in.jpg"), cjpeg(toPnm(patternPicture(w, h, 3), f.gray), f.cjpegOptions));
        const Picture whole = readPicture(path("in.jpg"), PictureFormat::Jpeg);
        for (const PixelWindow &window : windows) {
            SCOPED_TRACE(testing::Message() << f.name << " window " << window.width << "x" << window.height << "+"
                                            << window.x << "+" << window.y);
            WindowRows rows(window);
            EXPECT_TRUE(readPictureRows(path("in.jpg"), std::nullopt, rows).isEmpty());
            EXPECT_EQ(rows.sizeSeen, std::make_pair(w, h));
            EXPECT_EQ(rows.rows, window.height);
            EXPECT_EQ(rows.picture, windowOf(whole, window));
        }
    }
    // The readers that hand out a whole picture's rows give the same.
    const Picture pattern = patternPicture(w, h, 4);
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png}) {
        writeFile(path("in.pic"), test::pictureBytes(pattern, format));
        WindowRows rows(PixelWindow{13, 15, 50, 18});
        EXPECT_TRUE(readPictureRows(path("in.pic"), format, rows).isEmpty());
        EXPECT_EQ(rows.picture, windowOf(pattern, {13, 15, 50, 18}));
    }
}

TEST_F(PictureFileTest, ASinkThatWantsNoWindowGetsTheWholePicture)
{
    writeFile(path("in.jpg"), sampleJpeg(40, 24));
    WindowRows rows(std::nullopt);
    EXPECT_EQ(readPictureRows(path("in.jpg"), std::nullopt, rows), readPicture(path("in.jpg"), PictureFormat::Jpeg));
    EXPECT_EQ(rows.rows, 0);
}

// Rows handed to a sink on a thread of its own arrive whole and in order,
// and what the sink throws reaches the reader's caller.
TEST_F(PictureFileTest, RowsOnAWorkerArriveInOrderAndItsFailureIsPassedOn)
{
    const Picture pattern = patternPicture(50, 140, 5);
    writeFile(path("in.png"), test::pictureBytes(pattern, PictureFormat::Png));
    WindowRows rows(PixelWindow{3, 2, 40, 131});
    RowsOnWorker worker(rows);
    EXPECT_TRUE(readPictureRows(path("in.png"), std::nullopt, worker).isEmpty());
    worker.finish();
    EXPECT_EQ(rows.picture, windowOf(pattern, {3, 2, 40, 131}));

    struct Failing : WindowRows {
        using WindowRows::WindowRows;
        void row(const uchar *pixels) override
        {
            if (rows == 70)
                throw std::runtime_error("the sink failed");
            WindowRows::row(pixels);
        }
    } failing(PixelWindow{0, 0, 50, 140});
    RowsOnWorker failingWorker(failing);
    EXPECT_THROW(
        {
            readPictureRows(path("in.png"), std::nullopt, failingWorker);
            failingWorker.finish();
        },
        std::runtime_error);
    EXPECT_EQ(failing.rows, 70);
}

// A file cut short in the rows below a window is refused as when it is read
// whole, though none of those rows is wanted.
TEST_F(PictureFileTest, DamageBelowTheWindowIsStillRefused)
{
    for (const bool sampled : {true, false}) {
        SCOPED_TRACE(sampled ? "4:2:0" : "4:4:4");
        QByteArray jpeg = sampleJpeg(64, 64, sampled ? QStringList{} : QStringList{QStringLiteral("-sample"), QStringLiteral("1x1")});
        jpeg.chop(jpeg.size() / 3);
        writeFile(path("cut.jpg"), jpeg);
        QString whole;
        try {
            readPicture(path("cut.jpg"), PictureFormat::Jpeg);
        } catch (const Error &e) {
            whole = e.message();
        }
        ASSERT_FALSE(whole.isEmpty());
        WindowRows rows(PixelWindow{0, 0, 64, 8});
        try {
            readPictureRows(path("cut.jpg"), PictureFormat::Jpeg, rows);
            ADD_FAILURE() << "a file cut short was read";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), whole);
        }
    }
}

TEST(JpegDecoder, BigPictureIsWritableAndCopiesStayApart)
{
    // Big pictures live in memory of the decoder's own; they must behave like
    // any other picture: writable, and shared with copies only until written.
    const Picture decoded = readPictureData(test::pictureBytes(patternPicture(2400, 2400), PictureFormat::Jpeg), PictureFormat::Jpeg);
    Picture working = decoded;
    const Rgb before = decoded.pixel(2399, 2399);
    working.setPixel(2399, 2399, {1, 2, 3});
    EXPECT_EQ(working.pixel(2399, 2399), (Rgb{1, 2, 3}));
    EXPECT_EQ(decoded.pixel(2399, 2399), before);
    Picture alone = readPictureData(test::pictureBytes(patternPicture(2400, 2400), PictureFormat::Jpeg), PictureFormat::Jpeg);
    alone.setPixel(0, 0, {4, 5, 6});
    EXPECT_EQ(alone.pixel(0, 0), (Rgb{4, 5, 6}));
}

TEST_F(PictureFileTest, HarmlessJpegWarningsStillOpen)
{
    // Junk bytes before a marker make libjpeg warn about extraneous data;
    // the picture is still whole.
    const QByteArray clean = sampleJpeg();
    const int sos = int(clean.indexOf("\xFF\xDA"));
    ASSERT_GT(sos, 0);
    QByteArray junk = clean;
    junk.insert(sos, "\x12\x34\x56", 3);
    EXPECT_EQ(readPictureData(junk, PictureFormat::Jpeg), readPictureData(clean, PictureFormat::Jpeg));
}

// ---- bad input ----

struct BadInput {
    const char *name;
    PictureFormat format;
    std::function<QByteArray()> bytes;
    QString message; // part of the message the user must read
};

void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.name;
}

class BadInputTest : public PictureFileTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, RefusedWithClearMessage)
{
    const BadInput &c = GetParam();
    writeFile(path("bad"), c.bytes());
    try {
        readPicture(path("bad"), c.format);
        FAIL() << "read did not fail";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("0x"))) << e.message().toStdString();
    }
}

QByteArray bmpWithSize(int w, int h)
{
    QByteArray d = makeBmp({24, false}, 2, 2, [](int, int) { return Rgb{1, 2, 3}; });
    for (int i = 0; i < 4; ++i) {
        d[18 + i] = char((quint32(w) >> (8 * i)) & 0xff);
        d[22 + i] = char((quint32(h) >> (8 * i)) & 0xff);
    }
    return d;
}

QByteArray jpegWithSize(int w, int h)
{
    QByteArray d = sampleJpeg(16, 16);
    const int sof = int(d.indexOf("\xFF\xC0"));
    d[sof + 5] = char(h >> 8);
    d[sof + 6] = char(h & 0xff);
    d[sof + 7] = char(w >> 8);
    d[sof + 8] = char(w & 0xff);
    return d;
}

QByteArray randomBytes()
{
    QByteArray d(3000, '\0');
    unsigned s = 99;
    for (auto &ch : d) {
        s = s * 1664525u + 1013904223u;
        ch = char(s >> 24);
    }
    return d;
}

const QString kTooLarge = QStringLiteral("画像が大きすぎます");
const QString kNotBmp = QStringLiteral("ビットマップファイルとして読み込めません");
// The decoder's own English ("Not a JPEG file: starts with 0x68 0x65") never
// reaches the user.
const QString kNotJpeg = QStringLiteral("JPEG ファイルではありません");
const QString kBrokenJpeg = QStringLiteral("JPEG ファイルが壊れているため読めません");

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadInput{"EmptyAsBmp", PictureFormat::Bmp, [] { return QByteArray(); }, QStringLiteral("ファイルが空です")},
        BadInput{"EmptyAsJpeg", PictureFormat::Jpeg, [] { return QByteArray(); }, QStringLiteral("ファイルが空です")},
        BadInput{"RandomAsBmp", PictureFormat::Bmp, randomBytes, kNotBmp},
        BadInput{"RandomAsJpeg", PictureFormat::Jpeg, randomBytes, kNotJpeg},
        BadInput{"JpegAsBmp", PictureFormat::Bmp, [] { return sampleJpeg(); }, kNotBmp},
        BadInput{"BmpAsJpeg", PictureFormat::Jpeg,
                 [] { return makeBmp({24, false}, 4, 4, [](int, int) { return Rgb{}; }); }, kNotJpeg},
        BadInput{"JpegCutInHeader", PictureFormat::Jpeg, [] { return sampleJpeg().left(40); },
                 QStringLiteral("途中で終わっています")},
        BadInput{"JpegCutInData", PictureFormat::Jpeg, [] { QByteArray d = sampleJpeg(); return d.left(d.size() * 2 / 3); },
                 QStringLiteral("JPEG ファイルが途中で終わっています")},
        // A scan whose data stops before its end, with a proper end marker
        // after it, and a header that claims far more than the data holds.
        BadInput{"JpegScanEndsEarly", PictureFormat::Jpeg,
                 [] { QByteArray d = sampleJpeg(); return d.left(d.size() * 2 / 3) + "\xFF\xD9"; },
                 kBrokenJpeg},
        BadInput{"JpegClaims3000Squared", PictureFormat::Jpeg, [] { return jpegWithSize(3000, 3000); },
                 kBrokenJpeg},
        BadInput{"ProgressiveCutInLastScans", PictureFormat::Jpeg,
                 [] { QByteArray d = sampleJpeg(64, 64, {QStringLiteral("-progressive")}); return d.left(d.size() - 60); },
                 QStringLiteral("JPEG ファイルが途中で終わっています")},
        BadInput{"BmpCutInRows", PictureFormat::Bmp,
                 [] { return makeBmp({24, false}, 10, 10, [](int, int) { return Rgb{9, 9, 9}; }).left(200); },
                 QStringLiteral("ビットマップファイルが途中で終わっています")},
        BadInput{"BmpCutInHeader", PictureFormat::Bmp,
                 [] { return makeBmp({24, false}, 10, 10, [](int, int) { return Rgb{}; }).left(20); }, kNotBmp},
        BadInput{"BmpClaims100000Squared", PictureFormat::Bmp, [] { return bmpWithSize(100000, 100000); }, kTooLarge},
        BadInput{"BmpClaimsHugeTopDown", PictureFormat::Bmp, [] { return bmpWithSize(60000, -60000); }, kTooLarge},
        BadInput{"JpegClaims65000Squared", PictureFormat::Jpeg, [] { return jpegWithSize(65000, 65000); }, kTooLarge}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST_F(PictureFileTest, CmykJpegIsRefused)
{
    writeFile(path("rgb.ppm"), toPnm(patternPicture(16, 16), false));
    runTool(QStringLiteral("convert"), {path("rgb.ppm"), QStringLiteral("-colorspace"), QStringLiteral("CMYK"),
                                        path("cmyk.jpg")});
    try {
        readPicture(path("cmyk.jpg"), PictureFormat::Jpeg);
        FAIL() << "CMYK read";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CMYK"))) << e.message().toStdString();
    }
}

TEST_F(PictureFileTest, MissingFileAndFolder)
{
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Jpeg}) {
        try {
            readPicture(path("nothing-here.bmp"), format);
            ADD_FAILURE() << "missing file read";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("ファイルが見つかりません"));
        }
        EXPECT_THROW(readPicture(m_dir.path(), format), Error);
    }
}

TEST_F(PictureFileTest, ReaderChosenByCallerNotByName)
{
    // A JPEG named .bmp opens as JPEG, and a BMP named .jpg as BMP.
    const QByteArray jpeg = sampleJpeg();
    writeFile(path("photo.bmp"), jpeg);
    EXPECT_EQ(readPicture(path("photo.bmp"), PictureFormat::Jpeg), readPictureData(jpeg, PictureFormat::Jpeg));
    EXPECT_THROW(readPicture(path("photo.bmp"), PictureFormat::Bmp), Error);

    const Picture p = patternPicture(5, 3);
    writeFile(path("picture.jpg"), encodeBmp(p));
    EXPECT_EQ(readPicture(path("picture.jpg"), PictureFormat::Bmp), p);
    EXPECT_THROW(readPicture(path("picture.jpg"), PictureFormat::Jpeg), Error);
}

TEST_F(PictureFileTest, SniffByContent)
{
    writeFile(path("a.jpg"), encodeBmp(patternPicture(2, 2)));
    writeFile(path("b.bmp"), sampleJpeg());
    writeFile(path("c"), "GIF89a");
    writeFile(path("d"), "B");
    EXPECT_EQ(sniffPictureFormat(path("a.jpg")), PictureFormat::Bmp);
    EXPECT_EQ(sniffPictureFormat(path("b.bmp")), PictureFormat::Jpeg);
    EXPECT_THROW(sniffPictureFormat(path("c")), Error);
    EXPECT_THROW(sniffPictureFormat(path("d")), Error);
    EXPECT_THROW(sniffPictureFormat(path("missing")), Error);
}

// ---- BMP reading of other variants ----

TEST(SaveFormat, ChosenTypeDecidesElseTheName)
{
    struct Case {
        const char *path;
        std::optional<PictureFormat> chosen;
        PictureFormat saved;
    };
    for (const Case c : {Case{"a.jpg", std::nullopt, PictureFormat::Jpeg},
                         Case{"a.JPEG", std::nullopt, PictureFormat::Jpeg},
                         Case{"a.Png", std::nullopt, PictureFormat::Png},
                         Case{"a.bmp", std::nullopt, PictureFormat::Bmp},
                         Case{"a.gif", std::nullopt, PictureFormat::Bmp},
                         Case{"jpg", std::nullopt, PictureFormat::Bmp},
                         Case{"-", std::nullopt, PictureFormat::Bmp},
                         // A type chosen in the save dialog wins over the name.
                         Case{"a.jpg", PictureFormat::Bmp, PictureFormat::Bmp},
                         Case{"a.bmp", PictureFormat::Png, PictureFormat::Png},
                         Case{"a.png", PictureFormat::Jpeg, PictureFormat::Jpeg}})
        EXPECT_EQ(saveFormat(QString::fromLatin1(c.path), c.chosen), c.saved) << c.path;
}

TEST_F(PictureFileTest, BmpVariantsBecome24Bit)
{
    const int w = 13;
    const int h = 5;
    auto color = [](int x, int y) { return Rgb{std::uint8_t(x * 19), std::uint8_t(y * 50), std::uint8_t(x * y)}; };
    std::vector<Rgb> palette16;
    for (int i = 0; i < 16; ++i)
        palette16.push_back({std::uint8_t(i * 16), std::uint8_t(255 - i * 10), std::uint8_t(i * 3)});
    std::vector<Rgb> palette256;
    for (int i = 0; i < 256; ++i)
        palette256.push_back({std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)});
    const std::vector<Rgb> palette2{{10, 20, 30}, {250, 240, 230}};
    auto index = [](int levels) { return [levels](int x, int y) { return (x * 3 + y * 5) % levels; }; };

    struct Variant {
        const char *name;
        QByteArray bytes;
        std::function<Rgb(int, int)> expected;
    };
    const std::vector<Variant> variants{
        {"24-bit bottom-up", makeBmp({24, false}, w, h, color), color},
        {"24-bit top-down", makeBmp({24, true}, w, h, color), color},
        {"32-bit", makeBmp({32, false}, w, h, color), color},
        {"8-bit palette", makeBmp({8, false}, w, h, {}, palette256, index(256)),
         [&](int x, int y) { return palette256[index(256)(x, y)]; }},
        {"4-bit palette", makeBmp({4, false}, w, h, {}, palette16, index(16)),
         [&](int x, int y) { return palette16[index(16)(x, y)]; }},
        {"1-bit palette", makeBmp({1, false}, w, h, {}, palette2, index(2)),
         [&](int x, int y) { return palette2[index(2)(x, y)]; }},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        const Picture p = readPictureData(v.bytes, PictureFormat::Bmp);
        ASSERT_EQ(p.width(), w);
        ASSERT_EQ(p.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(p.pixel(x, y), v.expected(x, y)) << "at " << x << ", " << y;
    }
}

// A plain 24-bit file is read from disk straight into the picture; every
// shape of such a file must give what decoding its bytes gives, and a file
// whose rows are not all there the same error.
TEST_F(PictureFileTest, PlainBmpFromFileEqualsDecodingItsBytes)
{
    auto color = [](int x, int y) { return Rgb{std::uint8_t(x * 37 + y), std::uint8_t(y * 11), std::uint8_t(x ^ y)}; };
    // Pixels that start later than the header's end: the gap is skipped.
    QByteArray gap = makeBmp({24, false}, 5, 3, color);
    gap.insert(54, QByteArray(10, '\x77'));
    gap[10] = char(54 + 10);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"1 x 1", makeBmp({24, false}, 1, 1, color)},
        {"width 1 to 4 pad rows differently (2)", makeBmp({24, false}, 2, 5, color)},
        {"(3)", makeBmp({24, false}, 3, 4, color)},
        {"(4)", makeBmp({24, false}, 4, 2, color)},
        {"odd height bottom-up", makeBmp({24, false}, 7, 9, color)},
        {"even height top-down", makeBmp({24, true}, 6, 8, color)},
        {"odd height top-down", makeBmp({24, true}, 5, 7, color)},
        {"gap before the pixels", gap},
        {"bytes after the pixels", makeBmp({24, false}, 5, 3, color) + QByteArray("trailing")},
        {"last row cut short", makeBmp({24, false}, 5, 3, color).chopped(2)},
        {"pixels start past the end", [&] {
             QByteArray d = makeBmp({24, false}, 5, 3, color);
             d[10] = char(0x7f);
             return d;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("plain.bmp"), c.bytes);
        QString memoryError, fileError, contentError;
        Picture fromMemory, fromFile, byContent;
        try {
            fromMemory = readPictureData(c.bytes, PictureFormat::Bmp);
        } catch (const Error &e) {
            memoryError = e.message();
        }
        try {
            fromFile = readPicture(path("plain.bmp"), PictureFormat::Bmp);
        } catch (const Error &e) {
            fileError = e.message();
        }
        try {
            byContent = readPictureByContent(path("plain.bmp"));
        } catch (const Error &e) {
            contentError = e.message();
        }
        EXPECT_EQ(fileError, memoryError);
        EXPECT_EQ(contentError, memoryError);
        EXPECT_TRUE(fromFile == fromMemory);
        EXPECT_TRUE(byContent == fromMemory);
        if (memoryError.isEmpty()) {
            // The memory decoder itself against the colors the file was made of.
            for (int y = 0; y < fromMemory.height(); ++y)
                for (int x = 0; x < fromMemory.width(); ++x)
                    ASSERT_EQ(fromFile.pixel(x, y), color(x, y)) << "at " << x << ", " << y;
        }
    }
}

// A BMP put together field by field, for the variants and the damage the
// writer above cannot make: compression, bit fields, any palette and data.
struct RawBmp {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    quint32 compression = 0;
    std::vector<Rgb> palette;
    std::vector<quint32> masks; // written after the 40-byte header
    QByteArray data;
    int offBitsShift = 0; // moves the pixel data's offset by this much
};

QByteArray makeRawBmp(const RawBmp &b)
{
    QByteArray d(54, '\0');
    auto put = [&d](int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xff);
    };
    for (quint32 m : b.masks) {
        d.append(4, '\0');
        put(int(d.size()) - 4, m, 4);
    }
    for (const Rgb &c : b.palette)
        d.append(char(c.b)).append(char(c.g)).append(char(c.r)).append('\0');
    const int offBits = int(d.size()) + b.offBitsShift;
    d.append(b.data);
    d[0] = 'B';
    d[1] = 'M';
    put(2, quint32(d.size()), 4);
    put(10, quint32(offBits), 4);
    put(14, 40, 4);
    put(18, quint32(b.width), 4);
    put(22, quint32(b.height), 4);
    put(26, 1, 2);
    put(28, quint32(b.bitCount), 2);
    put(30, b.compression, 4);
    put(46, quint32(b.palette.size()), 4);
    return d;
}

const std::vector<Rgb> kFourColors{{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// Rows of expected palette indices, top row first.
void expectIndices(const Picture &p, const std::vector<std::vector<int>> &rows)
{
    ASSERT_EQ(p.height(), int(rows.size()));
    for (int y = 0; y < p.height(); ++y) {
        ASSERT_EQ(p.width(), int(rows[y].size()));
        for (int x = 0; x < p.width(); ++x)
            EXPECT_EQ(p.pixel(x, y), kFourColors[rows[y][x]]) << "at " << x << ", " << y;
    }
}

TEST(BmpRle, RunsLiteralsDeltasAndEndsDecode)
{
    struct Case {
        const char *name;
        int bitCount;
        quint32 compression;
        QByteArray data;
        std::vector<std::vector<int>> expected; // top row first
    };
    const std::vector<Case> cases{
        // Bottom row: a run of two 1s, a literal 2 3 1 (padded), end of line;
        // top row: a delta of two to the right, a run of one 3, end of bitmap.
        {"RLE8", 8, 1, QByteArray("\x02\x01" "\x00\x03\x02\x03\x01\x00" "\x00\x00" "\x00\x02\x02\x00" "\x01\x03" "\x00\x01", 18),
         {{0, 0, 3, 0, 0}, {1, 1, 2, 3, 1}}},
        // Rows encoded padded to four pixels (as ImageMagick writes them):
        // a run and a literal past the row's end are dropped.
        {"RLE8PaddedRows", 8, 1, QByteArray("\x08\x02" "\x00\x00" "\x00\x08\x01\x03\x01\x03\x01\x03\x01\x03" "\x00\x00" "\x00\x01", 20),
         {{1, 3, 1, 3, 1}, {2, 2, 2, 2, 2}}},
        // A delta that leaves a row's rest and the next row's start unset:
        // both take entry 0, as does the rest after the last pixel.
        {"RLE8DeltaAcrossRows", 8, 1, QByteArray("\x01\x01" "\x00\x02\x01\x01" "\x01\x02" "\x00\x01", 10),
         {{0, 0, 2, 0, 0}, {1, 0, 0, 0, 0}}},
        // Skipped pixels take entry 0: an end of bitmap right away.
        {"RLE8OnlyEnd", 8, 1, QByteArray("\x00\x01", 2), {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        // RLE4: a run of five alternating 1 2, end of line; a literal of three
        // 3 1 2 (two bytes, padded to two), end of bitmap.
        {"RLE4", 4, 2, QByteArray("\x05\x12" "\x00\x00" "\x00\x03\x31\x20" "\x00\x01", 10),
         {{3, 1, 2, 0, 0}, {1, 2, 1, 2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawBmp b;
        b.width = 5;
        b.height = 2;
        b.bitCount = c.bitCount;
        b.compression = c.compression;
        b.palette = kFourColors;
        b.data = c.data;
        expectIndices(readPictureData(makeRawBmp(b), PictureFormat::Bmp), c.expected);
    }
}

// Damaged compressed and palette files: each once opened as a picture of
// whatever the heap held.
TEST(BmpDamage, RefusedWithoutPixelsFromNowhere)
{
    const QString cut = QStringLiteral("ビットマップファイルが途中で終わっています");
    struct Case {
        const char *name;
        RawBmp bmp;
        QString message;
    };
    auto rle8 = [](const char *bytes, int size) {
        RawBmp b;
        b.width = 5;
        b.height = 2;
        b.compression = 1;
        b.palette = kFourColors;
        b.data = QByteArray(bytes, size);
        return b;
    };
    const QByteArray whole("\x05\x01\x00\x00\x05\x02\x00\x01", 8);
    RawBmp overlap; // a 1-bit file whose pixel data starts inside its palette
    overlap.width = 8;
    overlap.height = 1;
    overlap.bitCount = 1;
    overlap.palette = {{1, 2, 3}, {4, 5, 6}};
    overlap.data = QByteArray("\xF0\x00\x00\x00", 4);
    overlap.offBitsShift = -8;
    RawBmp outsidePalette = rle8("\x05\x07\x00\x01", 4); // index 7 of four entries
    RawBmp indexedOutside;
    indexedOutside.width = 2;
    indexedOutside.height = 1;
    indexedOutside.palette = kFourColors;
    indexedOutside.data = QByteArray("\x01\x09\x00\x00", 4);
    RawBmp topDownRle = rle8("\x00\x01", 2);
    topDownRle.height = -2;
    const std::vector<Case> cases{
        {"NoEndMarker", rle8("\x05\x01\x00\x00\x05\x02", 6), cut},
        {"ValidCutShort", rle8(whole.constData(), 5), cut},
        {"CutInLiteral", rle8("\x00\x04\x01\x02", 4), cut},
        {"CutInDelta", rle8("\x00\x02\x01", 3), cut},
        {"DeltaPastRow", rle8("\x00\x02\x06\x00\x00\x01", 6), kNotBmp},
        {"DeltaPastTop", rle8("\x00\x02\x00\x03\x00\x01", 6), kNotBmp},
        {"RowsPastTop", rle8("\x00\x00\x00\x00\x01\x01\x00\x01", 8), kNotBmp},
        {"RleIndexOutsidePalette", outsidePalette, kNotBmp},
        {"IndexOutsidePalette", indexedOutside, kNotBmp},
        {"PaletteOverlapsPixels", overlap, kNotBmp},
        {"TopDownRle", topDownRle, kNotBmp},
    };
    {
        SCOPED_TRACE("the whole file opens");
        EXPECT_EQ(readPictureData(makeRawBmp(rle8(whole.constData(), whole.size())), PictureFormat::Bmp).width(), 5);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readPictureData(makeRawBmp(c.bmp), PictureFormat::Bmp);
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

// 16- and 32-bit pixels: narrow channels are widened by repeating their top
// bits, so that white stays white.
TEST(BmpMasks, ChannelsScaleToFullRange)
{
    struct Case {
        const char *name;
        int bitCount;
        std::vector<quint32> masks; // none: the default 5-5-5
        std::vector<quint32> pixels;
        std::vector<Rgb> expected;
    };
    const std::vector<Case> cases{
        {"555", 16, {}, {0x7fff, 0x0000, 0x4210, 0x7c00}, {{255, 255, 255}, {0, 0, 0}, {132, 132, 132}, {255, 0, 0}}},
        {"565", 16, {0xf800, 0x07e0, 0x001f}, {0xffff, 0x0400, 0x8010, 0x07e0},
         {{255, 255, 255}, {0, 130, 0}, {132, 0, 132}, {0, 255, 0}}},
        {"444", 16, {0x0f00, 0x00f0, 0x000f}, {0x0fff, 0x0a50, 0x0001, 0xf000},
         {{255, 255, 255}, {170, 85, 0}, {0, 0, 17}, {0, 0, 0}}},
        {"32-bit 10-10-10", 32, {0x3ff00000, 0x000ffc00, 0x000003ff}, {0x3fffffff, 0x20000000, 0x000003fc, 0},
         {{255, 255, 255}, {128, 0, 0}, {0, 0, 255}, {0, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawBmp b;
        b.width = int(c.pixels.size());
        b.height = 1;
        b.bitCount = c.bitCount;
        b.compression = c.masks.empty() ? 0 : 3;
        b.masks = c.masks;
        for (quint32 v : c.pixels)
            for (int i = 0; i < c.bitCount / 8; ++i)
                b.data.append(char((v >> (8 * i)) & 0xff));
        while (b.data.size() % 4)
            b.data.append('\0');
        const Picture p = readPictureData(makeRawBmp(b), PictureFormat::Bmp);
        ASSERT_EQ(p.width(), b.width);
        for (int x = 0; x < b.width; ++x)
            EXPECT_EQ(p.pixel(x, 0), c.expected[x]) << "pixel " << x;
    }
    RawBmp split; // a mask with a gap is not a channel
    split.width = 1;
    split.height = 1;
    split.bitCount = 16;
    split.compression = 3;
    split.masks = {0x7c01, 0x03e0, 0x001e};
    split.data = QByteArray(4, '\0');
    EXPECT_THROW(readPictureData(makeRawBmp(split), PictureFormat::Bmp), Error);
}

// A 20000 x 20000 file (1.2 GB, sparse here) is refused from its header, so
// even with little memory to spare the user reads that it is too large.
// A pipe whose reading end is open as /dev/fd/N, fed by a thread of its own
// with the given bytes and then, when asked, zeros for as long as anyone
// reads; closing the reading end stops it.
class EndlessPipe {
public:
    EndlessPipe(QByteArray start, bool zerosAfter)
    {
        // A write into a pipe nobody reads any more must fail, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("no pipe");
        m_read = fds[0];
        m_writer = std::thread([fd = fds[1], start = std::move(start), zerosAfter] {
            const QByteArray zeros(64 * 1024, '\0');
            const auto writeAll = [fd](const QByteArray &bytes) {
                for (qsizetype done = 0; done < bytes.size();) {
                    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                    if (n <= 0)
                        return false;
                    done += n;
                }
                return true;
            };
            if (writeAll(start))
                while (zerosAfter && writeAll(zeros)) {
                }
            ::close(fd);
        });
    }
    ~EndlessPipe()
    {
        ::close(m_read);
        m_writer.join();
    }
    QString path() const { return QStringLiteral("/dev/fd/%1").arg(m_read); }

private:
    int m_read = -1;
    std::thread m_writer;
};

// An input that never ends is judged by its first bytes: refused at once
// when they are no picture (or not the format asked for), not read on to
// the size limit.
TEST(PictureStream, EndlessInputRefusedByItsFirstBytes)
{
    const struct {
        const char *name;
        std::optional<PictureFormat> format;
        QString message;
    } cases[] = {
        {"by content", std::nullopt, QStringLiteral("BMP、JPEG、PNG のどのファイルでもありません")},
        {"as BMP", PictureFormat::Bmp, QStringLiteral("ビットマップ")},
        {"as JPEG", PictureFormat::Jpeg, msg::notAJpeg()},
        {"as PNG", PictureFormat::Png, msg::notAPng()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessPipe zeros({}, true);
        try {
            if (c.format)
                readPicture(zeros.path(), *c.format);
            else
                readPictureByContent(zeros.path());
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

// A picture read from a stream ends where its format says (a plain BMP's
// last row, PNG's IEND, JPEG's EOI): what follows, even endless, is not read.
TEST(PictureStream, PictureFollowedByEndlessZerosReadsAsItsFile)
{
    const Picture picture = patternPicture(21, 13);
    const PictureFormat formats[] = {PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Jpeg};
    for (const PictureFormat format : formats) {
        SCOPED_TRACE(int(format));
        const QByteArray bytes = format == PictureFormat::Bmp ? encodeBmp(picture) : test::pictureBytes(picture, format);
        const Picture expected = readPictureData(bytes, format);
        {
            EndlessPipe pipe(bytes, true);
            EXPECT_EQ(readPictureByContent(pipe.path()), expected);
        }
        {
            EndlessPipe pipe(bytes, true);
            EXPECT_EQ(readPicture(pipe.path(), format), expected);
        }
        // The same stream cut short is still refused, not taken as whole
        // (a JPEG whose end is missing opens, as it does from a file).
        EndlessPipe cut(bytes.left(bytes.size() - 2), false);
        if (format == PictureFormat::Jpeg)
            EXPECT_EQ(readPicture(cut.path(), format), readPictureData(bytes.left(bytes.size() - 2), format));
        else
            EXPECT_THROW(readPicture(cut.path(), format), Error);
    }
}

// Readers on several threads hold file bytes up to the budget together; one
// that would pass it waits for the others to let go, and a file bigger than
// the whole budget is still read when nothing else is held.
TEST(FileBytesBudget, ReadersWaitBeyondTheLimitAndNeverForever)
{
    FileBytesBudget budget(100);
    std::optional<FileBytesBudget::Share> first = budget.take(60);
    std::optional<FileBytesBudget::Share> beside = budget.take(40);
    std::atomic<bool> tookMore{false};
    std::thread waiting([&] {
        const FileBytesBudget::Share more = budget.take(30);
        tookMore = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(tookMore) << "took 30 beside 100 held";
    first.reset();
    waiting.join();
    EXPECT_TRUE(tookMore);
    beside.reset();
    // Nothing held: more than the whole budget goes through, and what it
    // gives back is free again.
    { const FileBytesBudget::Share huge = budget.take(1000); }
    const FileBytesBudget::Share all = budget.take(100);
}

TEST_F(PictureFileTest, HugeBmpRefusedFromHeaderUnderMemoryLimit)
{
    const QByteArray header = bmpWithSize(20000, 20000).left(54);
    const QString name = path("huge.bmp");
    writeFile(name, header);
    ASSERT_TRUE(QFile::resize(name, 54 + qint64(60000) * 20000));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 512ull << 20;
        setrlimit(RLIMIT_AS, &limit);
        try {
            readPicture(name, PictureFormat::Bmp);
        } catch (const Error &e) {
            _exit(e.message().contains(kTooLarge) ? 0 : 1);
        } catch (...) {
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message, 2: no error";
}

// ---- JPEG scans ----

// The offsets of a JPEG's markers, each with its segment's end (for SOS the
// end of the scan's data), in file order.
struct Segment {
    uchar marker;
    int start;
    int end;
};

std::vector<Segment> segments(const QByteArray &d)
{
    std::vector<Segment> out;
    int i = 2;
    while (i + 4 <= d.size() && uchar(d[i]) == 0xFF) {
        const uchar marker = uchar(d[i + 1]);
        if (marker == 0xD9)
            break;
        int end = i + 2 + (uchar(d[i + 2]) << 8 | uchar(d[i + 3]));
        if (marker == 0xDA)
            while (end + 1 < d.size()
                   && !(uchar(d[end]) == 0xFF && uchar(d[end + 1]) != 0 && (uchar(d[end + 1]) & 0xF8) != 0xD0))
                ++end;
        out.push_back({marker, i, end});
        i = end;
    }
    return out;
}

// The bytes of a JPEG with the scan number `scan` (from 0, with the tables
// just before it) repeated `times` more times.
QByteArray repeatScan(const QByteArray &jpeg, int scan, int times)
{
    const std::vector<Segment> segs = segments(jpeg);
    int seen = 0;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (segs[i].marker != 0xDA || seen++ != scan)
            continue;
        std::size_t first = i;
        while (first > 0 && segs[first - 1].marker == 0xC4)
            --first;
        const QByteArray unit = jpeg.mid(segs[first].start, segs[i].end - segs[first].start);
        return jpeg.left(segs[i].end) + unit.repeated(times) + jpeg.mid(segs[i].end);
    }
    ADD_FAILURE() << "no scan " << scan;
    return jpeg;
}

QByteArray jpegWithScript(const char *script)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scans.txt"));
    writeFile(file, script);
    return cjpeg(toPnm(patternPicture(48, 32), false), {QStringLiteral("-scans"), file});
}

TEST(JpegScans, RepeatedScansRefusedQuickly)
{
    // A progressive file whose first scans decode at full precision: libjpeg
    // takes a repeat of one silently and decodes it again each time.
    const QByteArray progressive = jpegWithScript("0,1,2: 0-0, 0, 0;\n0: 1-63, 0, 0;\n1: 1-63, 0, 0;\n2: 1-63, 0, 0;\n");
    // One with the usual successive approximation, whose repeat libjpeg
    // calls inconsistent; and a sequential file of one scan per component.
    const QByteArray approximated = sampleJpeg(48, 32, {QStringLiteral("-progressive")});
    const QByteArray sequential = jpegWithScript("0: 0-63, 0, 0;\n1: 0-63, 0, 0;\n2: 0-63, 0, 0;\n");
    for (const QByteArray &jpeg : {progressive, approximated, sequential})
        ASSERT_NO_THROW(readPictureData(jpeg, PictureFormat::Jpeg));

    // libjpeg's "Inconsistent progression sequence" in the program's words.
    const QString inconsistent = QStringLiteral("JPEG ファイルが壊れているため読めません");
    const QString tooMany = QStringLiteral("スキャンが多すぎます");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    const std::vector<Case> cases{
        {"ProgressiveDcTwice", repeatScan(progressive, 0, 1), inconsistent},
        {"ProgressiveAcThousand", repeatScan(progressive, 2, 1000), inconsistent},
        {"ApproximatedDcTwice", repeatScan(approximated, 0, 1), inconsistent},
        {"SequentialThousand", repeatScan(sequential, 0, 1000), tooMany},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readPictureData(c.bytes, PictureFormat::Jpeg);
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    // A sequential scan given again a few times is what libjpeg (and djpeg)
    // read without complaint; below the cap it opens as the plain file does.
    EXPECT_EQ(readPictureData(repeatScan(sequential, 0, 10), PictureFormat::Jpeg),
              readPictureData(sequential, PictureFormat::Jpeg));
}

// ---- writing ----

std::uint32_t le32At(const QByteArray &d, int at)
{
    return uchar(d[at]) | uchar(d[at + 1]) << 8 | uchar(d[at + 2]) << 16 | std::uint32_t(uchar(d[at + 3])) << 24;
}

TEST_F(PictureFileTest, BmpIsUncompressed24BitAndReadsBack)
{
    // Widths 1 to 5 give every amount of row padding.
    for (int w = 1; w <= 5; ++w) {
        SCOPED_TRACE(w);
        const Picture p = patternPicture(w, 3, unsigned(w));
        writePicture(path("out.bmp"), p, PictureFormat::Bmp);
        const QByteArray d = readFile(path("out.bmp"));
        const int stride = (w * 3 + 3) / 4 * 4;
        ASSERT_EQ(d.size(), 54 + stride * 3);
        EXPECT_EQ(d.left(2), QByteArray("BM"));
        EXPECT_EQ(le32At(d, 2), std::uint32_t(d.size()));
        EXPECT_EQ(le32At(d, 18), std::uint32_t(w));
        EXPECT_EQ(le32At(d, 22), 3u);
        EXPECT_EQ(uchar(d[28]), 24);
        EXPECT_EQ(le32At(d, 30), 0u);
        // Bottom row first, B G R.
        const Rgb bottomLeft = p.pixel(0, 2);
        EXPECT_EQ(uchar(d[54]), bottomLeft.b);
        EXPECT_EQ(uchar(d[56]), bottomLeft.r);
        // Qt's reader is independent of our writer.
        QImage qt(path("out.bmp"), "BMP");
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(pictureOfImage(qt), p);
        EXPECT_EQ(readPicture(path("out.bmp"), PictureFormat::Bmp), p);
    }
}

TEST_F(PictureFileTest, JpegIsWhatCjpegMakesAtQuality90)
{
    // cjpeg with the same parameters (defaults, float DCT, quality 90,
    // baseline) must give the very same bytes.
    const Picture p = patternPicture(57, 31);
    writePicture(path("out.jpg"), p, PictureFormat::Jpeg);
    const QByteArray ours = readFile(path("out.jpg"));
    const QByteArray theirs = cjpeg(toPnm(p, false), {QStringLiteral("-dct"), QStringLiteral("float"),
                                                      QStringLiteral("-quality"), QStringLiteral("90"),
                                                      QStringLiteral("-baseline")});
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(test::pictureBytes(p, PictureFormat::Jpeg), ours);
    const Picture back = readPicture(path("out.jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(back.width(), 57);
    EXPECT_EQ(back.height(), 31);
}

TEST_F(PictureFileTest, WritingReplacesExistingFile)
{
    writeFile(path("x.bmp"), QByteArray(5000, 'z'));
    const Picture p = patternPicture(4, 4);
    writePicture(path("x.bmp"), p, PictureFormat::Bmp);
    EXPECT_EQ(readPicture(path("x.bmp"), PictureFormat::Bmp), p);
    writePicture(path("x.bmp"), p, PictureFormat::Jpeg);
    EXPECT_EQ(readFile(path("x.bmp")), test::pictureBytes(p, PictureFormat::Jpeg));
}

TEST_F(PictureFileTest, EmptyPictureIsNotWritten)
{
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Jpeg})
        EXPECT_THROW(writePicture(path("empty"), Picture(), format), Error);
    EXPECT_FALSE(QFile::exists(path("empty")));
}

TEST_F(PictureFileTest, BadNameFailsWithMessage)
{
    try {
        writePicture(path("no-such-folder/out.bmp"), patternPicture(2, 2), PictureFormat::Bmp);
        FAIL() << "write did not fail";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("不正なファイル名です"));
    }
}

// A write that fails half-way (the file size limit stands in for a full
// disk, and works even for root) leaves the old file as it was and no
// temporary file behind.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(PictureFileTest, FailedWriteKeepsOldFile)
{
    const QByteArray old(1000, 'o');
    const Picture big = patternPicture(1200, 1200);
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Jpeg}) {
        writeFile(path("keep.pic"), old);
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_THROW(writePicture(path("keep.pic"), big, format), Error);
        }
        EXPECT_EQ(readFile(path("keep.pic")), old);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.pic")});
    }
}

TEST(JpegEncoder, ExceptionFromWriterPassesThroughLibjpeg)
{
    // The encoder's output goes through libjpeg's C code; an exception from
    // the writer must come out unchanged, and encoding again must work.
    const Picture p = patternPicture(300, 300);
    int calls = 0;
    EXPECT_THROW(jpeg::encode(p,
                              [&](const char *, std::size_t) {
                                  if (++calls == 2)
                                      throw std::length_error("writer gave up");
                              }),
                 std::length_error);
    EXPECT_EQ(calls, 2);
    QByteArray out;
    jpeg::encode(p, [&](const char *d, std::size_t n) { out.append(d, qsizetype(n)); });
    EXPECT_EQ(out, test::pictureBytes(p, PictureFormat::Jpeg));
}

TEST(PictureLimit, SmallerLimitRefusesBeforeDecoding)
{
    const QByteArray bmp = encodeBmp(patternPicture(30, 30));
    EXPECT_EQ(readPictureData(bmp, PictureFormat::Bmp, 900).width(), 30);
    EXPECT_THROW(readPictureData(bmp, PictureFormat::Bmp, 899), Error);
    const QByteArray jpeg = test::pictureBytes(patternPicture(30, 30), PictureFormat::Jpeg);
    EXPECT_EQ(readPictureData(jpeg, PictureFormat::Jpeg, 900).width(), 30);
    EXPECT_THROW(readPictureData(jpeg, PictureFormat::Jpeg, 899), Error);
}

// Every header byte of a saved BMP, and what a resolution changes in it: the
// one-color bitmap goes through the same encoder with 72 dpi, and a saved
// picture must keep saying none.
TEST(BmpHeader, EveryByteAndTheResolutionFields)
{
    Picture p(2, 1);
    p.setPixel(0, 0, {1, 2, 3});
    p.setPixel(1, 0, {4, 5, 6});
    const QByteArray saved("BM"
                           "\x3e\x00\x00\x00" "\x00\x00\x00\x00" "\x36\x00\x00\x00" // size 62, offset 54
                           "\x28\x00\x00\x00" "\x02\x00\x00\x00" "\x01\x00\x00\x00" // 40-byte header, 2 x 1
                           "\x01\x00" "\x18\x00" "\x00\x00\x00\x00" "\x08\x00\x00\x00" // 24 bits, BI_RGB, 8 bytes
                           "\x00\x00\x00\x00" "\x00\x00\x00\x00"                         // no resolution
                           "\x00\x00\x00\x00" "\x00\x00\x00\x00"                         // no palette
                           "\x03\x02\x01" "\x06\x05\x04" "\x00\x00",
                           62);
    EXPECT_EQ(encodeBmp(p), saved);

    QByteArray at72Dpi = saved;
    at72Dpi.replace(38, 8, QByteArray("\x13\x0b\x00\x00\x13\x0b\x00\x00", 8)); // 2835 dots per metre
    EXPECT_EQ(encodeBmp(p, 2835), at72Dpi);
}

} // namespace
