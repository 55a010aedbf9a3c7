#include "base/Error.h"
#include "picture/PictureImage.h"
#include "base/Messages.h"
#include "colortext/GplFile.h"
#include "colortext/Palette.h"
#include "imaging/Ciede2000.h"
#include "imaging/NearestColor.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Reduction.h"

#include "base/FileName.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <limits>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tesserin;

// Failures show texts as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

// A picture ImageMagick draws from its built-in images ("rose:", "logo:",
// "wizard:"): real photographs and drawings nobody made for these tests.
Picture magickPicture(const QString &builtIn, const QStringList &options = {})
{
    QProcess proc;
    proc.start(QStringLiteral("convert"), QStringList{builtIn} + options + QStringList{QStringLiteral("ppm:-")});
    if (!proc.waitForStarted())
        throw std::runtime_error("cannot start convert (ImageMagick); scripts/install-deps.sh installs it");
    proc.waitForFinished(-1);
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        throw std::runtime_error("convert failed: " + proc.readAllStandardError().toStdString());
    const QImage image = QImage::fromData(proc.readAllStandardOutput(), "PPM");
    if (image.isNull())
        throw std::runtime_error("convert gave no picture");
    return pictureOfImage(image);
}

std::vector<Rgb> randomColors(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<Rgb> out;
    for (int i = 0; i < n; ++i)
        out.push_back({static_cast<std::uint8_t>(d(rng)), static_cast<std::uint8_t>(d(rng)),
                       static_cast<std::uint8_t>(d(rng))});
    return out;
}

bool samePixels(const Picture &a, const Picture &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constRow(y), b.constRow(y), 3 * static_cast<std::size_t>(a.width())) != 0)
            return false;
    return true;
}

// The nearest color found the plain way, by comparing with every one; ties
// go to the earlier color.
class PlainNearest {
public:
    PlainNearest(std::vector<Rgb> colors, ColorMetric metric) : m_colors(std::move(colors)), m_metric(metric)
    {
        for (const Rgb e : m_colors)
            m_labs.push_back(srgbToLab(e));
    }
    int operator()(Rgb c) const
    {
        int best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        const Lab lab = m_metric == ColorMetric::Ciede2000 ? srgbToLab(c) : Lab{};
        for (std::size_t i = 0; i < m_colors.size(); ++i) {
            const Rgb e = m_colors[i];
            const double d = m_metric == ColorMetric::Ciede2000
                                 ? ciede2000(lab, m_labs[i])
                                 : double((c.r - e.r) * (c.r - e.r) + (c.g - e.g) * (c.g - e.g) + (c.b - e.b) * (c.b - e.b));
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }

private:
    std::vector<Rgb> m_colors;
    ColorMetric m_metric;
    std::vector<Lab> m_labs;
};

// Error diffusion written the plain way: visit each pixel in turn, choose by
// comparing with every color, push all four shares at once.
void referenceDiffusion(Picture &p, const std::vector<Rgb> &colors, ColorMetric metric)
{
    const PlainNearest nearest(colors, metric);
    const auto push = [&](int x, int y, const int e[3], int k) {
        if (x < 0 || x >= p.width() || y >= p.height())
            return;
        uchar *q = p.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<uchar>(applyShare(q[c], e[c], k));
    };
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const Rgb c = p.pixel(x, y);
            const Rgb q = colors[static_cast<std::size_t>(nearest(c))];
            const int e[3] = {q.r - c.r, q.g - c.g, q.b - c.b};
            p.setPixel(x, y, q);
            push(x + 1, y, e, 7);
            push(x - 1, y + 1, e, 3);
            push(x, y + 1, e, 5);
            push(x + 1, y + 1, e, 1);
        }
}

} // namespace

// ---- .gpl files ----

