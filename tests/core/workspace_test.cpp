// The workspace state and the three picture commands on it: the pixel
// contract, the size text, which view is shown, and that a failed open
// changes nothing.
#include "base/Error.h"
#include "workspace/PictureCommands.h"
#include "picture/PictureFile.h"
#include "support/Files.h"
#include "support/PictureBytes.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tesserin;
using tesserin::test::readFile;
using tesserin::test::writeFile;

namespace {

// Builds a test picture where red grows with x, green grows with y and blue is fixed, so each
// pixel's color tells its position. At width 6, red runs 0, 51, 102, 153, 204, 255. The max with 1
// keeps a picture one pixel wide or high from dividing by zero. The blue value tells two gradients
// apart.
Picture gradient(int w, int h, std::uint8_t blue = 0)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 255 / std::max(1, w - 1)), std::uint8_t(y * 255 / std::max(1, h - 1)), blue});
    return p;
}

// ---- pixel contract ----

TEST(PixelContract, ReadsOutsideAreWhiteAndWritesOutsideDoNothing)
{
    const Picture original = gradient(4, 3, 77);
    Picture p = original;
    // Holds the first coordinate past each edge, two corners and a far value. In a row-by-row
    // layout (4, 0) would have index 4, the same as (0, 1), so a bounds check on the index alone
    // would let it through.
    const std::vector<std::pair<int, int>> outside{{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-1, -1}, {4, 3}, {1000000, 2}};
    for (const auto &[x, y] : outside) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(p.pixel(x, y), (Rgb{255, 255, 255}));
        p.setPixel(x, y, {1, 2, 3});
        // Comparing the whole picture also catches a write that landed on some other pixel.
        EXPECT_EQ(p, original);
    }
    // An empty picture has no inside, so even (0, 0) reads as white.
    EXPECT_EQ(Picture().pixel(0, 0), (Rgb{255, 255, 255}));
}

TEST(PixelContract, WriteChangesOnlyThatPixelAndNotItsCopies)
{
    const Picture original = gradient(5, 4);
    Picture p = original;
    p.setPixel(4, 3, {9, 8, 7});
    EXPECT_EQ(p.pixel(4, 3), (Rgb{9, 8, 7}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 4 || y != 3) {
                // ASSERT ends the test at the first wrong pixel instead of reporting up to 19 of
                // them.
                ASSERT_EQ(p.pixel(x, y), original.pixel(x, y));
            }
    // Compared with a freshly built gradient, because a write that leaked through shared pixel
    // data would have changed the original as well.
    EXPECT_EQ(original.pixel(4, 3), gradient(5, 4).pixel(4, 3));
}

// ---- workspace items ----

TEST(WorkspaceState, AtStart)
{
    Workspace ws;
    EXPECT_EQ(ws.openedWidth(), 0);
    EXPECT_EQ(ws.openedHeight(), 0);
    EXPECT_TRUE(ws.sizeText().isEmpty());
    EXPECT_EQ(ws.resizeMode(), 0);
    // Both views start out visible although both pictures are empty; the save and restore tests
    // that run before an open start from this state.
    EXPECT_TRUE(ws.workingPictureVisible());
    EXPECT_TRUE(ws.stretchedPictureVisible());
    EXPECT_TRUE(ws.workingPicture().isEmpty() && ws.stretchedPicture().isEmpty() && ws.loadedPicture().isEmpty());
}

TEST(WorkspaceState, SizeRefreshText)
{
    Workspace ws;
    QStringList shown;
    // The lambda runs inside refreshSize, so the list records one entry per emission, in call
    // order.
    QObject::connect(&ws, &Workspace::sizeTextChanged, [&](const QString &t) { shown << t; });
    ws.refreshSize(640, 480);
    ws.refreshSize(0, 0);
    ws.refreshSize(5001, 1);
    // The separator is the multiplication sign, not the letter x, and 5001 has no digit grouping.
    // A size of zero still gives a text, unlike the empty text at the start.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("640×480"), QStringLiteral("0×0"), QStringLiteral("5001×1")}));
    EXPECT_EQ(ws.sizeText(), QStringLiteral("5001×1"));
}

// ---- commands ----

class PictureCommandsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // usable directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Opens a 6 x 4 BMP, then does what a resize in mode "拡大縮小" does:
    // a 3 x 2 stretched view shown instead, resize mode 1, its size shown.
    void openAndStretch()
    {
        writeFile(path("six.bmp"), encodeBmp(m_opened));
        // The open has to come first, because it resets the visibility, resize mode and size text
        // that the following calls set. The opened size stays 6 x 4 while the text becomes 3×2.
        openPicture(m_ws, path("six.bmp"), PictureFormat::Bmp);
        m_ws.setStretchedPicture(m_stretched);
        m_ws.showStretchedView();
        m_ws.setResizeMode(1);
        m_ws.refreshSize(3, 2);
    }

    // Each test gets its own fixture object and so its own directory, which is deleted with its
    // files when the fixture is destroyed. File names can therefore repeat between tests.
    QTemporaryDir m_dir;
    Workspace m_ws;
    const Picture m_opened = gradient(6, 4, 10);
    const Picture m_stretched = gradient(3, 2, 200);
};

