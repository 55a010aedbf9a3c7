// Charts of a palette's names, written by the real tesserin-batch: the cells
// carry each entry's distinct mark, the legend above them every mark with its
// name and its count on that page. Everything is read back from the PDF with
// pdftotext -bbox, not by drawing again.
#include "base/Messages.h"
#include "picture/PictureImage.h"
#include "picture/Picture.h"
#include "support/PdfPages.h"
#include "support/Processes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace tesserin;
using tesserin::test::batchTool;
using tesserin::test::run;

namespace {

using Word = test::PdfWord;

// The words whose middle lies between top and bottom (mm), joined left to
// right without the spaces between them: pdftotext breaks a line into words
// wherever it sees a gap, and the legend's fixed pitch leaves gaps inside
// words too.
QString lineText(const std::vector<Word> &words, double top, double bottom, double *left = nullptr,
                 double *right = nullptr)
{
    std::vector<Word> in;
    for (const Word &w : words)
        if (w.yMid() > top && w.yMid() < bottom)
            in.push_back(w);
    std::sort(in.begin(), in.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
    QString text;
    for (const Word &w : in)
        text += w.text;
    if (left)
        *left = in.empty() ? -1 : in.front().xMin;
    if (right)
        *right = in.empty() ? -1 : in.back().xMax;
    return text;
}

// The legend's lines: every word above the cells, grouped by line.
QStringList legendLines(const std::vector<Word> &words, double cellsTop)
{
    std::vector<double> mids;
    for (const Word &w : words)
        if (w.yMax <= cellsTop + 0.01)
            mids.push_back(w.yMid());
    std::sort(mids.begin(), mids.end());
    QStringList lines;
    double start = -1;
    for (double y : mids) {
        if (start >= 0 && y - start < 1.0)
            continue;
        start = y;
        lines.append(lineText(words, y - 0.5, y + 0.5));
    }
    return lines;
}

QString withoutSpaces(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

struct Entry {
    Rgb rgb;
    QString mark;
    QString name;
};

// The picture, one entry a row, as many columns as given.
QString writePicture(const QTemporaryDir &dir, const std::vector<std::vector<Entry>> &rows)
{
    const int width = int(rows.front().size());
    Picture picture = Picture::filled(width, int(rows.size()), Rgb{255, 255, 255});
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, rows[std::size_t(y)][std::size_t(x)].rgb);
    const QString path = dir.filePath(QStringLiteral("in.bmp"));
    EXPECT_TRUE(imageOfPicture(picture).save(path, "BMP"));
    return path;
}

// The chart of a picture of rows of entries, 1 x 1 or 2 x 1 divisions,
// default margins (15 mm): each page's cell rows and legend checked.
void checkChart(const std::vector<std::vector<Entry>> &rows, const std::vector<Entry> &palette, const QStringList &args,
                int pageColumns)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = writePicture(dir, rows);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    int code = -1;
    QString err;
    run(batch,
        QStringList{input, QStringLiteral("--reduce"), QStringLiteral("simple"), QStringLiteral("--chart"), pdf,
                    QStringLiteral("--divisions"), QStringLiteral("%1x1").arg(pageColumns)}
            + args,
        &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();

    const int width = int(rows.front().size());
    const int perPage = (width + pageColumns - 1) / pageColumns;
    // The cell side: the page's columns across the 180 mm between the
    // margins, or its rows down the 267 mm, whichever is smaller.
    const double pitch = std::floor(std::min(1800.0 / perPage, 2670.0 / rows.size())) / 10;
    for (int page = 1; page <= pageColumns; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::vector<Word> words = test::pdfWords(pdf, page);
        const int first = (page - 1) * perPage;
        const int last = std::min(width, first + perPage);
        std::map<QString, int> counts;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            QString expected;
            for (int x = first; x < last; ++x) {
                expected += rows[y][std::size_t(x)].mark;
                ++counts[rows[y][std::size_t(x)].name];
            }
            const double top = 15 + double(y) * pitch;
            double left = 0, right = 0;
            EXPECT_EQ(lineText(words, top, top + pitch, &left, &right), expected) << "cell row " << y + 1;
            // The row's marks fill its cells from the left margin on.
            EXPECT_NEAR(left, 15, pitch / 2) << "cell row " << y + 1;
            EXPECT_NEAR(right, 15 + (last - first) * pitch, pitch / 2) << "cell row " << y + 1;
        }
        // The legend: every entry, named where its mark is not its name,
        // with this page's count; then the page.
        QString expected;
        for (const Entry &e : palette)
            expected += (e.mark == e.name ? e.mark : e.mark + QLatin1Char('(') + e.name + QLatin1Char(')'))
                        + QLatin1Char('=') + QString::number(counts[e.name]);
        expected += QStringLiteral("page%1-1").arg(page);
        const QStringList lines = legendLines(words, 15);
        EXPECT_EQ(withoutSpaces(lines.join(QString())), withoutSpaces(expected)) << lines.join(QLatin1Char('|')).toStdString();
    }
}

const Entry kRed{{255, 0, 0}, QStringLiteral("赤"), QStringLiteral("赤")};
const Entry kMagenta{{255, 0, 255}, QStringLiteral("赤紫"), QStringLiteral("赤紫")};
const Entry kYellow{{255, 255, 0}, QStringLiteral("黄"), QStringLiteral("黄")};
const Entry kLime{{0, 255, 0}, QStringLiteral("黄緑"), QStringLiteral("黄緑")};
const Entry kBlack{{0, 0, 0}, QStringLiteral("黒"), QStringLiteral("黒")};

std::vector<Entry> web16()
{
    return {kBlack,
            {{128, 128, 128}, QStringLiteral("灰"), QStringLiteral("灰色")},
            {{192, 192, 192}, QStringLiteral("銀"), QStringLiteral("銀")},
            {{255, 255, 255}, QStringLiteral("白"), QStringLiteral("白")},
            {{128, 0, 0}, QStringLiteral("え"), QStringLiteral("えび茶")},
            kRed,
            {{128, 128, 0}, QStringLiteral("オ"), QStringLiteral("オリーブ")},
            kYellow,
            {{0, 128, 0}, QStringLiteral("緑"), QStringLiteral("緑")},
            kLime,
            {{0, 128, 128}, QStringLiteral("青緑"), QStringLiteral("青緑")},
            {{0, 255, 255}, QStringLiteral("水"), QStringLiteral("水色")},
            {{0, 0, 128}, QStringLiteral("紺"), QStringLiteral("紺")},
            {{0, 0, 255}, QStringLiteral("青"), QStringLiteral("青")},
            {{128, 0, 128}, QStringLiteral("紫"), QStringLiteral("紫")},
            kMagenta};
}

TEST(PaletteChart, NamesSharingTheirFirstCharacterGetDistinctMarksAndEachPageCountsItsOwn)
{
    // 赤 and 赤紫, 黄 and 黄緑 start alike; over two pages the counts differ.
    const std::vector<std::vector<Entry>> rows{{kRed, kRed, kRed, kMagenta},
                                               {kMagenta, kMagenta, kYellow, kLime},
                                               {kLime, kBlack, kYellow, kRed}};
    checkChart(rows, web16(), {QStringLiteral("--palette"), QStringLiteral("web16")}, 2);
}

TEST(PaletteChart, Utf8NamesOfAGplFileAreMarkedAndListedUnchanged)
{
    // Names Shift_JIS cannot hold, two of them longer than a mark and alike
    // in their first character.
    const Entry noir{{60, 40, 30}, QStringLiteral("C1"), QStringLiteral("Café noir")};
    const Entry lait{{200, 170, 130}, QStringLiteral("C2"), QStringLiteral("Café au lait")};
    const Entry olive{{120, 130, 40}, QStringLiteral("Ö"), QStringLiteral("Ölgrün")};
    QTemporaryDir dir;
    const QString gpl = dir.filePath(QStringLiteral("cafe.gpl"));
    QFile file(gpl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("GIMP Palette\nName: Café\n#\n 60  40  30 Café noir\n200 170 130 Café au lait\n"
                              "120 130  40 Ölgrün\n")
                   .toUtf8());
    file.close();
    const std::vector<std::vector<Entry>> rows{{noir, lait}, {olive, olive}, {lait, lait}};
    checkChart(rows, {noir, lait, olive},
               {QStringLiteral("--palette"), gpl, QStringLiteral("--encoding"), QStringLiteral("utf8")}, 1);
}

// A palette of 40 entries, 色01 to 色40, and a picture with each once.
QString writeLongPalette(const QTemporaryDir &dir, std::vector<Entry> &entries)
{
    QString text = QStringLiteral("GIMP Palette\n");
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("色%1").arg(i, 2, 10, QLatin1Char('0'));
        const Rgb c{std::uint8_t(i * 6), std::uint8_t(255 - i * 6), std::uint8_t(i * 3)};
        entries.push_back({c, name, name});
        text += QStringLiteral("%1 %2 %3 %4\n").arg(c.r).arg(c.g).arg(c.b).arg(name);
    }
    const QString path = dir.filePath(QStringLiteral("long.gpl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

TEST(PaletteChart, LongLegendWrapsAboveTheCells)
{
    QTemporaryDir dir;
    std::vector<Entry> entries;
    const QString gpl = writeLongPalette(dir, entries);
    std::vector<std::vector<Entry>> rows(20);
    for (int i = 0; i < 40; ++i)
        rows[std::size_t(i / 2)].push_back(entries[std::size_t(i)]);
    // checkChart reads the legend from every word above the cells, wherever
    // its lines are: they must all be there, in order, and above the cells.
    checkChart(rows, entries, {QStringLiteral("--palette"), gpl}, 1);

    const QString batch = batchTool();
    const QString input = writePicture(dir, rows);
    const QString pdf = dir.filePath(QStringLiteral("wrapped.pdf"));
    int code = -1;
    QString err;
    run(batch, {input, QStringLiteral("--palette"), gpl, QStringLiteral("--chart"), pdf}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    const QStringList lines = legendLines(test::pdfWords(pdf, 1), 15);
    EXPECT_GE(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
}

TEST(PaletteChart, LegendThatDoesNotFitAboveTheCellsIsRefused)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    std::vector<Entry> entries;
    const QString gpl = writeLongPalette(dir, entries);
    const QString input = writePicture(dir, {entries});
    const QString pdf = dir.filePath(QStringLiteral("refused.pdf"));
    // The same legend fits a top margin of 15 mm (the test above) but not
    // one of 5; with the grid's numbers it needs more room still.
    const struct {
        QStringList args;
        bool refused;
    } cases[] = {
        {{QStringLiteral("--margins"), QStringLiteral("15,5")}, true},
        {{QStringLiteral("--margins"), QStringLiteral("15,15")}, false},
        {{QStringLiteral("--margins"), QStringLiteral("15,11"), QStringLiteral("--grid")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QFile::remove(pdf);
        int code = -1;
        QString err;
        run(batch, QStringList{input, QStringLiteral("--palette"), gpl, QStringLiteral("--chart"), pdf} + c.args,
            &code, &err);
        if (c.refused) {
            EXPECT_NE(code, 0);
            EXPECT_TRUE(err.contains(QStringLiteral("凡例"))) << err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(pdf));
        } else {
            EXPECT_EQ(code, 0) << err.toStdString();
        }
    }
}

TEST(PaletteChart, EightColorsKeepTheirChartInEitherEncoding)
{
    const QString batch = batchTool();
    ASSERT_TRUE(QFileInfo(batch).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    const QString input = writePicture(dir, {{kRed, kMagenta, kYellow}, {kLime, kBlack, kRed}});
    QByteArray first;
    const QStringList variants[] = {
        {QStringLiteral("--colors"), QStringLiteral("8")},
        {QStringLiteral("--palette"), QStringLiteral("8")},
        {QStringLiteral("--palette"), QStringLiteral("8"), QStringLiteral("--encoding"), QStringLiteral("utf8")},
    };
    for (const QStringList &args : variants) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const QString pdf = dir.filePath(QStringLiteral("eight.pdf"));
        int code = -1;
        QString err;
        run(batch, QStringList{input, QStringLiteral("--chart"), pdf} + args, &code, &err);
        ASSERT_EQ(code, 0) << err.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Only the time it was written may differ.
        static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
        const QByteArray bytes =
            QString::fromLatin1(file.readAll()).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
        if (first.isEmpty())
            first = bytes;
        else
            EXPECT_TRUE(bytes == first) << "the chart differs from the eight colors' own";
    }
    // And that chart is the eight colors' one: English counts on one line.
    const QStringList lines = legendLines(test::pdfWords(dir.filePath(QStringLiteral("eight.pdf")), 1), 15);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Red=2"))) << lines[0].toStdString();
}

} // namespace
