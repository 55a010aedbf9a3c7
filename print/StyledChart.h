#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartLayout.h"
#include "print/PrintJob.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace tesserin {

// The entries a chart to build from shows: the palette in use, or the eight
// colors, with each entry's symbol and mark.
struct ChartKey {
    std::vector<Rgb> colors;
    QStringList names;
    QStringList codes; // the maker's codes, empty where none
    QStringList marks;
    QStringList symbols;
    int size() const { return int(colors.size()); }
};
ChartKey chartKey(const ColorTextGrid &grid, const QStringList &savedSymbols = {});

// Whether black or white stands out more on a color, by the colors'
// relative luminance (the contrast ratio of the web's accessibility rules).
bool blackInkOn(Rgb color);

// An entry of a legend and how many cells it has where the legend counts.
struct LegendItem {
    int entry = 0;
    std::int64_t count = 0;
};

// Where a board-cut or styled chart's legend rows go: a table of a few
// columns, row after row, below the cells while there is room, then on
// sheets of their own.
struct StyledLegendLayout {
    static constexpr int rowHeight = 50;   // 5 mm
    static constexpr int textHeight = 30;  // 3 mm
    static constexpr int titleHeight = 40; // the page's title line
    static constexpr int columnWidth = 600;
    static int columns(const ChartOptions &options);
    // Legend rows that fit on a page whose cells end at cellsBottom (y down,
    // sheet units); on a sheet of its own with no cells, cellsBottom is the
    // title's bottom.
    static int rowsBelow(int cellsBottom, const ChartOptions &options);
};

// One sheet of a styled chart, in print order.
struct StyledSheet {
    enum class Kind { Overview, Cells, Legend, Totals };
    Kind kind = Kind::Cells;
    PageNumber page;   // the chart page (Cells, Legend), with part
    int legendFrom = 0; // the legend items this sheet lists
    int legendTo = 0;
};

// A styled chart's sheets and each page's counts, worked out once from the
// picture: which entries every page holds decides where its legend goes.
class StyledChartPlan {
public:
    StyledChartPlan(const ColorTextGrid &grid, int width, int height, const ChartOptions &options,
                    const ChartPageGrid &pageGrid);

    const ChartKey &key() const { return m_key; }
    const std::vector<StyledSheet> &sheets() const { return m_sheets; }
    // The sheet of a page number (as page(k) gives them); throws for none.
    const StyledSheet &sheet(PageNumber page) const;
    PageNumber pageNumber(int k) const;
    // The entries on a chart page with their counts there, in palette order.
    const std::vector<LegendItem> &pageItems(int pageColumn, int pageRow) const;
    // The entries of the whole chart with their counts.
    const std::vector<LegendItem> &totalItems() const { return m_totals; }
    int pageColumns() const { return m_pageColumns; }
    int pageRows() const { return m_pageRows; }

    // Draws a sheet in sheet units (0.1 mm, y down, the sheet's top-left
    // corner at the origin).
    void drawSheet(QPainter &painter, PageNumber page) const;

private:
    QString pageTitle(int pageColumn, int pageRow) const;
    void drawCellsSheet(QPainter &painter, const StyledSheet &sheet) const;
    void drawOverview(QPainter &painter) const;

    ColorTextGrid m_grid;
    int m_width;
    int m_height;
    ChartOptions m_options;
    ChartPageGrid m_pageGrid;
    ChartKey m_key;
    int m_pageColumns = 1;
    int m_pageRows = 1;
    std::vector<std::vector<LegendItem>> m_pageItems;
    std::vector<LegendItem> m_totals;
    std::vector<StyledSheet> m_sheets;
};

// The name of a board, column letters then row number, both from 1:
// "A-1", "B-3", after "Z-1" "AA-1".
QString boardName(int boardColumn, int boardRow);

} // namespace tesserin
