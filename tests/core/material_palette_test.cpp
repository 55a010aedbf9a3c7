#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/CsvWriter.h"
#include "colortext/GplFile.h"
#include "colortext/Palette.h"
#include "picture/Picture.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

using namespace tesserin;

namespace {

// The repository's data/palettes, found from the fixtures folder the tests
// are given.
QString dataPath(const QString &relative)
{
    const QString fixtures = qEnvironmentVariable("TESSERIN_FIXTURES");
    return QDir(fixtures).absoluteFilePath(QStringLiteral("../../data/palettes/") + relative);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct SourceEntry {
    QString code;
    QString name;
    Rgb rgb;
};

// The source tables read here on their own, not by the converter, so a
// converter that drops, reorders or misreads a row is caught.
enum class TableKind { BeadColors, CodeHex, NameHex };

std::vector<SourceEntry> readTable(const QString &path, TableKind kind)
{
    std::vector<SourceEntry> out;
    const QString text = QString::fromUtf8(readFile(path));
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList f = line.trimmed().split(QLatin1Char(','));
        if (kind == TableKind::BeadColors) {
            if (f.size() == 7)
                f.removeAt(2); // the symbol column some tables have
            if (f.size() != 6) {
                ADD_FAILURE() << "bad row " << line.toStdString();
                continue;
            }
            out.push_back({f[0], f[1], Rgb{std::uint8_t(f[2].toInt()), std::uint8_t(f[3].toInt()),
                                           std::uint8_t(f[4].toInt())}});
            continue;
        }
        const QString hex = f.last().trimmed();
        if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(hex).hasMatch())
            continue; // one row of the brick table is not a color
        const uint v = hex.mid(1).toUInt(nullptr, 16);
        const QString label = f.first().trimmed();
        out.push_back({kind == TableKind::CodeHex ? label : QString(), label,
                       Rgb{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}});
    }
    return out;
}

QByteArray csvOf(Workspace &ws)
{
    convertToColorText(ws);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, ws.colorTextGrid());
    return buffer.data();
}

} // namespace

TEST(MaterialPalettes, EachShippedPaletteMatchesItsSourceTable)
{
    const struct {
        const char *id;
        const char *table;
        TableKind kind;
        int size;
        int withFinish;
    } cases[] = {
        {"perler", "sources/beadcolors/perler.csv", TableKind::BeadColors, 102, 0},
        {"hama", "sources/beadcolors/hama.csv", TableKind::BeadColors, 80, 14},
        {"artkal-s", "sources/beadcolors/artkal_s.csv", TableKind::BeadColors, 199, 22},
        {"artkal-c", "sources/beadcolors/artkal_c.csv", TableKind::BeadColors, 145, 0},
        {"dmc", "sources/ih/floss2.txt", TableKind::CodeHex, 454, 0},
        {"lego", "sources/ih/lego.txt", TableKind::NameHex, 101, 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        ASSERT_TRUE(Palette::shippedIds().contains(id));
        const Palette p = Palette::shipped(id);
        const std::vector<SourceEntry> table = readTable(dataPath(QString::fromLatin1(c.table)), c.kind);
        ASSERT_EQ(int(table.size()), c.size) << "source table";
        ASSERT_EQ(p.size(), c.size);
        EXPECT_FALSE(p.source().isEmpty());
        EXPECT_TRUE(p.source().contains(QString::fromLatin1(c.table).section(QLatin1Char('/'), -1)))
            << p.source().toStdString();
        int withFinish = 0;
        for (int i = 0; i < p.size(); ++i) {
            const PaletteEntry &e = p.entry(i);
            const SourceEntry &s = table[std::size_t(i)];
            EXPECT_EQ(e.rgb, s.rgb) << s.name.toStdString();
            EXPECT_EQ(e.code, s.code);
            EXPECT_EQ(e.name, s.name);
            withFinish += e.finishes != FinishNone ? 1 : 0;
        }
        EXPECT_EQ(withFinish, c.withFinish);
        // The compiled-in palette is the file in the repository, and the
        // program writes it back byte for byte: the converter and the
        // program's own writer keep one convention.
        const QByteArray file = readFile(dataPath(id + QStringLiteral(".gpl")));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(gplBytes(p), file);
    }
}

TEST(MaterialPalettes, FinishesComeFromTheNamesAndNeonIsNotOne)
{
    const struct {
        const char *id;
        const char *codeOrName;
        std::uint8_t finishes;
    } cases[] = {
        {"hama", "H64", FinishPearl},                     // Pearl
        {"hama", "H19", FinishClear},                     // Clear
        {"hama", "H13", FinishClear},                     // Transparent Red
        {"hama", "H24", FinishClear},                     // Translucent Purple
        {"hama", "H55", FinishGlow},                      // Green (Glow in the Dark)
        {"hama", "H32", FinishNone},                      // Neon Fuchsia
        {"hama", "H39", FinishNone},                      // Fluorescent Yellow
        {"hama", "H01", FinishNone},                      // White
        {"artkal-s", "S63", FinishMetallic},              // Metallic Gold
        {"artkal-s", "SL1", FinishMetallic},              // Glitter Blue
        {"artkal-s", "SP3", FinishPearl},                 // Pearlescent Orange
        {"artkal-s", "SG2", FinishGlow},                  // Glow Pink
        {"artkal-s", "SN4", FinishNone},                  // Neon Rose
        {"lego", "Chrome Gold", FinishMetallic},
        {"lego", "Metal Blue", FinishMetallic},
        {"lego", "Pearl Light Gold", FinishPearl},
        {"lego", "Glow In Dark Opaque", FinishGlow},
        {"lego", "Light Bluish Gray", FinishNone},
        {"perler", "80-15089", FinishNone},               // Neon Blue
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.codeOrName);
        const Palette p = Palette::shipped(QString::fromLatin1(c.id));
        const auto &entries = p.entries();
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const PaletteEntry &e) {
            return e.codeOrName() == QString::fromUtf8(c.codeOrName);
        });
        ASSERT_NE(found, entries.end());
        EXPECT_EQ(found->finishes, c.finishes);
    }
}