TEST(GplFile, ReadsHeaderCommentsNamesAndEntries)
{
    const QByteArray text = "\xEF\xBB\xBFGIMP Palette\r\n"
                            "Name: タイル 2024\r\n"
                            "Columns: 4\r\n"
                            "# a comment\r\n"
                            "\r\n"
                            "255   0   0\t朱色\r\n"
                            "  0 128 255 Sky blue  \r\n"
                            " 10  20  30\r\n";
    const Palette p = parseGpl(text, QStringLiteral("file"));
    EXPECT_EQ(p.name(), QStringLiteral("タイル 2024"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p.entry(0).rgb, (Rgb{255, 0, 0}));
    EXPECT_EQ(p.entry(0).name, QStringLiteral("朱色"));
    EXPECT_EQ(p.entry(1).rgb, (Rgb{0, 128, 255}));
    EXPECT_EQ(p.entry(1).name, QStringLiteral("Sky blue"));
    EXPECT_EQ(p.entry(2).name, QStringLiteral("#0A141E")); // unnamed: called by its color
    EXPECT_EQ(p.rule(), PaletteRule::Nearest);
    // Without a Name: line the file's own name is used.
    EXPECT_EQ(parseGpl("GIMP Palette\n1 2 3 x\n", QStringLiteral("file")).name(), QStringLiteral("file"));
}

TEST(GplFile, RefusesBadFilesNamingTheLineAndFault)
{
    QByteArray tooMany = "GIMP Palette\n";
    for (int i = 0; i < Palette::maxEntries + 1; ++i)
        tooMany += QByteArray::number(i % 256) + ' ' + QByteArray::number(i / 256) + " 0 c" + QByteArray::number(i) + '\n';
    const struct {
        const char *what;
        QByteArray text;
        QString message;
    } cases[] = {
        {"not a palette", "P3\n1 1\n255\n0 0 0\n", msg::notAPalette()},
        {"empty file", "", msg::notAPalette()},
        {"bad number", "GIMP Palette\nName: x\n12 x4 0 red\n", msg::paletteBadNumber(3, QStringLiteral("x4"))},
        {"negative", "GIMP Palette\n-1 0 0 red\n", msg::paletteBadNumber(2, QStringLiteral("-1"))},
        {"over 255", "GIMP Palette\n# c\n0 0 0 a\n0 256 0 b\n", msg::paletteValueOver255(4, QStringLiteral("256"))},
        // Shown as the file has it, so the user can find it there.
        {"long run of digits", "GIMP Palette\n0 0 1234567 b\n", msg::paletteValueOver255(2, QStringLiteral("1234567"))},
        {"leading zeros, over 255", "GIMP Palette\n0 0 000256 b\n", msg::paletteValueOver255(2, QStringLiteral("000256"))},
        // A control character in a name would split a CSV row or hide text.
        {"line break in a name", "GIMP Palette\n1 2 3 a\rb\n", msg::paletteControlCharacter(2, 0x0D)},
        {"NUL in a name", QByteArray("GIMP Palette\n1 2 3 a\0b\n", 21), msg::paletteControlCharacter(2, 0x00)},
        {"tab inside a name", "GIMP Palette\n1 2 3 a\tb\n", msg::paletteControlCharacter(2, 0x09)},
        {"C1 control in a name", "GIMP Palette\n1 2 3 a\xC2\x85" "b\n", msg::paletteControlCharacter(2, 0x85)},
        {"escape in the palette's name", "GIMP Palette\nName: a\x1B[2J\n1 2 3 x\n", msg::paletteControlCharacter(2, 0x1B)},
        {"two values", "GIMP Palette\n10 20\n", msg::paletteMissingValue(2)},
        {"no entries", "GIMP Palette\nName: x\n# only comments\n", msg::paletteNoEntries()},
        {"1025 entries", tooMany, msg::paletteTooManyEntries(1026, 1024)},
        {"bad UTF-8", "GIMP Palette\n1 2 3 \xFF\xFE\n", msg::paletteBadText(2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseGpl(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Leading zeros say nothing: "00000255" is 255.
    const Palette zeros = parseGpl("GIMP Palette\n00000255 0000 007 z\n");
    EXPECT_EQ(zeros.entry(0).rgb, (Rgb{255, 0, 7}));
    // Exactly 1024 entries is a palette, and each is found by its color
    // (past 256 entries the index holds more slots).
    QByteArray full = "GIMP Palette\n";
    for (int i = 0; i < 1024; ++i)
        full += QByteArray::number(i % 256) + ' ' + QByteArray::number(i / 256) + " 9 c" + QByteArray::number(i) + '\n';
    const Palette fullPalette = parseGpl(full);
    ASSERT_EQ(fullPalette.size(), 1024);
    for (int i : {0, 255, 256, 700, 1023}) {
        EXPECT_EQ(fullPalette.indexOf(Rgb{std::uint8_t(i % 256), std::uint8_t(i / 256), 9}), i);
        EXPECT_EQ(fullPalette.entry(i).name, QStringLiteral("c%1").arg(i));
    }
}

// The file as the batch tool and the palette window open it: by the name's
// exact bytes, once, from a pipe as from a file, whole or not at all.
TEST(GplFile, OpensAnyNameWholeOrRefusesWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray good = "GIMP Palette\n0 0 255 Blue\n";
    const auto writeBytes = [](const QByteArray &name, const QByteArray &bytes) {
        FILE *f = std::fopen(name.constData(), "wb");
        ASSERT_NE(f, nullptr) << name.constData();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
        std::fclose(f);
    };

    // A name that is not UTF-8 (Shift_JIS "色" here).
    const QByteArray sjisName = folder + "/\x90\x46.gpl";
    writeBytes(sjisName, good);
    EXPECT_EQ(loadGpl(fileNameFromBytes(sjisName)).entry(0).name, QStringLiteral("Blue"));
    ::unlink(sjisName.constData()); // the temporary folder's clean-up cannot name it

    // Just at the limit the file is read whole; one byte more is refused,
    // not cut in the middle of a line.
    QByteArray atLimit = good;
    atLimit += "#" + QByteArray(gplMaxBytes - atLimit.size() - 2, 'x') + "\n";
    ASSERT_EQ(atLimit.size(), gplMaxBytes);
    writeBytes(folder + "/limit.gpl", atLimit);
    EXPECT_EQ(loadGpl(dir.filePath(QStringLiteral("limit.gpl"))).size(), 1);
    QByteArray over = "GIMP Palette\n";
    while (over.size() <= gplMaxBytes)
        over += "0 0 255 Blue\n";
    writeBytes(folder + "/over.gpl", over);
    try {
        loadGpl(dir.filePath(QStringLiteral("over.gpl")));
        ADD_FAILURE() << "an oversized palette was read";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::paletteTooLarge(4));
    }

    // A folder and a missing file say what they are.
    const struct {
        QString path;
        QString message;
    } refused[] = {
        {dir.path(), msg::isAFolder()},
        {dir.filePath(QStringLiteral("missing.gpl")), msg::fileNotFound()},
    };
    for (const auto &c : refused) {
        try {
            loadGpl(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.path.toStdString();
        }
    }

    // A FIFO gives its bytes in pieces; they are all read.
    const QByteArray fifo = folder + "/fifo.gpl";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QByteArray big = "GIMP Palette\n";
    for (int i = 0; i < 256; ++i)
        big += "1 2 3 " + QByteArray(400, 'n') + QByteArray::number(i) + '\n';
    std::thread writer([&] { writeBytes(fifo, big); });
    const Palette fromFifo = loadGpl(QString::fromUtf8(fifo));
    writer.join();
    EXPECT_EQ(fromFifo.size(), 256);
    EXPECT_TRUE(fromFifo.entry(255).name.endsWith(QStringLiteral("255")));
}

TEST(GplFile, WrittenPaletteReadsBackTheSame)
{
    for (const QString &id : Palette::shippedIds()) {
        SCOPED_TRACE(id.toStdString());
        const Palette p = Palette::shipped(id);
        const Palette back = parseGpl(gplBytes(p));
        EXPECT_EQ(back.name(), p.name());
        ASSERT_EQ(back.size(), p.size());
        EXPECT_EQ(back.source(), p.source());
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(back.entry(i).rgb, p.entry(i).rgb);
            EXPECT_EQ(back.entry(i).name, p.entry(i).name);
            EXPECT_EQ(back.entry(i).code, p.entry(i).code);
            EXPECT_EQ(back.entry(i).finishes, p.entry(i).finishes);
        }
    }
}

// ---- palettes ----

TEST(Palette, ShippedPalettesHaveDistinctColorsNamesAndMarks)
{
    const struct {
        const char *id;
        int size;
        PaletteRule rule;
    } cases[] = {{"8", 8, PaletteRule::EightColors},
                 {"bw", 2, PaletteRule::BlackWhite},
                 {"web16", 16, PaletteRule::Nearest},
                 {"gray16", 16, PaletteRule::Nearest}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const Palette p = Palette::shipped(QString::fromLatin1(c.id));
        ASSERT_EQ(p.size(), c.size);
        EXPECT_EQ(p.rule(), c.rule);
        QSet<QString> names, marks;
        QSet<std::uint32_t> colors;
        for (int i = 0; i < p.size(); ++i) {
            names.insert(p.entry(i).name);
            marks.insert(p.mark(i));
            colors.insert(NearestColor::keyOf(p.entry(i).rgb.r, p.entry(i).rgb.g, p.entry(i).rgb.b));
            EXPECT_EQ(p.indexOf(p.entry(i).rgb), i);
        }
        EXPECT_EQ(names.size(), c.size);
        EXPECT_EQ(marks.size(), c.size);
        EXPECT_EQ(colors.size(), c.size);
        // Every shipped name goes into a Shift_JIS CSV.
        EXPECT_NO_THROW(p.encodedNames(TextEncoding::ShiftJis));
    }
    EXPECT_THROW(Palette::shipped(QStringLiteral("web17")), Error);
    // The gray ramp climbs in even steps from black to white.
    const Palette gray = Palette::shipped(QStringLiteral("gray16"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gray.entry(i).rgb, (Rgb{static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(17 * i),
                                          static_cast<std::uint8_t>(17 * i)}));
}

TEST(Palette, MarksAreFirstCharactersUnlessTheyClash)
{
    const auto marksOf = [](const QStringList &names) {
        std::vector<PaletteEntry> entries;
        for (int i = 0; i < names.size(); ++i)
            entries.push_back({Rgb{static_cast<std::uint8_t>(i), 0, 0}, names[i]});
        const Palette p(QString(), entries);
        QStringList marks;
        for (int i = 0; i < p.size(); ++i)
            marks << p.mark(i);
        return marks;
    };
    const struct {
        QStringList names;
        QStringList marks;
    } cases[] = {
        {{QStringLiteral("赤"), QStringLiteral("緑"), QStringLiteral("水色")},
         {QStringLiteral("赤"), QStringLiteral("緑"), QStringLiteral("水")}},
        // Short names that clash are their own marks.
        {{QStringLiteral("赤"), QStringLiteral("黄"), QStringLiteral("赤紫")},
         {QStringLiteral("赤"), QStringLiteral("黄"), QStringLiteral("赤紫")}},
        // Long ones (or repeated ones) are numbered within the clash, in palette order.
        {{QStringLiteral("Blue 1"), QStringLiteral("Red"), QStringLiteral("Blue 2")},
         {QStringLiteral("B1"), QStringLiteral("R"), QStringLiteral("B2")}},
        {{QStringLiteral("灰"), QStringLiteral("灰")}, {QStringLiteral("灰1"), QStringLiteral("灰2")}},
        // A name that is a numbered mark keeps it: "r2" is never another
        // entry's mark, whatever the order.
        {{QStringLiteral("red"), QStringLiteral("rose"), QStringLiteral("ruby"), QStringLiteral("r2")},
         {QStringLiteral("r1"), QStringLiteral("r3"), QStringLiteral("r4"), QStringLiteral("r2")}},
        {{QStringLiteral("r2"), QStringLiteral("red"), QStringLiteral("rose")},
         {QStringLiteral("r2"), QStringLiteral("r1"), QStringLiteral("r3")}},
        // A numbered mark that starts another entry's name is skipped; the
        // entry whose name it starts may have it.
        {{QStringLiteral("Blue"), QStringLiteral("B1 light"), QStringLiteral("Black")},
         {QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("B3")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(marksOf(c.names), c.marks) << c.names.join(u',').toStdString();

    // With the maker's codes, long names are marked by their codes; short
    // names and codes shared by two entries are not.
    const Palette beads(QString(),
                        {{Rgb{1, 0, 0}, QStringLiteral("Light Blue"), QStringLiteral("H09")},
                         {Rgb{2, 0, 0}, QStringLiteral("Lilac"), QStringLiteral("H07")},
                         {Rgb{3, 0, 0}, QStringLiteral("Red"), QStringLiteral("H05")},
                         {Rgb{4, 0, 0}, QStringLiteral("Lemon"), QStringLiteral("X1")},
                         {Rgb{5, 0, 0}, QStringLiteral("Lime"), QStringLiteral("X1")}});
    QStringList beadMarks;
    for (int i = 0; i < beads.size(); ++i)
        beadMarks << beads.mark(i);
    EXPECT_EQ(beadMarks, (QStringList{QStringLiteral("H09"), QStringLiteral("H07"), QStringLiteral("R"),
                                      QStringLiteral("L1"), QStringLiteral("L2")}));
}

TEST(Palette, NamesInShiftJisOrUtf8)
{
    const Palette web = Palette::shipped(QStringLiteral("web16"));
    const std::vector<QByteArray> sjis = web.encodedNames(TextEncoding::ShiftJis);
    EXPECT_EQ(sjis[static_cast<std::size_t>(web.indexOf(Rgb{255, 0, 0}))], QByteArray("\x90\xD4")); // 赤
    const Palette odd(QString(), {{Rgb{1, 1, 1}, QStringLiteral("黒")}, {Rgb{2, 2, 2}, QStringLiteral("Crème 🎨")}});
    try {
        odd.encodedNames(TextEncoding::ShiftJis);
        ADD_FAILURE() << "a name Shift_JIS cannot hold was accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::nameNotShiftJis(QStringLiteral("Crème 🎨")));
    }
    const std::vector<QByteArray> utf8 = odd.encodedNames(TextEncoding::Utf8);
    EXPECT_EQ(utf8[1], QStringLiteral("Crème 🎨").toUtf8());

    // Characters Japanese spreadsheet programs write although the plain
    // converter refuses them get those programs' bytes; their look-alikes
    // keep the bytes they always had.
    const struct {
        const char16_t *name;
        QByteArray bytes;
    } cp932[] = {
        {u"波\u301C線", "\x94\x67\x81\x60\x90\xFC"},
        {u"\u2212" "5", "\x81\x7C" "5"},
        {u"\u2016", "\x81\x61"},
        {u"\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA"},
        {u"\u2014", "\x81\x5C"},
        {u"\uFF5E\uFF0D\u2225\uFFE0\uFFE1\uFFE2\u2015", "\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x92\x81\xCA\x81\x5C"},
        {u"赤-a ｱ", "\x90\xD4-a \xB1"},
    };
    for (const auto &c : cp932) {
        const QString name = QString::fromUtf16(c.name);
        const Palette p(QString(), {{Rgb{1, 1, 1}, name}});
        EXPECT_EQ(p.encodedNames(TextEncoding::ShiftJis)[0].toHex(' '), c.bytes.toHex(' ')) << name.toStdString();
    }
}

TEST(Palette, CountsCellsPerEntryWithWhiteBeyondThePicture)
{
    const Palette gray = Palette::shipped(QStringLiteral("gray16"));
    Picture p(3, 2); // black
    p.setPixel(1, 0, Rgb{17, 17, 17});
    p.setPixel(2, 1, Rgb{1, 2, 3}); // no entry
    const std::vector<std::int64_t> counts = gray.count(p, 4, 3);
    EXPECT_EQ(counts[0], 4);  // black
    EXPECT_EQ(counts[1], 1);  // 灰1
    EXPECT_EQ(counts[15], 6); // a column and a row of white beyond the picture
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}), 11);
}

// ---- nearest colors and reduction ----

TEST(PaletteReduction, EightColorDiffusionIsTheEightColorRuleBitForBit)
{
    const std::vector<Rgb> eight = Palette::eightColors().colors();
    for (const char *name : {"rose:", "logo:", "wizard:"}) {
        SCOPED_TRACE(name);
        const Picture original = magickPicture(QString::fromLatin1(name));
        Picture byRule = original, byPalette = original;
        reduceColors(byRule, ReductionMethod::Diffusion, ReductionColors::Eight);
        reduceToPalette(byPalette, eight, ReductionMethod::Diffusion);
        EXPECT_TRUE(samePixels(byRule, byPalette));
    }
}

TEST(PaletteReduction, SimpleEightColorsAgreeWithTheTestSequenceAwayFrom128)
{
    // Every color once: 4096 x 4096 pixels.
    Picture all(4096, 4096);
    for (int y = 0; y < 4096; ++y) {
        uchar *p = all.row(y);
        for (int x = 0; x < 4096; ++x, p += 3) {
            const std::uint32_t key = static_cast<std::uint32_t>(y) * 4096 + static_cast<std::uint32_t>(x);
            p[0] = static_cast<uchar>(key >> 16);
            p[1] = static_cast<uchar>(key >> 8);
            p[2] = static_cast<uchar>(key);
        }
    }
    Picture reduced = all;
    reduceToPalette(reduced, Palette::eightColors().colors(), ReductionMethod::Simple);
    int differing = 0, differingAway = 0;
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            const Rgb c = all.pixel(x, y);
            if (eightColorTestRule(c.r, c.g, c.b) != reduced.pixel(x, y)) {
                ++differing;
                differingAway += c.r != 128 && c.g != 128 && c.b != 128;
            }
        }
    EXPECT_EQ(differingAway, 0);
    EXPECT_GT(differing, 0); // 128 is where the test sequence's order decides
}

TEST(PaletteReduction, DiffusionMatchesThePlainWalkWithBruteForceChoice)
{
    const Picture rose = magickPicture(QStringLiteral("rose:"));
    const struct {
        const char *what;
        std::vector<Rgb> colors;
        ColorMetric metric;
    } cases[] = {
        {"web16", Palette::shipped(QStringLiteral("web16")).colors(), ColorMetric::Rgb},
        {"64 random", randomColors(64, 7), ColorMetric::Rgb},
        {"256 random", randomColors(256, 8), ColorMetric::Rgb},
        {"web16 CIEDE2000", Palette::shipped(QStringLiteral("web16")).colors(), ColorMetric::Ciede2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Picture fast = rose, plain = rose;
        reduceToPalette(fast, c.colors, ReductionMethod::Diffusion, c.metric);
        referenceDiffusion(plain, c.colors, c.metric);
        EXPECT_TRUE(samePixels(fast, plain));
    }
}

// Sets how many threads diffusion uses, and goes back to automatic.
struct DiffusionThreads {
    explicit DiffusionThreads(int n) { setDiffusionThreads(n); }
    ~DiffusionThreads() { setDiffusionThreads(0); }
};

TEST(PaletteReduction, DiffusionOnSeveralThreadsIsTheOneThreadResult)
{
    const std::vector<Rgb> web16 = Palette::shipped(QStringLiteral("web16")).colors();
    const std::vector<Rgb> random256 = randomColors(256, 9);
    const struct {
        const char *what;
        std::function<void(Picture &, const Progress &)> reduce;
    } kinds[] = {
        {"eight colors", [](Picture &p, const Progress &pr) {
             reduceColors(p, ReductionMethod::Diffusion, ReductionColors::Eight, pr);
         }},
        {"black and white", [](Picture &p, const Progress &pr) {
             reduceColors(p, ReductionMethod::Diffusion, ReductionColors::BlackWhite, pr);
         }},
        {"256 colors RGB", [&](Picture &p, const Progress &pr) {
             reduceToPalette(p, random256, ReductionMethod::Diffusion, ColorMetric::Rgb, pr);
         }},
        {"web16 CIEDE2000", [&](Picture &p, const Progress &pr) {
             reduceToPalette(p, web16, ReductionMethod::Diffusion, ColorMetric::Ciede2000, pr);
         }},
    };
    // Widths down to one pixel, where a row's first pixel is also its last,
    // and heights that leave a short last band (bands are 4 or 8 rows).
    const int widths[] = {1, 2, 65, 1000};
    const int heights[] = {3, 13, 37};
    for (const auto &kind : kinds)
        for (const int w : widths)
            for (const int h : heights) {
                SCOPED_TRACE(testing::Message() << kind.what << ", " << w << " x " << h);
                // Gradients under grain, so that errors reach every band.
                Picture original(w, h);
                std::mt19937 rng(static_cast<unsigned>(w * 100 + h));
                std::uniform_int_distribution<int> grain(-40, 40);
                const auto channel = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + grain(rng), 0, 255)); };
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        original.setPixel(x, y, {channel(255 * x / w), channel(255 * y / h), channel(128)});
                Picture single = original;
                {
                    const DiffusionThreads one(1);
                    kind.reduce(single, {});
                }
                for (const int n : {2, 3}) {
                    SCOPED_TRACE(testing::Message() << n << " threads");
                    const DiffusionThreads several(n);
                    Picture threaded = original;
                    std::vector<std::int64_t> done;
                    bool otherThread = false;
                    const std::thread::id caller = std::this_thread::get_id();
                    kind.reduce(threaded, [&](std::int64_t d, std::int64_t total) {
                        otherThread = otherThread || std::this_thread::get_id() != caller;
                        EXPECT_EQ(total, h);
                        done.push_back(d);
                        return true;
                    });
                    EXPECT_TRUE(samePixels(single, threaded));
                    EXPECT_FALSE(otherThread);
                    ASSERT_FALSE(done.empty());
                    EXPECT_EQ(done.back(), h);
                    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
                }
            }
}

TEST(PaletteReduction, SimpleTakesTheNearestAndTiesGoToTheEarlierEntry)
{
    Picture p(3, 1);
    p.setPixel(0, 0, Rgb{1, 0, 0});   // as near to (0,0,0) as to (2,0,0)
    p.setPixel(1, 0, Rgb{200, 9, 9}); // nearest (255,0,0)
    p.setPixel(2, 0, Rgb{2, 1, 0});
    const std::vector<Rgb> forward{{0, 0, 0}, {2, 0, 0}, {255, 0, 0}};
    const std::vector<Rgb> backward{{2, 0, 0}, {0, 0, 0}, {255, 0, 0}};
    Picture a = p, b = p;
    reduceToPalette(a, forward, ReductionMethod::Simple);
    reduceToPalette(b, backward, ReductionMethod::Simple);
    EXPECT_EQ(a.pixel(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(b.pixel(0, 0), (Rgb{2, 0, 0}));
    EXPECT_EQ(a.pixel(1, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(a.pixel(2, 0), (Rgb{2, 0, 0}));
}

// The RGB lookup searches only the entries listed for a color's block;
// a list that missed an entry would give a wrong answer somewhere in the
// block. A lattice over the whole color cube, finer than the blocks,
// checks every block, with palettes clustered and spread.
TEST(NearestColor, RgbLookupEqualsBruteForceAcrossTheColorCube)
{
    std::vector<Rgb> clustered = randomColors(200, 8);
    for (Rgb &e : clustered)
        e = {static_cast<std::uint8_t>(100 + e.r / 8), static_cast<std::uint8_t>(e.g / 2), static_cast<std::uint8_t>(200 + e.b / 8)};
    for (const std::vector<Rgb> &colors :
         {randomColors(256, 7), randomColors(17, 9), clustered, randomColors(450, 10), randomColors(1024, 11)}) {
        NearestColor nearest(colors, ColorMetric::Rgb);
        const PlainNearest plain(colors, ColorMetric::Rgb);
        int wrong = 0;
        for (int b = 1; b < 256; b += 3)
            for (int g = 2; g < 256; g += 3)
                for (int r = 0; r < 256; r += 3) {
                    const Rgb c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
                    wrong += nearest.find(c) != plain(c);
                }
        EXPECT_EQ(wrong, 0) << colors.size() << " colors";
    }
}

TEST(NearestColor, LookupEqualsBruteForceOnEveryPixel)
{
    const Picture logo = magickPicture(QStringLiteral("logo:"));
    const Picture rose = magickPicture(QStringLiteral("rose:"), {QStringLiteral("-resize"), QStringLiteral("200%")});
    const struct {
        const char *what;
        std::vector<Rgb> colors;
        ColorMetric metric;
    } cases[] = {
        {"64 RGB", randomColors(64, 1), ColorMetric::Rgb},
        {"256 RGB", randomColors(256, 2), ColorMetric::Rgb},
        // Many equal distances: a ramp and its copy.
        {"ties", [] {
             std::vector<Rgb> c;
             for (int i = 0; i < 2; ++i)
                 for (int v = 0; v < 256; v += 32)
                     c.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 0});
             return c;
         }(), ColorMetric::Rgb},
        // The last two entries own the black and the white corner, so whole
        // cubes of colors have entry 254 or 255 as their one answer.
        {"256 RGB, last two at the corners", [] {
             std::vector<Rgb> c = randomColors(254, 6);
             for (Rgb &e : c)
                 e = {static_cast<std::uint8_t>(64 + e.r / 2), static_cast<std::uint8_t>(64 + e.g / 2),
                      static_cast<std::uint8_t>(64 + e.b / 2)};
             c.push_back({0, 0, 0});
             c.push_back({255, 255, 255});
             return c;
         }(), ColorMetric::Rgb},
        // Past 256 entries the answers are kept in 16 bits.
        {"257 RGB", randomColors(257, 12), ColorMetric::Rgb},
        {"1024 RGB", randomColors(1024, 13), ColorMetric::Rgb},
        {"1024 RGB, ties", [] {
             std::vector<Rgb> c = randomColors(512, 14);
             const std::vector<Rgb> once = c;
             c.insert(c.end(), once.begin(), once.end());
             return c;
         }(), ColorMetric::Rgb},
        {"32 CIEDE2000", randomColors(32, 3), ColorMetric::Ciede2000},
        {"256 CIEDE2000", randomColors(256, 4), ColorMetric::Ciede2000},
        // Exact ties in CIEDE2000: every entry twice, grays among them.
        {"CIEDE2000 ties", [] {
             std::vector<Rgb> c = randomColors(12, 5);
             for (int v = 0; v < 256; v += 51)
                 c.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)});
             const std::vector<Rgb> once = c;
             c.insert(c.end(), once.begin(), once.end());
             return c;
         }(), ColorMetric::Ciede2000},
    };
    // The corners and grays of the color cube, where lightness and chroma
    // reach their extremes, which the photographs barely touch.
    Picture cube(16 * 16, 16);
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r)
                cube.setPixel(16 * g + r, b, {static_cast<std::uint8_t>(17 * r), static_cast<std::uint8_t>(17 * g),
                                              static_cast<std::uint8_t>(17 * b)});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NearestColor nearest(c.colors, c.metric);
        const PlainNearest plain(c.colors, c.metric);
        int wrong = 0;
        for (const Picture *p : {&logo, &rose, static_cast<const Picture *>(&cube)})
            for (int y = 0; y < p->height(); ++y)
                for (int x = 0; x < p->width(); ++x) {
                    const Rgb px = p->pixel(x, y);
                    const int expected = plain(px);
                    // Twice: once filling the table, once reading it.
                    wrong += nearest.find(px) != expected;
                    wrong += nearest.find(px) != expected;
                }
        EXPECT_EQ(wrong, 0);
    }
}

