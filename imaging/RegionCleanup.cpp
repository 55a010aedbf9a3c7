#include "imaging/RegionCleanup.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <tuple>
#include <vector>

namespace tesserin {

namespace {

std::uint32_t keyAt(const uchar *p)
{
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

struct Region {
    std::uint32_t color = 0;
    std::int64_t size = 0;
    std::int64_t first = 0; // the first cell in reading order
    int parent = 0;         // itself while it is a region of its own
    std::vector<int> next;  // regions beside it, kept only while it is small
};

} // namespace

std::int64_t mergeSmallRegions(Picture &picture, int minCells, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    if (minCells <= 1 || w == 0 || h == 0)
        return 0;
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint32_t> key(cells);
    for (int y = 0; y < h; ++y) {
        const uchar *p = picture.constRow(y);
        for (int x = 0; x < w; ++x, p += 3)
            key[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = keyAt(p);
    }

    // The regions, numbered in the reading order of their first cells.
    std::vector<int> label(cells, -1);
    std::vector<Region> regions;
    std::vector<std::size_t> stack;
    // Progress in rows: h for finding the regions, h for their neighbours,
    // h for the merging.
    const std::int64_t steps = 3 * std::int64_t{h};
    for (std::size_t start = 0; start < cells; ++start) {
        if (start % static_cast<std::size_t>(w) == 0)
            reportOrStop(progress, static_cast<std::int64_t>(start / static_cast<std::size_t>(w)), steps);
        if (label[start] >= 0)
            continue;
        const int id = static_cast<int>(regions.size());
        Region region;
        region.color = key[start];
        region.first = static_cast<std::int64_t>(start);
        region.parent = id;
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            ++region.size;
            const std::size_t x = c % static_cast<std::size_t>(w);
            const auto visit = [&](std::size_t n) {
                if (label[n] < 0 && key[n] == region.color) {
                    label[n] = id;
                    stack.push_back(n);
                }
            };
            if (x > 0)
                visit(c - 1);
            if (x + 1 < static_cast<std::size_t>(w))
                visit(c + 1);
            if (c >= static_cast<std::size_t>(w))
                visit(c - static_cast<std::size_t>(w));
            if (c + static_cast<std::size_t>(w) < cells)
                visit(c + static_cast<std::size_t>(w));
        }
        regions.push_back(std::move(region));
    }
    key.clear();
    key.shrink_to_fit();

    // Only small regions need to know their neighbours: a large one is
    // never moved, and one that grows from a small one gets the lists of
    // the regions it is made of.
    const auto small = [&](int r) { return regions[static_cast<std::size_t>(r)].size < minCells; };
    const auto link = [&](int a, int b) {
        if (small(a))
            regions[static_cast<std::size_t>(a)].next.push_back(b);
        if (small(b))
            regions[static_cast<std::size_t>(b)].next.push_back(a);
    };
    for (std::size_t c = 0; c < cells; ++c) {
        const std::size_t x = c % static_cast<std::size_t>(w);
        if (x == 0)
            reportOrStop(progress, h + static_cast<std::int64_t>(c / static_cast<std::size_t>(w)), steps);
        if (x + 1 < static_cast<std::size_t>(w) && label[c] != label[c + 1])
            link(label[c], label[c + 1]);
        if (c + static_cast<std::size_t>(w) < cells && label[c] != label[c + static_cast<std::size_t>(w)])
            link(label[c], label[c + static_cast<std::size_t>(w)]);
    }

    const std::function<int(int)> find = [&](int r) {
        int root = r;
        while (regions[static_cast<std::size_t>(root)].parent != root)
            root = regions[static_cast<std::size_t>(root)].parent;
        while (regions[static_cast<std::size_t>(r)].parent != root) {
            const int up = regions[static_cast<std::size_t>(r)].parent;
            regions[static_cast<std::size_t>(r)].parent = root;
            r = up;
        }
        return root;
    };
    // The neighbours of a region as they are now: roots, once each, never itself.
    const auto neighbours = [&](int r) {
        std::vector<int> &next = regions[static_cast<std::size_t>(r)].next;
        for (int &n : next)
            n = find(n);
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        next.erase(std::remove(next.begin(), next.end(), r), next.end());
        return next;
    };

    using Queued = std::tuple<std::int64_t, std::int64_t, int>; // size, first cell, region
    std::priority_queue<Queued, std::vector<Queued>, std::greater<>> queue;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (small(static_cast<int>(r)))
            queue.push({regions[r].size, regions[r].first, static_cast<int>(r)});
    }
    const std::int64_t queued = static_cast<std::int64_t>(queue.size());
    std::int64_t taken = 0;
    while (!queue.empty()) {
        const auto [size, first, r] = queue.top();
        queue.pop();
        if (++taken % 4096 == 0)
            reportOrStop(progress, 2 * std::int64_t{h} + std::min(taken, queued) * h / std::max<std::int64_t>(queued, 1),
                         steps);
        Region &region = regions[static_cast<std::size_t>(r)];
        if (region.parent != r || region.size != size)
            continue; // merged since, or queued again with its new size
        const std::vector<int> around = neighbours(r);
        if (around.empty())
            continue; // nothing else beside it: the whole picture
        int target = around.front();
        for (int n : around) {
            const Region &a = regions[static_cast<std::size_t>(n)];
            const Region &b = regions[static_cast<std::size_t>(target)];
            if (a.size > b.size || (a.size == b.size && a.first < b.first))
                target = n;
        }
        const std::uint32_t color = regions[static_cast<std::size_t>(target)].color;
        // The region and every region of the target's color beside it become
        // one with the target.
        std::vector<int> parts{r};
        for (int n : around) {
            if (n != target && regions[static_cast<std::size_t>(n)].color == color)
                parts.push_back(n);
        }
        Region &into = regions[static_cast<std::size_t>(target)];
        const bool wasSmall = into.size < minCells;
        for (int p : parts) {
            Region &part = regions[static_cast<std::size_t>(p)];
            into.size += part.size;
            into.first = std::min(into.first, part.first);
            part.parent = target;
        }
        if (into.size < minCells) {
            // Still small: it needs the neighbours of all its parts. A
            // small target had its own list; parts that were large had none,
            // but then the whole would not be small.
            if (!wasSmall)
                into.next.clear();
            for (int p : parts) {
                std::vector<int> &from = regions[static_cast<std::size_t>(p)].next;
                into.next.insert(into.next.end(), from.begin(), from.end());
                from.clear();
                from.shrink_to_fit();
            }
            neighbours(target);
            queue.push({into.size, into.first, target});
        } else {
            into.next.clear();
            into.next.shrink_to_fit();
            for (int p : parts) {
                regions[static_cast<std::size_t>(p)].next.clear();
                regions[static_cast<std::size_t>(p)].next.shrink_to_fit();
            }
        }
    }

    // The last point at which a stop leaves the picture as it was.
    reportOrStop(progress, steps, steps);
    std::int64_t changed = 0;
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int r = label[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            const std::uint32_t color = regions[static_cast<std::size_t>(find(r))].color;
            if (color != keyAt(p)) {
                p[0] = static_cast<uchar>(color);
                p[1] = static_cast<uchar>(color >> 8);
                p[2] = static_cast<uchar>(color >> 16);
                ++changed;
            }
        }
    }
    return changed;
}

} // namespace tesserin
