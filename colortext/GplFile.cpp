#include "colortext/GplFile.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"

#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

namespace tesserin {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// A name goes into CSV cells, chart legends and window lists: a line break,
// a NUL or any other control character there would split a CSV row or hide
// part of the name, so a palette holding one is refused when it is read.
void checkNoControlCharacters(const QString &name, int lineNumber)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            throw Error(msg::paletteControlCharacter(lineNumber, c.unicode()));
    }
}

// One "R G B name" line; the name is whatever follows the third number.
PaletteEntry parseEntry(const QByteArray &line, int lineNumber)
{
    int values[3] = {};
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (int k = 0; k < 3; ++k) {
        while (i < n && isSpace(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSpace(line[i]))
            ++i;
        const QByteArray word = line.mid(start, i - start);
        if (word.isEmpty())
            throw Error(msg::paletteMissingValue(lineNumber));
        bool digits = true;
        for (char c : word)
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            throw Error(msg::paletteBadNumber(lineNumber, QString::fromUtf8(word)));
        // Leading zeros say nothing ("00000255" is 255); past them, more
        // than three digits are over 255 whatever they say. The message
        // shows the value as the file has it, so the user can find it.
        qsizetype first = 0;
        while (first + 1 < word.size() && word[first] == '0')
            ++first;
        const QByteArray significant = word.mid(first);
        const int value = significant.size() > 3 ? 256 : significant.toInt();
        if (value > 255)
            throw Error(msg::paletteValueOver255(lineNumber, QString::fromLatin1(word)));
        values[k] = value;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = QString(utf8.decode(line.mid(i))).trimmed();
    if (utf8.hasError())
        throw Error(msg::paletteBadText(lineNumber));
    checkNoControlCharacters(name, lineNumber);
    const Rgb rgb{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                  static_cast<std::uint8_t>(values[2])};
    // An unnamed entry is called by its color, as the painting programs show it.
    if (name.isEmpty())
        name = QStringLiteral("#%1%2%3")
                   .arg(rgb.r, 2, 16, QLatin1Char('0'))
                   .arg(rgb.g, 2, 16, QLatin1Char('0'))
                   .arg(rgb.b, 2, 16, QLatin1Char('0'))
                   .toUpper();
    return {rgb, name};
}

} // namespace

Palette parseGpl(const QByteArray &bytes, const QString &fallbackName)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines[0].startsWith("\xEF\xBB\xBF"))
        lines[0].remove(0, 3);
    if (lines.isEmpty() || lines[0].trimmed() != "GIMP Palette")
        throw Error(msg::notAPalette());
    QString name = fallbackName;
    std::vector<PaletteEntry> entries;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const int lineNumber = static_cast<int>(k + 1);
        const QByteArray trimmed = lines[k].trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (entries.empty() && trimmed.startsWith("Name:")) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            name = QString(utf8.decode(trimmed.mid(5))).trimmed();
            if (utf8.hasError())
                throw Error(msg::paletteBadText(lineNumber));
            checkNoControlCharacters(name, lineNumber);
            continue;
        }
        // Columns only says how wide a painting program lays the swatches out.
        if (entries.empty() && (trimmed.startsWith("Columns:") || trimmed.startsWith("Channels:")))
            continue;
        if (entries.size() == static_cast<std::size_t>(Palette::maxEntries))
            throw Error(msg::paletteTooManyEntries(lineNumber, Palette::maxEntries));
        entries.push_back(parseEntry(lines[k], lineNumber));
    }
    if (entries.empty())
        throw Error(msg::paletteNoEntries());
    return Palette(name, std::move(entries));
}

Palette loadGpl(const QString &path)
{
    struct stat info {};
    const FileDescriptor fd = openForReading(path, info);
    // A palette of 256 entries with long names is a few kilobytes; anything
    // larger than the limit is not one, and cutting it would cut a line in
    // the middle. Read one byte past the limit to tell. A pipe or a FIFO
    // gives its bytes in pieces, so read until its end.
    const QByteArray bytes = readUpTo(fd.get(), gplMaxBytes + 1);
    if (bytes.size() > gplMaxBytes)
        throw Error(msg::paletteTooLarge(gplMaxBytes / (1024 * 1024)));
    return parseGpl(bytes, QFileInfo(path).completeBaseName());
}

QByteArray gplBytes(const Palette &palette)
{
    QByteArray out = "GIMP Palette\n";
    if (!palette.name().isEmpty())
        out += "Name: " + palette.name().toUtf8() + '\n';
    out += "#\n";
    for (const PaletteEntry &e : palette.entries()) {
        out += QByteArray::number(e.rgb.r).rightJustified(3, ' ') + ' '
               + QByteArray::number(e.rgb.g).rightJustified(3, ' ') + ' '
               + QByteArray::number(e.rgb.b).rightJustified(3, ' ') + '\t' + e.name.toUtf8() + '\n';
    }
    return out;
}

void saveGpl(const QString &path, const Palette &palette)
{
    AtomicFile file(path);
    file.write(gplBytes(palette));
    file.commit();
}

} // namespace tesserin
