/*
 * Checks the CSV text a color grid writes for a picture, comparing whole byte strings across text
 * modes, palettes and the two encodings. A test builds a small picture and a palette, makes a
 * ColorTextGrid from them, and runs it through writeCsv into memory; the refusal test instead goes
 * through a Workspace and convertToColorText. The expected bytes come from literals, from Python's
 * own CSV parser, or from the grid's single cells joined by hand, so the writer is measured
 * against something other than itself. Pixels whose color has no palette entry matter throughout:
 * the name modes must leave their cells empty.
 */
#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextGrid.h"
#include "colortext/ColorTextMode.h"
#include "colortext/CsvWriter.h"
#include "colortext/Palette.h"
#include "imaging/PaletteReduction.h"
#include "picture/Picture.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QProcess>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace tesserin;

namespace {

// Goes through Qt's own CP932 converter rather than the program's encoder, so expected bytes don't
// depend on the code being tested. Qt must know the name "CP932" for this to work.
QByteArray sjis(const char *utf8)
{
    QStringEncoder encoder("CP932");
    return encoder.encode(QString::fromUtf8(utf8));
}

// The UTF-8 byte order mark. Expected once, at the very start of a non-empty UTF-8 CSV, and not in
// a Shift_JIS one or in a single cell.
const QByteArray kBom("\xEF\xBB\xBF");

// Rows are listed top to bottom, so rows[y][x] becomes pixel (x, y). The first row sets the width:
// there must be at least one row, and no later row may be shorter than it, because the indexing is
// unchecked.
Picture pictureOf(const std::vector<std::vector<Rgb>> &rows)
{
    Picture p(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return p;
}

QByteArray csvBytes(const ColorTextGrid &grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, grid);
    return buffer.data();
}

// Wraps a fresh copy in the shared pointer that ColorTextGrid takes. The ids are plain ASCII, so
// Latin-1 reads them unchanged.
std::shared_ptr<const Palette> shipped(const char *id)
{
    return std::make_shared<const Palette>(Palette::shipped(QString::fromLatin1(id)));
}

// Red and black are named by both web16 and the eight colors, navy and silver by web16 but not by
// the eight, and kOther by neither. The empty cells expected below follow from this.
const Rgb kRed{255, 0, 0}, kNavy{0, 0, 128}, kSilver{192, 192, 192}, kOther{1, 2, 3}, kBlack{0, 0, 0};

} // namespace

