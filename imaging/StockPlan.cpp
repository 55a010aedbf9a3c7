#include "imaging/StockPlan.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "imaging/Ciede2000.h"
#include "imaging/StockDiffusion.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tesserin {

namespace {

// Arcs each color starts with, to its nearest entries.
constexpr std::size_t kFirstArcs = 3;
// Arcs of negative reduced cost added per color and round, the most
// negative first.
constexpr std::size_t kAddedArcs = 4;

// More than any color's cost to any entry (the largest squared distance is
// 3 * 255^2, the largest CIEDE2000 difference below 200): a pixel sent
// through the hub costs more than one sent anywhere directly.
constexpr std::int64_t kHubCost = 2'000'001;

struct Arc {
    int color;
    int entry;
};

// The cost of every color against every entry, as rows. RGB costs are
// computed when asked, which is cheaper than reading them from a table of a
// few hundred megabytes; CIEDE2000 ones are computed once, as the rounds
// look at every pair again.
class CostTable {
public:
    CostTable(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, ColorMetric metric)
        : m_colors(colors), m_entries(entries), m_metric(metric)
    {
        if (metric == ColorMetric::Rgb)
            return;
        std::vector<Lab> labs;
        for (const Rgb &e : entries)
            labs.push_back(srgbToLab(e));
        m_costs.resize(colors.size() * entries.size());
        for (std::size_t u = 0; u < colors.size(); ++u) {
            std::int32_t *row = m_costs.data() + u * entries.size();
            const Lab lab = srgbToLab(colors[u].color);
            for (std::size_t j = 0; j < entries.size(); ++j)
                row[j] = static_cast<std::int32_t>(std::llround(ciede2000(lab, labs[j]) * 10000.0));
        }
    }
    // The costs of color u to every entry, into row.
    void fill(std::size_t u, std::vector<std::int64_t> &row) const
    {
        row.resize(m_entries.size());
        if (m_metric == ColorMetric::Rgb) {
            const Rgb c = m_colors[u].color;
            for (std::size_t j = 0; j < m_entries.size(); ++j) {
                const int dr = c.r - m_entries[j].r, dg = c.g - m_entries[j].g, db = c.b - m_entries[j].b;
                row[j] = dr * dr + dg * dg + db * db;
            }
        } else {
            const std::int32_t *from = m_costs.data() + u * m_entries.size();
            std::copy(from, from + m_entries.size(), row.begin());
        }
    }

private:
    const std::vector<ColorCount> &m_colors;
    const std::vector<Rgb> &m_entries;
    ColorMetric m_metric;
    std::vector<std::int32_t> m_costs;
};

} // namespace

std::int64_t missingStock(std::int64_t cells, const std::vector<std::int64_t> &limits)
{
    std::int64_t stock = 0;
    for (std::int64_t limit : limits) {
        if (limit < 0)
            return 0;
        stock += limit;
        if (stock >= cells)
            return 0;
    }
    return cells - stock;
}

std::int64_t stockCost(Rgb c, Rgb e, ColorMetric metric)
{
    if (metric == ColorMetric::Rgb) {
        const int dr = c.r - e.r, dg = c.g - e.g, db = c.b - e.b;
        return dr * dr + dg * dg + db * db;
    }
    return std::llround(ciede2000(srgbToLab(c), srgbToLab(e)) * 10000.0);
}