// By CIEDE2000 the first color asked for in a cube of 4 x 4 x 4 colors is
// answered alone and kept, and the cube is answered whole at its second,
// from bounds of the difference over the cube: a bound that fails anywhere
// shows as a wrong answer at some color of some cube. A color at random
// inside each cube is asked for twice (found, then read back), then every
// color of the cube is compared (the first answer is the cube's
// candidate). The cubes: at random,
// along the gray axis (every hue at once), and around every entry, where
// duplicate and near-duplicate entries tie or nearly tie.
TEST(NearestColor, Ciede2000EqualsBruteForceAtEveryColorOfTheCubes)
{
    const auto withTwins = [](std::vector<Rgb> c) {
        const std::vector<Rgb> once = c;
        for (const Rgb e : once) {
            c.push_back(e);
            c.push_back({e.r, static_cast<std::uint8_t>(e.g ^ 1), e.b});
        }
        return c;
    };
    const auto grays = [] {
        std::vector<Rgb> c;
        for (int v = 0; v < 256; v += 17) {
            const auto u = static_cast<std::uint8_t>(v);
            c.push_back({u, u, u});
            c.push_back({u, u, static_cast<std::uint8_t>(std::min(255, v + 3))});
        }
        return c;
    };
    const struct {
        const char *what;
        std::vector<Rgb> colors;
    } cases[] = {
        {"8", randomColors(8, 21)},
        {"64", randomColors(64, 22)},
        // Entries 254 and 255 have no code of a uniform cube.
        {"256", randomColors(256, 23)},
        // Past 256 the answers are kept in 16 bits.
        {"300", randomColors(300, 24)},
        {"duplicates and near duplicates", withTwins(randomColors(40, 25))},
        {"grays and near grays", grays()},
    };
    std::mt19937 rng(26);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NearestColor nearest(c.colors, ColorMetric::Ciede2000);
        const PlainNearest plain(c.colors, ColorMetric::Ciede2000);
        std::vector<Rgb> corners;
        for (int i = 0; i < 300; ++i)
            corners.push_back({static_cast<std::uint8_t>(rng() & 0xFC), static_cast<std::uint8_t>(rng() & 0xFC),
                               static_cast<std::uint8_t>(rng() & 0xFC)});
        for (int v = 0; v < 256; v += 4)
            corners.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)});
        // Around the first entries of the long lists, which cost the most.
        for (const Rgb e : std::vector<Rgb>(c.colors.begin(), c.colors.begin() + std::min<std::size_t>(c.colors.size(), 128)))
            for (const int step : {-4, 0, 4})
                corners.push_back({static_cast<std::uint8_t>(std::clamp(e.r + step, 0, 255) & 0xFC),
                                   static_cast<std::uint8_t>(e.g & 0xFC),
                                   static_cast<std::uint8_t>(std::clamp(e.b - step, 0, 255) & 0xFC)});
        int wrong = 0;
        std::string first;
        for (const Rgb corner : corners) {
            const int asked = static_cast<int>(rng() & 63);
            const Rgb alone{static_cast<std::uint8_t>(corner.r + (asked & 3)),
                            static_cast<std::uint8_t>(corner.g + ((asked >> 2) & 3)),
                            static_cast<std::uint8_t>(corner.b + (asked >> 4))};
            for (int twice = 0; twice < 2; ++twice) {
                const int expected = plain(alone), got = nearest.find(alone);
                if (got != expected && wrong++ == 0)
                    first = "alone, color " + std::to_string(alone.r) + "," + std::to_string(alone.g) + ","
                            + std::to_string(alone.b) + ": entry " + std::to_string(got) + ", not "
                            + std::to_string(expected);
            }
            for (int i = 0; i < 64; ++i) {
                const Rgb px{static_cast<std::uint8_t>(corner.r + (i & 3)), static_cast<std::uint8_t>(corner.g + ((i >> 2) & 3)),
                             static_cast<std::uint8_t>(corner.b + (i >> 4))};
                const int expected = plain(px), got = nearest.find(px);
                if (got != expected && wrong++ == 0)
                    first = "color " + std::to_string(px.r) + "," + std::to_string(px.g) + "," + std::to_string(px.b)
                            + ": entry " + std::to_string(got) + ", not " + std::to_string(expected);
            }
        }
        EXPECT_EQ(wrong, 0) << first;
    }
}

