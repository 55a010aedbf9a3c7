/*
 * Checks how pixels become code page 932 text, level by level: the lookup of eight named colors,
 * the text of one cell, a whole comma-separated row, and the conversion that fills a workspace's
 * grid from its picture. The lower levels are held against literal tables and strings, and the row
 * writer is then compared with the cell texts. Each test builds its own picture, grid or
 * workspace, and random pictures come from fixed seeds, so a failure repeats on the next run.
 */
#include "colortext/ColorTextGrid.h"
#include "colortext/ColorTextMode.h"
#include "colortext/ColorTextRowFormatter.h"
#include "colortext/EightColorPalette.h"
#include "workspace/ColorTextConversion.h"
#include "base/Error.h"
#include "workspace/Workspace.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <random>

using namespace tesserin;

namespace {

// Expected texts are written in UTF-8 here and encoded with the platform's
// own code page 932 converter, independently of the palette's byte table.
QByteArray sjis(const char *utf8)
{
    QStringEncoder encoder("CP932");
    // The result is named as a QByteArray, not auto: encode() returns a lazy proxy, and the
    // encoding runs when that is converted. With auto, hasError() below would be asked before
    // anything was encoded.
    QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// The same seed gives the same picture: mt19937's sequence is fixed by the standard, the draws are
// reduced with % rather than a library distribution, and the braces around the three channel()
// calls evaluate them from left to right.
Picture randomPicture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    // Mostly pure colors, so named and unnamed cells alternate in every mode.
    const auto channel = [&rng] {
        const unsigned v = rng() % 6;
        // Of the six values 0 and 1 give 0, 2 and 3 give 255, and 4 and 5 draw again for any byte.
        // A channel is thus pure about two times in three, and a whole pixel has a name about
        // three times in ten (2/3 cubed).
        return static_cast<std::uint8_t>(v < 2 ? 0 : v < 4 ? 255 : rng() % 256);
    };
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {channel(), channel(), channel()});
    return p;
}

} // namespace

TEST(EightColorPalette, NamesAreTheirShiftJisBytesAndColorsInTableOrder)
{
    struct Row {
        const char *name;
        Rgb rgb;
    };
    const Row expected[] = {
        {"赤", {255, 0, 0}},     {"緑", {0, 255, 0}},   {"青", {0, 0, 255}},     {"白", {255, 255, 255}},
        {"水色", {0, 255, 255}}, {"黄", {255, 255, 0}}, {"紫", {255, 0, 255}}, {"黒", {0, 0, 0}},
    };
    // Fatal, because the loop below indexes both tables up to 7.
    ASSERT_EQ(EightColorPalette::size, 8);
    for (int i = 0; i < 8; ++i) {
        const PaletteColor &c = EightColorPalette::color(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c.sjisName(), sjis(expected[i].name));
        EXPECT_EQ(c.name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(c.rgb, expected[i].rgb);
    }
    // One name as literal bytes, so that the expectation does not rest on the converter alone.
    EXPECT_EQ(EightColorPalette::color(4).sjisName(), QByteArray("\x90\x85\x90\x46"));
}

TEST(EightColorPalette, CountOrderLegendWordsAndLabelNames)
{
    // The order the chart counts and lists the names in, the legend's words
    // and the viewer's count labels.
    struct Row {
        const char *name;
        Rgb rgb;
        const char *english;
        const char *label;
    };
    const Row expected[] = {
        {"赤", {255, 0, 0}, "Red", "赤"},       {"青", {0, 0, 255}, "Blue", "青"},
        {"黄", {255, 255, 0}, "Yellow", "黄"},  {"水色", {0, 255, 255}, "Aqua", "水"},
        {"緑", {0, 255, 0}, "Green", "緑"},     {"白", {255, 255, 255}, "White", "白"},
        {"黒", {0, 0, 0}, "Black", "黒"},       {"紫", {255, 0, 255}, "Purple", "紫"},
    };
    for (int k = 0; k < 8; ++k) {
        const PaletteColor &c = EightColorPalette::inCountOrder(k);
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(c.countIndex, k);
        EXPECT_EQ(c.sjisName(), sjis(expected[k].name));
        EXPECT_EQ(c.rgb, expected[k].rgb);
        EXPECT_STREQ(c.english, expected[k].english);
        // The label equals the name except for aqua, whose label is the first character of its
        // two.
        EXPECT_STREQ(c.shortName, expected[k].label);
        // Compares addresses: both accessors must hand out the same entry, not equal copies.
        // indexOf() gives the table position, not the count position; blue, for example, is 1 in
        // count order but 2 in the table.
        EXPECT_EQ(&EightColorPalette::color(EightColorPalette::indexOf(c.rgb)), &c);
    }
}

TEST(EightColorPalette, LookupMatchesALinearSearchForEveryColor)
{
    // Every one of the 16.7 million colors against the plain search of the
    // table in order: only exact matches have a name.
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                int linear = -1;
                // Stops at the first match and leaves -1 when there is none, which is also what
                // indexOf() has to return for an unnamed color.
                for (int i = 0; i < 8 && linear < 0; ++i) {
                    const Rgb c = EightColorPalette::color(i).rgb;
                    if (c.r == r && c.g == g && c.b == b)
                        linear = i;
                }
                const int fast = EightColorPalette::indexOf(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                            static_cast<std::uint8_t>(b));
                // A plain comparison keeps the assertion machinery out of 16.7 million rounds, and
                // FAIL() leaves the test at the first mismatch instead of reporting each one.
                if (fast != linear)
                    FAIL() << r << "," << g << "," << b << ": " << fast << " != " << linear;
            }
        }
    }
}

