#include "imaging/NearestColor.h"

#include "base/BigMemory.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace tesserin {

namespace {

constexpr std::size_t kTableBytes = (std::size_t{1} << 24) * sizeof(std::uint16_t);
constexpr std::size_t kByteTableBytes = std::size_t{1} << 24;
constexpr int kBlockBits = 3;
constexpr int kBlockSize = 1 << kBlockBits;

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

// Fresh zeroed memory for a table; pages never written are never taken.
void *mapZeroed(std::size_t bytes)
{
    void *address = mapFreshMemory(bytes);
    if (!address)
        throw std::bad_alloc();
    return address;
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
    if (m_colors.size() > static_cast<std::size_t>(kMaxColors))
        throw std::invalid_argument("NearestColor: more than 1024 colors");
    m_wide = m_colors.size() > 256;
    if (m_wide) {
        m_wideCubes.assign(std::size_t{1} << 18, kUnknownCube);
        m_table.reset(static_cast<std::uint16_t *>(mapZeroed(kTableBytes)));
    } else {
        m_cubes.assign(std::size_t{1} << 18, kUnknownCube);
        m_bytes.reset(static_cast<std::uint8_t *>(mapZeroed(kByteTableBytes)));
    }
    if (m_colors.empty())
        return;
    if (metric == ColorMetric::Ciede2000) {
        m_claims.assign(std::size_t{1} << 12, 0);
        m_alone.assign(std::size_t{1} << 18, 0);
        m_words = (size() + 63) / 64;
        m_blockKnown.assign(std::size_t{1} << (3 * (8 - kBlockBits)), 0);
        m_blockBits.assign(m_blockKnown.size() * static_cast<std::size_t>(m_words), 0);
        for (const Rgb &c : m_colors) {
            const Lab lab = srgbToLab(c);
            m_labs.push_back(lab);
            m_labL.push_back(lab.L);
            m_labA.push_back(lab.a);
            m_labB.push_back(lab.b);
            m_chromas.push_back(std::hypot(lab.a, lab.b));
            m_hues.push_back(hueRadians(lab.a, lab.b));
            const Rgb *const at = &c;
            m_repeated.push_back(std::find(std::as_const(m_colors).data(), at, c) != at);
        }
        return;
    }
    // For every block, the entries whose nearest point of the block is no
    // farther than the entry that is nearest to the block's farthest point:
    // any other entry is beaten everywhere in the block. The order of the
    // entries is kept, so ties still go to the earlier one.
    // The lists are found from coarse to fine: an entry beaten everywhere in
    // a block is beaten everywhere in each of its parts, so a part need only
    // look at its block's list. Taking the bound from that list alone can
    // only keep more entries, never lose the nearest one.
    const auto candidates = [this](const int lo[3], int size, const std::vector<std::uint16_t> &among) {
        std::vector<int> nearD(among.size());
        int bound = std::numeric_limits<int>::max();
        for (std::size_t j = 0; j < among.size(); ++j) {
            const Rgb c = m_colors[among[j]];
            const int v[3] = {c.r, c.g, c.b};
            int nearest = 0, farthest = 0;
            for (int a = 0; a < 3; ++a) {
                nearest += nearAxis(v[a], lo[a], lo[a] + size - 1);
                farthest += farAxis(v[a], lo[a], lo[a] + size - 1);
            }
            nearD[j] = nearest;
            bound = std::min(bound, farthest);
        }
        std::vector<std::uint16_t> kept;
        for (std::size_t j = 0; j < among.size(); ++j) {
            if (nearD[j] <= bound)
                kept.push_back(among[j]);
        }
        return kept;
    };
    // Blocks of 64 and 16 colors a side, then the blocks of 8 the table uses.
    std::vector<std::uint16_t> all(m_colors.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint16_t>(i);
    const auto level = [&](int size, int parentSize, const std::vector<std::vector<std::uint16_t>> &parents) {
        const int perChannel = 256 / size;
        const int parentPerChannel = 256 / parentSize;
        const int ratio = parentSize / size;
        std::vector<std::vector<std::uint16_t>> lists(static_cast<std::size_t>(perChannel * perChannel * perChannel));
        for (int k = 0; k < int(lists.size()); ++k) {
            const int at[3] = {k % perChannel, k / perChannel % perChannel, k / (perChannel * perChannel)};
            const int lo[3] = {at[0] * size, at[1] * size, at[2] * size};
            const int parent = at[0] / ratio + at[1] / ratio * parentPerChannel
                               + at[2] / ratio * parentPerChannel * parentPerChannel;
            lists[static_cast<std::size_t>(k)] = candidates(lo, size, parents[static_cast<std::size_t>(parent)]);
        }
        return lists;
    };
    const auto coarse = level(64, 256, {all});
    const auto middle = level(16, 64, coarse);
    const auto fine = level(kBlockSize, 16, middle);
    m_blockStart.reserve(fine.size() + 1);
    for (const auto &list : fine) {
        m_blockStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
        m_candidates.insert(m_candidates.end(), list.begin(), list.end());
    }
    m_blockStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}

void NearestColor::Unmap::operator()(std::uint16_t *p) const
{
    unmapMemory(p, kTableBytes);
}

void NearestColor::UnmapBytes::operator()(std::uint8_t *p) const
{
    unmapMemory(p, kByteTableBytes);
}

int NearestColor::searchRgb(Rgb c) const
{
    const int block = blockOf(c);
    const std::uint16_t *p = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block)];
    const std::uint16_t *const end = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block) + 1];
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

