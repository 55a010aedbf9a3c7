#include "imaging/CellResize.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "imaging/RowBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tesserin {

namespace {

std::int64_t roundedRatio(std::int64_t numerator, std::int64_t denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

// Each cell's source pixels along one axis and the share of each, in units
// of 1/unit pixel; the shares of one cell add up to step.
struct AxisWeights {
    std::vector<int> first; // per cell: its first pixel and where its shares start in weight
    std::vector<int> count;
    std::vector<int> start;
    std::vector<std::int32_t> weight;
};

AxisWeights axisWeights(const CellAxis &axis, int cells, int pixels)
{
    AxisWeights w;
    w.first.resize(std::size_t(cells));
    w.count.resize(std::size_t(cells));
    w.start.resize(std::size_t(cells));
    for (int i = 0; i < cells; ++i) {
        const std::int64_t from = axis.offset + i * axis.step;
        const std::int64_t to = from + axis.step;
        const int p0 = static_cast<int>(from / axis.unit);
        const int p1 = std::min<int>(pixels - 1, static_cast<int>((to + axis.unit - 1) / axis.unit) - 1);
        w.first[std::size_t(i)] = p0;
        w.start[std::size_t(i)] = static_cast<int>(w.weight.size());
        for (int p = p0; p <= p1; ++p) {
            const std::int64_t share = std::min<std::int64_t>((p + 1) * axis.unit, to) - std::max<std::int64_t>(p * axis.unit, from);
            w.weight.push_back(static_cast<std::int32_t>(share));
        }
        w.count[std::size_t(i)] = p1 - p0 + 1;
    }
    return w;
}

// One source row's linear light under each column of cells, weighted by
// the share of each pixel: three sums a cell into out.
void sumRow(const uchar *src, const AxisWeights &wx, int columns, const std::array<std::uint16_t, 256> &linear,
            std::int64_t *out)
{
    for (int i = 0; i < columns; ++i) {
        const uchar *s = src + 3 * std::size_t(wx.first[std::size_t(i)]);
        const std::int32_t *weight = wx.weight.data() + wx.start[std::size_t(i)];
        std::int64_t r = 0, g = 0, b = 0;
        for (int c = wx.count[std::size_t(i)]; c > 0; --c, s += 3, ++weight) {
            r += std::int64_t(*weight) * linear[s[0]];
            g += std::int64_t(*weight) * linear[s[1]];
            b += std::int64_t(*weight) * linear[s[2]];
        }
        out[3 * i] = r;
        out[3 * i + 1] = g;
        out[3 * i + 2] = b;
    }
}

// For each 16-bit linear value, the largest level whose linear value is at
// most it.
const std::array<std::uint8_t, 65536> &levelsAtOrBelow()
{
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        const auto &linear = linearLevels();
        int level = 0;
        for (int value = 0; value < 65536; ++value) {
            while (level < 255 && linear[std::size_t(level + 1)] <= value)
                ++level;
            t[std::size_t(value)] = static_cast<std::uint8_t>(level);
        }
        return t;
    }();
    return table;
}

// The sRGB level whose linear value is nearest to sum / total, the lower one
// on a tie. The whole part of the mean finds the level at or below it in
// the table: the next level's value is a whole number above that whole part,
// so above the mean too.
std::uint8_t levelOfMean(std::int64_t sum, std::int64_t total, const std::array<std::uint16_t, 256> &linear,
                         const std::array<std::uint8_t, 65536> &below)
{
    const int low = below[std::size_t(sum / total)];
    if (low < 255) {
        const std::int64_t under = sum - std::int64_t(linear[std::size_t(low)]) * total;
        const std::int64_t over = std::int64_t(linear[std::size_t(low + 1)]) * total - sum;
        if (over < under)
            return static_cast<std::uint8_t>(low + 1);
    }
    return static_cast<std::uint8_t>(low);
}

} // namespace

const std::array<std::uint16_t, 256> &linearLevels()
{
    static const std::array<std::uint16_t, 256> levels = [] {
        std::array<std::uint16_t, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            t[std::size_t(v)] = static_cast<std::uint16_t>(std::floor(65535.0 * linear + 0.5));
        }
        return t;
    }();
    return levels;
}

CellPlacement placeOnCells(int sourceWidth, int sourceHeight, const CellOptions &options)
{
    const int w = options.columns;
    const int h = options.rows;
    if (w < 1 || h < 1 || w > kMaxCells || h > kMaxCells)
        throw Error(msg::cellCountRange(kMaxCells));
    if (sourceWidth < 1 || sourceHeight < 1)
        throw Error(msg::noPictureOpen());
    const std::int64_t sw = sourceWidth, sh = sourceHeight;
    CellPlacement p;
    p.width = w;
    p.height = h;
    p.columns = w;
    p.rows = h;
    switch (options.fit) {
    case CellFit::Stretch:
        p.x = {0, sw, w};
        p.y = {0, sh, h};
        break;
    case CellFit::Cover:
        // Cells keep the picture's proportions; the longer side's overhang is
        // split evenly, so the footprints there start inside a pixel.
        if (sw * h >= sh * w) {
            p.y = {0, sh, h};
            p.x = {sw * h - sh * w, 2 * sh, 2 * std::int64_t(h)};
        } else {
            p.x = {0, sw, w};
            p.y = {sh * w - sw * h, 2 * sw, 2 * std::int64_t(w)};
        }
        break;
    case CellFit::Contain:
        if (sw * h <= sh * w)
            p.columns = static_cast<int>(std::clamp<std::int64_t>(roundedRatio(sw * h, sh), 1, w));
        else
            p.rows = static_cast<int>(std::clamp<std::int64_t>(roundedRatio(sh * w, sw), 1, h));
        p.x = {0, sw, p.columns};
        p.y = {0, sh, p.rows};
        if (options.pad) {
            p.left = (w - p.columns) / 2;
            p.top = (h - p.rows) / 2;
        } else {
            p.width = p.columns;
            p.height = p.rows;
        }
        break;
    }
    return p;
}

