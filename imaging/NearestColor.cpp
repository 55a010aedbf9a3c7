#include "imaging/NearestColor.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tesserin {

namespace {

constexpr int kBlockBits = 4;
constexpr int kBlockSize = 1 << kBlockBits;
constexpr int kBlocksPerChannel = 256 / kBlockSize;

int squaredDistance(Rgb a, Rgb b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The smallest and largest squared distance along one channel from v to any
// value in lo..hi.
int nearAxis(int v, int lo, int hi)
{
    const int d = v < lo ? lo - v : v > hi ? v - hi : 0;
    return d * d;
}

int farAxis(int v, int lo, int hi)
{
    const int d = std::max(v - lo, hi - v);
    return d * d;
}

} // namespace

NearestColor::NearestColor(std::vector<Rgb> colors, ColorMetric metric)
    : m_colors(std::move(colors)), m_metric(metric)
{
    m_table.reset(static_cast<std::uint16_t *>(std::calloc(std::size_t{1} << 24, sizeof(std::uint16_t))));
    if (!m_table)
        throw std::bad_alloc();
    if (m_colors.empty())
        return;
    if (metric == ColorMetric::Ciede2000) {
        for (const Rgb &c : m_colors)
            m_labs.push_back(srgbToLab(c));
        return;
    }
    // For every block, the entries whose nearest point of the block is no
    // farther than the entry that is nearest to the block's farthest point:
    // any other entry is beaten everywhere in the block. The order of the
    // entries is kept, so ties still go to the earlier one.
    const int blocks = kBlocksPerChannel * kBlocksPerChannel * kBlocksPerChannel;
    m_blockStart.reserve(static_cast<std::size_t>(blocks) + 1);
    std::vector<int> nearest(m_colors.size());
    for (int k = 0; k < blocks; ++k) {
        m_blockStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
        const int lo[3] = {(k % kBlocksPerChannel) * kBlockSize, (k / kBlocksPerChannel % kBlocksPerChannel) * kBlockSize,
                           (k / (kBlocksPerChannel * kBlocksPerChannel)) * kBlockSize};
        int bound = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < m_colors.size(); ++i) {
            const Rgb c = m_colors[i];
            const int v[3] = {c.r, c.g, c.b};
            int nearD = 0, farD = 0;
            for (int a = 0; a < 3; ++a) {
                nearD += nearAxis(v[a], lo[a], lo[a] + kBlockSize - 1);
                farD += farAxis(v[a], lo[a], lo[a] + kBlockSize - 1);
            }
            nearest[i] = nearD;
            bound = std::min(bound, farD);
        }
        for (std::size_t i = 0; i < m_colors.size(); ++i) {
            if (nearest[i] <= bound)
                m_candidates.push_back(static_cast<std::uint8_t>(i));
        }
    }
    m_blockStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}

int NearestColor::bruteForce(Rgb c) const
{
    int best = 0;
    if (m_metric == ColorMetric::Ciede2000) {
        const Lab lab = srgbToLab(c);
        double bestD = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < m_labs.size(); ++i) {
            const double d = ciede2000(lab, m_labs[i]);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    int bestD = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        const int d = squaredDistance(c, m_colors[i]);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int NearestColor::searchRgb(Rgb c) const
{
    const int block = (c.r >> kBlockBits) | ((c.g >> kBlockBits) << kBlockBits) | ((c.b >> kBlockBits) << (2 * kBlockBits));
    const std::uint8_t *p = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block)];
    const std::uint8_t *const end = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block) + 1];
    int best = *p;
    int bestD = std::numeric_limits<int>::max();
    for (; p != end; ++p) {
        const int d = squaredDistance(c, m_colors[*p]);
        if (d < bestD) {
            bestD = d;
            best = *p;
        }
    }
    return best;
}

int NearestColor::searchLab(Rgb c) const
{
    const Lab lab = srgbToLab(c);
    int best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_labs.size(); ++i) {
        const double d = ciede2000(lab, m_labs[i]);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int NearestColor::fill(std::uint32_t key)
{
    if (m_colors.empty())
        return 0;
    const Rgb c{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16)};
    const int best = m_metric == ColorMetric::Ciede2000 ? searchLab(c) : searchRgb(c);
    m_table[key] = static_cast<std::uint16_t>(best + 1);
    return best;
}

} // namespace tesserin
