#pragma once

#include "picture/Picture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tesserin {

// How the color text's CSV file is encoded. Shift_JIS is what the program
// has always written; UTF-8 (with a byte-order mark) holds any name.
enum class TextEncoding { ShiftJis = 0, Utf8 = 1 };

// The rule a palette reduces by. The eight colors and black and white keep
// their own exact rules; any other palette reduces to the nearest entry.
enum class PaletteRule { Nearest, EightColors, BlackWhite };

// Special finishes of a material's color (beads, floss, bricks): a plan
// leaves such entries out unless they are asked for.
enum EntryFinish : std::uint8_t {
    FinishNone = 0,
    FinishGlow = 1,
    FinishMetallic = 2,
    FinishPearl = 4,
    FinishClear = 8, // clear or translucent
};

// How a palette's entries are named in the color text's CSV: by their names,
// or by the maker's codes (entries without a code keep their names).
enum class EntryNaming { Name, Code };

struct PaletteEntry {
    PaletteEntry() = default;
    PaletteEntry(Rgb color, QString entryName, QString entryCode = QString(), std::uint8_t entryFinishes = FinishNone)
        : rgb(color), name(std::move(entryName)), code(std::move(entryCode)), finishes(entryFinishes)
    {
    }

    Rgb rgb;
    QString name;
    // The maker's number ("H07", "310"); empty for palettes without codes.
    QString code;
    std::uint8_t finishes = FinishNone; // EntryFinish bits
    // The chart symbol kept with the palette file, so that every project
    // using the file charts the entry alike; empty: by the palette's order.
    QString symbol;
    // What stock files and shopping lists call the entry: the maker's code,
    // or the name when the palette has no codes.
    const QString &codeOrName() const { return code.isEmpty() ? name : code; }
};

// The colors a picture is reduced to and named by: up to 1024 entries (a
// maker's range of floss has about 450), each a color and a name, plus a
// short mark per entry for chart cells. Counts, CSV names and chart marks
// all come from the palette in use.
class Palette {
public:
    static constexpr int maxEntries = 1024;

    Palette() = default;
    Palette(QString name, std::vector<PaletteEntry> entries, PaletteRule rule = PaletteRule::Nearest);

    const QString &name() const { return m_name; }
    PaletteRule rule() const { return m_rule; }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<PaletteEntry> &entries() const { return m_entries; }
    const PaletteEntry &entry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
    std::vector<Rgb> colors() const;

    // Where the colors' values came from (a material palette's "# Source:"
    // line); empty for the user's own palettes.
    const QString &source() const { return m_source; }
    void setSource(QString source) { m_source = std::move(source); }
    // Whether any entry carries a maker's code.
    bool hasCodes() const;
    // Whether any entry has a special finish.
    bool hasFinishes() const;
    // The same palette (name, rule, source) with other entries.
    Palette withEntries(std::vector<PaletteEntry> entries) const;
    // The palette without its entries of special finishes, which a plan
    // leaves out unless they are asked for.
    Palette withoutFinishes() const;
    // The palette with each entry named by its code (codeOrName()).
    Palette namedByCodes() const;

    // The short mark of entry i for chart cells: the maker's code of an entry
    // with a long name (more than three characters) and a code of at most
    // four that is its own; else the first character of its name, unless
    // another entry's name starts with the same character; then, within
    // such a group, the whole name when every name of the group is at most
    // three characters and they all differ, or else the first character
    // followed by a number (1, 2, ... in palette order). A mark that is the
    // start of an entry's name is that entry's: a name that is such a
    // numbered mark ("r2") keeps it, and the others skip it. Marks depend
    // only on the names, codes and their order, so they are the same on
    // every page and every run.
    const QString &mark(int i) const { return m_marks[static_cast<std::size_t>(i)]; }

    // The first entry whose color is exactly c, or -1.
    int indexOf(Rgb c) const;

    // Each entry's name in the given encoding. A name Shift_JIS (code page
    // 932) cannot hold throws tesserin::Error naming it.
    std::vector<QByteArray> encodedNames(TextEncoding encoding) const;

    // How many of the cells of a width x height grid over the picture hold
    // each entry's color (cells past the picture's own pixels read white).
    std::vector<std::int64_t> count(const Picture &picture, int width, int height) const;

    // The palettes the program ships: "8" (the eight colors), "bw", "web16"
    // (the sixteen basic web colors), "gray16" (a 16-step gray ramp), then
    // the makers' ranges compiled in from data/palettes: "perler", "hama",
    // "artkal-s", "artkal-c" (beads), "dmc" (floss) and "lego" (bricks).
    static QStringList shippedIds();
    // Throws tesserin::Error for another id.
    static Palette shipped(const QString &id);
    // The eight colors, in the order their rule tests them.
    static Palette eightColors();

private:
    void buildIndex();
    void buildMarks();

    QString m_name;
    QString m_source;
    std::vector<PaletteEntry> m_entries;
    PaletteRule m_rule = PaletteRule::Nearest;
    std::vector<QString> m_marks;
    // Open addressing over 24-bit colors: key + 1 (0 is empty) and entry.
    std::vector<std::uint32_t> m_keys;
    std::vector<std::int16_t> m_slots;
};

} // namespace tesserin