// One pixel color and mode with the text expected for it. Modes 0 and 1 write the name, 2 and 3
// the R-G-B values; the odd ones add the position.
struct CellCase {
    Rgb color;
    int mode;
    const char *text; // UTF-8; the pixel sits in column 12, row 3 (from 1)
};

class CellText : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellText, OfThePixelAtColumn12Row3)
{
    const CellCase &c = GetParam();
    Picture picture(13, 4);
    // Pixels count from 0 and texts from 1, so (11, 2) reads [12-3]. Column and row differ, which
    // would reveal a swap.
    picture.setPixel(11, 2, c.color);
    const ColorTextGrid grid(picture, 13, 4, c.mode);
    EXPECT_EQ(grid.cell(11, 2), sjis(c.text));
    // The prefix must survive: appendCell() adds to the array and does not replace what it holds.
    QByteArray appended("x,");
    grid.appendCell(appended, 11, 2);
    EXPECT_EQ(appended, QByteArray("x,") + sjis(c.text));
}

// An unnamed color in mode 1 gives an empty text, without even its position. The values 9, 10, 99
// and 100 sit where the digit count changes and show that numbers are not padded.
INSTANTIATE_TEST_SUITE_P(
    AllModes, CellText,
    ::testing::Values(
        // Named colors in every form.
        CellCase{{255, 255, 0}, 0, "黄"}, CellCase{{255, 255, 0}, 1, "黄[12-3]"},
        CellCase{{255, 255, 0}, 2, "(255-255-0)"}, CellCase{{255, 255, 0}, 3, "(255-255-0)[12-3]"},
        CellCase{{0, 0, 0}, 0, "黒"}, CellCase{{0, 0, 0}, 2, "(0-0-0)"},
        CellCase{{255, 0, 0}, 0, "赤"}, CellCase{{255, 0, 0}, 1, "赤[12-3]"},
        CellCase{{0, 255, 255}, 0, "水色"}, CellCase{{0, 255, 255}, 1, "水色[12-3]"},
        CellCase{{255, 255, 255}, 2, "(255-255-255)"}, CellCase{{255, 0, 255}, 1, "紫[12-3]"},
        CellCase{{0, 255, 0}, 0, "緑"}, CellCase{{0, 0, 255}, 0, "青"},
        // Near misses have no name, but always have R-G-B values.
        CellCase{{254, 0, 0}, 0, ""}, CellCase{{254, 0, 0}, 1, ""}, CellCase{{254, 0, 0}, 2, "(254-0-0)"},
        CellCase{{128, 128, 128}, 0, ""}, CellCase{{128, 128, 128}, 1, ""},
        CellCase{{128, 128, 128}, 3, "(128-128-128)[12-3]"}, CellCase{{0, 0, 1}, 0, ""},
        CellCase{{9, 10, 99}, 2, "(9-10-99)"}, CellCase{{100, 7, 200}, 3, "(100-7-200)[12-3]"}));