// Every CIEDE2000 difference costs a few hundred operations (arctangents,
// sines, an exponential, square roots and divisions), so entries are ruled
// out first by a cheap lower bound, computed for all entries in one loop
// that runs on vector lanes. Written with the terms of
// the difference,
//   difference^2 = tl^2 + tc^2 + th^2 + rt tc th,
// everything but the hue terms comes cheaply and exactly (up to rounding)
// from L, a, b and the chroma C = sqrt(a^2 + b^2) of the two colors:
//  - G from the mean of C1, C2; a' = (1 + G) a; C' = sqrt(a'^2 + b^2);
//  - tl = dL / SL, SL from the mean of L1, L2;
//  - tc = dC' / SC, SC = 1 + 0.045 C'mean;
//  - dH'^2 = (da'^2 + db^2) - dC'^2, as dH' = 2 sqrt(C'1 C'2) sin(dh' / 2)
//    and dC'^2 + dH'^2 is the squared distance of the two (a', b);
//  - RC = 2 sqrt(C'mean^7 / (C'mean^7 + 25^7)).
// What needs the mean hue is bounded over all hues:
//  - SH = 1 + 0.015 C'mean T with 0 < T < 1.58 (T lies within 0.362 ..
//    1.5725 for every hue, found on a grid of 0.0001 degree, whose slope
//    cannot change that by 1e-5), so |th| >= |dH'| / (1 + 0.0237 C'mean);
//  - rt = -sin(2 dTheta) RC with dTheta in 0..30 degrees, so |rt| <= R =
//    0.86603 RC < 2.
// Then tc^2 + th^2 + rt tc th >= tc^2 + th^2 - R |tc| |th|, which as a
// function of |th| grows beyond R |tc| / 2, so it is at least its value at
// the larger of that point and the bound of |th|. Where dC' and dH' are
// settled to have opposite signs, rt tc th >= 0 (rt <= 0), and R is taken
// as 0 (the signs as at a cube's colors below).
// dH'^2 is a difference of nearly equal numbers where the colors have
// nearly one hue, so it is taken a little smaller than computed, by far
// more than its rounding; every other rounding is far below the margin of
// 1e-3 by which an entry's bound must exceed the difference from the entry
// of the least bound to rule it out. Every entry not ruled out is compared
// exactly, and the earlier entry wins a tie, just as in the search over all
// entries.
namespace {

// The bounds of all n entries against the color (l, a, b) of chroma c, and
// an entry whose bound is the smallest or within a part in 10^12 of it
// (it only sets the first threshold, so any entry would do): bounds that
// are not negative order as their bits do, and the entry rides in the low
// ten bits, so the search for it is a vector minimum of integers. Also built
// for AVX2 and for AVX-512, taken where the processor has them.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] int
labBounds(const double *__restrict entryL, const double *__restrict entryA, const double *__restrict entryB,
          const double *__restrict entryC, int n, double l, double a, double b, double c, double *__restrict bound)
{
    constexpr double kMaxT = 1.58;
    constexpr double kMaxSin = 0.86603; // sin 60 degrees, rounded up
    entryL = static_cast<const double *>(__builtin_assume_aligned(entryL, 64));
    entryA = static_cast<const double *>(__builtin_assume_aligned(entryA, 64));
    entryB = static_cast<const double *>(__builtin_assume_aligned(entryB, 64));
    entryC = static_cast<const double *>(__builtin_assume_aligned(entryC, 64));
    bound = static_cast<double *>(__builtin_assume_aligned(bound, 64));
    // Whole groups of eight (the arrays are padded), so that no loop of
    // single entries is left over.
    for (int group = 0; group < n; group += 8)
        for (int i = group; i < group + 8; ++i) {
            const double mean = 0.5 * (c + entryC[i]);
            const double onePlusG = 1.5 - 0.5 * pow7ratio(mean);
            const double a1 = onePlusG * a, a2 = onePlusG * entryA[i];
            const double cp1 = std::sqrt(a1 * a1 + b * b), cp2 = std::sqrt(a2 * a2 + entryB[i] * entryB[i]);
            const double da = a2 - a1, db = entryB[i] - b, dC = cp2 - cp1;
            const double apart = da * da + db * db;
            const double dH2 = std::max(0.0, apart - dC * dC - 1e-12 * (apart + dC * dC));
            const double cBar = 0.5 * (cp1 + cp2);
            const double r = kMaxSin * 2 * pow7ratio(cBar);
            // dH' has the sign of the cross product of the two (a', b).
            const double cross = a1 * entryB[i] - b * a2;
            const bool opposite = std::abs(dC) > 1e-9 && std::abs(cross) > 1e-9 * cp1 * cp2 && dC * cross < 0;
            const double rt = opposite ? 0.0 : r;
            const double tc = std::abs(dC) / (1 + 0.045 * cBar);
            const double th = std::max(std::sqrt(dH2) / (1 + 0.015 * kMaxT * cBar), 0.5 * rt * tc);
            const double lBar = 0.5 * (l + entryL[i]) - 50;
            const double l50 = lBar * lBar;
            const double tl = (entryL[i] - l) / (1 + 0.015 * l50 / std::sqrt(20 + l50));
            bound[i] = tl * tl + tc * tc + th * th - rt * tc * th;
        }
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < n; ++i) {
        std::int64_t bits;
        std::memcpy(&bits, bound + i, sizeof bits);
        smallest = std::min(smallest, (bits & ~std::int64_t{0x3FF}) | i);
    }
    return static_cast<int>(smallest & 0x3FF);
}

