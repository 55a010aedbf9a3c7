#pragma once

#include "colortext/ColorTextGrid.h"
#include "colortext/Palette.h"
#include "colortext/StockList.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tesserin {

// One line of the shopping list: an entry the plan uses, how many cells it
// fills and, when its pack and price are known, how many packs that takes
// and what they cost.
struct ShoppingLine {
    int entry = 0;
    QString code; // the entry's codeOrName()
    QString name;
    Rgb color; // the entry's color, for a printed list's swatch
    std::int64_t count = 0;
    bool sold = false; // pack and price known
    int pack = 0;
    std::int64_t packs = 0;
    std::int64_t cost = 0; // in the stock list's price units
};

// What a plan needs bought: the entries with a count above zero in palette
// order, and the totals (packs and cost over the sold lines only).
struct ShoppingList {
    std::vector<ShoppingLine> lines;
    std::int64_t totalCount = 0;
    std::int64_t totalPacks = 0;
    std::int64_t totalCost = 0;
    bool anySold = false;
    int priceDecimals = 0;

    // counts: cells per entry, as Palette::count gives them (the viewer's
    // counts). stock may be null.
    static ShoppingList make(const Palette &palette, const std::vector<std::int64_t> &counts, const StockList *stock);
    // The list of a color text named by a palette, counted as the viewer
    // counts it; an empty list for the eight colors' own names.
    static ShoppingList ofColorText(const ColorTextGrid &grid, const StockList *stock);
    // A price in the list's units as text ("350", "3.50").
    QString priceText(std::int64_t price) const;
    // The list as CSV: a heading, a line per entry, then the totals. Texts
    // in Shift_JIS or UTF-8 (with a byte-order mark) as the color text's
    // CSV; a code or name Shift_JIS cannot hold throws tesserin::Error.
    QByteArray csv(TextEncoding encoding) const;
};

// Writes the list's CSV to path through the one file writer.
void exportShoppingList(const QString &path, const ShoppingList &list, TextEncoding encoding);

} // namespace tesserin