TEST(PaletteCsv, NamesOfTheEntriesInEachModeAndEncoding)
{
    // Has no entry for navy, silver or black, so the second row of the picture comes out as two
    // bare commas.
    const Palette odd(QString(), {{kRed, QStringLiteral("Crème")}, {kOther, QStringLiteral("🎨")}});
    const auto oddPalette = std::make_shared<const Palette>(odd);
    // Positions are column then row, counted from 1: navy at x = 1, y = 0 is written as [2-1].
    const Picture row = pictureOf({{kRed, kNavy, kOther}, {kSilver, kBlack, kBlack}});
    // In the name modes a pixel without an entry gives an empty cell with no position either,
    // while the RGB modes write each color whether or not the palette has it. A null palette must
    // give the names of the eight colors.
    const struct {
        const char *what;
        std::shared_ptr<const Palette> palette;
        TextEncoding encoding;
        int mode;
        QByteArray bytes;
    } cases[] = {
        {"web16 mode 0", shipped("web16"), TextEncoding::ShiftJis, ColorTextMode::Name, sjis("赤,紺,\r\n銀,黒,黒\r\n")},
        {"web16 mode 1", shipped("web16"), TextEncoding::ShiftJis, ColorTextMode::NameWithPosition,
         sjis("赤[1-1],紺[2-1],\r\n銀[1-2],黒[2-2],黒[3-2]\r\n")},
        {"web16 mode 2 unchanged", shipped("web16"), TextEncoding::ShiftJis, ColorTextMode::Rgb,
         "(255-0-0),(0-0-128),(1-2-3)\r\n(192-192-192),(0-0-0),(0-0-0)\r\n"},
        {"web16 mode 3 in UTF-8", shipped("web16"), TextEncoding::Utf8, ColorTextMode::RgbWithPosition,
         kBom + "(255-0-0)[1-1],(0-0-128)[2-1],(1-2-3)[3-1]\r\n(192-192-192)[1-2],(0-0-0)[2-2],(0-0-0)[3-2]\r\n"},
        {"web16 mode 0 in UTF-8", shipped("web16"), TextEncoding::Utf8, ColorTextMode::Name,
         kBom + QStringLiteral("赤,紺,\r\n銀,黒,黒\r\n").toUtf8()},
        {"the eight colors in UTF-8", nullptr, TextEncoding::Utf8, ColorTextMode::Name,
         kBom + QStringLiteral("赤,,\r\n,黒,黒\r\n").toUtf8()},
        {"names beyond Shift_JIS", oddPalette, TextEncoding::Utf8, ColorTextMode::NameWithPosition,
         kBom + QStringLiteral("Crème[1-1],,🎨[3-1]\r\n,,\r\n").toUtf8()},
        {"palette 8 is the eight colors", shipped("8"), TextEncoding::ShiftJis, ColorTextMode::NameWithPosition,
         sjis("赤[1-1],,\r\n,黒[2-2],黒[3-2]\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ColorTextGrid grid(row, row.width(), row.height(), c.mode, c.palette, c.encoding);
        EXPECT_EQ(csvBytes(grid), c.bytes);
        // The viewer's cells say the same as the first line.
        const qsizetype start = c.encoding == TextEncoding::Utf8 ? kBom.size() : 0;
        // indexOf counts from the first byte, mark included, so start is taken off the length. For
        // the eight colors in UTF-8 the line feed is at index 9, giving 9 + 1 - 3 = 7 bytes: three
        // for 赤, two commas, CR and LF.
        const QByteArray firstLine = c.bytes.mid(start, c.bytes.indexOf('\n') + 1 - start);
        EXPECT_EQ(grid.cell(0, 0) + ',' + grid.cell(1, 0) + ',' + grid.cell(2, 0) + "\r\n", firstLine);
    }
    // An empty grid stays no bytes at all, mark included.
    EXPECT_TRUE(csvBytes(ColorTextGrid(Picture(), 0, 0, 0, shipped("web16"), TextEncoding::Utf8)).isEmpty());
}

// The picture is a single red pixel, yet the navy entry's name is enough for refusal: names are
// checked for the whole palette, not just for the colors in use. The first conversion relies on a
// new Workspace starting with Shift_JIS and names without positions.
TEST(PaletteCsv, AShiftJisCsvRefusesANameItCannotHold)
{
    Workspace ws;
    ws.setOpenedPicture(pictureOf({{kRed}}));
    ws.setPalette(std::make_shared<const Palette>(
        Palette(QString(), {{kRed, QStringLiteral("赤")}, {kNavy, QStringLiteral("Ünter 紺")}})));
    try {
        convertToColorText(ws);
        ADD_FAILURE() << "a name Shift_JIS cannot hold went into a Shift_JIS CSV";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::nameNotShiftJis(QStringLiteral("Ünter 紺")));
    }
    ws.csvEncoding = TextEncoding::Utf8;
    convertToColorText(ws);
    EXPECT_EQ(ws.colorTextGrid().cell(0, 0), QStringLiteral("赤").toUtf8());
    // Modes 2 and 3 write no names: nothing to refuse.
    ws.csvEncoding = TextEncoding::ShiftJis;
    for (const int mode : {ColorTextMode::Rgb, ColorTextMode::RgbWithPosition}) {
        ws.setColorTextMode(mode);
        convertToColorText(ws);
        // "(255-0-0)" is nine characters long; the cut drops the position that RgbWithPosition
        // adds after it.
        EXPECT_EQ(ws.colorTextGrid().cell(0, 0).left(9), QByteArray("(255-0-0)")) << "mode " << mode;
    }
}

// What a spreadsheet reads back: Python's csv module stands in for it, and
// must see one cell per pixel, holding the name (and position) as text.
TEST(PaletteCsv, NamesAreCellsASpreadsheetReadsBack)
{
    // Covers the separator, quotes, the four leading characters that start a formula, and a wave
    // dash. No name may be empty, since front() is called on each below.
    const std::vector<QString> names{
        QStringLiteral("a,b \"q\""),
        QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"x\")"),
        QStringLiteral("+1"),
        QStringLiteral("-"),
        QStringLiteral("@SUM(A1)"),
        QStringLiteral("赤,〜"),
        QStringLiteral("\""),
        QStringLiteral("plain"),
    };
    std::vector<PaletteEntry> entries;
    std::vector<Rgb> row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name gets its own red value, 1 to 8, so a pixel matches exactly one entry.
        const Rgb c{static_cast<std::uint8_t>(i + 1), 0, 0};
        entries.push_back({c, names[i]});
        row.push_back(c);
    }
    const auto palette = std::make_shared<const Palette>(Palette(QString(), entries));
    // Two equal rows make the row number the only difference between them, as in [1-1] and [1-2].
    const Picture picture = pictureOf({row, row});
    for (const int mode : {ColorTextMode::Name, ColorTextMode::NameWithPosition}) {
        for (const TextEncoding encoding : {TextEncoding::ShiftJis, TextEncoding::Utf8}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (encoding == TextEncoding::Utf8 ? " utf8" : " sjis"));
            const QByteArray csv = csvBytes(ColorTextGrid(picture, picture.width(), picture.height(), mode, palette, encoding));
            // Each parsed cell on a line of its own, as UTF-8 (no name
            // here holds a line break).
            QProcess python;
            // The script prints one cell per line and "--" after each row. "utf-8-sig" drops the
            // mark, which would otherwise stick to the first cell, and newline='' leaves line ends
            // for the csv reader to interpret.
            python.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import csv, io, sys\n"
                                         "text = sys.stdin.buffer.read().decode(sys.argv[1])\n"
                                         "for r in csv.reader(io.StringIO(text, newline='')):\n"
                                         "    sys.stdout.buffer.write(('\\n'.join(r) + '\\n--\\n').encode())\n"),
                          encoding == TextEncoding::Utf8 ? QStringLiteral("utf-8-sig") : QStringLiteral("cp932")});
            ASSERT_TRUE(python.waitForStarted()) << "python3 is needed by this test";
            python.write(csv);
            // Python reads until end of input, so without this it would keep waiting and the wait
            // for its exit would time out.
            python.closeWriteChannel();
            ASSERT_TRUE(python.waitForFinished());
            ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
            QString expected;
            for (int y = 1; y <= 2; ++y) {
                QStringList cells;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    // Names starting like a formula are expected with an apostrophe in front,
                    // which makes them text: "+1" in the first row becomes '+1, or '+1[3-1] with
                    // its position.
                    const bool formula = QStringLiteral("=+-@").contains(names[i].front());
                    QString cell = (formula ? QStringLiteral("'") : QString()) + names[i];
                    if (mode == ColorTextMode::NameWithPosition)
                        cell += QStringLiteral("[%1-%2]").arg(i + 1).arg(y);
                    // Code page 932 reads its bytes for the wave dash back
                    // as the fullwidth tilde, as the spreadsheet shows it.
                    if (encoding == TextEncoding::ShiftJis)
                        cell.replace(QChar(u'\u301C'), QChar(u'\uFF5E'));
                    cells << cell;
                }
                expected += cells.join(u'\n') + QStringLiteral("\n--\n");
            }
            EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).toStdString(), expected.toStdString());
        }
    }
}