// The squares of bounds lo <= ciede2000(p, q) <= hi, into loSq[j] and
// hiSq[j], at each of the 64 colors p = (L[j], a[j], b[j]) of a cube, of
// chroma sqrt(a^2 + b^2) in chroma[j] (the same for every q), all within a
// box whose hue terms for q are `terms` (see ciede2000Bounds); the callers
// compare squares. At one color p the chromas, 1 + G,
// dC', the lightness term and the squared distance of the two (a', b) are
// computed as ciede2000() does, and dH'^2 = (da'^2 + db^2) - dC'^2 as in the
// loop above; only SH and RT need the mean hue, and take the ranges of T and
// sin(2 dTheta) found over the box, which holds p. So the bounds close in on
// the difference where the box's arc of hues is narrow. With u = |tc|,
// v = |th| in [vLo, vHi] and rt tc th = k u v, |k| <= r = sinHi RC, and
// k in kLo .. kHi: Q = u^2 + v^2 + k u v is at most its largest at k = kHi
// and an end of v (it is convex in v), and at least its least at k = kLo,
// at the vertex v = -kLo u / 2 clamped into [vLo, vHi]. As RT <= 0, k lies
// in -r .. 0 where dC' and dH' have one sign and in 0 .. r where they have
// opposite signs; dH' has the sign of the turn from p's (a', b) to q's, of
// their cross product. Those signs are taken only where dC' and the sine
// of the turn exceed 10^-9, far beyond their rounding (and that of the hues
// ciede2000() finds, whose turn is then nowhere near 0 or 180 degrees);
// elsewhere k is anywhere in -r .. r.
// dH'^2 is a difference of nearly equal numbers where the hues are close:
// it is widened both ways by far more than its rounding, whose absolute
// error is below 10^-10 for the chromas of CIELAB colors of sRGB. The loop
// has no branches, so that it runs on vector lanes, eight where the
// processor has AVX-512 (a product and a sum fused into one rounding there
// are well within the margins); the arrays are aligned to 64 bytes.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void
pointBounds(const double *__restrict L, const double *__restrict a, const double *__restrict b,
            const double *__restrict chroma, const Lab &q, const HueTerms &terms, double *__restrict loSq,
            double *__restrict hiSq)
{
    L = static_cast<const double *>(__builtin_assume_aligned(L, 64));
    a = static_cast<const double *>(__builtin_assume_aligned(a, 64));
    b = static_cast<const double *>(__builtin_assume_aligned(b, 64));
    chroma = static_cast<const double *>(__builtin_assume_aligned(chroma, 64));
    loSq = static_cast<double *>(__builtin_assume_aligned(loSq, 64));
    hiSq = static_cast<double *>(__builtin_assume_aligned(hiSq, 64));
    const double qL = q.L, qa = q.a, qb = q.b, c2 = std::sqrt(qa * qa + qb * qb);
    const double tLo = terms.tLo, tHi = terms.tHi, sinHi = terms.sinHi;
    for (int j = 0; j < 64; ++j) {
        const double c1 = chroma[j];
        const double g = 1.5 - 0.5 * pow7ratio((c1 + c2) / 2);
        const double a1 = g * a[j], a2 = g * qa;
        const double cp1 = std::sqrt(a1 * a1 + b[j] * b[j]), cp2 = std::sqrt(a2 * a2 + qb * qb);
        const double dC = cp2 - cp1, da = a2 - a1, db = qb - b[j];
        const double apart = da * da + db * db;
        const double dH2 = apart - dC * dC, widen = 1e-12 * (apart + dC * dC) + 1e-10;
        const double cBar = 0.5 * (cp1 + cp2);
        const double sc = 1 + 0.045 * cBar;
        const double shLo = 1 + 0.015 * cBar * tLo, shHi = 1 + 0.015 * cBar * tHi;
        const double u = std::abs(dC) / sc;
        const double vLo = std::sqrt(std::max(0.0, dH2 - widen)) / shHi;
        const double vHi = std::sqrt(std::max(0.0, dH2 + widen)) / shLo;
        const double r = sinHi * 2 * pow7ratio(cBar);
        const double lBar = 0.5 * (L[j] + qL) - 50;
        const double l50 = lBar * lBar;
        const double tl = (qL - L[j]) / (1 + 0.015 * l50 / std::sqrt(20 + l50));
        const double cross = a1 * qb - b[j] * a2;
        const bool signs = std::abs(dC) > 1e-9 && std::abs(cross) > 1e-9 * cp1 * cp2;
        const double kLo = signs && dC * cross < 0 ? 0.0 : -r;
        const double kHi = signs && dC * cross > 0 ? 0.0 : r;
        const auto form = [u](double v, double k) { return u * u + v * v + k * u * v; };
        const double qHi = std::max(form(vLo, kHi), form(vHi, kHi));
        const double qLo = std::max(0.0, form(std::min(std::max(-0.5 * kLo * u, vLo), vHi), kLo));
        loSq[j] = tl * tl + qLo;
        hiSq[j] = tl * tl + qHi;
    }
}

} // namespace

