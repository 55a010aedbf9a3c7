#include "print/ChartCounts.h"

#include "colortext/ColorTextMode.h"
#include "colortext/EightColorPalette.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace tesserin {

std::array<int, 8> countChartNames(const ColorTextGrid &grid)
{
    std::array<int, 8> counts{};
    // Only the bare-name form has texts equal to a name: the name with a
    // position always ends in "]" and the R-G-B forms start with "(". So the
    // count is the count of pixels whose color has a name, read straight from
    // the pixels instead of making 25 million texts.
    if (grid.mode() != ColorTextMode::Name)
        return counts;
    const Picture &picture = grid.picture();
    const int w = std::min(grid.width(), picture.width());
    const int h = std::min(grid.height(), picture.height());
    for (int y = 0; y < h; ++y) {
        const uchar *p = picture.constRow(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int row = EightColorPalette::indexOf(p[0], p[1], p[2]);
            if (row >= 0)
                ++counts[static_cast<std::size_t>(EightColorPalette::color(row).countIndex)];
        }
    }
    return counts;
}

bool chartUsesPalette(const ColorTextGrid &grid)
{
    return grid.palette() && grid.palette()->rule() != PaletteRule::EightColors;
}

int chartTotal(const ColorTextGrid &grid)
{
    if (!chartUsesPalette(grid)) {
        const std::array<int, 8> counts = countChartNames(grid);
        return std::accumulate(counts.begin(), counts.end(), 0);
    }
    if (grid.mode() != ColorTextMode::Name)
        return 0;
    const std::vector<std::int64_t> counts = grid.palette()->count(grid.picture(), grid.width(), grid.height());
    return static_cast<int>(std::min<std::int64_t>(std::accumulate(counts.begin(), counts.end(), std::int64_t(0)),
                                                   std::numeric_limits<int>::max()));
}

ChartCounts countChart(const ColorTextGrid &grid, int width, int height)
{
    if (width == 0 || height == 0)
        return {};
    ChartCounts counts{countChartNames(grid), 0};
    // The eight names' total is their sum; a palette's is counted by entry.
    counts.total = chartUsesPalette(grid) ? chartTotal(grid)
                                          : std::accumulate(counts.names.begin(), counts.names.end(), 0);
    return counts;
}

} // namespace tesserin
