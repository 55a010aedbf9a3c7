#include "imaging/NearestColor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace tesserin {

namespace {

constexpr std::size_t kTableBytes = (std::size_t{1} << 24) * sizeof(std::uint16_t);
constexpr int kBlockBits = 3;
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

int blockOf(Rgb c)
{
    constexpr int channelBits = 8 - kBlockBits;
    return (c.r >> kBlockBits) | ((c.g >> kBlockBits) << channelBits) | ((c.b >> kBlockBits) << (2 * channelBits));
}

} // namespace

NearestColor::NearestColor(std::vector<Rgb> colors, ColorMetric metric)
    : m_colors(std::move(colors)), m_metric(metric)
{
    void *address = ::mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(address, kTableBytes, MADV_HUGEPAGE);
#endif
    m_table.reset(static_cast<std::uint16_t *>(address));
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

void NearestColor::Unmap::operator()(std::uint16_t *p) const
{
    ::munmap(p, kTableBytes);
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
    const int block = blockOf(c);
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
    if (m_metric == ColorMetric::Ciede2000) {
        const int best = searchLab(c);
        m_table.get()[slotOf(key)] = static_cast<std::uint16_t>(best + 1);
        return best;
    }
    // Error diffusion visits many slightly different colors around each
    // shade, so the whole 4 x 4 x 4 cube of the table is filled at once:
    // one slow step per cube rather than one per color.
    // The cube lies inside the block of c, so the block's candidates serve
    // it; they are taken in entry order with a strict comparison, so ties
    // stay with the earlier entry. The loop over the cube's colors is
    // written without branches so that it runs on vector lanes.
    static constexpr auto offsets = [] {
        std::array<std::array<std::int32_t, 64>, 3> o{};
        for (int i = 0; i < 64; ++i) {
            o[0][static_cast<std::size_t>(i)] = i & 3;
            o[1][static_cast<std::size_t>(i)] = (i >> 2) & 3;
            o[2][static_cast<std::size_t>(i)] = (i >> 4) & 3;
        }
        return o;
    }();
    alignas(64) std::int32_t best[64];
    alignas(64) std::int32_t which[64];
    for (int i = 0; i < 64; ++i) {
        best[i] = std::numeric_limits<std::int32_t>::max();
        which[i] = 0;
    }
    const int block = blockOf(c);
    const std::uint8_t *p = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block)];
    const std::uint8_t *const end = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block) + 1];
    for (; p != end; ++p) {
        const Rgb e = m_colors[*p];
        const std::int32_t dr0 = (c.r & ~3) - e.r, dg0 = (c.g & ~3) - e.g, db0 = (c.b & ~3) - e.b;
        const std::int32_t entry = *p + 1;
        for (int i = 0; i < 64; ++i) {
            const std::int32_t dr = dr0 + offsets[0][static_cast<std::size_t>(i)];
            const std::int32_t dg = dg0 + offsets[1][static_cast<std::size_t>(i)];
            const std::int32_t db = db0 + offsets[2][static_cast<std::size_t>(i)];
            const std::int32_t d = dr * dr + dg * dg + db * db;
            const bool nearer = d < best[i];
            best[i] = nearer ? d : best[i];
            which[i] = nearer ? entry : which[i];
        }
    }
    std::uint16_t *const cube = m_table.get() + (slotOf(key) & ~std::uint32_t{63});
    for (int i = 0; i < 64; ++i)
        cube[i] = static_cast<std::uint16_t>(which[i]);
    return cube[slotOf(key) & 63] - 1;
}

} // namespace tesserin