TEST(ColorTextGrid, OnePixelInMode3GivesOneTextEndingInItsPosition)
{
    const ColorTextGrid grid(Picture::filled(1, 1, {1, 2, 3}), 1, 1, ColorTextMode::RgbWithPosition);
    EXPECT_EQ(grid.width(), 1);
    EXPECT_EQ(grid.height(), 1);
    EXPECT_EQ(grid.cell(0, 0), QByteArray("(1-2-3)[1-1]"));
    // Outside the grid, on either side, a cell is empty text.
    EXPECT_TRUE(grid.cell(1, 0).isEmpty());
    EXPECT_TRUE(grid.cell(0, 1).isEmpty());
    EXPECT_TRUE(grid.cell(-1, 0).isEmpty());
}

TEST(ColorTextGrid, PositionsCountFromOneColumnFirstWithManyDigits)
{
    const ColorTextGrid grid(Picture::filled(1234, 3, {0, 0, 0}), 1234, 3, ColorTextMode::NameWithPosition);
    EXPECT_EQ(grid.cell(0, 0), sjis("黒[1-1]"));
    EXPECT_EQ(grid.cell(1233, 2), sjis("黒[1234-3]"));
    EXPECT_EQ(grid.cell(999, 1), sjis("黒[1000-2]"));
    // The largest positions an int can hold still fit a cell.
    char buffer[ColorTextRowFormatter::cellCapacity()];
    // The arguments count from 0, so 2147483646 is written as 2147483647, the largest int. With
    // three-digit channels the text has 36 characters, 13 for the color and 23 for the position.
    const char *end = ColorTextRowFormatter::writeCell(buffer, {255, 255, 255}, 2147483646, 2147483646,
                                                       ColorTextMode::RgbWithPosition);
    EXPECT_EQ(QByteArray(buffer, end - buffer), QByteArray("(255-255-255)[2147483647-2147483647]"));
}

TEST(ColorTextGrid, RefusesAModeOutsideZeroToThree)
{
    // Picture and size are valid here, so the mode alone causes the throw.
    EXPECT_THROW(ColorTextGrid(Picture::filled(2, 2, {}), 2, 2, 4), Error);
    EXPECT_THROW(ColorTextGrid(Picture::filled(2, 2, {}), 2, 2, -1), Error);
}

TEST(ColorTextGrid, RowLinesAreTheCellTextsJoinedByCommas)
{
    // The fast row writer against the cell-by-cell texts, every mode, on a
    // picture of named and unnamed pixels.
    const Picture picture = randomPicture(37, 5, 7);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        const ColorTextGrid grid(picture, 37, 5, mode);
        const ColorTextRowFormatter formatter(grid);
        // One buffer of rowCapacity() bytes serves every row; each writeRow() starts at its
        // beginning and returns the end of what it wrote.
        std::vector<char> buffer(formatter.rowCapacity());
        for (int y = 0; y < 5; ++y) {
            QByteArray expected;
            for (int x = 0; x < 37; ++x) {
                // Empty cells keep their comma, so a row has 36 of them however many pixels are
                // unnamed.
                if (x > 0)
                    expected += ',';
                expected += grid.cell(x, y);
            }
            expected += "\r\n";
            const char *end = formatter.writeRow(buffer.data(), y);
            ASSERT_EQ(QByteArray(buffer.data(), end - buffer.data()), expected);
        }
    }
}

