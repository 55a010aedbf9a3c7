#include "print/ChartLegendLayout.h"

#include "base/Messages.h"
#include "colortext/ColorTextMode.h"
#include "colortext/Palette.h"
#include "print/ChartCounts.h"
#include "print/ChartGridLayout.h"

#include <algorithm>
#include <limits>

namespace tesserin {

QStringList chartPaletteLegend(const Palette &palette, const std::vector<int> &counts, int pageColumn, int pageRow,
                               int maxChars)
{
    QStringList items;
    for (int i = 0; i < palette.size(); ++i) {
        const QString &mark = palette.mark(i);
        const QString &name = palette.entry(i).name;
        const QString count = QString::number(counts[static_cast<std::size_t>(i)]);
        items.append(mark == name ? mark + QLatin1Char('=') + count
                                  : mark + QLatin1Char('(') + name + QStringLiteral(")=") + count);
    }
    items.append(chartPageLabel(pageColumn, pageRow));

    const qsizetype width = std::max(maxChars, 1);
    QStringList lines;
    QString line;
    for (qsizetype n = 0; n < items.size(); ++n) {
        // Entries stand two spaces apart, the page as far as on the eight
        // colors' line.
        const QString gap = n + 1 == items.size() ? kChartPageLabelGap : QStringLiteral("  ");
        QString item = items.at(n);
        if (!line.isEmpty() && line.size() + gap.size() + item.size() <= width) {
            line += gap + item;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        // Only an entry longer than a whole line is broken, never inside a
        // character outside the basic plane.
        while (item.size() > width) {
            qsizetype cut = width;
            if (item.at(cut - 1).isHighSurrogate() && cut > 1)
                --cut;
            lines.append(item.left(cut));
            item = item.mid(cut);
        }
        line = item;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

int ChartLegendLayout::charsPerLine(const ChartOptions &options)
{
    return (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin) / ChartPageGeometry::legendPitch;
}

int ChartLegendLayout::minimumTopBottomMargin(int lines, const ChartOptions &options)
{
    // The legend's top lies at 0.4 x the margin, the cells' at the whole
    // margin (the grid numbers above them when they are on): its lines need
    // 0.6 x the margin.
    const int needed = (std::max(lines, 1) - 1) * lineStep + ChartPageGeometry::legendHeight
                       + (options.gridLines ? ChartGridLayout::numberGap + ChartGridLayout::numberHeight : 0);
    return (needed + 5) / 6;
}

QString chartLegendRefusal(const ChartPageGeometry &geometry, const ColorTextGrid &grid, const ChartOptions &options)
{
    if (!chartUsesPalette(grid) || grid.mode() != ColorTextMode::Name)
        return {};
    // The widest legend any page can have: every count as large as a page.
    const int cells = static_cast<int>(std::min<qint64>(qint64(geometry.columnsPerPage) * geometry.rowsPerPage,
                                                        std::numeric_limits<int>::max()));
    const std::vector<int> counts(static_cast<std::size_t>(grid.palette()->size()), cells);
    const int lines = int(chartPaletteLegend(*grid.palette(), counts, geometry.pageColumnCount, geometry.pageRowCount,
                                             ChartLegendLayout::charsPerLine(options))
                              .size());
    const int minimum = ChartLegendLayout::minimumTopBottomMargin(lines, options);
    if (options.topBottomMargin < minimum)
        return msg::chartLegendNoRoom(lines, minimum);
    return {};
}
} // namespace tesserin
