/*
 * Works out what a styled chart shows before anything is drawn. chartKey gathers the palette's
 * entries into parallel lists, and the plan's constructor counts the cells of each entry page by
 * page. From those counts it lays out the sheets in print order, each with the range of legend
 * items it lists. Drawing later looks sheets up by page number and relies on the same layout
 * figures, so a change to the spacing has to be made on both sides.
 */
#include "print/StyledChart.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "colortext/Palette.h"
#include "print/ChartCounts.h"
#include "print/ChartSymbols.h"

#include <algorithm>
#include <cmath>

namespace tesserin {

namespace {

// The sRGB component as light, 0 to 1.
double linear(int component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The items keep the order of the palette, and entries without a cell are left out.
std::vector<LegendItem> itemsOf(const std::vector<std::int64_t> &counts)
{
    std::vector<LegendItem> items;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > 0)
            items.push_back({int(i), counts[i]});
    return items;
}

} // namespace

ChartKey chartKey(const ColorTextGrid &grid, const QStringList &savedSymbols)
{
    const Palette palette = chartUsesPalette(grid) ? *grid.palette() : Palette::eightColors();
    ChartKey key;
    for (int i = 0; i < palette.size(); ++i) {
        key.colors.push_back(palette.entry(i).rgb);
        key.names.append(palette.entry(i).name);
        key.codes.append(palette.entry(i).code);
        key.marks.append(palette.mark(i));
    }
    // Symbols given here win; else those the palette file keeps.
    QStringList saved = savedSymbols;
    // A list given by the caller replaces the palette's symbols as a whole; the two are not mixed
    // entry by entry.
    if (saved.isEmpty()) {
        for (const PaletteEntry &e : palette.entries())
            saved.append(e.symbol);
    }
    key.symbols = ChartSymbols::forPalette(palette, saved);
    return key;
}

bool blackInkOn(Rgb color)
{
    // The two contrasts are equal at a luminance of about 0.179. Pure red, at 0.2126, gets black
    // ink; pure blue, at 0.0722, gets white.
    const double l = 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
    // Contrast with black (l + 0.05) / 0.05 against white 1.05 / (l + 0.05).
    return (l + 0.05) * (l + 0.05) >= 1.05 * 0.05;
}

int StyledLegendLayout::columns(const ChartOptions &options)
{
    // Margins count ten sheet units each, once on either side. If the sheet is 2100 units wide,
    // margins of 10 leave 1900 and so three columns.
    return std::max(1, (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin) / columnWidth);
}

int StyledLegendLayout::rowsBelow(int top, const ChartOptions &options)
{
    return std::max(0, (ChartPageGeometry::sheetHeight - 10 * options.topBottomMargin - top) / rowHeight);
}

QString boardName(int boardColumn, int boardRow)
{
    QString letters;
    // There is no letter for zero, hence the n - 1. Column 28 gives B from 27 % 26 and then A from
    // 27 / 26, so "AB".
    for (int n = boardColumn; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QLatin1Char('-') + QString::number(boardRow);
}

StyledChartPlan::StyledChartPlan(const ColorTextGrid &grid, int width, int height, const ChartOptions &options,
                                 const ChartPageGrid &pageGrid)
    : m_grid(grid), m_width(width), m_height(height), m_options(options), m_pageGrid(pageGrid),
      m_key(chartKey(grid))
{
    // An empty chart is split as if it had one cell.
    const ChartSplit split = chartSplit(std::max(width, 1), std::max(height, 1), options);
    m_pageColumns = pageGrid.columns > 0 ? pageGrid.columns : split.pageColumnCount;
    m_pageRows = pageGrid.rows > 0 ? pageGrid.rows : split.pageRowCount;

    // Every page's count of every entry in one pass over the picture.
    const std::size_t entries = std::size_t(m_key.size());
    std::vector<std::vector<std::int64_t>> counts(std::size_t(m_pageColumns) * std::size_t(m_pageRows),
                                                  std::vector<std::int64_t>(entries, 0));
    std::vector<std::int64_t> totals(entries, 0);
    const Picture &picture = grid.picture();
    const bool counted = grid.mode() == ColorTextMode::Name;
    const int w = std::min(width, grid.width());
    const int h = std::min(height, grid.height());
    const Palette eight = Palette::eightColors();
    const Palette &palette = chartUsesPalette(grid) ? *grid.palette() : eight;
    for (int y = 0; counted && y < h; ++y) {
        // With a page grid given from outside, cells past its last page count towards that page.
        const int pageRow = std::min(y / split.rowsPerPage, m_pageRows - 1);
        // No 24-bit color equals this value, so the first cell of each row is looked up. After
        // that a run of equal cells costs one lookup.
        std::uint32_t lastKey = 0xFFFFFFFF;
        int last = -1;
        for (int x = 0; x < w; ++x) {
            // Cells of the grid that lie outside the picture count as white.
            const Rgb c = x < picture.width() && y < picture.height() ? picture.pixel(x, y) : Rgb{255, 255, 255};
            const std::uint32_t k = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
            if (k != lastKey) {
                lastKey = k;
                last = palette.indexOf(c);
            }
            // A color the palette does not hold is counted nowhere.
            if (last < 0)
                continue;
            const int pageColumn = std::min(x / split.columnsPerPage, m_pageColumns - 1);
            ++counts[std::size_t(pageRow) * std::size_t(m_pageColumns) + std::size_t(pageColumn)][std::size_t(last)];
            ++totals[std::size_t(last)];
        }
    }
    for (const auto &page : counts)
        m_pageItems.push_back(itemsOf(page));
    m_totals = itemsOf(totals);

    // The sheets in print order: the overview, then each page followed by
    // the rest of its legend where it does not fit below the cells, then the
    // totals.
    const int columns = StyledLegendLayout::columns(options);
    // How many items a sheet without cells holds, its rows starting at the top margin.
    const int fullSheet = StyledLegendLayout::rowsBelow(10 * options.topBottomMargin, options) * columns;
    if (options.overview)
        m_sheets.push_back({StyledSheet::Kind::Overview, {0, 0, 0}, 0, 0});
    for (int row = 1; row <= m_pageRows; ++row)
        for (int column = 1; column <= m_pageColumns; ++column) {
            ChartSettings s;
            static_cast<ChartOptions &>(s) = options;
            s.pageColumn = column;
            s.pageRow = row;
            const ChartPageGeometry g = chartPageGeometry(width, height, s, pageGrid);
            const int cellsBottom = -g.top + g.shownRows * g.cellPitch;
            const int n = int(pageItems(column, row).size());
            // The gap of two rows under the cells has to match legendTop in drawCellsSheet, or the
            // last rows would run into the margin.
            const int below = StyledLegendLayout::rowsBelow(cellsBottom + 2 * StyledLegendLayout::rowHeight, options)
                              * columns;
            // With 40 items, room for 12 below the cells and 20 on a full sheet, the ranges are 0
            // to 12, 12 to 32 and 32 to 40. Taking at least one item a sheet lets the loop end
            // even when the margins leave no room.
            int from = std::min(n, below);
            m_sheets.push_back({StyledSheet::Kind::Cells, {column, row, 0}, 0, from});
            for (int part = 1; from < n; ++part) {
                const int to = std::min(n, from + std::max(fullSheet, 1));
                m_sheets.push_back({StyledSheet::Kind::Legend, {column, row, part}, from, to});
                from = to;
            }
        }
    const int n = int(m_totals.size());
    int from = 0;
    // The first totals sheet is added even with no items, so m_sheets is never empty and
    // pageNumber() and sheet() have something to return.
    for (int part = 1; part == 1 || from < n; ++part) {
        const int to = std::min(n, from + std::max(fullSheet, 1));
        m_sheets.push_back({StyledSheet::Kind::Totals, {0, 0, part}, from, to});
        from = to;
    }
}

const std::vector<LegendItem> &StyledChartPlan::pageItems(int pageColumn, int pageRow) const
{
    const int column = std::clamp(pageColumn, 1, m_pageColumns);
    const int row = std::clamp(pageRow, 1, m_pageRows);
    return m_pageItems[std::size_t(row - 1) * std::size_t(m_pageColumns) + std::size_t(column - 1)];
}

PageNumber StyledChartPlan::pageNumber(int k) const
{
    return m_sheets[std::size_t(std::clamp(k, 0, int(m_sheets.size()) - 1))].page;
}

// Column, row and part together identify a sheet: the overview is 0, 0, 0 and the totals are 0, 0
// with parts from 1. A number that matches neither a sheet nor a page of cells gets the first
// sheet.
const StyledSheet &StyledChartPlan::sheet(PageNumber page) const
{
    for (const StyledSheet &s : m_sheets)
        if (s.page == page)
            return s;
    // A page the viewer's fields name outside the sheets: its cells.
    for (const StyledSheet &s : m_sheets)
        if (s.kind == StyledSheet::Kind::Cells && s.page.column == page.column && s.page.row == page.row)
            return s;
    return m_sheets.front();
}

} // namespace tesserin
