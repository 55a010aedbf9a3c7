#include "imaging/StockDiffusion.h"

#include "imaging/Reduction.h"
#include "imaging/ReductionKernels.h"

#include <limits>
#include <memory>

namespace tesserin {

namespace {

int squaredDistance(Rgb a, Rgb b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The nearest of the entries that still have stock. On a large picture a
// NearestColor over them answers fast and is made again each time an entry
// runs out, which happens at most once per entry; on a small one, or beyond
// its 256 colors, the entries are searched one by one, which costs less
// than making the tables again and again.
class StockedNearest {
public:
    StockedNearest(const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits, ColorMetric metric,
                   bool useTables)
        : m_entries(entries), m_left(limits), m_metric(metric), m_useTables(useTables)
    {
        if (metric == ColorMetric::Ciede2000) {
            for (const Rgb &e : entries)
                m_labs.push_back(srgbToLab(e));
        }
        rebuild();
    }
    // The entry for c, taken from its stock.
    int take(Rgb c)
    {
        const int k = m_table ? m_open[static_cast<std::size_t>(m_table->find(c))] : search(c);
        std::int64_t &left = m_left[static_cast<std::size_t>(k)];
        if (left > 0 && --left == 0)
            rebuild();
        return k;
    }

private:
    void rebuild()
    {
        m_open.clear();
        std::vector<Rgb> colors;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_left[i] != 0) {
                m_open.push_back(static_cast<int>(i));
                colors.push_back(m_entries[i]);
            }
        }
        m_table.reset();
        if (m_useTables && colors.size() <= 256)
            m_table = std::make_unique<NearestColor>(std::move(colors), m_metric);
    }
    int search(Rgb c) const
    {
        int best = m_open.front();
        double bestD = std::numeric_limits<double>::infinity();
        const Lab lab = m_metric == ColorMetric::Ciede2000 ? srgbToLab(c) : Lab{};
        for (int k : m_open) {
            const double d = m_metric == ColorMetric::Rgb
                                 ? squaredDistance(c, m_entries[static_cast<std::size_t>(k)])
                                 : ciede2000(lab, m_labs[static_cast<std::size_t>(k)]);
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        return best;
    }

    const std::vector<Rgb> &m_entries;
    std::vector<std::int64_t> m_left;
    ColorMetric m_metric;
    bool m_useTables;
    std::vector<Lab> m_labs;
    std::vector<int> m_open; // entries with stock, in palette order
    std::unique_ptr<NearestColor> m_table;
};

} // namespace

void diffuseWithStock(Picture &picture, const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits,
                      ColorMetric metric, const Progress &progress)
{
    if (picture.isEmpty() || entries.empty())
        return;
    // Tables pay off once the pixels far outnumber what making them costs.
    constexpr std::int64_t kTablePixels = 1 << 20;
    StockedNearest nearest(entries, limits, metric,
                           std::int64_t{picture.width()} * picture.height() >= kTablePixels);
    const int w = picture.width();
    const int h = picture.height();
    // One row of errors with a zero pixel of padding at both ends, as the
    // kernel that pushes a row's shares into the row below reads them.
    std::vector<std::int16_t> err(3 * static_cast<std::size_t>(w) + 6, 0);
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        int eR = 0, eG = 0, eB = 0; // the share of the pixel on the left
        for (int x = 0; x < w; ++x, p += 3) {
            const int r = applyShare(p[0], eR, 7);
            const int g = applyShare(p[1], eG, 7);
            const int b = applyShare(p[2], eB, 7);
            const Rgb q = entries[static_cast<std::size_t>(nearest.take(
                Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)}))];
            eR = q.r - r;
            eG = q.g - g;
            eB = q.b - b;
            p[0] = q.r;
            p[1] = q.g;
            p[2] = q.b;
            std::int16_t *e = err.data() + 3 * static_cast<std::size_t>(x) + 3;
            e[0] = static_cast<std::int16_t>(eR);
            e[1] = static_cast<std::int16_t>(eG);
            e[2] = static_cast<std::int16_t>(eB);
        }
        if (y + 1 < h)
            kernels::pushBelowScalar(picture.row(y + 1), err.data(), 3 * static_cast<std::size_t>(w));
        reportOrStop(progress, y + 1, h);
    }
}

} // namespace tesserin
