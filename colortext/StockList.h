#pragma once

#include "colortext/Palette.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tesserin {

// What is known of one entry's material: how many pieces are at hand (or no
// limit), and how it is sold: pieces per pack and the price of a pack (in
// units of 10^-priceDecimals of the currency), when given.
struct StockItem {
    static constexpr std::int64_t noLimit = -1;
    std::int64_t count = noLimit;
    int pack = 0;             // 0: not given
    std::int64_t price = -1;  // -1: not given
};

// The stock of a palette's entries, from a stock file: one line per entry,
// "CODE,COUNT" or "CODE,COUNT,PACK,PRICE", where CODE is the entry's
// codeOrName() and an empty COUNT means no limit. Blank lines and lines starting with '#' are skipped; the
// file is UTF-8 (a byte-order mark is allowed), or Shift_JIS when it is not
// valid UTF-8. An entry not listed has no limit.
class StockList {
public:
    // Files of stock are small; anything larger is not one.
    static constexpr qsizetype maxBytes = 1024 * 1024;

    StockList() = default;
    explicit StockList(int entries) : m_items(static_cast<std::size_t>(entries)) {}

    // Throws tesserin::Error saying which line is wrong and why: not of the
    // form, a code the palette does not have, one listed twice, a count
    // that is negative or not a whole number, a pack under 1, a price that
    // is not a number of at most four decimals.
    static StockList parse(const QByteArray &bytes, const Palette &palette);
    // Reads and parses the file; errors name the file.
    static StockList load(const QString &path, const Palette &palette);

    int size() const { return static_cast<int>(m_items.size()); }
    const StockItem &item(int entry) const { return m_items[static_cast<std::size_t>(entry)]; }
    void setItem(int entry, const StockItem &item) { m_items[static_cast<std::size_t>(entry)] = item; }
    // Prices are kept as whole numbers of this many decimals: the most any
    // line of the file gave.
    int priceDecimals() const { return m_priceDecimals; }
    void setPriceDecimals(int decimals) { m_priceDecimals = decimals; }
    // Each entry's limit, StockItem::noLimit where none.
    std::vector<std::int64_t> limits() const;
    // Whether any entry has a limit.
    bool limitsAny() const;
    // The lines of a stock file for the entries that have anything given,
    // in palette order, as UTF-8.
    QByteArray toCsv(const Palette &palette) const;
    // A price as text with the list's decimals.
    QString priceText(std::int64_t price) const;

private:
    std::vector<StockItem> m_items;
    int m_priceDecimals = 0;
};

// One entry's stock as a user typed it (in the palette window's table or a
// project's "stock-table"): its code and the count, pack and price as text,
// empty where nothing is given.
struct StockRow {
    QString code;
    QString count;
    QString pack;
    QString price;
    bool operator==(const StockRow &) const = default;
    bool isEmpty() const { return count.isEmpty() && pack.isEmpty() && price.isEmpty(); }
};

// The rows as the lines of a stock file, one a row in order, so that
// StockList::parse refuses a bad cell with the file's own rules and words
// (the row's place is the line's number).
QByteArray stockCsvOf(const std::vector<StockRow> &rows);

} // namespace tesserin
