#pragma once

#include "colortext/ShoppingList.h"
#include "print/ChartLayout.h"

#include <memory>

class QPainter;

namespace tesserin {

// The shopping list printed as the last sheets of a chart: a table of the
// entries used (swatch, code, name, count, and pack, packs and cost when
// the stock gave them) with the totals below the last line, between the
// chart's margins. A list longer than a sheet continues on the next. The
// headings are Japanese in every language, as the list's CSV is.
class BillSheets {
public:
    static constexpr int titleHeight = 40;  // 4 mm
    static constexpr int rowHeight = 55;    // 5.5 mm
    static constexpr int textHeight = 32;   // 3.2 mm

    BillSheets(std::shared_ptr<const ShoppingList> list, const ChartOptions &options);

    const ShoppingList &list() const { return *m_list; }
    // Sheets the list takes, at least one (a list of no entries still
    // prints its totals).
    int count() const { return m_sheets; }
    // Entry lines a sheet holds between the margins, below the title and
    // the heading.
    int linesPerSheet() const { return m_linesPerSheet; }
    // The lines sheet part (from 1) lists: [first, last).
    int firstLine(int part) const;
    int lastLine(int part) const;
    // Draws sheet part (from 1) in sheet units (0.1 mm, y down, the sheet's
    // top-left corner at the origin).
    void draw(QPainter &painter, int part) const;

private:
    std::shared_ptr<const ShoppingList> m_list;
    ChartOptions m_options;
    int m_linesPerSheet = 1;
    int m_sheets = 1;
};

} // namespace tesserin