Picture resizeToCells(const Picture &source, const CellOptions &options, int threads)
{
    const CellPlacement place = placeOnCells(source.width(), source.height(), options);
    Picture out = place.columns == place.width && place.rows == place.height
        ? Picture::uninitialized(place.width, place.height)
        : Picture::filled(place.width, place.height, options.padColor);
    const AxisWeights wx = axisWeights(place.x, place.columns, source.width());
    const AxisWeights wy = axisWeights(place.y, place.rows, source.height());
    const std::int64_t total = place.x.step * place.y.step;
    const auto &linear = linearLevels();
    const auto &below = levelsAtOrBelow();

    const auto makeRows = [&](int firstRow, int endRow) {
        const std::size_t n = std::size_t(place.columns) * 3;
        std::vector<std::int64_t> rowSum(n), cellSum(n);
        // A source row on the border of two rows of cells is summed for each
        // of them: keeping its sums for the next row of cells measured
        // slower where the cells are large, the usual case.
        for (int j = firstRow; j < endRow; ++j) {
            std::fill(cellSum.begin(), cellSum.end(), 0);
            const int y0 = wy.first[std::size_t(j)];
            for (int k = 0; k < wy.count[std::size_t(j)]; ++k) {
                const std::int64_t rowWeight = wy.weight[std::size_t(wy.start[std::size_t(j)] + k)];
                sumRow(source.constRow(y0 + k), wx, place.columns, linear, rowSum.data());
                for (std::size_t c = 0; c < n; ++c)
                    cellSum[c] += rowWeight * rowSum[c];
            }
            uchar *dst = out.row(place.top + j) + 3 * std::size_t(place.left);
            for (std::size_t c = 0; c < n; ++c)
                dst[c] = levelOfMean(cellSum[c], total, linear, below);
        }
    };

    // Detach before the threads write their rows.
    out.row(0);
    forEachRowBand(place.rows, threads, makeRows);
    return out;
}

struct CellAverager::Axes {
    AxisWeights x;
    AxisWeights y;
};

CellAverager::CellAverager(int sourceWidth, int sourceHeight, const CellOptions &options)
    : m_place(placeOnCells(sourceWidth, sourceHeight, options))
{
    m_axes = std::make_unique<Axes>(Axes{axisWeights(m_place.x, m_place.columns, sourceWidth),
                                         axisWeights(m_place.y, m_place.rows, sourceHeight)});
    m_out = m_place.columns == m_place.width && m_place.rows == m_place.height
        ? Picture::uninitialized(m_place.width, m_place.height)
        : Picture::filled(m_place.width, m_place.height, options.padColor);
    m_rowSum.resize(std::size_t(m_place.columns) * 3);
}

CellAverager::~CellAverager() = default;

void CellAverager::addRow(const uchar *pixels)
{
    const AxisWeights &wy = m_axes->y;
    const int r = m_nextRow++;
    // The rows of cells this row lies under: from the first one not finished
    // on, as long as their footprints start at or above it (footprints go
    // down the picture as the rows of cells do). A row under none (cut off
    // by cover) adds nothing.
    int j = m_firstOpen;
    bool summed = false;
    for (; j < m_place.rows && wy.first[std::size_t(j)] <= r; ++j) {
        const int k = r - wy.first[std::size_t(j)];
        if (k >= wy.count[std::size_t(j)])
            continue;
        if (!summed) {
            sumRow(pixels, m_axes->x, m_place.columns, linearLevels(), m_rowSum.data());
            summed = true;
        }
        const std::size_t slot = std::size_t(j - m_firstOpen);
        if (m_open.size() <= slot)
            m_open.resize(slot + 1, std::vector<std::int64_t>(m_rowSum.size(), 0));
        const std::int64_t weight = wy.weight[std::size_t(wy.start[std::size_t(j)] + k)];
        std::int64_t *sum = m_open[slot].data();
        for (std::size_t c = 0; c < m_rowSum.size(); ++c)
            sum[c] += weight * m_rowSum[c];
    }
    // The rows of cells whose last row this was are done, in order.
    const std::int64_t total = m_place.x.step * m_place.y.step;
    const auto &linear = linearLevels();
    const auto &below = levelsAtOrBelow();
    while (m_firstOpen < m_place.rows
           && wy.first[std::size_t(m_firstOpen)] + wy.count[std::size_t(m_firstOpen)] - 1 <= r) {
        // Every row of cells lies over at least one row of the picture, all
        // added by now, so its sums are there.
        const std::vector<std::int64_t> done = std::move(m_open.front());
        m_open.pop_front();
        uchar *dst = m_out.row(m_place.top + m_firstOpen) + 3 * std::size_t(m_place.left);
        for (std::size_t c = 0; c < done.size(); ++c)
            dst[c] = levelOfMean(done[c], total, linear, below);
        ++m_firstOpen;
    }
}

} // namespace tesserin
