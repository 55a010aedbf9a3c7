#include "colortext/GplFile.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"

#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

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

constexpr std::pair<EntryFinish, const char *> kFinishWords[] = {
    {FinishGlow, "glow"},
    {FinishMetallic, "metallic"},
    {FinishPearl, "pearl"},
    {FinishClear, "clear"},
};

// What a "# tesserin:" comment says about the entry after it.
struct EntryNote {
    QString code;
    std::uint8_t finishes = FinishNone;
    QString symbol;
};

// A chart cell holds a symbol of at most three characters.
constexpr qsizetype kMaxSymbolLength = 3;

// "code=H07 finish=pearl,clear symbol=★", added to what earlier lines said
// of the same entry. Words of other keys are skipped, so a later version may
// add its own; a finish this version does not know is refused, since leaving
// it out would let a glow bead into a plan unasked. A symbol too long for a
// cell is left out: the chart then gives the entry one of its own.
EntryNote parseNote(const QByteArray &text, int lineNumber, EntryNote note)
{
    for (const QByteArray &word : text.simplified().split(' ')) {
        if (word.startsWith("code=")) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            note.code = utf8.decode(word.mid(5));
            if (utf8.hasError())
                throw Error(msg::paletteBadText(lineNumber));
            checkNoControlCharacters(note.code, lineNumber);
        } else if (word.startsWith("symbol=")) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString symbol = utf8.decode(word.mid(7));
            if (utf8.hasError())
                throw Error(msg::paletteBadText(lineNumber));
            checkNoControlCharacters(symbol, lineNumber);
            if (!symbol.isEmpty() && symbol.size() <= kMaxSymbolLength)
                note.symbol = symbol;
        } else if (word.startsWith("finish=")) {
            for (const QByteArray &finish : word.mid(7).split(',')) {
                if (finish.isEmpty())
                    continue;
                const auto found = std::find_if(std::begin(kFinishWords), std::end(kFinishWords),
                                                [&](const auto &f) { return finish == f.second; });
                if (found == std::end(kFinishWords))
                    throw Error(msg::paletteBadFinish(lineNumber, QString::fromUtf8(finish)));
                note.finishes |= found->first;
            }
        }
    }
    return note;
}

// The name column of an entry with a code: "CODE name" gives the name, the
// code alone names the entry by its code, and a column that no longer starts
// with the code (renamed in a painting program) is the name as it stands.
QString nameAfterCode(const QString &column, const QString &code)
{
    if (code.isEmpty() || column == code)
        return column;
    if (column.startsWith(code) && column.size() > code.size() && column.at(code.size()).isSpace())
        return column.mid(code.size()).trimmed();
    return column;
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
    QString source;
    std::vector<PaletteEntry> entries;
    std::optional<EntryNote> note; // for the next entry
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const int lineNumber = static_cast<int>(k + 1);
        const QByteArray trimmed = lines[k].trimmed();
        if (trimmed.startsWith("# tesserin:")) {
            note = parseNote(trimmed.mid(11), lineNumber, note.value_or(EntryNote{}));
            continue;
        }
        if (entries.empty() && source.isEmpty() && trimmed.startsWith("# Source:")) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            source = QString(utf8.decode(trimmed.mid(9))).trimmed();
            if (utf8.hasError())
                throw Error(msg::paletteBadText(lineNumber));
            checkNoControlCharacters(source, lineNumber);
            continue;
        }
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
        PaletteEntry entry = parseEntry(lines[k], lineNumber);
        if (note) {
            entry.name = nameAfterCode(entry.name, note->code);
            entry.code = note->code;
            entry.finishes = note->finishes;
            entry.symbol = note->symbol;
            note.reset();
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        throw Error(msg::paletteNoEntries());
    Palette palette(name, std::move(entries));
    palette.setSource(source);
    return palette;
}

Palette loadGpl(const QString &path)
{
    struct stat info {};
    const FileDescriptor fd = openForReading(path, info);
    // A palette of 1024 entries with long names is some tens of kilobytes; anything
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
    if (!palette.source().isEmpty())
        out += "# Source: " + palette.source().toUtf8() + '\n';
    out += "#\n";
    for (const PaletteEntry &e : palette.entries()) {
        QByteArray note;
        if (!e.code.isEmpty())
            note += " code=" + e.code.toUtf8();
        if (e.finishes != FinishNone) {
            QByteArrayList words;
            for (const auto &[bit, word] : kFinishWords) {
                if (e.finishes & bit)
                    words.append(word);
            }
            note += " finish=" + words.join(',');
        }
        if (!e.symbol.isEmpty() && !e.symbol.contains(QLatin1Char(' ')))
            note += " symbol=" + e.symbol.toUtf8();
        if (!note.isEmpty())
            out += "# tesserin:" + note + '\n';
        const QString column = e.code.isEmpty() || e.code == e.name ? e.name : e.code + QLatin1Char(' ') + e.name;
        out += QByteArray::number(e.rgb.r).rightJustified(3, ' ') + ' '
               + QByteArray::number(e.rgb.g).rightJustified(3, ' ') + ' '
               + QByteArray::number(e.rgb.b).rightJustified(3, ' ') + '\t' + column.toUtf8() + '\n';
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