namespace {

// Pairs of a color and an entry whose differences are computed together on
// vector lanes (ciede2000Pairs), kCapacity at most at a time, each with the
// color's place in its cube and the entry.
struct PairLanes {
    static constexpr int kCapacity = 256;
    alignas(64) double pL[kCapacity], pa[kCapacity], pb[kCapacity];
    alignas(64) double qL[kCapacity], qa[kCapacity], qb[kCapacity];
    alignas(64) double d[kCapacity];
    std::uint8_t color[kCapacity];
    std::uint16_t entry[kCapacity];
    int n = 0;

    bool full() const { return n == kCapacity; }
    void add(double L, double a, double b, const Lab &q, int j, int i)
    {
        pL[n] = L;
        pa[n] = a;
        pb[n] = b;
        qL[n] = q.L;
        qa[n] = q.a;
        qb[n] = q.b;
        color[n] = static_cast<std::uint8_t>(j);
        entry[n++] = static_cast<std::uint16_t>(i);
    }
    // The differences into d, the last group of lanes padded with zeros.
    // One pair alone is computed by itself (to the same bits), rather than
    // with a group of padding.
    void compute()
    {
        if (n == 1) {
            d[0] = ciede2000({pL[0], pa[0], pb[0]}, {qL[0], qa[0], qb[0]});
            return;
        }
        for (int k = n; k % kPairLanes != 0; ++k)
            pL[k] = pa[k] = pb[k] = qL[k] = qa[k] = qb[k] = 0;
        ciede2000Pairs(pL, pa, pb, qL, qa, qb, n, d);
    }
};

} // namespace

// Entries taken for a loop of bounds: their L, a, b and chroma side by
// side, aligned, and their indexes. The loops over many entries at once run
// whole groups of four or eight lanes, so pad() fills the rest of the last
// group of eight with zeros.
struct NearestColor::EntryLanes {
    alignas(64) double L[kMaxColors], a[kMaxColors], b[kMaxColors], c[kMaxColors], hue[kMaxColors];
    std::uint16_t index[kMaxColors];
    int n = 0;

    void pad()
    {
        for (int k = n; k % 8 != 0; ++k)
            L[k] = a[k] = b[k] = c[k] = hue[k] = 0;
    }
};

void NearestColor::addEntry(EntryLanes &lanes, int i) const
{
    const auto at = static_cast<std::size_t>(i);
    lanes.L[lanes.n] = m_labL[at];
    lanes.a[lanes.n] = m_labA[at];
    lanes.b[lanes.n] = m_labB[at];
    lanes.c[lanes.n] = m_chromas[at];
    lanes.hue[lanes.n] = m_hues[at];
    lanes.index[lanes.n++] = static_cast<std::uint16_t>(i);
}