// Two threads asking for the colors of the same CIEDE2000 cubes at once
// race to answer a cube's first color alone, to claim its fill and to read
// colors while the other writes them. Each asks every color of each cube in
// an order of its own, one cube after the other, so they meet in most
// cubes; every answer of both equals the plain search.
TEST(NearestColor, Ciede2000ThreadsAskingOneCubeGetTheNearest)
{
    for (const int n : {64, 300}) {
        SCOPED_TRACE(testing::Message() << n << " colors");
        const std::vector<Rgb> colors = randomColors(n, 31);
        NearestColor nearest(colors, ColorMetric::Ciede2000);
        const PlainNearest plain(colors, ColorMetric::Ciede2000);
        std::mt19937 rng(32);
        std::vector<Rgb> corners;
        for (int i = 0; i < 200; ++i)
            corners.push_back({static_cast<std::uint8_t>(rng() & 0xFC), static_cast<std::uint8_t>(rng() & 0xFC),
                               static_cast<std::uint8_t>(rng() & 0xFC)});
        const auto colorOf = [&](std::size_t cube, int i) {
            const Rgb c = corners[cube];
            return Rgb{static_cast<std::uint8_t>(c.r + (i & 3)), static_cast<std::uint8_t>(c.g + ((i >> 2) & 3)),
                       static_cast<std::uint8_t>(c.b + (i >> 4))};
        };
        // Thread t asks color (step_t * k + t) & 63 as its k-th of a cube.
        constexpr int steps[2] = {1, 37};
        std::vector<int> answers[2];
        std::atomic<int> ready{0};
        const auto ask = [&](int t) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            for (std::size_t cube = 0; cube < corners.size(); ++cube)
                for (int k = 0; k < 64; ++k)
                    answers[t].push_back(nearest.find(colorOf(cube, (steps[t] * k + t) & 63)));
        };
        std::thread other(ask, 1);
        ask(0);
        other.join();
        int wrong = 0;
        for (int t = 0; t < 2; ++t)
            for (std::size_t cube = 0; cube < corners.size(); ++cube)
                for (int k = 0; k < 64; ++k)
                    wrong += answers[t][cube * 64 + static_cast<std::size_t>(k)]
                             != plain(colorOf(cube, (steps[t] * k + t) & 63));
        EXPECT_EQ(wrong, 0);
    }
}

