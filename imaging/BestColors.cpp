#include "imaging/BestColors.h"

#include "imaging/Ciede2000.h"
#include "imaging/ReductionKernels.h"
#include "imaging/StockPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tesserin {

namespace {

int squaredDistance(Rgb a, Rgb b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The cost of one color against every entry, for one metric.
class CostRow {
public:
    CostRow(const std::vector<Rgb> &entries, ColorMetric metric) : m_entries(entries), m_metric(metric)
    {
        if (metric == ColorMetric::Ciede2000) {
            for (const Rgb &e : entries)
                m_labs.push_back(srgbToLab(e));
        }
    }
    // The cost of c as e, alone.
    static double cost(Rgb c, Rgb e, ColorMetric metric)
    {
        return metric == ColorMetric::Rgb ? squaredDistance(c, e) : ciede2000(srgbToLab(c), srgbToLab(e));
    }
    // cost[j] for every entry j listed in among (or all when among is null).
    template <typename Out>
    void fill(Rgb c, Out *cost, const std::vector<int> *among = nullptr) const
    {
        const std::size_t n = among ? among->size() : m_entries.size();
        if (m_metric == ColorMetric::Rgb) {
            for (std::size_t k = 0; k < n; ++k)
                cost[k] = static_cast<Out>(squaredDistance(c, m_entries[among ? std::size_t((*among)[k]) : k]));
        } else {
            const Lab lab = srgbToLab(c);
            for (std::size_t k = 0; k < n; ++k)
                cost[k] = static_cast<Out>(ciede2000(lab, m_labs[among ? std::size_t((*among)[k]) : k]));
        }
    }

private:
    const std::vector<Rgb> &m_entries;
    ColorMetric m_metric;
    std::vector<Lab> m_labs;
};

// The entries as planes of channels for the nearest-entry kernel, padded to
// a multiple of 8 with entries that are never nearest.
class EntryPlanes {
public:
    explicit EntryPlanes(const std::vector<Rgb> &entries)
        : m_padded((entries.size() + 7) & ~std::size_t{7}), m_r(m_padded, kernels::kFarChannel),
          m_g(m_padded, kernels::kFarChannel), m_b(m_padded, kernels::kFarChannel)
    {
        for (std::size_t j = 0; j < entries.size(); ++j) {
            m_r[j] = entries[j].r;
            m_g[j] = entries[j].g;
            m_b[j] = entries[j].b;
        }
    }
    // The first entry at the least squared RGB distance from c.
    std::size_t nearest(Rgb c) const { return m_find(m_r.data(), m_g.data(), m_b.data(), m_padded, c.r, c.g, c.b); }

private:
    std::size_t m_padded;
    std::vector<std::int32_t> m_r, m_g, m_b;
    kernels::NearestEntry m_find = kernels::bestNearestEntry();
};

// The colors the search works on, each with its weight, and their costs
// against every entry as one row per color.
struct SearchSpace {
    std::vector<ColorCount> colors; // the colors searched on, merged or not
    std::vector<double> weights;
    std::vector<float> costs; // colors x entries
    int entries = 0;
    const float *row(std::size_t u) const { return costs.data() + u * static_cast<std::size_t>(entries); }
};

// The table of costs is kept under this many cells (4 MiB of floats), so
// that the rounds over it stay in the processor's caches; the colors of a
// photograph are merged until their table fits.
constexpr std::size_t kSearchCells = std::size_t{1} << 20;

// The colors themselves when there are at most limit of them; otherwise
// colors that agree in their high bits are merged into their weighted mean
// (see mergeByHighBits), with fewer bits until at most limit remain.
std::vector<ColorCount> mergeColors(const std::vector<ColorCount> &colors, std::size_t limit)
{
    if (colors.size() <= limit)
        return colors;
    // The bins are counted first, with one bit each, and the colors merged
    // only once, at the most bits whose bins are few enough.
    int bits = 7;
    std::vector<std::uint64_t> seen;
    for (; bits > 1; --bits) {
        const int shift = 8 - bits;
        seen.assign(((std::size_t{1} << (3 * bits)) + 63) / 64, 0);
        std::size_t bins = 0;
        for (const ColorCount &c : colors) {
            const std::size_t bin = static_cast<std::size_t>((c.color.r >> shift) | ((c.color.g >> shift) << bits)
                                                             | ((c.color.b >> shift) << (2 * bits)));
            const std::uint64_t bit = std::uint64_t{1} << (bin % 64);
            bins += (seen[bin / 64] & bit) == 0;
            seen[bin / 64] |= bit;
        }
        if (bins <= limit)
            break;
    }
    return mergeByHighBits(colors, bits);
}

// The exact colors when their table fits; otherwise merged until it does.
SearchSpace searchSpace(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, ColorMetric metric)
{
    SearchSpace space;
    space.entries = static_cast<int>(entries.size());
    space.colors = mergeColors(colors, kSearchCells / std::max<std::size_t>(entries.size(), 1));
    for (const ColorCount &c : space.colors)
        space.weights.push_back(static_cast<double>(c.count));
    const CostRow row(entries, metric);
    space.costs.resize(space.colors.size() * entries.size());
    for (std::size_t u = 0; u < space.colors.size(); ++u)
        row.fill(space.colors[u].color, space.costs.data() + u * entries.size());
    return space;
}

// n entries added one at a time, each the one that lowers the cost most
// (ties to the earlier entry).
std::vector<int> greedyStart(const SearchSpace &space, int n, const Progress &progress)
{
    const std::size_t m = static_cast<std::size_t>(space.entries);
    const std::size_t colors = space.weights.size();
    std::vector<float> nearest(colors, std::numeric_limits<float>::infinity());
    std::vector<char> chosen(m, 0);
    std::vector<int> picked;
    std::vector<double> total(m);
    const kernels::AddWeightedLeast addWeightedLeast = kernels::bestAddWeightedLeast();
    for (int step = 0; step < n; ++step) {
        reportOrStop(progress, step, n);
        std::fill(total.begin(), total.end(), 0.0);
        for (std::size_t u = 0; u < colors; ++u)
            addWeightedLeast(total.data(), space.row(u), m, nearest[u], space.weights[u]);
        std::size_t best = m;
        for (std::size_t j = 0; j < m; ++j) {
            if (!chosen[j] && (best == m || total[j] < total[best]))
                best = j;
        }
        chosen[best] = 1;
        picked.push_back(static_cast<int>(best));
        for (std::size_t u = 0; u < colors; ++u)
            nearest[u] = std::min(nearest[u], space.row(u)[best]);
    }
    return picked;
}

// What every swap of one chosen entry for one other saves, by the fast
// interchange of Resende and Werneck: one pass over the table prices every
// swap at once. Each color keeps its nearest and second nearest chosen
// entry: removing its nearest moves it to the second unless the entry put in
// is nearer still. profit[j * n + r] is the saving of putting entry j in
// place of chosen[r] (meaningless for a j already chosen). Returns the
// choice's cost.
double priceSwaps(const SearchSpace &space, const std::vector<int> &chosen, std::vector<double> &profit)
{
    const std::size_t m = static_cast<std::size_t>(space.entries);
    const std::size_t colors = space.weights.size();
    const std::size_t n = chosen.size();
    std::vector<double> gain(m, 0.0), loss(n, 0.0);
    profit.assign(m * n, 0.0);
    // Only the entries nearer than a color's second nearest chosen one
    // change a swap's price: few of a row, found by the kernel.
    const kernels::EntriesBelow entriesBelow = kernels::bestEntriesBelow();
    std::vector<std::uint32_t> nearer(m);
    double cost = 0;
    for (std::size_t u = 0; u < colors; ++u) {
        const float *c = space.row(u);
        float a = std::numeric_limits<float>::infinity(), b = a;
        std::size_t r = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const float d = c[chosen[k]];
            if (d < a) {
                b = a;
                a = d;
                r = k;
            } else if (d < b) {
                b = d;
            }
        }
        const double w = space.weights[u];
        cost += w * a;
        loss[r] += w * (double(b) - a);
        double *extraOf = profit.data() + r;
        const std::size_t count = entriesBelow(c, m, b, nearer.data());
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t j = nearer[k];
            const float d = c[j];
            if (d < a)
                gain[j] += w * (double(a) - d);
            extraOf[j * n] += w * (double(b) - std::max(d, a));
        }
    }
    for (std::size_t j = 0; j < m; ++j)
        for (std::size_t r = 0; r < n; ++r)
            profit[j * n + r] += gain[j] - loss[r];
    return cost;
}