TEST_F(PictureCommandsTest, OpenSetsEverything)
{
    // Gives the open something to reset: without these two calls, mode 0 and the kept stretched
    // picture would prove nothing.
    m_ws.setStretchedPicture(m_stretched);
    m_ws.setResizeMode(1);
    int picturesChanged = 0;
    QObject::connect(&m_ws, &Workspace::picturesChanged, [&] { ++picturesChanged; });

    writeFile(path("a.jpg"), test::pictureBytes(m_opened, PictureFormat::Jpeg));
    openPicture(m_ws, path("a.jpg"), PictureFormat::Jpeg);
    // JPEG is lossy, so the expected pixels come from decoding the same file, not from m_opened.
    const Picture decoded = readPicture(path("a.jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(m_ws.workingPicture(), decoded);
    EXPECT_EQ(m_ws.loadedPicture(), decoded);
    EXPECT_EQ(m_ws.openedWidth(), 6);
    EXPECT_EQ(m_ws.openedHeight(), 4);
    EXPECT_EQ(m_ws.sizeText(), QStringLiteral("6×4"));
    EXPECT_TRUE(m_ws.workingPictureVisible());
    EXPECT_FALSE(m_ws.stretchedPictureVisible());
    EXPECT_EQ(m_ws.resizeMode(), 0);
    EXPECT_EQ(m_ws.stretchedPicture(), m_stretched); // hidden, not changed
    // The number of emissions is left open; at least one is needed for listeners to notice the new
    // picture.
    EXPECT_GE(picturesChanged, 1);
}

TEST_F(PictureCommandsTest, LoadedCopyIsNotChangedThroughTheWorkingPicture)
{
    writeFile(path("a.bmp"), encodeBmp(m_opened));
    openPicture(m_ws, path("a.bmp"), PictureFormat::Bmp);
    // Pixel (0, 0) of m_opened is {0, 0, 10}, so this write is a real change that would show up in
    // a shared copy.
    m_ws.changeWorkingPicture([&](Picture &p) { p.setPixel(0, 0, {1, 2, 3}); });
    EXPECT_EQ(m_ws.loadedPicture(), m_opened);
}

TEST_F(PictureCommandsTest, PaletteBmpOpensAs24BitAndSavesAs24Bit)
{
    // An 8-bit BMP with a four-color palette, rows of 4 bytes.
    QByteArray d(14 + 40 + 4 * 256 + 4 * 2, '\0');
    // Writes a 32-bit value with the lowest byte first, as BMP headers need: the file size 1086 is
    // 0x43E and becomes 3E 04 00 00.
    auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xff);
    };
    d[0] = 'B';
    d[1] = 'M';
    put(2, quint32(d.size()));
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 palette
    // entries of 4 bytes, at offset 1078.
    put(10, 14 + 40 + 4 * 256);
    put(14, 40);
    put(18, 3);
    // A positive height means the rows are stored from the bottom up, so the first stored row is y
    // = 1.
    put(22, 2);
    d[26] = 1;
    d[28] = 8;
    const Rgb palette[4] = {{255, 0, 0}, {0, 128, 255}, {10, 20, 30}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        // Palette entries are stored as blue, green, red and a fourth byte that stays zero.
        d[54 + 4 * i] = char(palette[i].b);
        d[55 + 4 * i] = char(palette[i].g);
        d[56 + 4 * i] = char(palette[i].r);
    }
    const int rows = 54 + 4 * 256;
    const char bottom[3] = {0, 1, 2};
    const char top[3] = {3, 2, 1};
    std::copy(bottom, bottom + 3, d.data() + rows);
    // Three index bytes are padded to a multiple of four, so the second row starts 4 bytes after
    // the first.
    std::copy(top, top + 3, d.data() + rows + 4);
    writeFile(path("pal.bmp"), d);

    openPicture(m_ws, path("pal.bmp"), PictureFormat::Bmp);
    // Checked first because a read outside the picture also gives white, the color expected at (0,
    // 0).
    ASSERT_EQ(m_ws.workingPicture().width(), 3);
    EXPECT_EQ(m_ws.workingPicture().pixel(0, 0), palette[3]);
    EXPECT_EQ(m_ws.workingPicture().pixel(2, 0), palette[1]);
    // Row y = 1 comes from the bottom array: index 1 at x = 1 and index 2 at x = 2. Swapped rows
    // would give index 2 at x = 1 instead.
    EXPECT_EQ(m_ws.workingPicture().pixel(1, 1), palette[1]);
    EXPECT_EQ(m_ws.workingPicture().pixel(2, 1), palette[2]);

    savePicture(m_ws, path("out.bmp"), PictureFormat::Bmp);
    const QByteArray saved = readFile(path("out.bmp"));
    // Guards the read of byte 28, the low byte of the bits-per-pixel field.
    ASSERT_GT(saved.size(), 30);
    EXPECT_EQ(saved[28], 24);
    EXPECT_EQ(readPicture(path("out.bmp"), PictureFormat::Bmp), m_ws.workingPicture());
}

