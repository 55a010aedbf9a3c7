#include "colortext/Palette.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/EightColorPalette.h"
#include "colortext/GplFile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <map>

namespace tesserin {

namespace {

std::uint32_t keyOf(Rgb c)
{
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

std::uint32_t hashOf(std::uint32_t key)
{
    return (key * 2654435761u) >> 8;
}

// The first character of a name, a surrogate pair kept whole.
QString firstCharacter(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

// The converter's Shift_JIS leaves out a few characters that Japanese
// spreadsheet programs write (they read and write Windows code page 932,
// which maps these code points to the same bytes as its own look-alikes).
// Names typed on other systems hold the standard code points, so they are
// mapped to the bytes those programs write for them.
constexpr std::pair<char16_t, const char *> kWindowsJapaneseExtras[] = {
    {u'\u301C', "\x81\x60"}, // WAVE DASH, written as FULLWIDTH TILDE
    {u'\u2212', "\x81\x7C"}, // MINUS SIGN, written as FULLWIDTH HYPHEN-MINUS
    {u'\u2016', "\x81\x61"}, // DOUBLE VERTICAL LINE, written as PARALLEL TO
    {u'\u00A2', "\x81\x91"}, // CENT SIGN, written as FULLWIDTH CENT SIGN
    {u'\u00A3', "\x81\x92"}, // POUND SIGN, written as FULLWIDTH POUND SIGN
    {u'\u00AC', "\x81\xCA"}, // NOT SIGN, written as FULLWIDTH NOT SIGN
    {u'\u2014', "\x81\x5C"}, // EM DASH, written as HORIZONTAL BAR
};

// The name in code page 932 as the converter has it. The encoder may stand
// in a substitute for a character it cannot map without flagging an error,
// so the bytes must read back as the same name.
bool encodeShiftJis(const QString &name, QByteArray &bytes)
{
    QStringEncoder encoder("CP932");
    QStringDecoder decoder("CP932");
    bytes = encoder.encode(name);
    const QString back = decoder.decode(bytes);
    return !encoder.hasError() && !decoder.hasError() && back == name;
}

struct Shipped {
    const char *id;
    const char *name;
    std::vector<std::pair<Rgb, const char *>> entries;
};

// Our own palettes and names.
const std::vector<Shipped> &shippedTable()
{
    static const std::vector<Shipped> table{
        {"bw", "白黒", {{{0, 0, 0}, "黒"}, {{255, 255, 255}, "白"}}},
        {"web16",
         "ウェブの基本 16 色",
         {{{0, 0, 0}, "黒"},
          {{128, 128, 128}, "灰色"},
          {{192, 192, 192}, "銀"},
          {{255, 255, 255}, "白"},
          {{128, 0, 0}, "えび茶"},
          {{255, 0, 0}, "赤"},
          {{128, 128, 0}, "オリーブ"},
          {{255, 255, 0}, "黄"},
          {{0, 128, 0}, "緑"},
          {{0, 255, 0}, "黄緑"},
          {{0, 128, 128}, "青緑"},
          {{0, 255, 255}, "水色"},
          {{0, 0, 128}, "紺"},
          {{0, 0, 255}, "青"},
          {{128, 0, 128}, "紫"},
          {{255, 0, 255}, "赤紫"}}},
        {"gray16",
         "16 段階のグレー",
         {{{0, 0, 0}, "黒"},
          {{17, 17, 17}, "灰1"},
          {{34, 34, 34}, "灰2"},
          {{51, 51, 51}, "灰3"},
          {{68, 68, 68}, "灰4"},
          {{85, 85, 85}, "灰5"},
          {{102, 102, 102}, "灰6"},
          {{119, 119, 119}, "灰7"},
          {{136, 136, 136}, "灰8"},
          {{153, 153, 153}, "灰9"},
          {{170, 170, 170}, "灰10"},
          {{187, 187, 187}, "灰11"},
          {{204, 204, 204}, "灰12"},
          {{221, 221, 221}, "灰13"},
          {{238, 238, 238}, "灰14"},
          {{255, 255, 255}, "白"}}},
    };
    return table;
}

// The makers' ranges, compiled in as .gpl files (data/palettes, written by
// scripts/convert-palettes.py from the open tables beside them), in the
// order the lists show them.
constexpr const char *kMaterialIds[] = {"perler", "hama", "artkal-s", "artkal-c", "dmc", "lego"};

} // namespace

Palette::Palette(QString name, std::vector<PaletteEntry> entries, PaletteRule rule)
    : m_name(std::move(name)), m_entries(std::move(entries)), m_rule(rule)
{
    if (m_entries.size() > static_cast<std::size_t>(maxEntries))
        m_entries.resize(static_cast<std::size_t>(maxEntries));
    buildIndex();
    buildMarks();
}

std::vector<Rgb> Palette::colors() const
{
    std::vector<Rgb> out;
    out.reserve(m_entries.size());
    for (const PaletteEntry &e : m_entries)
        out.push_back(e.rgb);
    return out;
}

bool Palette::hasCodes() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const PaletteEntry &e) { return !e.code.isEmpty(); });
}