namespace {

// Above this many colors the plan is first made for colors merged by their
// high bits, whose entry prices then choose each color's first arcs.
constexpr std::size_t kPricedColors = 4096;
// Up to this many colors the plan is exact; every picture of 200 x 200
// cells has fewer. The exact solver's time grows faster than the colors
// (120 000 colors took half a minute), so beyond, the merged colors' plan is
// shared out among their colors (see planStock).
constexpr std::size_t kExactColors = 50000;

// The entries of the most negative few reduced costs (at most kAddedArcs).
std::vector<int> mostNegative(std::vector<std::pair<std::int64_t, int>> &reduced)
{
    const std::size_t take = std::min(kAddedArcs, reduced.size());
    std::partial_sort(reduced.begin(), reduced.begin() + static_cast<std::ptrdiff_t>(take), reduced.end());
    std::vector<int> entries;
    for (std::size_t k = 0; k < take; ++k)
        entries.push_back(reduced[k].second);
    return entries;
}

// Colors whose cheapest entry at the prices given beats the next one by
// more than this (in cost units) start fixed to it; the rest start with arcs
// to every entry within this of their cheapest.
std::int64_t fixingMargin(ColorMetric metric)
{
    // On a photo with a range of 300 entries, the prices of its colors
    // merged by 5 bits differ from the exact ones by -100 to 150 in squared
    // RGB distance, most by -10 to 45 (a color one RGB step off the boundary
    // of two entries 40 steps apart is 80 from it). A margin of 100 leaves
    // two colors in three fixed, and frees few in the rounds that follow.
    // CIEDE2000 in ten-thousandths: a difference of 1.
    return metric == ColorMetric::Rgb ? 100 : 10000;
}
// At most this many first arcs for a color near a boundary.
constexpr std::size_t kMostFirstArcs = 6;

// The exact plan of planStock, with the entries' prices of a nearly equal
// problem (or zeros) to start from.
// Most colors lie deep inside the region of one entry: at the prices, that
// entry is cheaper for them than any other by a wide margin. Such a color
// starts fixed to it (its pixels are taken off the entry's stock and it
// is no node of the graph); the solver sees only the colors near a
// boundary, with arcs to the entries within the margin. The solution is
// then checked against every arc of every color: a color whose missing
// arc has a negative reduced cost under the solution's potentials gets
// that arc (the most negative few), and a fixed color for which another
// entry has become cheaper is freed, with arcs to both. When nothing
// changes, the potentials prove the plan optimal over all arcs: each fixed
// color is priced at its entry, which is its cheapest. A hub node with a
// prohibitive cost keeps each round feasible. The entries' prices in the
// plan found are left in prices.
std::vector<StockFlow> solveStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                  const std::vector<std::int64_t> &limits, ColorMetric metric,
                                  std::vector<std::int64_t> &prices, const Progress &progress)
{
    const std::size_t n = colors.size();
    const std::size_t m = entries.size();
    const CostTable costs(colors, entries, metric);
    const std::int64_t margin = fixingMargin(metric);
    std::int64_t cells = 0;
    for (const ColorCount &c : colors)
        cells += c.count;

    // Each color's entry when fixed, else -1 and its arcs: a sorted list
    // of entries.
    std::vector<int> fixedTo(n, -1);
    std::vector<std::vector<int>> arcsOf(n);
    std::vector<std::int64_t> fixedLoad(m, 0);
    // Per entry, its fixed colors by how far their next entry is.
    std::vector<std::vector<std::pair<std::int64_t, int>>> fixedBy(m);
    std::vector<std::int64_t> row;
    std::vector<std::pair<std::int64_t, int>> near;
    for (std::size_t u = 0; u < n; ++u) {
        costs.fill(u, row);
        near.clear();
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t j = 0; j < m; ++j)
            best = std::min(best, row[j] - prices[j]);
        std::int64_t second = std::numeric_limits<std::int64_t>::max();
        int bestEntry = -1;
        for (std::size_t j = 0; j < m; ++j) {
            const std::int64_t key = row[j] - prices[j];
            if (key == best && bestEntry < 0)
                bestEntry = static_cast<int>(j);
            else
                second = std::min(second, key);
            if (key - best <= margin)
                near.push_back({key, static_cast<int>(j)});
        }
        if (second == std::numeric_limits<std::int64_t>::max() || second - best > margin) {
            fixedTo[u] = bestEntry;
            fixedLoad[static_cast<std::size_t>(bestEntry)] += colors[u].count;
            fixedBy[static_cast<std::size_t>(bestEntry)].push_back({second == std::numeric_limits<std::int64_t>::max() ? second : second - best, static_cast<int>(u)});
            continue;
        }
        const std::size_t take = std::min(std::max(kFirstArcs, std::min(near.size(), kMostFirstArcs)), m);
        if (near.size() < take) {
            near.clear();
            for (std::size_t j = 0; j < m; ++j)
                near.push_back({row[j] - prices[j], static_cast<int>(j)});
        }
        std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(take), near.end());
        for (std::size_t k = 0; k < take; ++k)
            arcsOf[u].push_back(near[k].second);
        std::sort(arcsOf[u].begin(), arcsOf[u].end());
    }
    const auto stockOf = [&](std::size_t j) { return limits[j] < 0 ? cells : std::min(limits[j], cells); };
    // Frees a fixed color, with arcs to its entry and to those given.
    const auto release = [&](std::size_t u, std::vector<int> more) {
        const int j = fixedTo[u];
        fixedLoad[static_cast<std::size_t>(j)] -= colors[u].count;
        fixedTo[u] = -1;
        more.push_back(j);
        std::sort(more.begin(), more.end());
        more.erase(std::unique(more.begin(), more.end()), more.end());
        arcsOf[u] = std::move(more);
    };
    // An entry whose fixed colors alone overfill it frees those nearest to
    // another entry until they fit.
    for (std::size_t j = 0; j < m; ++j) {
        if (fixedLoad[j] <= stockOf(j))
            continue;
        std::sort(fixedBy[j].begin(), fixedBy[j].end());
        for (const auto &[gap, u] : fixedBy[j]) {
            if (fixedLoad[j] <= stockOf(j))
                break;
            costs.fill(static_cast<std::size_t>(u), row);
            std::vector<std::pair<std::int64_t, int>> order;
            for (std::size_t k = 0; k < m; ++k)
                order.push_back({row[k] - prices[k], static_cast<int>(k)});
            const std::size_t take = std::min(kFirstArcs, m);
            std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(take), order.end());
            std::vector<int> more;
            for (std::size_t k = 0; k < take; ++k)
                more.push_back(order[k].second);
            release(static_cast<std::size_t>(u), std::move(more));
        }
    }

    using Graph = lemon::SmartDigraph;
    using Simplex = lemon::NetworkSimplex<Graph, std::int64_t, std::int64_t>;
    std::int64_t round = 0;
    for (;;) {
        reportOrStop(progress, round, round + 1);
        ++round;
        Graph graph;
        std::vector<Graph::Node> colorNodes(n, lemon::INVALID), entryNodes;
        std::vector<std::size_t> free;
        std::int64_t freeCells = 0;
        for (std::size_t u = 0; u < n; ++u) {
            if (fixedTo[u] < 0) {
                colorNodes[u] = graph.addNode();
                free.push_back(u);
                freeCells += colors[u].count;
            }
        }
        for (std::size_t j = 0; j < m; ++j)
            entryNodes.push_back(graph.addNode());
        const Graph::Node hub = graph.addNode();
        const Graph::Node sink = graph.addNode();
        Graph::NodeMap<std::int64_t> supply(graph, 0);
        Graph::ArcMap<std::int64_t> cost(graph, 0), upper(graph, 0);
        std::vector<Arc> direct;
        std::vector<Graph::Arc> directArcs;
        for (std::size_t u : free) {
            supply[colorNodes[u]] = colors[u].count;
            costs.fill(u, row);
            for (int j : arcsOf[u]) {
                const Graph::Arc a = graph.addArc(colorNodes[u], entryNodes[static_cast<std::size_t>(j)]);
                cost[a] = row[static_cast<std::size_t>(j)];
                upper[a] = colors[u].count;
                direct.push_back({static_cast<int>(u), j});
                directArcs.push_back(a);
            }
            const Graph::Arc a = graph.addArc(colorNodes[u], hub);
            cost[a] = kHubCost;
            upper[a] = colors[u].count;
        }
        for (std::size_t j = 0; j < m; ++j) {
            const Graph::Arc toEntry = graph.addArc(hub, entryNodes[j]);
            upper[toEntry] = freeCells;
            const Graph::Arc toSink = graph.addArc(entryNodes[j], sink);
            upper[toSink] = stockOf(j) - fixedLoad[j];
        }
        supply[sink] = -freeCells;

        Simplex simplex(graph);
        simplex.upperMap(upper).costMap(cost).supplyMap(supply);
        if (simplex.run(Simplex::BLOCK_SEARCH) != Simplex::OPTIMAL)
            throw Error(msg::notEnoughStock(missingStock(cells, limits)));

        // Arcs left out whose reduced cost is negative would lower the
        // cost: add the most negative few of each color; fixed colors that
        // another entry now undercuts are freed. Then solve again.
        bool changed = false;
        std::vector<std::pair<std::int64_t, int>> better;
        std::vector<std::int64_t> entryPotential(m);
        for (std::size_t j = 0; j < m; ++j)
            entryPotential[j] = simplex.potential(entryNodes[j]);
        for (std::size_t u = 0; u < n; ++u) {
            costs.fill(u, row);
            better.clear();
            if (fixedTo[u] >= 0) {
                // Priced at its entry: reduced cost 0 there, so any entry
                // cheaper after its price is a negative arc.
                const std::size_t j = static_cast<std::size_t>(fixedTo[u]);
                const std::int64_t pu = entryPotential[j] - row[j];
                for (std::size_t k = 0; k < m; ++k) {
                    const std::int64_t reduced = row[k] + pu - entryPotential[k];
                    if (reduced < 0)
                        better.push_back({reduced, static_cast<int>(k)});
                }
                if (better.empty())
                    continue;
                release(u, mostNegative(better));
                changed = true;
                continue;
            }
            const std::int64_t pu = simplex.potential(colorNodes[u]);
            auto present = arcsOf[u].begin();
            for (std::size_t j = 0; j < m; ++j) {
                while (present != arcsOf[u].end() && *present < static_cast<int>(j))
                    ++present;
                if (present != arcsOf[u].end() && *present == static_cast<int>(j))
                    continue;
                const std::int64_t reduced = row[j] + pu - entryPotential[j];
                if (reduced < 0)
                    better.push_back({reduced, static_cast<int>(j)});
            }
            if (better.empty())
                continue;
            for (int j : mostNegative(better))
                arcsOf[u].push_back(j);
            std::sort(arcsOf[u].begin(), arcsOf[u].end());
            changed = true;
        }
        if (!changed) {
            // Every arc prices out, yet pixels went through the hub: only
            // possible when the fixed colors hold stock the others need, so
            // free them all.
            std::int64_t throughHub = 0;
            for (Graph::InArcIt a(graph, hub); a != lemon::INVALID; ++a)
                throughHub += simplex.flow(a);
            if (throughHub > 0) {
                for (std::size_t u = 0; u < n; ++u)
                    if (fixedTo[u] >= 0)
                        release(u, {});
                changed = true;
            }
        }
        if (changed)
            continue;

        prices = entryPotential;
        std::vector<StockFlow> flows;
        for (std::size_t k = 0; k < direct.size(); ++k) {
            const std::int64_t f = simplex.flow(directArcs[k]);
            if (f > 0)
                flows.push_back({direct[k].color, direct[k].entry, f});
        }
        for (std::size_t u = 0; u < n; ++u)
            if (fixedTo[u] >= 0)
                flows.push_back({static_cast<int>(u), fixedTo[u], colors[u].count});
        std::sort(flows.begin(), flows.end(), [](const StockFlow &a, const StockFlow &b) {
            return a.color != b.color ? a.color < b.color : a.entry < b.entry;
        });
        return flows;
    }
}

} // namespace

