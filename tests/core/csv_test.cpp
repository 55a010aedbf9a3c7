#include "colortext/ColorTextGrid.h"
#include "colortext/ColorTextMode.h"
#include "colortext/CsvWriter.h"
#include "base/Error.h"
#include "support/Files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tesserin;
using tesserin::test::readFile;
using tesserin::test::writeFile;

namespace {

QByteArray sjis(const char *utf8)
{
    QStringEncoder encoder("CP932");
    return encoder.encode(QString::fromUtf8(utf8));
}

// A picture from rows of colors.
Picture pictureOf(const std::vector<std::vector<Rgb>> &rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return p;
}

ColorTextGrid gridOf(const Picture &p, int mode)
{
    return ColorTextGrid(p, p.width(), p.height(), mode);
}

QByteArray csvBytes(const ColorTextGrid &grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, grid);
    return buffer.data();
}

const Rgb red{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0}, other{10, 20, 30};

// A picture whose CSV in mode 3 is a few megabytes, more than any buffer on
// the way holds.
Picture largePicture()
{
    Picture p(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            p.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200});
    return p;
}

} // namespace

struct BytesCase {
    const char *what;
    std::vector<std::vector<Rgb>> rows;
    int mode;
    QByteArray bytes;
};

class CsvBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(CsvBytes, AreExactly)
{
    const BytesCase &c = GetParam();
    EXPECT_EQ(csvBytes(gridOf(pictureOf(c.rows), c.mode)).toHex(' '), c.bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CsvBytes,
    ::testing::Values(
        BytesCase{"3x2 mode 0", {{red, other, black}, {white, white, white}}, ColorTextMode::Name,
                  QByteArray("\x90\xD4\x2C\x2C\x8D\x95\x0D\x0A\x94\x92\x2C\x94\x92\x2C\x94\x92\x0D\x0A")},
        BytesCase{"3x2 mode 2",
                  {{red, other, black}, {white, white, white}},
                  ColorTextMode::Rgb,
                  "(255-0-0),(10-20-30),(0-0-0)\r\n(255-255-255),(255-255-255),(255-255-255)\r\n"},
        BytesCase{"1x1 red mode 0", {{red}}, ColorTextMode::Name, QByteArray("\x90\xD4\x0D\x0A")},
        BytesCase{"5 unnamed mode 0", {{other, other, other, other, other}}, ColorTextMode::Name, ",,,,\r\n"},
        BytesCase{"2x1 mode 1", {{white, black}}, ColorTextMode::NameWithPosition, sjis("白[1-1],黒[2-1]\r\n")},
        BytesCase{"2x2 mode 3",
                  {{red, {0, 255, 255}}, {{1, 2, 3}, black}},
                  ColorTextMode::RgbWithPosition,
                  "(255-0-0)[1-1],(0-255-255)[2-1]\r\n(1-2-3)[1-2],(0-0-0)[2-2]\r\n"},
        BytesCase{"1x3 mode 1, unnamed middle",
                  {{{0, 255, 255}}, {other}, {{255, 0, 255}}},
                  ColorTextMode::NameWithPosition,
                  sjis("水色[1-1]\r\n\r\n紫[1-3]\r\n")}),
    [](const ::testing::TestParamInfo<BytesCase> &info) {
        std::string name;
        for (const char *s = info.param.what; *s; ++s)
            name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
        return name;
    });

TEST(Csv, EmptyGridGivesNoBytesAndAnEmptyFile)
{
    EXPECT_TRUE(csvBytes(ColorTextGrid()).isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.csv"));
    writeFile(path, "old contents\r\n");
    exportCsv(path, ColorTextGrid());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(Csv, FileIsTheWrittenBytesAndASecondExportReplacesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const ColorTextGrid large = gridOf(largePicture(), ColorTextMode::RgbWithPosition);
    exportCsv(path, large);
    const QByteArray first = readFile(path);
    EXPECT_EQ(first, csvBytes(large));
    EXPECT_GT(first.size(), 4 * 1024 * 1024);

    const ColorTextGrid small = gridOf(pictureOf({{white, black}}), ColorTextMode::Name);
    exportCsv(path, small);
    EXPECT_EQ(readFile(path), sjis("白,黒\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

TEST(Csv, BadNamesFailWithTheirMessageAndCreateNothing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("missing/out.csv")), QStringLiteral("不正なファイル名です")},
        {dir.filePath(QStringLiteral("plain/out.csv")), QStringLiteral("不正なファイル名です")},
        {dir.filePath(QStringLiteral("folder")), QStringLiteral("不正なファイル名です")},
    };
    const ColorTextGrid grid = gridOf(pictureOf({{red}}), ColorTextMode::Name);
    for (const auto &[path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            exportCsv(path, grid);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("folder"), QStringLiteral("plain")}));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

TEST(Csv, AWriteFailingHalfwayLeavesTheOldFileAndNoPartialFile)
{
    // A file size limit makes the system refuse writes past 64 KiB (EFBIG),
    // the way a full disk refuses them; it works for root too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    writeFile(path, "old contents\r\n");
    const ColorTextGrid grid = gridOf(largePicture(), ColorTextMode::RgbWithPosition);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString message;
    try {
        exportCsv(path, grid);
    } catch (const Error &e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, QStringLiteral("I/O エラー (%1)").arg(EFBIG));
    EXPECT_EQ(readFile(path), QByteArray("old contents\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

TEST(Csv, ProgressRunsFromZeroToAllRowsAndCanStopTheExport)
{
    const ColorTextGrid grid = gridOf(largePicture(), ColorTextMode::RgbWithPosition);
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, grid, [&calls](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    ASSERT_GE(calls.size(), 3u); // the start, at least one in between, the end
    EXPECT_EQ(calls.front(), (std::pair<std::int64_t, std::int64_t>{0, 400}));
    EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>{400, 400}));
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);

    // Stopping at the second report leaves the old file and nothing else.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    writeFile(path, "old contents\r\n");
    int reports = 0;
    EXPECT_NO_THROW(exportCsv(path, grid, [&reports](std::int64_t, std::int64_t) { return ++reports < 2; }));
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(readFile(path), QByteArray("old contents\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

TEST(Csv, LinksAndPipesAreWrittenThroughNotReplaced)
{
    QTemporaryDir dir;
    const ColorTextGrid grid = gridOf(pictureOf({{white, black}}), ColorTextMode::Name);
    const QByteArray expected = sjis("白,黒\r\n");

    // A link keeps pointing at its file, which gets the CSV.
    const QString target = dir.filePath(QStringLiteral("target.csv"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    writeFile(target, "old contents, longer than the new ones\r\n");
    ASSERT_TRUE(QFile::link(target, link));
    exportCsv(link, grid);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), expected);

    // A pipe stays a pipe and its reader gets the bytes (few enough to fit
    // the pipe's buffer, so no second thread is needed).
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    exportCsv(QFile::decodeName(fifo), grid);
    char buffer[64];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(QByteArray(buffer, n > 0 ? n : 0), expected);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Csv, ADeviceThatRefusesWritesRaisesAnError)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(writeCsv(buffer, gridOf(pictureOf({{red}}), ColorTextMode::Name)), Error);
}