int NearestColor::searchLab(Rgb c, const std::uint64_t *among) const
{
    const Lab lab = srgbToLab(c);
    // The entries asked about, side by side for the loop of bounds.
    EntryLanes entries;
    entries.index[0] = 0; // some entry is always among them
    for (int w = 0; w < m_words; ++w)
        for (std::uint64_t bits = among[w]; bits; bits &= bits - 1)
            addEntry(entries, w * 64 + std::countr_zero(bits));
    const int n = entries.n;
    const std::uint16_t *const index = entries.index;
    if (n == 1)
        return index[0];
    entries.pad();
    alignas(64) double bound[kMaxColors];
    const int first = labBounds(entries.L, entries.a, entries.b, entries.c, n, lab.L, lab.a, lab.b,
                                std::hypot(lab.a, lab.b), bound);
    // The entry of the smallest bound is usually the answer or close to it,
    // so it sets the threshold: the others within reach of its difference
    // are compared, their differences computed together on vector lanes.
    int best = index[first];
    double bestD = ciede2000(lab, m_labs[static_cast<std::size_t>(best)]);
    const double reach = bestD + 1e-3;
    PairLanes pairs;
    const auto compare = [&] {
        pairs.compute();
        for (int k = 0; k < pairs.n; ++k) {
            const double d = pairs.d[k];
            const int i = pairs.entry[k];
            // Ties go to the earlier entry whatever the order of comparing.
            if (d < bestD || (d == bestD && i < best)) {
                bestD = d;
                best = i;
            }
        }
        pairs.n = 0;
    };
    for (int k = 0; k < n; ++k)
        if (k != first && bound[k] <= reach * reach) {
            pairs.add(lab.L, lab.a, lab.b, m_labs[index[k]], 0, index[k]);
            if (pairs.full())
                compare();
        }
    compare();
    return best;
}