// Swaps one chosen entry for one other while that lowers the cost, taking
// the best swap each round.
std::vector<int> swapSearch(const SearchSpace &space, std::vector<int> chosen, const Progress &progress)
{
    const std::size_t m = static_cast<std::size_t>(space.entries);
    const std::size_t n = chosen.size();
    if (n < 2 || n >= m)
        return chosen;
    std::vector<char> in(m);
    std::vector<double> profit;
    constexpr int kMaxRounds = 200;
    for (int round = 0; round < kMaxRounds; ++round) {
        reportOrStop(progress, round, kMaxRounds);
        const double cost = priceSwaps(space, chosen, profit);
        std::fill(in.begin(), in.end(), 0);
        for (int i : chosen)
            in[static_cast<std::size_t>(i)] = 1;
        double bestProfit = 0;
        std::size_t bestIn = m, bestOut = n;
        for (std::size_t j = 0; j < m; ++j) {
            if (in[j])
                continue;
            for (std::size_t r = 0; r < n; ++r) {
                if (profit[j * n + r] > bestProfit) {
                    bestProfit = profit[j * n + r];
                    bestIn = j;
                    bestOut = r;
                }
            }
        }
        // Float costs round: a swap must win by more than rounding can.
        if (bestIn == m || bestProfit <= 1e-6 * cost)
            break;
        chosen[bestOut] = static_cast<int>(bestIn);
    }
    return chosen;
}