std::vector<StockFlow> planStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                                 const std::vector<std::int64_t> &limits, ColorMetric metric, const Progress &progress)
{
    if (colors.empty() || entries.empty())
        return {};
    std::vector<std::int64_t> prices(entries.size(), 0);
    if (colors.size() <= kPricedColors)
        return solveStock(colors, entries, limits, metric, prices, progress);

    // Colors merged by their high 4 bits into their weighted mean: at most
    // 4096, planned fast, and their prices near the exact ones.
    std::vector<int> mergedOf;
    const std::vector<ColorCount> merged = mergeByHighBits(colors, 4, &mergedOf);
    const std::vector<StockFlow> coarse = solveStock(merged, entries, limits, metric, prices, progress);
    if (colors.size() <= kExactColors) {
        // Merged by 5 bits the colors are still far fewer, and their prices
        // come close enough to the exact ones that most colors stay fixed
        // in the exact plan.
        const std::vector<ColorCount> finer = mergeByHighBits(colors, 5);
        if (finer.size() * 2 < colors.size())
            solveStock(finer, entries, limits, metric, prices, progress);
        return solveStock(colors, entries, limits, metric, prices, progress);
    }

    // Too many colors for the exact plan in good time: each merged color's
    // share of every entry goes to its own colors, each color taking the
    // entries nearest to it first. The limits hold, as the shares keep them.
    std::vector<std::vector<std::pair<int, std::int64_t>>> shares(merged.size());
    for (const StockFlow &f : coarse)
        shares[static_cast<std::size_t>(f.color)].push_back({f.entry, f.pixels});
    std::vector<StockFlow> flows;
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    for (std::size_t u = 0; u < colors.size(); ++u) {
        auto &share = shares[static_cast<std::size_t>(mergedOf[u])];
        order.clear();
        for (std::size_t k = 0; k < share.size(); ++k) {
            if (share[k].second > 0)
                order.push_back({stockCost(colors[u].color, entries[static_cast<std::size_t>(share[k].first)], metric), k});
        }
        std::sort(order.begin(), order.end());
        std::int64_t left = colors[u].count;
        for (const auto &[cost, k] : order) {
            if (left == 0)
                break;
            const std::int64_t take = std::min(left, share[k].second);
            share[k].second -= take;
            left -= take;
            flows.push_back({static_cast<int>(u), share[k].first, take});
        }
    }
    std::sort(flows.begin(), flows.end(),
              [](const StockFlow &a, const StockFlow &b) { return a.color != b.color ? a.color < b.color : a.entry < b.entry; });
    return flows;
}