bool Palette::hasFinishes() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const PaletteEntry &e) { return e.finishes != FinishNone; });
}

Palette Palette::withEntries(std::vector<PaletteEntry> entries) const
{
    Palette out(m_name, std::move(entries), m_rule);
    out.m_source = m_source;
    return out;
}

Palette Palette::withoutFinishes() const
{
    std::vector<PaletteEntry> kept;
    kept.reserve(m_entries.size());
    for (const PaletteEntry &e : m_entries) {
        if (e.finishes == FinishNone)
            kept.push_back(e);
    }
    return withEntries(std::move(kept));
}

Palette Palette::namedByCodes() const
{
    std::vector<PaletteEntry> renamed = m_entries;
    for (PaletteEntry &e : renamed)
        e.name = e.codeOrName();
    return withEntries(std::move(renamed));
}

void Palette::buildIndex()
{
    // At least four times the entries, so a probe stays short; never fewer
    // slots than the small palettes have always had.
    std::size_t slotCount = 1024;
    while (slotCount < 4 * m_entries.size())
        slotCount *= 2;
    m_keys.assign(slotCount, 0);
    m_slots.assign(slotCount, -1);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::uint32_t key = keyOf(m_entries[i].rgb);
        for (std::uint32_t h = hashOf(key);; ++h) {
            const std::size_t s = h & (slotCount - 1);
            if (m_keys[s] == key + 1)
                break; // an earlier entry of the same color keeps it
            if (m_keys[s] == 0) {
                m_keys[s] = key + 1;
                m_slots[s] = static_cast<std::int16_t>(i);
                break;
            }
        }
    }
}

int Palette::indexOf(Rgb c) const
{
    if (m_keys.empty())
        return -1;
    const std::uint32_t key = keyOf(c);
    const std::size_t mask = m_keys.size() - 1;
    for (std::uint32_t h = hashOf(key);; ++h) {
        const std::size_t s = h & mask;
        if (m_keys[s] == key + 1)
            return m_slots[s];
        if (m_keys[s] == 0)
            return -1;
    }
}

void Palette::buildMarks()
{
    m_marks.assign(m_entries.size(), QString());
    // A mark that is the start of some entry's name reads as that entry: it
    // may be no other entry's mark.
    const auto startsAnotherName = [this](const QString &mark, std::size_t self) {
        for (std::size_t j = 0; j < m_entries.size(); ++j)
            if (j != self && m_entries[j].name.startsWith(mark))
                return true;
        return false;
    };
    QSet<QString> used;
    // A material's long names are told apart by its maker's short codes,
    // which its users know the colors by.
    QHash<QString, int> codeUses;
    for (const PaletteEntry &e : m_entries)
        if (!e.code.isEmpty())
            ++codeUses[e.code];
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const PaletteEntry &e = m_entries[i];
        if (e.name.size() > 3 && !e.code.isEmpty() && e.code.size() <= 4 && codeUses.value(e.code) == 1
            && !startsAnotherName(e.code, i)) {
            m_marks[i] = e.code;
            used.insert(e.code);
        }
    }

    std::map<QString, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_marks[i].isEmpty())
            groups[firstCharacter(m_entries[i].name)].push_back(i);
    for (const auto &[first, members] : groups) {
        if (members.size() == 1 && !used.contains(first)) {
            m_marks[members[0]] = first;
            used.insert(first);
            continue;
        }
        bool wholeNames = true;
        for (std::size_t a = 0; a < members.size() && wholeNames; ++a) {
            const QString &name = m_entries[members[a]].name;
            wholeNames = name.size() <= 3 && !used.contains(name);
            for (std::size_t b = 0; b < a && wholeNames; ++b)
                wholeNames = m_entries[members[b]].name != name;
        }
        if (wholeNames) {
            for (const std::size_t member : members) {
                m_marks[member] = m_entries[member].name;
                used.insert(m_marks[member]);
            }
            continue;
        }
        // A name that is itself a numbered mark ("r2") is its own mark, so
        // that no other entry is printed as it.
        // (The prefix is captured by a reference of its own: a lambda may not
        // capture a structured binding in every compiler the fuzzer uses.)
        const QString &prefix = first;
        const auto numbered = [&prefix](const QString &name) {
            bool isNumber = false;
            return name.size() > prefix.size() && name.startsWith(prefix)
                   && (name.mid(prefix.size()).toInt(&isNumber) > 0 && isNumber);
        };
        for (const std::size_t member : members) {
            const QString &name = m_entries[member].name;
            if (numbered(name) && !used.contains(name)) {
                m_marks[member] = name;
                used.insert(name);
            }
        }
        // The others numbered within the clash in palette order, skipping
        // a number taken or one that starts another entry's name.
        for (const std::size_t member : members) {
            if (!m_marks[member].isEmpty())
                continue;
            int k = 1;
            QString mark = first + QString::number(k);
            while (used.contains(mark) || startsAnotherName(mark, member))
                mark = first + QString::number(++k);
            m_marks[member] = mark;
            used.insert(mark);
        }
    }
}