std::vector<Rgb> colorsOf(const std::vector<Rgb> &entries, const std::vector<int> &chosen)
{
    std::vector<Rgb> out;
    for (int i : chosen)
        out.push_back(entries[static_cast<std::size_t>(i)]);
    return out;
}

// The nearest entry of every color, ties to the earlier entry. NearestColor
// answers for up to 256 entries; a longer list is searched in parts of 256,
// and the parts' answers compared, the earlier part winning a tie.
std::vector<int> nearestEntries(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                ColorMetric metric)
{
    std::vector<int> nearest(colors.size(), 0);
    // Up to a few tens of thousands of colors are compared with every entry
    // directly, in less time than the lookup tables take to build.
    if (metric == ColorMetric::Rgb && colors.size() * entries.size() <= (std::size_t{1} << 25)) {
        const EntryPlanes planes(entries);
        for (std::size_t u = 0; u < colors.size(); ++u)
            nearest[u] = static_cast<int>(planes.nearest(colors[u].color));
        return nearest;
    }
    std::vector<double> nearestCost(colors.size(), 0);
    for (std::size_t from = 0; from < entries.size(); from += 256) {
        const std::size_t to = std::min(entries.size(), from + 256);
        const std::vector<Rgb> part(entries.begin() + static_cast<std::ptrdiff_t>(from),
                                    entries.begin() + static_cast<std::ptrdiff_t>(to));
        NearestColor table(part, metric);
        for (std::size_t u = 0; u < colors.size(); ++u) {
            const int k = static_cast<int>(from) + table.find(colors[u].color);
            if (from == 0) {
                nearest[u] = k;
                if (entries.size() > 256)
                    nearestCost[u] = CostRow::cost(colors[u].color, entries[static_cast<std::size_t>(k)], metric);
                continue;
            }
            const double cost = CostRow::cost(colors[u].color, entries[static_cast<std::size_t>(k)], metric);
            if (cost < nearestCost[u]) {
                nearest[u] = k;
                nearestCost[u] = cost;
            }
        }
    }
    return nearest;
}

} // namespace

double reductionCost(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, ColorMetric metric)
{
    if (entries.empty())
        return 0;
    if (metric == ColorMetric::Rgb) {
        const EntryPlanes planes(entries);
        double total = 0;
        for (const ColorCount &c : colors)
            total += static_cast<double>(c.count) * squaredDistance(c.color, entries[planes.nearest(c.color)]);
        return total;
    }
    const CostRow row(entries, metric);
    std::vector<double> cost(entries.size());
    double total = 0;
    for (const ColorCount &c : colors) {
        row.fill(c.color, cost.data());
        total += static_cast<double>(c.count) * *std::min_element(cost.begin(), cost.end());
    }
    return total;
}

std::vector<int> mostUsedEntries(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, int n,
                                 ColorMetric metric)
{
    if (entries.empty())
        return {};
    std::vector<std::int64_t> used(entries.size(), 0);
    const std::vector<int> nearest = nearestEntries(colors, entries, metric);
    for (std::size_t u = 0; u < colors.size(); ++u)
        used[static_cast<std::size_t>(nearest[u])] += colors[u].count;
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return used[static_cast<std::size_t>(a)] > used[static_cast<std::size_t>(b)];
    });
    order.resize(std::min<std::size_t>(order.size(), static_cast<std::size_t>(std::max(n, 0))));
    std::sort(order.begin(), order.end());
    return order;
}