struct FailedOpen {
    const char *name;
    PictureFormat format;
    std::function<QByteArray(const Picture &)> bytes; // null: no file at all
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailedOpen &c, std::ostream *os)
{
    *os << c.name;
}

class FailedOpenTest : public PictureCommandsTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpenTest, ChangesNothing)
{
    openAndStretch();
    // Makes the working picture differ from the loaded copy, so a failed open that put the loaded
    // copy back would be noticed.
    m_ws.changeWorkingPicture([&](Picture &p) { p.setPixel(0, 0, {50, 60, 70}); }); // a color operation since the open
    const Picture image1 = m_ws.workingPicture();
    int emitted = 0;
    // Connected after the setup, so the counter sees just the signals sent from the failed open
    // onward.
    QObject::connect(&m_ws, &Workspace::sizeTextChanged, [&] { ++emitted; });
    QObject::connect(&m_ws, &Workspace::visibilityChanged, [&] { ++emitted; });
    QObject::connect(&m_ws, &Workspace::resizeModeChanged, [&] { ++emitted; });
    QObject::connect(&m_ws, &Workspace::picturesChanged, [&] { ++emitted; });

    const FailedOpen &c = GetParam();
    if (c.bytes)
        writeFile(path("bad"), c.bytes(gradient(20, 10)));
    // The bad files are made from a 20 x 10 picture, so a size taken over before the failure would
    // show against the 6 x 4 and 3×2 expected below.
    EXPECT_THROW(openPicture(m_ws, path("bad"), c.format), Error);

    EXPECT_EQ(m_ws.openedWidth(), 6);
    EXPECT_EQ(m_ws.openedHeight(), 4);
    EXPECT_EQ(m_ws.sizeText(), QStringLiteral("3×2"));
    EXPECT_FALSE(m_ws.workingPictureVisible());
    EXPECT_TRUE(m_ws.stretchedPictureVisible());
    EXPECT_EQ(m_ws.resizeMode(), 1);
    EXPECT_EQ(m_ws.workingPicture(), image1);
    EXPECT_EQ(m_ws.stretchedPicture(), m_stretched);
    EXPECT_EQ(m_ws.loadedPicture(), m_opened);
    EXPECT_EQ(emitted, 0);
}

// Covers a missing file, an empty one, contents of the other format, and files cut short. Chopping
// 10 bytes leaves the start of the file intact, so a reader that checks just the header would
// accept it. The last lambda turns the case name into the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpenTest,
    ::testing::Values(FailedOpen{"Missing", PictureFormat::Bmp, nullptr},
                      FailedOpen{"Empty", PictureFormat::Jpeg, [](const Picture &) { return QByteArray(); }},
                      FailedOpen{"JpegAsBmp", PictureFormat::Bmp, [](const Picture &p) { return test::pictureBytes(p, PictureFormat::Jpeg); }},
                      FailedOpen{"BmpAsJpeg", PictureFormat::Jpeg, [](const Picture &p) { return encodeBmp(p); }},
                      FailedOpen{"TruncatedJpeg", PictureFormat::Jpeg,
                                 [](const Picture &p) { return test::pictureBytes(p, PictureFormat::Jpeg).chopped(10); }},
                      FailedOpen{"TruncatedBmp", PictureFormat::Bmp,
                                 [](const Picture &p) { return encodeBmp(p).chopped(10); }}),
    [](const ::testing::TestParamInfo<FailedOpen> &info) { return std::string(info.param.name); });

TEST_F(PictureCommandsTest, SaveWritesTheShownPicture)
{
    openAndStretch();
    savePicture(m_ws, path("stretched.bmp"), PictureFormat::Bmp);
    EXPECT_EQ(readPicture(path("stretched.bmp"), PictureFormat::Bmp), m_stretched);

    m_ws.showWorkingPicture();
    savePicture(m_ws, path("working.bmp"), PictureFormat::Bmp);
    EXPECT_EQ(readPicture(path("working.bmp"), PictureFormat::Bmp), m_opened);

    savePicture(m_ws, path("working.jpg"), PictureFormat::Jpeg);
    // Compared as bytes, since decoding a lossy file would not give m_opened back. This relies on
    // the encoder giving the same output for the same picture.
    EXPECT_EQ(readFile(path("working.jpg")), test::pictureBytes(m_opened, PictureFormat::Jpeg));

    // Saving changes nothing of the workspace.
    EXPECT_EQ(m_ws.sizeText(), QStringLiteral("3×2"));
    EXPECT_EQ(m_ws.workingPicture(), m_opened);
    EXPECT_EQ(m_ws.stretchedPicture(), m_stretched);
}