std::vector<QByteArray> Palette::encodedNames(TextEncoding encoding) const
{
    std::vector<QByteArray> out;
    out.reserve(m_entries.size());
    for (const PaletteEntry &e : m_entries) {
        if (encoding == TextEncoding::Utf8) {
            out.push_back(e.name.toUtf8());
            continue;
        }
        QByteArray bytes;
        if (!encodeShiftJis(e.name, bytes)) {
            // Character by character, with the spreadsheet programs' own
            // mappings for the few the converter refuses.
            bytes.clear();
            for (qsizetype i = 0; i < e.name.size();) {
                const qsizetype length = e.name.at(i).isHighSurrogate() && i + 1 < e.name.size() ? 2 : 1;
                const QString character = e.name.mid(i, length);
                i += length;
                QByteArray one;
                if (encodeShiftJis(character, one)) {
                    bytes += one;
                    continue;
                }
                const auto found = std::find_if(std::begin(kWindowsJapaneseExtras), std::end(kWindowsJapaneseExtras),
                                                [&](const auto &extra) { return character == QChar(extra.first); });
                if (found == std::end(kWindowsJapaneseExtras))
                    throw Error(msg::nameNotShiftJis(e.name));
                bytes += found->second;
            }
        }
        out.push_back(bytes);
    }
    return out;
}

std::vector<std::int64_t> Palette::count(const Picture &picture, int width, int height) const
{
    std::vector<std::int64_t> counts(m_entries.size(), 0);
    if (width <= 0 || height <= 0)
        return counts;
    const int inWidth = std::min(width, picture.width());
    // Consecutive pixels are mostly the same color: ask the index only when
    // the color changes.
    std::uint32_t lastKey = 0xFFFFFFFF;
    int last = -1;
    const auto add = [&](Rgb c, std::int64_t n) {
        const std::uint32_t key = keyOf(c);
        if (key != lastKey) {
            lastKey = key;
            last = indexOf(c);
        }
        if (last >= 0)
            counts[static_cast<std::size_t>(last)] += n;
    };
    for (int y = 0; y < height; ++y) {
        if (y < picture.height()) {
            const uchar *p = picture.constRow(y);
            for (int x = 0; x < inWidth; ++x, p += 3)
                add(Rgb{p[0], p[1], p[2]}, 1);
            if (width > inWidth)
                add(Rgb{255, 255, 255}, width - inWidth);
        } else {
            add(Rgb{255, 255, 255}, width);
        }
    }
    return counts;
}

QStringList Palette::shippedIds()
{
    // The eight colors first, then the table's palettes in its order.
    QStringList ids{QStringLiteral("8")};
    for (const Shipped &s : shippedTable())
        ids.append(QString::fromUtf8(s.id));
    for (const char *id : kMaterialIds)
        ids.append(QString::fromLatin1(id));
    return ids;
}

Palette Palette::eightColors()
{
    std::vector<PaletteEntry> entries;
    for (const PaletteColor &c : EightColorPalette::colors())
        entries.push_back({c.rgb, c.name()});
    return Palette(QStringLiteral("8 色"), std::move(entries), PaletteRule::EightColors);
}

Palette Palette::shipped(const QString &id)
{
    if (id == QLatin1String("8"))
        return eightColors();
    for (const Shipped &s : shippedTable()) {
        if (id != QLatin1String(s.id))
            continue;
        std::vector<PaletteEntry> entries;
        for (const auto &[rgb, name] : s.entries)
            entries.push_back({rgb, QString::fromUtf8(name)});
        return Palette(QString::fromUtf8(s.name), std::move(entries),
                       id == QLatin1String("bw") ? PaletteRule::BlackWhite : PaletteRule::Nearest);
    }
    for (const char *material : kMaterialIds) {
        if (id != QLatin1String(material))
            continue;
        QFile file(QStringLiteral(":/palettes/%1.gpl").arg(id));
        if (!file.open(QIODevice::ReadOnly))
            break;
        return parseGpl(file.readAll(), id);
    }
    throw Error(msg::unknownPalette(id));
}

} // namespace tesserin