namespace {

// chooseBestColors' search, for 0 < n < the number of entries and some
// colors, on the search space of the colors and from their most used
// entries plain, which the search under stock starts from as well.
std::vector<int> searchBestColors(const SearchSpace &space, const std::vector<ColorCount> &colors,
                                  const std::vector<Rgb> &entries, const std::vector<int> &plain, ColorMetric metric,
                                  const Progress &progress)
{
    const int n = static_cast<int>(plain.size());
    std::vector<std::vector<int>> ends;
    ends.push_back(swapSearch(space, greedyStart(space, n, progress), progress));
    ends.push_back(swapSearch(space, plain, progress));
    ends.push_back(plain);
    std::vector<int> best;
    double bestCost = std::numeric_limits<double>::infinity();
    for (std::vector<int> &end : ends) {
        std::sort(end.begin(), end.end());
        const double cost = reductionCost(colors, colorsOf(entries, end), metric);
        if (cost < bestCost) {
            bestCost = cost;
            best = end;
        }
    }
    return best;
}

} // namespace

std::vector<int> chooseBestColors(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, int n,
                                  ColorMetric metric, const Progress &progress)
{
    const int m = static_cast<int>(entries.size());
    if (n >= m) {
        std::vector<int> all(static_cast<std::size_t>(m));
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    if (n <= 0)
        return {};
    const std::vector<int> plain = mostUsedEntries(colors, entries, n, metric);
    if (colors.empty())
        return plain;
    return searchBestColors(searchSpace(colors, entries, metric), colors, entries, plain, metric, progress);
}

namespace {

// A choice under stock: the cells its stock cannot fill, and the cost of
// its plan (the stock plan's when nothing is missing, else the plain
// reduction's, which only orders choices that fall short).
struct StockedCost {
    std::int64_t missing = 0;
    double cost = 0;
    bool operator<(const StockedCost &o) const
    {
        return missing != o.missing ? missing < o.missing : cost < o.cost * (1 - 1e-9);
    }
};

// The stock of a choice: kNoLimit when one of its entries has none.
std::int64_t stockOf(const std::vector<int> &chosen, const std::vector<std::int64_t> &limits)
{
    std::int64_t sum = 0;
    for (int i : chosen) {
        const std::int64_t limit = limits[static_cast<std::size_t>(i)];
        if (limit == kNoLimit)
            return kNoLimit;
        sum += limit;
    }
    return sum;
}

std::int64_t missingOf(std::int64_t stock, std::int64_t cells)
{
    return stock == kNoLimit ? 0 : std::max<std::int64_t>(cells - stock, 0);
}

StockedCost stockedCost(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                        const std::vector<std::int64_t> &limits, const std::vector<int> &chosen, std::int64_t cells,
                        ColorMetric metric)
{
    StockedCost c;
    c.missing = missingOf(stockOf(chosen, limits), cells);
    const std::vector<Rgb> chosenColors = colorsOf(entries, chosen);
    if (c.missing > 0) {
        c.cost = reductionCost(colors, chosenColors, metric);
        return c;
    }
    std::vector<std::int64_t> chosenLimits;
    for (int i : chosen)
        chosenLimits.push_back(limits[static_cast<std::size_t>(i)]);
    for (const StockFlow &f : planStock(colors, chosenColors, chosenLimits, metric))
        c.cost += double(f.pixels)
                  * double(stockCost(colors[std::size_t(f.color)].color, chosenColors[std::size_t(f.entry)], metric));
    return c;
}

// Swaps under stock: each round the swaps that do not leave more cells
// uncovered are ranked, first by the cells they leave uncovered, then by
// what they save in the plain reduction (the fast interchange's prices);
// the best few are planned with their stock and the best plan is taken,
// until none of them improves. A choice short of stock thus moves to one
// that covers the picture (a swap that adds stock is always among the
// candidates while it falls short), and a covering one towards the least
// cost of its stock plan.
std::vector<int> stockSwapSearch(const SearchSpace &space, const std::vector<ColorCount> &planColors,
                                 const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits,
                                 std::vector<int> chosen, std::int64_t cells, ColorMetric metric, const Progress &progress)
{
    const std::size_t m = static_cast<std::size_t>(space.entries);
    const std::size_t n = chosen.size();
    if (n == 0 || n >= m)
        return chosen;
    StockedCost current = stockedCost(planColors, entries, limits, chosen, cells, metric);
    // Planned swaps a round: more where a plan is quick to make.
    const std::size_t kTried = planColors.size() <= 256 ? 48 : 12;
    // Enough for a choice to take in n entries of more stock, and then to
    // improve its plan.
    const int maxRounds = 100 + 2 * static_cast<int>(n);
    std::vector<char> in(m);
    std::vector<double> profit;
    for (int round = 0; round < maxRounds; ++round) {
        reportOrStop(progress, round, maxRounds);
        priceSwaps(space, chosen, profit);
        std::fill(in.begin(), in.end(), 0);
        for (int i : chosen)
            in[static_cast<std::size_t>(i)] = 1;
        struct Swap {
            std::int64_t missing;
            double profit;
            std::size_t j, r;
        };
        // The stock after a swap, from the choice's: its entries without a
        // limit, and the sum of the others' limits.
        int unlimited = 0;
        std::int64_t stock = 0;
        for (int i : chosen) {
            const std::int64_t limit = limits[static_cast<std::size_t>(i)];
            if (limit == kNoLimit)
                ++unlimited;
            else
                stock += limit;
        }
        std::vector<Swap> swaps;
        for (std::size_t j = 0; j < m; ++j) {
            if (in[j])
                continue;
            const std::int64_t added = limits[j];
            for (std::size_t r = 0; r < n; ++r) {
                const std::int64_t removed = limits[static_cast<std::size_t>(chosen[r])];
                const int unlimitedAfter = unlimited - (removed == kNoLimit) + (added == kNoLimit);
                const std::int64_t stockAfter =
                    stock - (removed == kNoLimit ? 0 : removed) + (added == kNoLimit ? 0 : added);
                const std::int64_t missing = missingOf(unlimitedAfter > 0 ? kNoLimit : stockAfter, cells);
                if (missing <= current.missing)
                    swaps.push_back({missing, profit[j * n + r], j, r});
            }
        }
        const std::size_t tried = std::min(kTried, swaps.size());
        std::partial_sort(swaps.begin(), swaps.begin() + static_cast<std::ptrdiff_t>(tried), swaps.end(),
                          [](const Swap &a, const Swap &b) {
                              if (a.missing != b.missing)
                                  return a.missing < b.missing;
                              if (a.profit != b.profit)
                                  return a.profit > b.profit;
                              return a.j != b.j ? a.j < b.j : a.r < b.r;
                          });
        StockedCost best = current;
        std::vector<int> bestChoice;
        for (std::size_t k = 0; k < tried; ++k) {
            std::vector<int> after = chosen;
            after[swaps[k].r] = static_cast<int>(swaps[k].j);
            const StockedCost cost = stockedCost(planColors, entries, limits, after, cells, metric);
            if (cost < best) {
                best = cost;
                bestChoice = std::move(after);
            }
        }
        if (bestChoice.empty())
            break;
        chosen = std::move(bestChoice);
        // A covering choice stops improving by crumbs: a ten-thousandth of
        // its cost is far below what the search is after.
        const bool crumb = best.missing == 0 && current.missing == 0 && best.cost > current.cost * (1 - 1e-4);
        current = best;
        if (crumb)
            break;
    }
    return chosen;
}

} // namespace

std::vector<int> chooseBestColorsWithStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                           const std::vector<std::int64_t> &limits, int n, ColorMetric metric,
                                           const Progress &progress)
{
    const int m = static_cast<int>(entries.size());
    std::int64_t cells = 0;
    for (const ColorCount &c : colors)
        cells += c.count;
    if (n >= m || n <= 0 || colors.empty())
        return chooseBestColors(colors, entries, n, metric, progress);
    // The search space and the most used entries serve the free choice and
    // the searches under stock alike.
    const std::vector<int> plain = mostUsedEntries(colors, entries, n, metric);
    const SearchSpace space = searchSpace(colors, entries, metric);
    std::vector<int> free = searchBestColors(space, colors, entries, plain, metric, progress);
    // Stock plans are made on at most this many colors, merged as the
    // search's are: a photograph's plan is made hundreds of times.
    constexpr std::size_t kPlanColors = 1024;
    const std::vector<ColorCount> planColors = mergeColors(colors, kPlanColors);
    const std::vector<Rgb> freeColors = colorsOf(entries, free);
    const StockedCost freeCost = stockedCost(planColors, entries, limits, free, cells, metric);
    // No stock plan costs less than the plain reduction of its choice: when
    // the best free choice's stock does not bind, it stands.
    if (freeCost.missing == 0 && freeCost.cost <= reductionCost(planColors, freeColors, metric) * (1 + 1e-9))
        return free;
    std::vector<std::vector<int>> ends;
    ends.push_back(stockSwapSearch(space, planColors, entries, limits, free, cells, metric, progress));
    ends.push_back(stockSwapSearch(space, planColors, entries, limits, plain, cells, metric, progress));
    std::vector<int> best = free;
    StockedCost bestCost = freeCost;
    for (std::vector<int> &end : ends) {
        std::sort(end.begin(), end.end());
        const StockedCost cost = stockedCost(planColors, entries, limits, end, cells, metric);
        if (cost < bestCost) {
            bestCost = cost;
            best = end;
        }
    }
    return best;
}

} // namespace tesserin