TEST(ColorTextGrid, CellsBeyondThePictureReadAsWhite)
{
    // A grid wider and taller than its picture follows the pixel contract.
    const ColorTextGrid grid(Picture::filled(2, 1, {0, 0, 0}), 3, 2, ColorTextMode::Name);
    EXPECT_EQ(grid.cell(1, 0), sjis("黒"));
    // Column 2 is beyond the picture but inside the 3 x 2 grid, so it is white; only cells outside
    // the grid itself are empty.
    EXPECT_EQ(grid.cell(2, 0), sjis("白"));
    EXPECT_EQ(grid.cell(0, 1), sjis("白"));
    const ColorTextRowFormatter formatter(grid);
    std::vector<char> buffer(formatter.rowCapacity());
    const char *end = formatter.writeRow(buffer.data(), 0);
    EXPECT_EQ(QByteArray(buffer.data(), end - buffer.data()), sjis("黒,黒,白\r\n"));
    end = formatter.writeRow(buffer.data(), 1);
    EXPECT_EQ(QByteArray(buffer.data(), end - buffer.data()), sjis("白,白,白\r\n"));
}

TEST(ColorTextConversion, NoPictureGivesAnEmptyGrid)
{
    Workspace ws;
    // A grid with text in every cell goes in first, so the empty result below must come from the
    // conversion.
    ws.setColorTextGrid(ColorTextGrid(Picture::filled(3, 3, {}), 3, 3, 2));
    convertToColorText(ws);
    EXPECT_EQ(ws.colorTextGrid().width(), 0);
    EXPECT_EQ(ws.colorTextGrid().height(), 0);
    EXPECT_TRUE(ws.colorTextGrid().cell(0, 0).isEmpty());
}

TEST(ColorTextConversion, ASmallerPictureLeavesNothingOfTheLargerOne)
{
    Workspace ws;
    ws.setOpenedPicture(randomPicture(9, 7, 3));
    ws.setColorTextMode(ColorTextMode::Rgb);
    convertToColorText(ws);
    // Makes sure the far corner held text, without which finding it empty later would prove
    // nothing.
    ASSERT_EQ(ws.colorTextGrid().cell(8, 6).front(), '(');

    // 5 x 4: a red and a gray pixel, the rest unnamed.
    Picture small = Picture::filled(5, 4, {10, 20, 30});
    small.setPixel(0, 0, {255, 0, 0});
    small.setPixel(4, 3, {128, 128, 128});
    ws.setOpenedPicture(small);
    ws.setColorTextMode(ColorTextMode::Name);
    convertToColorText(ws);
    EXPECT_EQ(ws.colorTextGrid().width(), 5);
    EXPECT_EQ(ws.colorTextGrid().height(), 4);
    EXPECT_EQ(ws.colorTextGrid().mode(), ColorTextMode::Name);
    // Runs over the old 9 x 7 area, not the new 5 x 4, so that leftovers beyond the smaller grid
    // would show. Of the 63 cells only the red one has text.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(ws.colorTextGrid().cell(x, y), x == 0 && y == 0 ? sjis("赤") : QByteArray()) << x << "," << y;
}

TEST(ColorTextConversion, LaterChangesOfPictureOrModeWaitForTheNextConversion)
{
    Workspace ws;
    ws.setOpenedPicture(Picture::filled(2, 2, {255, 255, 255}));
    ws.setColorTextMode(ColorTextMode::NameWithPosition);
    convertToColorText(ws);

    ws.setColorTextMode(ColorTextMode::Rgb);
    ws.changeWorkingPicture([&](Picture &p) { p.setPixel(1, 1, {0, 0, 255}); });
    // Both the old color and the old mode still show: the grid answers from what it took at the
    // conversion.
    EXPECT_EQ(ws.colorTextGrid().cell(1, 1), sjis("白[2-2]"));
    EXPECT_EQ(ws.workingPicture().pixel(1, 1), (Rgb{0, 0, 255}));

    convertToColorText(ws);
    // The second conversion picks up both changes, the blue pixel of the working picture and the
    // mode without positions.
    EXPECT_EQ(ws.colorTextGrid().cell(1, 1), QByteArray("(0-0-255)"));
    // The conversion only reads the workspace.
    EXPECT_EQ(ws.openedWidth(), 2);
    EXPECT_EQ(ws.colorTextMode(), ColorTextMode::Rgb);
}