// An entry is a candidate of a block unless a bound of the difference over
// the block's CIELAB box shows it farther than some other entry at every
// color of the block, by the margin labCube explains; a block's nearest
// entries are then among its candidates everywhere in it. The bounds over
// every hue are taken first, for all entries; the entries they leave are
// bounded by arcs of hues, whose smallest upper bound tightens the bar they
// must pass. Two threads finding one block write the same bits.
const std::uint64_t *NearestColor::labCandidates(Rgb c)
{
    const auto block = static_cast<std::size_t>(blockOf(c));
    std::uint64_t *const bits = m_blockBits.data() + block * static_cast<std::size_t>(m_words);
    if (__atomic_load_n(m_blockKnown.data() + block, __ATOMIC_ACQUIRE))
        return bits;
    constexpr auto mask = static_cast<std::uint8_t>(~(kBlockSize - 1));
    const Rgb lo{static_cast<std::uint8_t>(c.r & mask), static_cast<std::uint8_t>(c.g & mask),
                 static_cast<std::uint8_t>(c.b & mask)};
    const Rgb hi{static_cast<std::uint8_t>(lo.r + kBlockSize - 1), static_cast<std::uint8_t>(lo.g + kBlockSize - 1),
                 static_cast<std::uint8_t>(lo.b + kBlockSize - 1)};
    const LabBox box = srgbBoxToLab(lo, hi);
    EntryLanes entries;
    const int n = size();
    for (int i = 0; i < n; ++i)
        addEntry(entries, i);
    entries.pad();
    alignas(32) double lower[kMaxColors], upper[kMaxColors];
    ciede2000AnyHueBounds(box, entries.L, entries.a, entries.b, n, lower, upper);
    double most = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i)
        if (!m_repeated[static_cast<std::size_t>(i)])
            most = std::min(most, upper[i]);
    // The entries the bound over every hue leaves are bounded by arcs of
    // hues, all at once; the least of their upper bounds tightens the bar.
    EntryLanes left;
    for (int i = 0; i < n; ++i)
        if (!m_repeated[static_cast<std::size_t>(i)] && !(lower[i] * lower[i] > most * most * (1 + 1e-9) + 1e-9))
            addEntry(left, i);
    left.pad();
    alignas(32) double arcs[kMaxColors], arcsHi[kMaxColors], tLo[kMaxColors], tHi[kMaxColors], sinHi[kMaxColors];
    ciede2000ArcBounds(boxHuesOf(box), left.L, left.a, left.b, left.hue, left.n, arcs, arcsHi, tLo, tHi, sinHi);
    for (int k = 0; k < left.n; ++k)
        most = std::min(most, arcsHi[k]);
    const double beaten = most * most * (1 + 1e-9) + 1e-9;
    std::uint64_t words[kMaxColors / 64] = {};
    for (int k = 0; k < left.n; ++k) {
        const int i = left.index[k];
        if (!(lower[i] * lower[i] > beaten) && !(arcs[k] * arcs[k] > beaten))
            words[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    for (int w = 0; w < m_words; ++w)
        __atomic_store_n(bits + w, words[w], __ATOMIC_RELAXED);
    __atomic_store_n(m_blockKnown.data() + block, std::uint8_t{1}, __ATOMIC_RELEASE);
    return bits;
}

int NearestColor::fill(std::uint32_t key)
{
    if (m_colors.empty())
        return 0;
    if (m_metric == ColorMetric::Ciede2000) {
        // A CIEDE2000 cube costs as much as a dozen single colors, and one
        // cube in six or so of a photograph is only ever asked for one
        // color: the first color of a cube is answered alone, and the cube
        // is filled, starting from that answer, when a second one is asked.
        // (Answering more colors alone costs more in the cubes that are
        // filled after all than it saves in the others.)
        const std::uint32_t cube = cubeOf(key);
        const std::uint64_t color = std::uint64_t{1} << (slotOf(key) & 63);
        const std::uint64_t alone = __atomic_load_n(m_alone.data() + cube, __ATOMIC_ACQUIRE);
        if (alone & color)
            return keptEntry(slotOf(key));
        if (alone == 0)
            return answerAlone(key);
        // Threads walking neighbouring rows ask for the same new cubes at
        // the same moment: the first claims the cube and fills it, the
        // others find their own color alone meanwhile.
        const std::uint64_t bit = std::uint64_t{1} << (cube & 63);
        if (__atomic_fetch_or(m_claims.data() + (cube >> 6), bit, __ATOMIC_RELAXED) & bit)
            return answerAlone(key);
        const std::uint32_t first = (slotOf(key) & ~std::uint32_t{63}) | static_cast<std::uint32_t>(std::countr_zero(alone));
        return fillCube(key, keptEntry(first));
    }
    return fillCube(key);
}

int NearestColor::answerAlone(std::uint32_t key)
{
    const Rgb c{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16)};
    const int entry = searchLab(c, labCandidates(c));
    // The entry is written where a filled cube keeps it, and marked known
    // after it, so that a thread that sees the mark also sees the entry. A
    // thread filling the cube meanwhile writes the same entry there.
    const std::uint32_t slot = slotOf(key);
    keepEntry(slot, entry);
    __atomic_fetch_or(m_alone.data() + cubeOf(key), std::uint64_t{1} << (slot & 63), __ATOMIC_RELEASE);
    return entry;
}

int NearestColor::keptEntry(std::uint32_t slot) const
{
    return m_wide ? __atomic_load_n(m_table.get() + slot, __ATOMIC_RELAXED)
                  : __atomic_load_n(m_bytes.get() + slot, __ATOMIC_RELAXED);
}

void NearestColor::keepEntry(std::uint32_t slot, int entry)
{
    if (m_wide)
        __atomic_store_n(m_table.get() + slot, static_cast<std::uint16_t>(entry), __ATOMIC_RELAXED);
    else
        __atomic_store_n(m_bytes.get() + slot, static_cast<std::uint8_t>(entry), __ATOMIC_RELAXED);
}