TEST(PaletteCsv, LongNamesOnAWidePictureMatchCellByCell)
{
    // 200 colors with names of up to 300 bytes over a reduced random picture:
    // each line must be its cells joined by commas, however long the names.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<PaletteEntry> entries;
    // Name 0 is 色, a digit, a space and 100 times 長: 3 + 1 + 1 + 300 = 305 bytes in UTF-8, but 204
    // in Shift_JIS. Other names carry 1 to 19 of the repeated character, so long and short cells
    // mix within a line.
    for (int i = 0; i < 200; ++i) {
        const Rgb c{static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                    static_cast<std::uint8_t>(d(rng))};
        // Every tenth name runs past 255 bytes.
        entries.push_back({c, QStringLiteral("色%1 ").arg(i) + QString(i % 10 == 0 ? 100 : i % 20, QChar(u'長'))});
    }
    const auto palette = std::make_shared<const Palette>(Palette(QString(), entries));
    Picture picture(300, 40);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, {static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                                    static_cast<std::uint8_t>(d(rng))});
    // Leaves only palette colors, so each cell inside the picture gets a name. The odd pixel has
    // to be set afterwards, or the reduction would replace it with an entry's color.
    reduceToPalette(picture, palette->colors(), ReductionMethod::Diffusion);
    picture.setPixel(7, 3, kOther); // one cell of no entry
    for (const int mode : {ColorTextMode::Name, ColorTextMode::NameWithPosition}) {
        for (const TextEncoding encoding : {TextEncoding::ShiftJis, TextEncoding::Utf8}) {
            // A grid wider and taller than the picture: white beyond it, which is no entry.
            const ColorTextGrid grid(picture, 305, 42, mode, palette, encoding);
            // Rebuilt from single cells: the mark once, then commas between cells and CR LF after
            // each row. Columns 300 to 304 are empty, and rows 40 and 41 are 304 commas each.
            QByteArray expected = encoding == TextEncoding::Utf8 ? kBom : QByteArray();
            for (int y = 0; y < grid.height(); ++y) {
                for (int x = 0; x < grid.width(); ++x) {
                    if (x > 0)
                        expected += ',';
                    expected += grid.cell(x, y);
                }
                expected += "\r\n";
            }
            EXPECT_EQ(csvBytes(grid), expected) << "mode " << mode;
            EXPECT_EQ(grid.cell(7, 3), QByteArray());
            // The neighbor keeps its name, so the empty cell before it shifts or blanks nothing
            // else.
            EXPECT_FALSE(grid.cell(8, 3).isEmpty());
        }
    }
}