TEST_F(PictureCommandsTest, SaveOverExistingFileReplacesIt)
{
    openAndStretch();
    m_ws.showWorkingPicture();
    // The old file is larger than the 6 x 4 one, so bytes left over from it would make the
    // comparison fail.
    writeFile(path("old.bmp"), encodeBmp(gradient(50, 50)));
    savePicture(m_ws, path("old.bmp"), PictureFormat::Bmp);
    EXPECT_EQ(readFile(path("old.bmp")), encodeBmp(m_opened));
}

TEST_F(PictureCommandsTest, SaveBeforeAnyOpenWritesNothing)
{
    // Both views are visible here but their pictures are empty, so the save must return without
    // throwing and without creating a file.
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Jpeg})
        savePicture(m_ws, path("nothing"), format);
    EXPECT_FALSE(QFile::exists(path("nothing")));
}

TEST_F(PictureCommandsTest, SavingToAStreamWritesWhatTheFileIsLeftHolding)
{
    // A stream cannot be written over, so it gets only the last picture a
    // file save writes: the same bytes as the file.
    openAndStretch();
    struct Case {
        const char *name;
        bool working, stretched;
    };
    for (const Case c : {Case{"stretched shown", false, true}, Case{"working shown", true, false},
                         Case{"both shown", true, true}}) {
        m_ws.setVisibility(c.working, c.stretched);
        const QString file = path(c.name);
        savePicture(m_ws, file, PictureFormat::Bmp);
        QByteArray streamed;
        QBuffer out(&streamed);
        // The buffer must be open for writing before the save; its bytes land in streamed.
        out.open(QIODevice::WriteOnly);
        savePicture(m_ws, out, PictureFormat::Bmp);
        EXPECT_EQ(streamed, readFile(file)) << c.name;
        // With both views shown, the stretched picture is the one that remains.
        EXPECT_EQ(streamed, encodeBmp(c.stretched ? m_stretched : m_opened)) << c.name;
    }
}

TEST_F(PictureCommandsTest, SavingToAStreamBeforeAnyOpenWritesNothing)
{
    QByteArray streamed;
    QBuffer out(&streamed);
    out.open(QIODevice::WriteOnly);
    savePicture(m_ws, out, PictureFormat::Bmp);
    EXPECT_TRUE(streamed.isEmpty());
}

TEST_F(PictureCommandsTest, RestoreShowsTheOpenedPictureAgain)
{
    openAndStretch();
    // Pixel (2, 2) was {102, 170, 10}, so black is a change that the restore has to undo.
    m_ws.changeWorkingPicture([&](Picture &p) { p.setPixel(2, 2, {0, 0, 0}); });
    restorePicture(m_ws);
    EXPECT_EQ(m_ws.workingPicture(), m_opened);
    // Restoring empties the stretched picture, whereas opening a file just hides it.
    EXPECT_TRUE(m_ws.stretchedPicture().isEmpty());
    EXPECT_TRUE(m_ws.workingPictureVisible());
    EXPECT_FALSE(m_ws.stretchedPictureVisible());
    EXPECT_EQ(m_ws.resizeMode(), 0);
    EXPECT_EQ(m_ws.sizeText(), QStringLiteral("6×4"));
    EXPECT_EQ(m_ws.openedWidth(), 6);
    EXPECT_EQ(m_ws.openedHeight(), 4);
    // The copy is the working picture's own: writing it leaves the loaded copy.
    m_ws.changeWorkingPicture([&](Picture &p) { p.setPixel(0, 0, {1, 1, 1}); });
    EXPECT_EQ(m_ws.loadedPicture(), m_opened);
}

TEST_F(PictureCommandsTest, RestoreBeforeAnyOpen)
{
    restorePicture(m_ws);
    EXPECT_TRUE(m_ws.workingPicture().isEmpty());
    // The restore still refreshes the size, from the opened size of 0 by 0, so the text goes from
    // empty to 0×0. It also hides the stretched view, which was visible at the start.
    EXPECT_EQ(m_ws.sizeText(), QStringLiteral("0×0"));
    EXPECT_TRUE(m_ws.workingPictureVisible());
    EXPECT_FALSE(m_ws.stretchedPictureVisible());
    EXPECT_EQ(m_ws.openedWidth(), 0);
    EXPECT_EQ(m_ws.openedHeight(), 0);
}

} // namespace