TEST(MaterialPalettes, WithoutFinishesKeepsTheRestInOrder)
{
    const Palette hama = Palette::shipped(QStringLiteral("hama"));
    const Palette plain = hama.withoutFinishes();
    EXPECT_EQ(plain.size(), hama.size() - 14);
    EXPECT_EQ(plain.name(), hama.name());
    EXPECT_EQ(plain.source(), hama.source());
    int j = 0;
    for (const PaletteEntry &e : hama.entries()) {
        if (e.finishes != FinishNone)
            continue;
        ASSERT_LT(j, plain.size());
        EXPECT_EQ(plain.entry(j).code, e.code);
        EXPECT_EQ(plain.indexOf(e.rgb) >= 0, true) << e.code.toStdString();
        ++j;
    }
    EXPECT_EQ(j, plain.size());
    // A pearl bead's color is no longer one a reduction can land on.
    const auto pearl = std::find_if(hama.entries().begin(), hama.entries().end(),
                                    [](const PaletteEntry &e) { return e.code == QLatin1String("H64"); });
    ASSERT_NE(pearl, hama.entries().end());
    EXPECT_EQ(plain.indexOf(pearl->rgb), -1);
}

TEST(GplConvention, CodesFinishesAndSourceRoundTrip)
{
    const struct {
        const char *what;
        QByteArray text;
        const char *source;
        std::vector<PaletteEntry> entries;
    } cases[] = {
        {"code and name",
         "GIMP Palette\nName: Beads\n# Source: somewhere, MIT\n#\n# tesserin: code=H07\n113  34 151\tH07 Purple\n",
         "somewhere, MIT",
         {PaletteEntry({113, 34, 151}, QStringLiteral("Purple"), QStringLiteral("H07"))}},
        {"code alone names the entry",
         "GIMP Palette\nName: Floss\n#\n# tesserin: code=310\n  0   0   0\t310\n",
         "",
         {PaletteEntry({0, 0, 0}, QStringLiteral("310"), QStringLiteral("310"))}},
        {"finishes, with and without a code",
         "GIMP Palette\nName: F\n#\n# tesserin: code=H64 finish=pearl\n239 235 228\tH64 Pearl\n"
         "# tesserin: finish=glow,metallic,clear\n  1   2   3\tOdd one\n  4   5   6\tPlain\n",
         "",
         {PaletteEntry({239, 235, 228}, QStringLiteral("Pearl"), QStringLiteral("H64"), FinishPearl),
          PaletteEntry({1, 2, 3}, QStringLiteral("Odd one"), QString(), FinishGlow | FinishMetallic | FinishClear),
          PaletteEntry({4, 5, 6}, QStringLiteral("Plain"))}},
        {"name and code in Japanese",
         "GIMP Palette\nName: 色\n#\n# tesserin: code=あ1\n 10  20  30\tあ1 赤みの茶\n",
         "",
         {PaletteEntry({10, 20, 30}, QStringLiteral("赤みの茶"), QStringLiteral("あ1"))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Palette p = parseGpl(c.text);
        EXPECT_EQ(p.source(), QString::fromUtf8(c.source));
        ASSERT_EQ(p.size(), int(c.entries.size()));
        for (int i = 0; i < p.size(); ++i) {
            const PaletteEntry &want = c.entries[std::size_t(i)];
            EXPECT_EQ(p.entry(i).rgb, want.rgb);
            EXPECT_EQ(p.entry(i).name, want.name);
            EXPECT_EQ(p.entry(i).code, want.code);
            EXPECT_EQ(p.entry(i).finishes, want.finishes);
        }
        // These texts are in the form the program writes.
        EXPECT_EQ(gplBytes(p), c.text);
    }
}

TEST(GplConvention, PlainAndEditedFilesReadAsGimpPalettes)
{
    const struct {
        const char *what;
        QByteArray text;
        QString name;
        QString code;
    } cases[] = {
        // Without the comment line a "CODE name" column is just a name.
        {"no comment line", "GIMP Palette\n1 2 3 H07 Purple\n", QStringLiteral("H07 Purple"), QString()},
        // Renamed in a painting program: the column no longer starts with
        // the code, so it is the name as it stands.
        {"renamed column", "GIMP Palette\n# tesserin: code=H07\n1 2 3 Violet\n", QStringLiteral("Violet"),
         QStringLiteral("H07")},
        // A code that only begins the first word is not split off.
        {"code is a prefix of a word", "GIMP Palette\n# tesserin: code=H0\n1 2 3 H07 Purple\n",
         QStringLiteral("H07 Purple"), QStringLiteral("H0")},
        // A comment line applies to the next entry only.
        {"other comments between", "GIMP Palette\n# tesserin: code=A\n# note\n1 2 3 A x\n", QStringLiteral("x"),
         QStringLiteral("A")},
        // Unknown keys are left for later versions.
        {"unknown key", "GIMP Palette\n# tesserin: code=A shade=dark\n1 2 3 A x\n", QStringLiteral("x"),
         QStringLiteral("A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Palette p = parseGpl(c.text);
        ASSERT_GE(p.size(), 1);
        EXPECT_EQ(p.entry(0).name, c.name);
        EXPECT_EQ(p.entry(0).code, c.code);
        EXPECT_TRUE(p.source().isEmpty());
    }
    // The note does not carry over to the entry after the next.
    const Palette two = parseGpl("GIMP Palette\n# tesserin: code=A finish=pearl\n1 2 3 A x\n4 5 6 A y\n");
    EXPECT_EQ(two.entry(1).name, QStringLiteral("A y"));
    EXPECT_TRUE(two.entry(1).code.isEmpty());
    EXPECT_EQ(two.entry(1).finishes, FinishNone);
    // A plain palette is written as it always was: no comment lines.
    const QByteArray plain = "GIMP Palette\nName: p\n#\n  1   2   3\tred\n";
    EXPECT_EQ(gplBytes(parseGpl(plain)), plain);
    // A finish this version does not know is refused rather than dropped.
    try {
        parseGpl("GIMP Palette\n1 2 3 a\n# tesserin: code=B finish=sparkle\n4 5 6 b\n");
        ADD_FAILURE() << "accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::paletteBadFinish(3, QStringLiteral("sparkle")));
    }
}

// More than 256 entries with codes: names, codes in the CSV and the counts
// of the cells.
TEST(MaterialPalettes, LargePaletteNamesCodesAndCounts)
{
    std::vector<PaletteEntry> entries;
    for (int i = 0; i < 300; ++i)
        entries.emplace_back(Rgb{std::uint8_t(i % 256), std::uint8_t(i / 256), 50}, QStringLiteral("n%1").arg(i),
                             i == 299 ? QString() : QStringLiteral("C%1").arg(i));
    const auto palette = std::make_shared<const Palette>(QStringLiteral("big"), entries);
    ASSERT_EQ(palette->size(), 300);
    Picture picture(3, 2);
    const int used[2][3] = {{0, 257, 298}, {299, 257, 5}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, palette->entry(used[y][x]).rgb);
    const std::vector<std::int64_t> counts = palette->count(picture, 3, 2);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t want = i == 257 ? 2 : (i == 0 || i == 298 || i == 299 || i == 5) ? 1 : 0;
        EXPECT_EQ(counts[std::size_t(i)], want) << i;
    }

    Workspace ws;
    ws.setOpenedPicture(picture);
    ws.setPalette(palette);
    ws.csvEncoding = TextEncoding::Utf8;
    const struct {
        const char *what;
        EntryNaming naming;
        QByteArray csv;
    } cases[] = {
        {"by name", EntryNaming::Name, "\xEF\xBB\xBFn0,n257,n298\r\nn299,n257,n5\r\n"},
        // The entry without a code keeps its name.
        {"by code", EntryNaming::Code, "\xEF\xBB\xBF" "C0,C257,C298\r\nn299,C257,C5\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ws.csvNaming = c.naming;
        EXPECT_EQ(csvOf(ws), c.csv);
    }
}