// ---- CIEDE2000 ----

TEST(Ciede2000, PublishedTestPairs)
{
    // Sharma, Wu and Dalal (2005): L a b of both colors and the difference.
    const double pairs[34][7] = {
        {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
        {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
        {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
        {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
        {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
        {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
        {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
        {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
        {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
        {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
        {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
        {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
        {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
        {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
        {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
        {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
        {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
        {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
        {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
    };
    for (int i = 0; i < 34; ++i) {
        const double *p = pairs[i];
        const Lab x{p[0], p[1], p[2]}, y{p[3], p[4], p[5]};
        // Published to four decimals; the formula is symmetric.
        EXPECT_NEAR(ciede2000(x, y), p[6], 0.5e-4) << "pair " << i + 1;
        EXPECT_NEAR(ciede2000(y, x), p[6], 0.5e-4) << "pair " << i + 1 << " swapped";
    }
}

TEST(Ciede2000, SrgbToLabUnderD65)
{
    const struct {
        Rgb rgb;
        Lab lab;
    } cases[] = {
        {{255, 255, 255}, {100.0, 0.0, 0.0}},
        {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{255, 0, 0}, {53.2408, 80.0925, 67.2032}},
        {{0, 0, 255}, {32.2970, 79.1875, -107.8602}},
    };
    for (const auto &c : cases) {
        const Lab lab = srgbToLab(c.rgb);
        EXPECT_NEAR(lab.L, c.lab.L, 0.01);
        EXPECT_NEAR(lab.a, c.lab.a, 0.01);
        EXPECT_NEAR(lab.b, c.lab.b, 0.01);
    }
}

// The conversion takes its own cube root; against the formula computed with
// the library's, every color of a sweep agrees to rounding (a root left at
// its first guess or one step would be off by 1e-5 or more).
TEST(Ciede2000, SrgbToLabAgreesWithTheFormulaToRounding)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    double worst = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 1) {
                const double lr = linear(r), lg = linear(g), lb = linear(b);
                const double x = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
                const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
                const double z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
                const Lab want{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
                const Lab got = srgbToLab({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)});
                worst = std::max({worst, std::abs(got.L - want.L), std::abs(got.a - want.a), std::abs(got.b - want.b)});
            }
    EXPECT_LT(worst, 1e-11);
}

// A cube's 64 colors converted together are srgbToLab's values to the bit,
// in the order of the cube's colors, for every cube.
TEST(Ciede2000, SrgbCubeToLabEqualsEachColorsConversion)
{
    alignas(32) double L[64], a[64], b[64];
    int differing = 0;
    std::string first;
    for (int blue = 0; blue < 256; blue += 4)
        for (int green = 0; green < 256; green += 4)
            for (int red = 0; red < 256; red += 4) {
                const Rgb lo{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)};
                srgbCubeToLab(lo, L, a, b);
                for (int j = 0; j < 64; ++j) {
                    const Rgb c{static_cast<std::uint8_t>(red + (j & 3)), static_cast<std::uint8_t>(green + ((j >> 2) & 3)),
                                static_cast<std::uint8_t>(blue + (j >> 4))};
                    const Lab lab = srgbToLab(c);
                    if ((lab.L != L[j] || lab.a != a[j] || lab.b != b[j]) && differing++ == 0)
                        first = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
                }
            }
    EXPECT_EQ(differing, 0) << "first at " << first;
}

namespace {

// The CIELAB colors of the side x side x side cube of colors at corner, and
// the box that holds them.
std::vector<Lab> cubeLabs(Rgb corner, int side)
{
    std::vector<Lab> labs;
    for (int b = 0; b < side; ++b)
        for (int g = 0; g < side; ++g)
            for (int r = 0; r < side; ++r)
                labs.push_back(srgbToLab({static_cast<std::uint8_t>(corner.r + r), static_cast<std::uint8_t>(corner.g + g),
                                          static_cast<std::uint8_t>(corner.b + b)}));
    return labs;
}

LabBox boxOf(const std::vector<Lab> &labs)
{
    LabBox box{labs[0], labs[0]};
    for (const Lab &l : labs) {
        box.lo = {std::min(box.lo.L, l.L), std::min(box.lo.a, l.a), std::min(box.lo.b, l.b)};
        box.hi = {std::max(box.hi.L, l.L), std::max(box.hi.a, l.a), std::max(box.hi.b, l.b)};
    }
    return box;
}

double hueOf(const Lab &l)
{
    const double h = std::atan2(l.b, l.a) * 180 / 3.14159265358979323846;
    return h < 0 ? h + 360 : h;
}

// The terms of the mean hue in the difference of p and q, by the formula:
// the weight T and |sin(2 dTheta)|.
std::pair<double, double> meanHueTerms(const Lab &p, const Lab &q)
{
    constexpr double deg = 3.14159265358979323846 / 180;
    const double cBar = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
    const Lab p1{p.L, (1 + g) * p.a, p.b}, q1{q.L, (1 + g) * q.a, q.b};
    const double h1 = hueOf(p1), h2 = hueOf(q1);
    double h = h1 + h2;
    if (std::hypot(p1.a, p1.b) * std::hypot(q1.a, q1.b) != 0)
        h = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    const double t = 1 - 0.17 * std::cos((h - 30) * deg) + 0.24 * std::cos(2 * h * deg)
                     + 0.32 * std::cos((3 * h + 6) * deg) - 0.20 * std::cos((4 * h - 63) * deg);
    const double turn = 30 * std::exp(-std::pow((h - 275) / 25, 2));
    return {t, std::abs(std::sin(2 * turn * deg))};
}

} // namespace

// The bounds of the difference over a box must hold at every point of it,
// checked at the cube's own colors and on a grid over the box, against
// entries at random, black, white, a gray, the box's centre, the color of
// opposite hue (where the mean hue turns over) and a color exactly on the
// gray axis. The boxes: cubes of 2 and 4 colors a side and blocks of 8 at
// random, and those chosen where the bounds have special cases: holding
// the gray axis, beside it (corners seen more than 90 degrees apart from
// the centre), across the hue of 0 degrees, and blue, where the rotation
// term is largest. The bounds of all entries at once, on vector lanes
// (47 entries: the last group of four is padded), are those of each entry
// alone to the bit, and those of the lanes are the ones checked.
TEST(Ciede2000, BoxBoundsHoldEverywhereInTheBox)
{
    std::vector<Lab> palette;
    for (const Rgb e : randomColors(40, 31))
        palette.push_back(srgbToLab(e));
    for (const Rgb e : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{128, 128, 128}, Rgb{60, 40, 200}})
        palette.push_back(srgbToLab(e));
    const auto centre = [](const LabBox &b) {
        return Lab{(b.lo.L + b.hi.L) / 2, (b.lo.a + b.hi.a) / 2, (b.lo.b + b.hi.b) / 2};
    };
    const auto holdsGray = [](const LabBox &b) { return b.lo.a <= 0 && b.hi.a >= 0 && b.lo.b <= 0 && b.hi.b >= 0; };
    const struct {
        const char *what;
        int side;
        std::function<bool(const LabBox &)> chosen;
    } cases[] = {
        {"cubes of 4", 4, [](const LabBox &) { return true; }},
        {"cubes of 2", 2, [](const LabBox &) { return true; }},
        {"blocks of 8", 8, [](const LabBox &) { return true; }},
        {"holding the gray axis", 4, holdsGray},
        {"beside the gray axis", 8,
         [&](const LabBox &b) {
             const Lab m = centre(b);
             // Some corner lies more than 90 degrees of hue from the centre.
             bool wide = false;
             for (const double a : {b.lo.a, b.hi.a})
                 for (const double bb : {b.lo.b, b.hi.b})
                     wide = wide || m.a * a + m.b * bb < 0;
             return !holdsGray(b) && wide;
         }},
        {"across hue 0", 4, [](const LabBox &b) { return b.lo.a > 0 && b.lo.b < 0 && b.hi.b > 0; }},
        {"blue", 4, [&](const LabBox &b) {
             const double h = hueOf(centre(b));
             return h > 255 && h < 295;
         }},
    };
    std::mt19937 rng(32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int boxes = 0, violations = 0, tries = 0;
        std::string first;
        while (boxes < 60 && tries++ < 400000) {
            // Near-gray corners are drawn too, or the gray axis would be rare.
            const int base = static_cast<int>(rng() % 250);
            const bool gray = (rng() & 3) == 0;
            const auto channel = [&] {
                const int v = gray ? base + static_cast<int>(rng() % 5) : static_cast<int>(rng() % 253);
                return static_cast<std::uint8_t>(std::min(v, 256 - c.side) & ~(c.side - 1));
            };
            const Rgb corner{channel(), channel(), channel()};
            const std::vector<Lab> labs = cubeLabs(corner, c.side);
            const LabBox box = boxOf(labs);
            if (!c.chosen(box))
                continue;
            ++boxes;
            const std::string where =
                std::to_string(corner.r) + "," + std::to_string(corner.g) + "," + std::to_string(corner.b);
            std::vector<Lab> points = labs;
            for (int i = 0; i < 125; ++i) {
                const double f[3] = {i % 5 / 4.0, i / 5 % 5 / 4.0, i / 25 / 4.0};
                points.push_back({box.lo.L + f[0] * (box.hi.L - box.lo.L), box.lo.a + f[1] * (box.hi.a - box.lo.a),
                                  box.lo.b + f[2] * (box.hi.b - box.lo.b)});
            }
            std::vector<Lab> entries = palette;
            const Lab mid = centre(box);
            entries.push_back(mid);
            entries.push_back({mid.L, -mid.a, -mid.b});
            entries.push_back({mid.L, 0, 0});
            const int n = static_cast<int>(entries.size());
            alignas(32) double entryL[48] = {}, entryA[48] = {}, entryB[48] = {}, entryHue[48] = {};
            for (int i = 0; i < n; ++i) {
                entryL[i] = entries[static_cast<std::size_t>(i)].L;
                entryA[i] = entries[static_cast<std::size_t>(i)].a;
                entryB[i] = entries[static_cast<std::size_t>(i)].b;
                entryHue[i] = hueRadians(entryA[i], entryB[i]);
            }
            for (const HueBounds hues : {HueBounds::AnyHue, HueBounds::Arcs}) {
                alignas(32) double lo[48], hi[48], tLo[48], tHi[48], sinHi[48];
                if (hues == HueBounds::AnyHue) {
                    ciede2000AnyHueBounds(box, entryL, entryA, entryB, n, lo, hi);
                    std::fill(tLo, tLo + 48, HueTerms{}.tLo);
                    std::fill(tHi, tHi + 48, HueTerms{}.tHi);
                    std::fill(sinHi, sinHi + 48, HueTerms{}.sinHi);
                } else {
                    ciede2000ArcBounds(boxHuesOf(box), entryL, entryA, entryB, entryHue, n, lo, hi, tLo, tHi, sinHi);
                }
                for (int i = 0; i < n; ++i) {
                    const Lab &q = entries[static_cast<std::size_t>(i)];
                    HueTerms terms;
                    const DifferenceBounds alone = ciede2000Bounds(box, q, hues, &terms);
                    if ((lo[i] != alone.lo || hi[i] != alone.hi || tLo[i] != terms.tLo || tHi[i] != terms.tHi
                         || sinHi[i] != terms.sinHi)
                        && violations++ == 0)
                        first = "corner " + where + " entry " + std::to_string(i) + ": bounds of all at once "
                                + std::to_string(lo[i]) + " .. " + std::to_string(hi[i]) + ", alone "
                                + std::to_string(alone.lo) + " .. " + std::to_string(alone.hi);
                    for (const Lab &p : points) {
                        const double d = ciede2000(p, q), slack = 1e-12 * (1 + d);
                        if ((lo[i] > d + slack || hi[i] < d - slack) && violations++ == 0)
                            first = "corner " + where + " entry " + std::to_string(i) + " difference "
                                    + std::to_string(d) + " outside " + std::to_string(lo[i]) + " .. "
                                    + std::to_string(hi[i]);
                        // The hue terms given with the bounds hold too.
                        const auto [t, turn] = meanHueTerms(p, q);
                        if ((t < tLo[i] - 1e-9 || t > tHi[i] + 1e-9 || turn > sinHi[i] + 1e-9) && violations++ == 0)
                            first = "corner " + where + " entry " + std::to_string(i) + " T " + std::to_string(t)
                                    + " or sin " + std::to_string(turn) + " outside the terms";
                    }
                }
            }
        }
        EXPECT_EQ(boxes, 60);
        EXPECT_EQ(violations, 0) << first;
    }
}

// The CIELAB box of a box of sRGB colors is found from a few corners where
// the slopes of a and b settle their signs, from every color elsewhere: it
// must hold every color's CIELAB value and be no wider than they need, on
// boxes of several sizes at random and where the slopes are unsettled (dark
// saturated reds and blues, and the near-black linear part).
TEST(Ciede2000, SrgbBoxToLabHoldsEveryColorAndNoMore)
{
    const struct {
        const char *what;
        int side;
        Rgb lo, hi; // corners are drawn between these
    } cases[] = {
        {"cubes of 4", 4, {0, 0, 0}, {252, 252, 252}},
        {"blocks of 8", 8, {0, 0, 0}, {248, 248, 248}},
        {"blocks of 16", 16, {0, 0, 0}, {240, 240, 240}},
        {"dark reds", 8, {96, 0, 0}, {248, 24, 24}},
        {"dark blues", 8, {0, 0, 96}, {24, 24, 248}},
        {"near black", 4, {0, 0, 0}, {12, 12, 12}},
    };
    std::mt19937 rng(34);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int outside = 0, wide = 0;
        std::string first;
        for (int i = 0; i < 200; ++i) {
            const auto draw = [&](int lo, int hi) {
                return static_cast<std::uint8_t>(lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)));
            };
            const Rgb corner{draw(c.lo.r, c.hi.r), draw(c.lo.g, c.hi.g), draw(c.lo.b, c.hi.b)};
            const auto side = static_cast<std::uint8_t>(c.side - 1);
            const LabBox box = srgbBoxToLab(
                corner, {static_cast<std::uint8_t>(corner.r + side), static_cast<std::uint8_t>(corner.g + side),
                         static_cast<std::uint8_t>(corner.b + side)});
            const LabBox least = boxOf(cubeLabs(corner, c.side));
            const std::string where = std::to_string(corner.r) + "," + std::to_string(corner.g) + ","
                                      + std::to_string(corner.b);
            for (const Lab &l : cubeLabs(corner, c.side))
                if ((l.L < box.lo.L || l.L > box.hi.L || l.a < box.lo.a || l.a > box.hi.a || l.b < box.lo.b
                     || l.b > box.hi.b)
                    && outside++ == 0)
                    first = "a color outside the box at " + where;
            const double room = 1e-8;
            if ((box.lo.L < least.lo.L - room || box.lo.a < least.lo.a - room || box.lo.b < least.lo.b - room
                 || box.hi.L > least.hi.L + room || box.hi.a > least.hi.a + room || box.hi.b > least.hi.b + room)
                && wide++ == 0)
                first = "a box wider than its colors at " + where;
        }
        EXPECT_EQ(outside, 0) << first;
        EXPECT_EQ(wide, 0) << first;
    }
}

// A box of one color has no room: the bounds by hue arcs close in on the
// difference itself (away from the gray axis, where the hue is every hue,
// and from opposite hues, where the mean hue may be either), so no part of
// them is looser than the small slack it leaves for rounding.
TEST(Ciede2000, BoundsOverOneColorAreItsDifference)
{
    const std::vector<Rgb> colors = randomColors(400, 33);
    int compared = 0, loose = 0;
    std::string first;
    for (std::size_t i = 0; i + 1 < colors.size(); i += 2) {
        const Lab p = srgbToLab(colors[i]), q = srgbToLab(colors[i + 1]);
        const double apart = std::abs(std::remainder(hueOf(p) - hueOf(q), 360.0));
        if (std::hypot(p.a, p.b) < 2 || std::hypot(q.a, q.b) < 2 || apart > 170)
            continue;
        ++compared;
        const double d = ciede2000(p, q);
        const DifferenceBounds bounds = ciede2000Bounds({p, p}, q, HueBounds::Arcs);
        if ((std::abs(bounds.lo - d) > 1e-5 * (1 + d) || std::abs(bounds.hi - d) > 1e-5 * (1 + d)) && loose++ == 0)
            first = std::to_string(d) + " within " + std::to_string(bounds.lo) + " .. " + std::to_string(bounds.hi);
    }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(loose, 0) << first;
}