void reduceWithStock(Picture &picture, const std::vector<Rgb> &entries, const std::vector<std::int64_t> &limits,
                     ReductionMethod method, ColorMetric metric, const Progress &progress)
{
    if (picture.isEmpty() || entries.empty())
        return;
    const std::int64_t cells = std::int64_t{picture.width()} * picture.height();
    if (const std::int64_t missing = missingStock(cells, limits))
        throw Error(msg::notEnoughStock(missing));
    if (method == ReductionMethod::Diffusion) {
        diffuseWithStock(picture, entries, limits, metric, progress);
        return;
    }
    const int h = picture.height();
    const std::vector<ColorCount> colors = countDistinctColors(picture);
    // While the plan is made the pixels have not moved: a stop there leaves
    // the picture as it was.
    const std::vector<StockFlow> flows =
        planStock(colors, entries, limits, metric, [&](std::int64_t, std::int64_t) { return report(progress, 0, h); });
    // Each color's share of every entry, nearest entry first, taken by its
    // pixels in reading order.
    struct Share {
        int entry;
        std::int64_t left;
        std::int64_t cost;
    };
    std::vector<std::vector<Share>> shares(colors.size());
    for (const StockFlow &f : flows) {
        shares[static_cast<std::size_t>(f.color)].push_back(
            {f.entry, f.pixels,
             stockCost(colors[static_cast<std::size_t>(f.color)].color, entries[static_cast<std::size_t>(f.entry)], metric)});
    }
    for (std::vector<Share> &s : shares)
        std::stable_sort(s.begin(), s.end(), [](const Share &a, const Share &b) { return a.cost < b.cost; });
    std::vector<std::size_t> next(colors.size(), 0);
    const auto keyOf = [](Rgb c) { return c.r | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16); };
    const int w = picture.width();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
            const auto found = std::lower_bound(colors.begin(), colors.end(), key,
                                                [&](const ColorCount &c, std::uint32_t k) { return keyOf(c.color) < k; });
            const std::size_t u = static_cast<std::size_t>(found - colors.begin());
            std::vector<Share> &s = shares[u];
            while (s[next[u]].left == 0)
                ++next[u];
            Share &share = s[next[u]];
            --share.left;
            const Rgb q = entries[static_cast<std::size_t>(share.entry)];
            p[0] = q.r;
            p[1] = q.g;
            p[2] = q.b;
        }
        report(progress, y + 1, h);
    }
}

} // namespace tesserin