int NearestColor::fillCube(std::uint32_t key, int entry)
{
    const Rgb c{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16)};
    // Error diffusion visits many slightly different colors around each
    // shade, so the whole 4 x 4 x 4 cube of the table is filled at once:
    // one slow step per cube rather than one per color. A cube whose
    // colors all have one nearest entry is kept as that entry alone.
    // By RGB distance the cube lies inside the block of c, so the block's
    // candidates serve it; they are taken in entry order with a strict
    // comparison, so ties stay with the earlier entry. The loop over the
    // cube's colors is written without branches so that it runs on vector
    // lanes.
    static constexpr auto offsets = [] {
        std::array<std::array<std::int32_t, 64>, 3> o{};
        for (int i = 0; i < 64; ++i) {
            o[0][static_cast<std::size_t>(i)] = i & 3;
            o[1][static_cast<std::size_t>(i)] = (i >> 2) & 3;
            o[2][static_cast<std::size_t>(i)] = (i >> 4) & 3;
        }
        return o;
    }();
    alignas(64) std::int32_t which[64];
    if (m_metric == ColorMetric::Ciede2000) {
        labCube(key, entry, which);
    } else {
        alignas(64) std::int32_t best[64];
        for (int i = 0; i < 64; ++i) {
            best[i] = std::numeric_limits<std::int32_t>::max();
            which[i] = 0;
        }
        const int block = blockOf(c);
        const std::uint16_t *p = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block)];
        const std::uint16_t *const end = m_candidates.data() + m_blockStart[static_cast<std::size_t>(block) + 1];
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
    }
    std::int32_t differ = 0;
    for (int i = 0; i < 64; ++i)
        differ |= which[i] ^ which[0];
    if (m_wide) {
        if (differ == 0) {
            __atomic_store_n(m_wideCubes.data() + cubeOf(key), static_cast<std::uint16_t>(which[0]), __ATOMIC_RELEASE);
            return which[0] - 1;
        }
        std::uint16_t *const cube = m_table.get() + (slotOf(key) & ~std::uint32_t{63});
        for (int i = 0; i < 64; ++i)
            __atomic_store_n(cube + i, static_cast<std::uint16_t>(which[i] - 1), __ATOMIC_RELAXED);
        __atomic_store_n(m_wideCubes.data() + cubeOf(key), kMixedWideCube, __ATOMIC_RELEASE);
        return which[slotOf(key) & 63] - 1;
    }
    if (differ == 0 && which[0] < kMixedCube) {
        __atomic_store_n(m_cubes.data() + cubeOf(key), static_cast<std::uint8_t>(which[0]), __ATOMIC_RELEASE);
        return which[0] - 1;
    }
    std::uint8_t *const cube = m_bytes.get() + (slotOf(key) & ~std::uint32_t{63});
    for (int i = 0; i < 64; ++i)
        __atomic_store_n(cube + i, static_cast<std::uint8_t>(which[i] - 1), __ATOMIC_RELAXED);
    // Released after the colors, so that a thread that sees the mark also
    // sees them.
    __atomic_store_n(m_cubes.data() + cubeOf(key), kMixedCube, __ATOMIC_RELEASE);
    return which[slotOf(key) & 63] - 1;
}

// By CIEDE2000 one color of a cube is found on its own (searchLab, or
// answered alone before), and its entry k is the nearest of all 64 colors
// when the largest difference from k over the cube is below the smallest
// difference from every other entry; an entry whose smallest difference is
// above the largest from any candidate is never nearest. Only the candidates of the cube's block are
// looked at: every other entry is beaten everywhere in the block. The
// differences from the other entries are bounded over the box that holds
// the CIELAB colors of the 64 colors as srgbToLab gives them (srgbBoxToLab),
// so the box holds what ciede2000() is given; the largest difference from k
// is bounded the same way.
// The entries left are bounded again at each color of the cube, with the
// hue terms taken over the box (pointBounds), and k from above the
// same way: at most colors of a cube through which no border between
// entries passes, that settles it. Only at the colors where it does not are
// the differences computed: from k at each of them first, which replace the
// upper bounds there and rule out more entries, then from the entries left,
// each batch together on vector lanes.
// The bounds hold in real arithmetic (see ciede2000Bounds); ciede2000() and
// the bounds round in double, a few dozen operations each, on values below
// 10^3 whose squares are below 10^6, so each is within about 10^-10 of its
// real value. An entry is ruled out when its squared lower bound is above
// the square of an upper bound of the difference from k (or from the
// nearest entry found so far) by a part in 10^9 plus 10^-9: then the
// computed difference from it is strictly larger, so it is neither nearer
// nor tied. Entries equal to an earlier one give the same differences and
// lose every tie, so they need no bound (nor are they candidates). The
// entries not ruled out hold the nearest entry of every color; they are
// compared at each color exactly as the search over all entries compares,
// the earlier entry winning a tie.
void NearestColor::labCube(std::uint32_t key, int entry, std::int32_t which[64])
{
    const Rgb asked{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                    static_cast<std::uint8_t>(key >> 16)};
    const std::uint64_t *const among = labCandidates(asked);
    if (entry < 0)
        entry = searchLab(asked, among);
    for (int j = 0; j < 64; ++j)
        which[j] = entry + 1;
    // A block with one candidate has it everywhere.
    int candidates = 0;
    for (int w = 0; w < m_words; ++w)
        candidates += std::popcount(among[w]);
    if (candidates == 1)
        return;
    const Rgb lo{static_cast<std::uint8_t>(asked.r & 0xFC), static_cast<std::uint8_t>(asked.g & 0xFC),
                 static_cast<std::uint8_t>(asked.b & 0xFC)};
    const LabBox box = srgbBoxToLab(lo, {static_cast<std::uint8_t>(lo.r + 3), static_cast<std::uint8_t>(lo.g + 3),
                                         static_cast<std::uint8_t>(lo.b + 3)});
    const auto beaten = [](double most) { return most * most * (1 + 1e-9) + 1e-9; };
    const Lab &nearest = m_labs[static_cast<std::size_t>(entry)];
    // The bounds by arcs of hues of k and of every other candidate, all at
    // once on vector lanes: in one pass they cost less than the cheaper
    // bound over every hue first and those by arcs for the entries it leaves.
    EntryLanes entries;
    addEntry(entries, entry);
    for (int w = 0; w < m_words; ++w)
        for (std::uint64_t bits = among[w]; bits; bits &= bits - 1) {
            const int i = w * 64 + std::countr_zero(bits);
            if (i != entry)
                addEntry(entries, i);
        }
    entries.pad();
    const int n = entries.n;
    alignas(32) double arcs[kMaxColors], arcsHi[kMaxColors], tLo[kMaxColors], tHi[kMaxColors], sinHi[kMaxColors];
    ciede2000ArcBounds(boxHuesOf(box), entries.L, entries.a, entries.b, entries.hue, n, arcs, arcsHi, tLo, tHi, sinHi);
    // An entry beaten everywhere by any other is never nearest: the bar is
    // the least upper bound of them all, most often k's.
    double most = arcsHi[0];
    for (int k = 1; k < n; ++k)
        most = std::min(most, arcsHi[k]);
    const HueTerms nearestTerms{tLo[0], tHi[0], sinHi[0]};
    // The cube's 64 CIELAB colors and chromas, and the square of an upper
    // bound of the difference from k at each, found only where some entry
    // is left; then the square of each entry's lower bound at each color,
    // and the (color, entry) pairs it does not rule out, in the order of
    // the entries.
    // (Past the square of an upper bound by the margin, as beaten() is past
    // the bound.)
    const auto beyond = [](double squared) { return squared * (1 + 1e-9) + 1e-9; };
    bool started = false;
    alignas(64) double labL[64], labA[64], labB[64], chroma[64];
    alignas(64) double upperSq[64], lowerSq[64], unused[64];
    struct Left {
        double lowerSq;
        std::uint16_t entry;
        std::uint8_t color;
    };
    thread_local std::vector<Left> left;
    left.clear();
    std::uint64_t colorsLeft = 0;
    for (int k = 1; k < n; ++k) {
        const int i = entries.index[k];
        if (arcs[k] * arcs[k] > beaten(most))
            continue;
        const Lab &other = m_labs[static_cast<std::size_t>(i)];
        const HueTerms terms{tLo[k], tHi[k], sinHi[k]};
        if (!started) {
            started = true;
            srgbCubeToLab(lo, labL, labA, labB);
            for (int j = 0; j < 64; ++j)
                chroma[j] = std::sqrt(labA[j] * labA[j] + labB[j] * labB[j]);
            pointBounds(labL, labA, labB, chroma, nearest, nearestTerms, unused, upperSq);
        }
        pointBounds(labL, labA, labB, chroma, other, terms, lowerSq, unused);
        for (int j = 0; j < 64; ++j)
            if (lowerSq[j] <= beyond(upperSq[j])) {
                left.push_back({lowerSq[j], static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(j)});
                colorsLeft |= std::uint64_t{1} << j;
            }
    }
    if (colorsLeft == 0)
        return;
    // The differences from k where some pair is left, all at once on
    // vector lanes: they replace the upper bounds, and rule out more pairs.
    PairLanes pairs;
    for (std::uint64_t bits = colorsLeft; bits; bits &= bits - 1) {
        const int j = std::countr_zero(bits);
        pairs.add(labL[j], labA[j], labB[j], nearest, j, entry);
    }
    pairs.compute();
    double upper[64];
    for (int k = 0; k < pairs.n; ++k)
        upper[pairs.color[k]] = pairs.d[k];
    // Then the pairs left, on lanes too. The nearest entry of a color is the
    // least difference, the earlier entry on a tie, whatever the order in
    // which the pairs are compared.
    pairs.n = 0;
    const auto compare = [&] {
        pairs.compute();
        for (int k = 0; k < pairs.n; ++k) {
            const int j = pairs.color[k], i = pairs.entry[k];
            const double d = pairs.d[k];
            if (d < upper[j] || (d == upper[j] && i + 1 < which[j])) {
                upper[j] = d;
                which[j] = i + 1;
            }
        }
        pairs.n = 0;
    };
    for (const Left &pair : left) {
        const int j = pair.color;
        if (pair.lowerSq > beaten(upper[j]))
            continue;
        pairs.add(labL[j], labA[j], labB[j], m_labs[pair.entry], j, pair.entry);
        if (pairs.full())
            compare();
    }
    compare();
}

} // namespace tesserin
