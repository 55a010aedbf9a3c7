/*
 * Checks how a picture's colors are planned by setting the results beside answers worked out
 * another way: exhaustive search for small cases, a search for negative cycles for large stock
 * plans, a plain flood fill for clean-up, and exact text for files. Seeded random palettes and
 * pictures go into the library, and shared helpers then check limits, costs and pixels. Later
 * tests stop a workspace plan part-way and run the batch program as a child process, which needs
 * TESSERIN_BATCH to name it. Draws come from one generator in a fixed order, so adding, removing
 * or moving a draw changes the data made after it.
 */
#include "base/Error.h"
#include "colortext/Palette.h"
#include "colortext/ShoppingList.h"
#include "colortext/StockList.h"
#include "imaging/BestColors.h"
#include "imaging/ColorHistogram.h"
#include "imaging/PaletteReduction.h"
#include "imaging/RegionCleanup.h"
#include "imaging/StockDiffusion.h"
#include "imaging/StockPlan.h"
#include "picture/PictureFile.h"
#include "workspace/PlanCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <vector>

using namespace tesserin;

namespace {

// A small generator of our own, so the cases are the same with any
// standard library.
class Lcg {
public:
    // The seed goes through one step of the generator at once, so that small neighbouring seeds
    // such as 1 and 2 start from states far apart.
    explicit Lcg(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift by 33 keeps the top 31 of 64 bits. The low bits of such a generator repeat
        // with short periods, so they are dropped.
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // Gives 0 to n - 1, so n must be above 0: with 0 the remainder is undefined. For example,
    // below(41) - 20 runs from -20 to 20.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 8); }

private:
    std::uint64_t m_state;
};

// Draws three bytes for each color. Values inside braces are evaluated from left to right, so the
// channels get their bytes in the same order with any compiler; a function call's arguments would
// not promise that. Two of the colors may be equal.
std::vector<Rgb> randomColors(Lcg &rng, int n)
{
    std::vector<Rgb> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Rgb{rng.byte(), rng.byte(), rng.byte()});
    return out;
}

// Colors in a few clusters, as a picture has them, with counts.
std::vector<ColorCount> clusteredColors(Lcg &rng, int clusters, int perCluster)
{
    // Keyed by the packed color, so a color drawn twice becomes one entry with the sum of its
    // counts. The list made from the map therefore has no duplicates and may be shorter than
    // clusters * perCluster.
    std::map<std::uint32_t, std::int64_t> counts;
    for (int c = 0; c < clusters; ++c) {
        const Rgb centre{rng.byte(), rng.byte(), rng.byte()};
        for (int k = 0; k < perCluster; ++k) {
            const auto jitter = [&](std::uint8_t v) {
                // Moves a channel by -20 to 20 and clamps before narrowing: a channel of 250 moved
                // by 15 becomes 255, where a bare cast of 265 would wrap round to 9.
                return static_cast<std::uint8_t>(std::clamp(int(v) + rng.below(41) - 20, 0, 255));
            };
            const Rgb color{jitter(centre.r), jitter(centre.g), jitter(centre.b)};
            // The key holds r in the low byte, g above it and b on top, so the map walks the
            // colors by b, then g, then r. The loop below takes the key apart with the same
            // shifts, and the casts to one byte drop the higher channels.
            counts[color.r | (std::uint32_t{color.g} << 8) | (std::uint32_t{color.b} << 16)] += 1 + rng.below(50);
        }
    }
    std::vector<ColorCount> out;
    for (const auto &[key, count] : counts)
        out.push_back({Rgb{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                           static_cast<std::uint8_t>(key >> 16)},
                       count});
    return out;
}

// Turns chosen indexes into colors, in the order of the indexes. Position k of the result stands
// for entries[chosen[k]], which matters wherever a later result points into this shorter list.
std::vector<Rgb> subset(const std::vector<Rgb> &entries, const std::vector<int> &chosen)
{
    std::vector<Rgb> out;
    for (int i : chosen)
        out.push_back(entries[static_cast<std::size_t>(i)]);
    return out;
}

// The least cost over every subset of n entries.
double exhaustiveBest(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries, int n, ColorMetric metric)
{
    // Stays infinite when n is larger than the number of entries, since no subset is then ever
    // complete.
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> chosen;
    // Extends the choice with higher indexes only, so each subset is visited once and not in every
    // order. The work grows with the number of subsets: 18 entries taken 6 at a time give 18564
    // calls of reductionCost, so the cases have to stay small.
    const std::function<void(int)> pick = [&](int from) {
        if (static_cast<int>(chosen.size()) == n) {
            best = std::min(best, reductionCost(colors, subset(entries, chosen), metric));
            return;
        }
        for (int i = from; i < static_cast<int>(entries.size()); ++i) {
            chosen.push_back(i);
            pick(i + 1);
            // Undoes the push before the next index is tried; the one vector is shared by all
            // depths of the recursion.
            chosen.pop_back();
        }
    };
    pick(0);
    return best;
}

Picture pictureOf(const std::vector<std::string> &rows, const std::map<char, Rgb> &colors)
{
    // The first row sets the width, so there must be at least one row and no row may be longer
    // than the first. A letter missing from the map makes at() throw, which shows a typing error
    // in a fixture.
    Picture picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            picture.setPixel(static_cast<int>(x), static_cast<int>(y), colors.at(rows[y][x]));
    return picture;
}

// Gives each pixel one of the colors with about equal chance. Neighbours are unrelated, so the
// picture breaks up into many small regions, which is what the clean-up tests need. The list of
// colors must not be empty.
Picture randomPicture(Lcg &rng, int w, int h, const std::vector<Rgb> &colors)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, colors[static_cast<std::size_t>(rng.below(static_cast<int>(colors.size())))]);
    return picture;
}

Picture noisePicture(Lcg &rng, int w, int h)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A smooth ramp with noise, so that nearby pixels are alike.
            const auto v = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + rng.below(61) - 30, 0, 255)); };
            // The first channel grows with x, the second with y and the third stays around 128.
            // With a width of 400, x = 399 gives a base of 399 * 255 / 400 = 254, and the noise
            // adds -30 to 30 before the clamp. The noise makes many distinct colors even in a
            // small picture.
            picture.setPixel(x, y, Rgb{v(x * 255 / w), v(y * 255 / h), v(128)});
        }
    return picture;
}

bool samePixels(const Picture &a, const Picture &b)
{
    // The sizes are compared first, because the loops below read both pictures by the width and
    // height of the first.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y)))
                return false;
    return true;
}

// Counts how many pixels hold each entry's color, in the order of the entries. If two entries
// share a color, the first gets all of its pixels and the second stays at 0.
std::vector<std::int64_t> entryCounts(const Picture &picture, const std::vector<Rgb> &entries)
{
    std::vector<std::int64_t> counts(entries.size(), 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const auto at = std::find(entries.begin(), entries.end(), picture.pixel(x, y));
            // A foreign color is reported but does not end the count. That pixel is added to no
            // entry, so the counts then sum to less than the picture's pixels.
            EXPECT_NE(at, entries.end()) << "a pixel is no entry's color";
            if (at != entries.end())
                ++counts[static_cast<std::size_t>(at - entries.begin())];
        }
    return counts;
}

} // namespace

// ---- The best N entries ----------------------------------------------------

struct BestCase {
    // Seeds the palette and the colors, and also appears in the test's name.
    int seed;
    int entries;
    // How many entries are to be chosen; exhaustiveBest goes through every choice of this size.
    int n;
    ColorMetric metric;
};

class BestColorsTest : public ::testing::TestWithParam<BestCase> {};

// Judges a choice from two sides: its cost may be at most 1% above the least cost of any choice of
// the same size, and not above that of simply taking the most used entries. The second bound holds
// with no margin.
TEST_P(BestColorsTest, WithinOnePercentOfEveryChoiceAndNeverWorseThanTheMostUsed)
{
    const BestCase c = GetParam();
    Lcg rng(static_cast<std::uint64_t>(c.seed));
    // The palette is drawn before the colors from the same generator, so a case with another
    // number of entries also gets other colors, even with the same seed.
    const std::vector<Rgb> entries = randomColors(rng, c.entries);
    const std::vector<ColorCount> colors = clusteredColors(rng, 6, 40);
    const std::vector<int> chosen = chooseBestColors(colors, entries, c.n, c.metric);
    ASSERT_EQ(static_cast<int>(chosen.size()), c.n);
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
    // Together with the sort check this means strictly rising indexes. The repeat at the end can
    // then compare two choices as plain vectors.
    EXPECT_EQ(std::adjacent_find(chosen.begin(), chosen.end()), chosen.end()) << "an entry chosen twice";
    const double cost = reductionCost(colors, subset(entries, chosen), c.metric);
    const double best = exhaustiveBest(colors, entries, c.n, c.metric);
    EXPECT_LE(cost, best * 1.01) << "best " << best;
    const double plain = reductionCost(colors, subset(entries, mostUsedEntries(colors, entries, c.n, c.metric)), c.metric);
    EXPECT_LE(cost, plain);
    // The same input, the same choice.
    EXPECT_EQ(chooseBestColors(colors, entries, c.n, c.metric), chosen);
}

// The limits on entries and n keep the exhaustive search affordable; the widest search here is 18
// entries with 6 chosen. The seed in each name keeps the names unique, which googletest requires,
// and they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SmallPalettes, BestColorsTest,
                         ::testing::Values(BestCase{1, 10, 2, ColorMetric::Rgb}, BestCase{2, 12, 3, ColorMetric::Rgb},
                                           BestCase{3, 14, 4, ColorMetric::Rgb}, BestCase{4, 16, 5, ColorMetric::Rgb},
                                           BestCase{5, 12, 6, ColorMetric::Rgb}, BestCase{6, 9, 1, ColorMetric::Rgb},
                                           BestCase{7, 12, 3, ColorMetric::Ciede2000},
                                           BestCase{8, 14, 4, ColorMetric::Ciede2000},
                                           BestCase{9, 10, 5, ColorMetric::Ciede2000},
                                           BestCase{10, 18, 4, ColorMetric::Rgb}, BestCase{11, 20, 5, ColorMetric::Rgb},
                                           BestCase{12, 18, 6, ColorMetric::Rgb}, BestCase{13, 20, 3, ColorMetric::Rgb},
                                           BestCase{14, 16, 4, ColorMetric::Ciede2000},
                                           BestCase{15, 18, 5, ColorMetric::Rgb}),
                         [](const ::testing::TestParamInfo<BestCase> &info) {
                             const BestCase &c = info.param;
                             return "seed" + std::to_string(c.seed) + "_best" + std::to_string(c.n) + "of"
                                    + std::to_string(c.entries) + (c.metric == ColorMetric::Rgb ? "_rgb" : "_ciede2000");
                         });

TEST(BestColors, ManyColorsAreSearchedMergedAndStillBeatTheMostUsed)
{
    // More colors than the search's table holds for 300 entries.
    Lcg rng(42);
    const std::vector<Rgb> entries = randomColors(rng, 300);
    const std::vector<ColorCount> colors = countDistinctColors(noisePicture(rng, 400, 300));
    // Proves that the input is large enough for the case meant: 8 << 20 is 8388608, so with 300
    // entries there must be at least 27963 distinct colors among the 120000 pixels.
    ASSERT_GT(colors.size() * entries.size(), std::size_t{8} << 20);
    for (const ColorMetric metric : {ColorMetric::Rgb}) {
        const std::vector<int> chosen = chooseBestColors(colors, entries, 12, metric);
        ASSERT_EQ(chosen.size(), 12u);
        const double cost = reductionCost(colors, subset(entries, chosen), metric);
        const double plain = reductionCost(colors, subset(entries, mostUsedEntries(colors, entries, 12, metric)), metric);
        EXPECT_LE(cost, plain);
        // The greedy choice of the first entry alone is the exact best single
        // entry; twelve must do far better.
        EXPECT_LT(cost, exhaustiveBest(colors, entries, 1, metric) / 2);
    }
}

// A request for as many entries as exist, or more, gives every index once and in order: asking for
// 9 out of 5 gives five indexes, not an error and not repeats.
TEST(BestColors, AsManyAsTheEntriesChoosesThemAll)
{
    Lcg rng(3);
    const std::vector<Rgb> entries = randomColors(rng, 5);
    const std::vector<ColorCount> colors = clusteredColors(rng, 2, 5);
    EXPECT_EQ(chooseBestColors(colors, entries, 5, ColorMetric::Rgb), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(chooseBestColors(colors, entries, 9, ColorMetric::Rgb), (std::vector<int>{0, 1, 2, 3, 4}));
}

// ---- The best N entries under stock ----------------------------------------

namespace {

// The total cost of the stock plan of a choice (planStock is exact, as its
// own tests show), or infinity when its stock cannot cover the cells.
double stockPlanCost(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                     const std::vector<std::int64_t> &limits, const std::vector<int> &chosen, ColorMetric metric)
{
    // Every cell needs a place, so the total over all colors is what the chosen stock has to
    // cover.
    std::int64_t cells = 0;
    for (const ColorCount &c : colors)
        cells += c.count;
    std::vector<std::int64_t> chosenLimits;
    for (int i : chosen)
        chosenLimits.push_back(limits[static_cast<std::size_t>(i)]);
    // Checked before the plan is asked for, so planStock sees only choices that can take all the
    // cells. Infinity loses every comparison for the least cost, which lets callers pass choices
    // that fall short without sorting them out first.
    if (missingStock(cells, chosenLimits) > 0)
        return std::numeric_limits<double>::infinity();
    const std::vector<Rgb> chosenColors = subset(entries, chosen);
    double cost = 0;
    // The plan is made for the chosen entries alone, so f.entry is a place in chosenColors and not
    // in entries. With chosen = {2, 5}, an f.entry of 1 means entry 5.
    for (const StockFlow &f : planStock(colors, chosenColors, chosenLimits, metric))
        cost += double(f.pixels)
                * double(stockCost(colors[std::size_t(f.color)].color, chosenColors[std::size_t(f.entry)], metric));
    return cost;
}

} // namespace

// Like BestCase, with a share of entries whose stock is unlimited. At 0 percent every entry has a
// limit, since a draw from 0 to 99 is never below 0.
struct StockedBestCase {
    int seed;
    int entries;
    int n;
    int unlimitedPercent; // entries without a limit
    ColorMetric metric;
};

class BestColorsWithStockTest : public ::testing::TestWithParam<StockedBestCase> {};

// Adds stock to the check of the free choice: where some choice can hold all the cells, the chosen
// one must do so too, and its plan may cost at most 1% more than the best plan of any choice of
// that size.
TEST_P(BestColorsWithStockTest, CoversWheneverSomeChoiceCanAndIsWithinOnePercentOfTheBestPlan)
{
    const StockedBestCase c = GetParam();
    Lcg rng(static_cast<std::uint64_t>(c.seed));
    const std::vector<Rgb> entries = randomColors(rng, c.entries);
    const std::vector<ColorCount> colors = clusteredColors(rng, 6, 30);
    std::int64_t cells = 0;
    for (const ColorCount &color : colors)
        cells += color.count;
    // Limits around a share of the cells, so that some choices fall short
    // and the free best one is often held back by its stock.
    std::vector<std::int64_t> limits;
    // A limit lies between 1 and 2 * cells / n, so on average n entries hold about as many cells
    // as there are. With 3000 cells and n = 3 the limits run from 1 to 2000, around the even share
    // of 1000. The percent draw is made for each entry, the second draw only for a limited one.
    for (int i = 0; i < c.entries; ++i)
        limits.push_back(rng.below(100) < c.unlimitedPercent ? kNoLimit : 1 + rng.below(int(2 * cells / c.n)));
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> subsetNow;
    // The same walk over rising indexes as in exhaustiveBest, but each full choice costs a whole
    // stock plan, so these palettes stop at 12 entries: 12 taken 6 at a time are 924 plans.
    const std::function<void(int)> pick = [&](int from) {
        if (static_cast<int>(subsetNow.size()) == c.n) {
            best = std::min(best, stockPlanCost(colors, entries, limits, subsetNow, c.metric));
            return;
        }
        for (int i = from; i < c.entries; ++i) {
            subsetNow.push_back(i);
            pick(i + 1);
            subsetNow.pop_back();
        }
    };
    pick(0);
    // Tells a badly picked case from a failing chooser: if no choice covers the cells, the bounds
    // below would say nothing.
    ASSERT_TRUE(std::isfinite(best)) << "the case has no covering choice: pick other limits";
    const std::vector<int> chosen = chooseBestColorsWithStock(colors, entries, limits, c.n, c.metric);
    ASSERT_EQ(static_cast<int>(chosen.size()), c.n);
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
    EXPECT_EQ(std::adjacent_find(chosen.begin(), chosen.end()), chosen.end()) << "an entry chosen twice";
    const double cost = stockPlanCost(colors, entries, limits, chosen, c.metric);
    // Comes before the 1% bound so that a choice which cannot hold the cells is reported as such,
    // and not as one of infinite cost.
    ASSERT_TRUE(std::isfinite(cost)) << "a choice short of stock where a covering one exists";
    EXPECT_LE(cost, best * 1.01) << "best " << best;
    EXPECT_EQ(chooseBestColorsWithStock(colors, entries, limits, c.n, c.metric), chosen);
}

// The case names leave out the share of unlimited entries, so it is the seed that keeps them
// apart.
INSTANTIATE_TEST_SUITE_P(
    SmallPalettes, BestColorsWithStockTest,
    ::testing::Values(StockedBestCase{1, 8, 2, 0, ColorMetric::Rgb}, StockedBestCase{2, 10, 3, 0, ColorMetric::Rgb},
                      StockedBestCase{3, 10, 4, 0, ColorMetric::Rgb}, StockedBestCase{4, 12, 3, 20, ColorMetric::Rgb},
                      StockedBestCase{5, 12, 5, 0, ColorMetric::Rgb}, StockedBestCase{6, 9, 3, 30, ColorMetric::Rgb},
                      StockedBestCase{7, 10, 3, 0, ColorMetric::Ciede2000},
                      StockedBestCase{8, 11, 4, 10, ColorMetric::Ciede2000},
                      StockedBestCase{9, 12, 4, 0, ColorMetric::Rgb}, StockedBestCase{10, 12, 6, 0, ColorMetric::Rgb},
                      StockedBestCase{11, 10, 2, 0, ColorMetric::Rgb}, StockedBestCase{12, 12, 4, 0, ColorMetric::Rgb}),
    [](const ::testing::TestParamInfo<StockedBestCase> &info) {
        const StockedBestCase &c = info.param;
        return "seed" + std::to_string(c.seed) + "_best" + std::to_string(c.n) + "of" + std::to_string(c.entries)
               + (c.metric == ColorMetric::Rgb ? "_rgb" : "_ciede2000");
    });

TEST(BestColorsWithStock, TheFreeChoiceShortOfStockGivesWayToOneThatCovers)
{
    // Two clusters, dark and light, and entries near each: the nearest two
    // have too little stock, the farther two enough.
    const std::vector<ColorCount> colors{{Rgb{10, 10, 10}, 50}, {Rgb{240, 240, 240}, 50}};
    const std::vector<Rgb> entries{{12, 12, 12}, {238, 238, 238}, {60, 60, 60}, {200, 200, 200}};
    const std::vector<std::int64_t> limits{30, 30, 100, 100};
    // Shows first that stock matters here: the free choice takes entries 0 and 1, which hold 30 +
    // 30 = 60 of the 100 cells.
    EXPECT_EQ(chooseBestColors(colors, entries, 2, ColorMetric::Rgb), (std::vector<int>{0, 1}));
    const std::vector<int> chosen = chooseBestColorsWithStock(colors, entries, limits, 2, ColorMetric::Rgb);
    std::vector<std::int64_t> chosenLimits;
    for (int i : chosen)
        chosenLimits.push_back(limits[std::size_t(i)]);
    // Asks only that the stock suffices and not for certain entries. One of the larger entries
    // with any other will do: 30 + 100 = 130 covers the 100 cells.
    EXPECT_EQ(missingStock(100, chosenLimits), 0) << chosen[0] << ',' << chosen[1];
}

TEST(ColorHistogram, CountsEveryPixelOnceOnBothPaths)
{
    // Below and above the size where the table replaces sorting.
    for (const int side : {50, 1100}) {
        Lcg rng(static_cast<std::uint64_t>(side));
        const std::vector<Rgb> palette = randomColors(rng, 7);
        const Picture picture = randomPicture(rng, side, side, palette);
        const std::vector<ColorCount> colors = countDistinctColors(picture);
        std::map<std::uint32_t, std::int64_t> expected;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const Rgb c = picture.pixel(x, y);
                ++expected[c.r | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16)];
            }
        ASSERT_EQ(colors.size(), expected.size());
        // The map runs in rising key order, so walking both side by side checks the order of the
        // list as well as its contents. The equal sizes asserted above keep the iterator from
        // passing the end.
        auto it = expected.begin();
        for (const ColorCount &c : colors) {
            EXPECT_EQ(c.color.r | (std::uint32_t{c.color.g} << 8) | (std::uint32_t{c.color.b} << 16), it->first);
            EXPECT_EQ(c.count, it->second);
            ++it;
        }
    }
}

TEST(ColorHistogram, MergesByHighBitsIntoRoundedMeansInBinOrder)
{
    // Coarse bits take a table over all bins, fine bits (far more bins than
    // colors) sort the colors: both must give every bin's rounded mean, in
    // the order of the bin's key, and tell each color where it went.
    Lcg rng(19);
    // At most 360 distinct colors, few enough that fine bits leave nearly all the bins empty: 8
    // bits a channel make 16777216 bins, while 1 bit makes 8.
    const std::vector<ColorCount> colors = clusteredColors(rng, 6, 60);
    for (const int bits : {1, 2, 3, 5, 7, 8}) {
        SCOPED_TRACE(bits);
        const int shift = 8 - bits;
        // Takes the top bits of each channel and packs them with r lowest. With 3 bits the shift
        // is 5, so (100, 200, 50) gives 3, 6 and 1, and the key is 3 + 6 * 8 + 1 * 64 = 115.
        const auto binOf = [&](Rgb c) {
            return std::uint32_t(c.r >> shift) | (std::uint32_t(c.g >> shift) << bits)
                   | (std::uint32_t(c.b >> shift) << (2 * bits));
        };
        // The channels are summed with each color weighted by its count, in 64 bits, so that the
        // means are those of the pixels and not of the distinct colors.
        struct Sum {
            std::int64_t r = 0, g = 0, b = 0, n = 0;
        };
        std::map<std::uint32_t, Sum> bins;
        for (const ColorCount &c : colors) {
            Sum &s = bins[binOf(c.color)];
            s.r += c.color.r * c.count;
            s.g += c.color.g * c.count;
            s.b += c.color.b * c.count;
            s.n += c.count;
        }
        std::vector<int> mergedOf;
        const std::vector<ColorCount> merged = mergeByHighBits(colors, bits, &mergedOf);
        ASSERT_EQ(merged.size(), bins.size());
        std::map<std::uint32_t, std::size_t> placeOf;
        auto it = bins.begin();
        for (std::size_t k = 0; k < merged.size(); ++k, ++it) {
            const Sum &s = it->second;
            // floor(mean + 1/2), halves up
            const auto round = [&](std::int64_t sum) { return int((2 * sum + s.n) / (2 * s.n)); };
            EXPECT_EQ(merged[k].count, s.n);
            EXPECT_EQ(int(merged[k].color.r), round(s.r));
            EXPECT_EQ(int(merged[k].color.g), round(s.g));
            EXPECT_EQ(int(merged[k].color.b), round(s.b));
            // Remembers where each bin ended up in the merged list, so that the last loop can
            // check each color's index against the bin it belongs to.
            placeOf[it->first] = k;
        }
        // mergedOf runs parallel to the input colors, not to the merged list; the loop below
        // depends on this length.
        ASSERT_EQ(mergedOf.size(), colors.size());
        for (std::size_t u = 0; u < colors.size(); ++u)
            EXPECT_EQ(mergedOf[u], int(placeOf[binOf(colors[u].color)]));
    }
}

// ---- Stock limits --------------------------------------------------------

TEST(StockPlan, MissingStockTable)
{
    // Missing stock is what the cells need beyond the sum of the limits, and not less than 0: 10
    // cells with 3 and 4 in stock lack 3. One unlimited entry covers any number, and with no
    // entries at all every cell is missing.
    struct Case {
        std::int64_t cells;
        std::vector<std::int64_t> limits;
        std::int64_t missing;
    };
    const Case cases[] = {
        {10, {3, 4}, 3},  {10, {3, 7}, 0},         {10, {3, kNoLimit}, 0},
        {10, {}, 10},     {0, {0, 0}, 0},          {100, {0, 0, 1}, 99},
    };
    for (const Case &c : cases)
        EXPECT_EQ(missingStock(c.cells, c.limits), c.missing) << c.cells;
}

// What every plan must do: send all of each color's cells to the entries,
// and no more cells to an entry than its stock (a limit below 0 is none).
void expectPlanKeepsTheStock(const std::vector<ColorCount> &colors, const std::vector<std::int64_t> &limits,
                             const std::vector<StockFlow> &flows)
{
    // Adds the flows up in both directions, by entry and by color, since one color may be split
    // over several entries and one entry may take several colors.
    std::vector<std::int64_t> used(limits.size(), 0), sent(colors.size(), 0);
    for (const StockFlow &f : flows) {
        used[static_cast<std::size_t>(f.entry)] += f.pixels;
        sent[static_cast<std::size_t>(f.color)] += f.pixels;
    }
    for (std::size_t u = 0; u < colors.size(); ++u)
        EXPECT_EQ(sent[u], colors[u].count) << "color " << u;
    for (std::size_t j = 0; j < limits.size(); ++j) {
        if (limits[j] >= 0) {
            EXPECT_LE(used[j], limits[j]) << "entry " << j;
        }
    }
}

// A small stock problem. cells has to be at least colors, because each color starts with one cell
// and the rest are spread at random.
struct StockCase {
    int seed;
    int colors;
    int entries;
    int cells;
    ColorMetric metric;
};

class StockPlanTest : public ::testing::TestWithParam<StockCase> {};

// Every way to give each pixel an entry, within the limits: the least total.
std::int64_t bruteForceStock(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                             const std::vector<std::int64_t> &limits, ColorMetric metric)
{
    // Each cell becomes a pixel of its own, so a color's cells can go to different entries without
    // any special handling.
    std::vector<Rgb> pixels;
    for (const ColorCount &c : colors)
        for (std::int64_t k = 0; k < c.count; ++k)
            pixels.push_back(c.color);
    std::vector<std::int64_t> left = limits;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    const std::function<void(std::size_t, std::int64_t)> give = [&](std::size_t p, std::int64_t cost) {
        // Cuts off a branch that already costs as much as the best full plan. This gives the right
        // answer as long as no single cost is below 0. Without it, 11 entries and 8 pixels would
        // mean up to 11 to the power of 8, about 214 million, assignments.
        if (cost >= best)
            return;
        if (p == pixels.size()) {
            best = cost;
            return;
        }
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (left[j] == 0)
                continue;
            // Takes one piece for this pixel and puts it back after the recursion, so the stock is
            // the same again when the next entry is tried.
            --left[j];
            give(p + 1, cost + stockCost(pixels[p], entries[j], metric));
            ++left[j];
        }
    };
    // An unlimited entry gets as many pieces as there are pixels, which can never run out. This
    // has to be done before the first call of give, which then needs no special case for such
    // entries.
    for (std::int64_t &l : left)
        if (l < 0)
            l = static_cast<std::int64_t>(pixels.size());
    give(0, 0);
    return best;
}

// Compares only the total cost with the brute force, since several plans may tie for the least.
// Costs are whole numbers, so the two totals must be equal to the last unit.
TEST_P(StockPlanTest, EqualsBruteForceAndKeepsEveryLimit)
{
    const StockCase c = GetParam();
    Lcg rng(static_cast<std::uint64_t>(c.seed));
    const std::vector<Rgb> entries = randomColors(rng, c.entries);
    std::vector<ColorCount> colors;
    // One cell for each color to begin with, so that no color in the plan has a count of 0.
    for (const Rgb &color : randomColors(rng, c.colors))
        colors.push_back({color, 1});
    for (int k = c.colors; k < c.cells; ++k)
        ++colors[static_cast<std::size_t>(rng.below(c.colors))].count;
    // Limits that bind: most entries short of what the nearest plan would
    // give them, one without a limit now and then.
    std::vector<std::int64_t> limits;
    for (int j = 0; j < c.entries; ++j)
        limits.push_back(rng.below(4) == 0 ? kNoLimit : rng.below(3));
    std::int64_t sum = 0;
    for (std::int64_t l : limits)
        sum += l < 0 ? c.cells : l;
    // Tops up the last entry when the stock is short. An unlimited entry adds all the cells to the
    // sum, so a shortage means that every entry has a limit, the last one too, and adding to it is
    // sound. With 6 cells and limits 1, 0 and 2 the sum is 3, so the last becomes 5.
    if (sum < c.cells)
        limits.back() += c.cells - sum;
    ASSERT_EQ(missingStock(c.cells, limits), 0);

    const std::vector<StockFlow> flows = planStock(colors, entries, limits, c.metric);
    expectPlanKeepsTheStock(colors, limits, flows);
    std::int64_t cost = 0;
    for (const StockFlow &f : flows)
        cost += f.pixels * stockCost(colors[static_cast<std::size_t>(f.color)].color, entries[static_cast<std::size_t>(f.entry)], c.metric);
    EXPECT_EQ(cost, bruteForceStock(colors, entries, limits, c.metric));
}

// Cells stay at 8 or below because the brute force grows as a power of them.
INSTANTIATE_TEST_SUITE_P(SmallCases, StockPlanTest,
                         ::testing::Values(StockCase{1, 3, 3, 6, ColorMetric::Rgb}, StockCase{2, 4, 3, 7, ColorMetric::Rgb},
                                           StockCase{3, 2, 5, 8, ColorMetric::Rgb}, StockCase{4, 5, 4, 8, ColorMetric::Rgb},
                                           StockCase{5, 3, 4, 7, ColorMetric::Ciede2000},
                                           StockCase{6, 4, 4, 8, ColorMetric::Ciede2000},
                                           // more entries than a color's first arcs
                                           StockCase{7, 3, 12, 7, ColorMetric::Rgb},
                                           StockCase{8, 2, 11, 8, ColorMetric::Ciede2000}),
                         [](const ::testing::TestParamInfo<StockCase> &info) {
                             const StockCase &c = info.param;
                             return "seed" + std::to_string(c.seed) + "_" + std::to_string(c.colors) + "colors_"
                                    + std::to_string(c.entries) + "entries_" + std::to_string(c.cells) + "cells"
                                    + (c.metric == ColorMetric::Rgb ? "_rgb" : "_ciede2000");
                         });

// Whether some pixels could move between entries more cheaply: a negative
// cycle among the entries, where moving a pixel of color u from entry j to
// entry k costs c(u, k) - c(u, j), and an entry with stock to spare may take
// a pixel without giving one (through a spare node). No such cycle is the
// certificate that a plan is optimal, found apart from the solver.
bool canImprove(const std::vector<ColorCount> &colors, const std::vector<Rgb> &entries,
                const std::vector<std::int64_t> &limits, const std::vector<StockFlow> &flows, ColorMetric metric)
{
    const std::size_t m = entries.size();
    // One more node than there are entries. It stands for stock not in use, so that a chain of
    // moves can end at an entry with room, as well as closing on itself.
    const std::size_t spare = m; // the spare node
    // Marks a missing arc. A quarter of the largest value leaves room to add without overflow, and
    // the search skips such arcs in any case.
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max() / 4;
    std::vector<std::vector<std::int64_t>> arc(m + 1, std::vector<std::int64_t>(m + 1, none));
    std::vector<std::int64_t> used(m, 0);
    for (const StockFlow &f : flows) {
        used[static_cast<std::size_t>(f.entry)] += f.pixels;
        const Rgb c = colors[static_cast<std::size_t>(f.color)].color;
        const std::int64_t here = stockCost(c, entries[static_cast<std::size_t>(f.entry)], metric);
        for (std::size_t k = 0; k < m; ++k) {
            // Of all the colors an entry holds, only the cheapest to move counts for each target,
            // so one arc for each pair of entries is enough. Each flow is taken to hold at least
            // one pixel; an empty one would add a move that no pixel can make.
            if (k != static_cast<std::size_t>(f.entry))
                arc[static_cast<std::size_t>(f.entry)][k] =
                    std::min(arc[static_cast<std::size_t>(f.entry)][k], stockCost(c, entries[k], metric) - here);
        }
    }
    for (std::size_t j = 0; j < m; ++j) {
        // An arc from the spare node lets an entry give a pixel away without getting one back, and
        // the arc to it lets an entry with room keep a pixel without passing one on. A better home
        // k for a pixel of j then closes the cycle j, k, spare, j, whose cost is that of the move
        // alone.
        arc[spare][j] = 0;
        if (limits[j] < 0 || used[j] < limits[j])
            arc[j][spare] = 0;
    }
    // Starting every node at 0 acts like a source joined to all of them for free, so a cycle is
    // found wherever it lies, even in a part that no single node reaches.
    std::vector<std::int64_t> distance(m + 1, 0);
    // Among m + 1 nodes a cheapest path has at most m arcs, so without a negative cycle a round
    // with no change comes before the loop ends. If every round still lowers a distance, some
    // cycle keeps making it cheaper.
    for (std::size_t round = 0; round <= m + 1; ++round) {
        bool changed = false;
        for (std::size_t a = 0; a <= m; ++a)
            for (std::size_t b = 0; b <= m; ++b)
                if (arc[a][b] != none && distance[a] + arc[a][b] < distance[b]) {
                    distance[b] = distance[a] + arc[a][b];
                    changed = true;
                }
        if (!changed)
            return false;
    }
    return true;
}

TEST(StockPlan, ManyColorsArePlannedOptimally)
{
    // More colors than are planned without prices from merged colors first.
    for (const ColorMetric metric : {ColorMetric::Rgb, ColorMetric::Ciede2000}) {
        Lcg rng(metric == ColorMetric::Rgb ? 15 : 16);
        const std::vector<Rgb> entries = randomColors(rng, 24);
        const std::vector<ColorCount> colors = countDistinctColors(noisePicture(rng, 120, 80));
        ASSERT_GT(colors.size(), 4096u);
        // Each limit is 9600 / 24 + 10 = 410 cells, which is only a little above the even share.
        // With entry 6 empty, the 22 limited entries hold 9020, so at least 580 cells have to go
        // to the unlimited entry 5.
        std::vector<std::int64_t> limits(entries.size(), 120 * 80 / 24 + 10);
        limits[5] = kNoLimit;
        limits[6] = 0;
        const std::vector<StockFlow> flows = planStock(colors, entries, limits, metric);
        expectPlanKeepsTheStock(colors, limits, flows);
        EXPECT_FALSE(canImprove(colors, entries, limits, flows, metric));
    }
}

// Plans whose colors mostly lie deep in one entry's region, which the
// solver first fixes there: a stock too small for them, a stock of 0, a
// region of colors shared by two near entries, many colors merged twice
// before the exact plan. Each is checked for its limits and for optimality
// by the independent certificate.
struct CrowdCase {
    // Used as the test's name, so it has to be unique and made of letters and digits.
    const char *name;
    int colors;          // about how many distinct colors (a dark cluster)
    // With 0 the nearest entry can take nothing, so every color that would go there has to be sent
    // elsewhere.
    std::int64_t darkStock; // the stock of the entry nearest the cluster
    ColorMetric metric;
};

class CrowdedStockTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdedStockTest, FixedColorsAreFreedWhereTheyMustMove)
{
    const CrowdCase c = GetParam();
    Lcg rng(static_cast<std::uint64_t>(c.colors) + static_cast<std::uint64_t>(c.darkStock));
    // The first two entries are close together inside the dark cluster, so they compete for the
    // same colors. The others lie farther off and take what does not fit.
    const std::vector<Rgb> entries{Rgb{20, 20, 20}, Rgb{24, 22, 20}, Rgb{90, 90, 90}, Rgb{255, 255, 255},
                                   Rgb{200, 30, 30}, Rgb{30, 30, 200}};
    std::map<std::uint32_t, std::int64_t> counts;
    // 1500 in the case means 3000 draws from 64 * 64 * 64 = 262144 possible colors, so most counts
    // stay at 1 and a repeated draw raises one.
    for (int k = 0; k < c.colors * 2; ++k) {
        const Rgb p{static_cast<std::uint8_t>(rng.below(64)), static_cast<std::uint8_t>(rng.below(64)),
                    static_cast<std::uint8_t>(rng.below(64))};
        ++counts[p.r | (std::uint32_t{p.g} << 8) | (std::uint32_t{p.b} << 16)];
    }
    std::vector<ColorCount> colors;
    std::int64_t cells = 0;
    for (const auto &[key, n] : counts) {
        colors.push_back({Rgb{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16)}, n});
        cells += n;
    }
    // Computed from the real number of cells, so the limits bind at any size: 3000 cells give 600,
    // 1000 and 300 to the three entries with a share. The unlimited entry makes sure that a plan
    // exists, and the last entry must stay unused.
    std::vector<std::int64_t> limits{c.darkStock, cells / 5, cells / 3, kNoLimit, cells / 10, 0};
    const std::vector<StockFlow> flows = planStock(colors, entries, limits, c.metric);
    expectPlanKeepsTheStock(colors, limits, flows);
    EXPECT_FALSE(canImprove(colors, entries, limits, flows, c.metric));
}

INSTANTIATE_TEST_SUITE_P(Cases, CrowdedStockTest,
                         ::testing::Values(CrowdCase{"fewColorsSmallStock", 1500, 40, ColorMetric::Rgb},
                                           CrowdCase{"fewColorsNoStock", 1500, 0, ColorMetric::Rgb},
                                           CrowdCase{"mergedTwiceSmallStock", 20000, 300, ColorMetric::Rgb},
                                           CrowdCase{"ciede2000SmallStock", 1500, 40, ColorMetric::Ciede2000},
                                           CrowdCase{"ciede2000MergedSmallStock", 6000, 100, ColorMetric::Ciede2000}),
                         [](const ::testing::TestParamInfo<CrowdCase> &info) { return std::string(info.param.name); });

// Checks the limits and that every cell is placed, but not the cost: at this size the plan is not
// held to be the best one.
TEST(StockPlan, BeyondTheExactSizeThePlanStillKeepsEveryLimit)
{
    Lcg rng(17);
    const std::vector<Rgb> entries = randomColors(rng, 30);
    const std::vector<ColorCount> colors = countDistinctColors(noisePicture(rng, 400, 300));
    ASSERT_GT(colors.size(), 50000u);
    // 120000 / 29 + 1 = 4138 for each of the 29 entries left once entry 2 is set to 0. Together
    // they hold 120002, just 2 more than the cells, so nearly all the stock has to be used.
    std::vector<std::int64_t> limits(entries.size(), 400 * 300 / 29 + 1);
    limits[2] = 0;
    const std::vector<StockFlow> flows = planStock(colors, entries, limits, ColorMetric::Rgb);
    expectPlanKeepsTheStock(colors, limits, flows);
}

TEST(StockPlan, TheOptimalityCheckFindsABetterPlan)
{
    // The check itself: a plan that sends a color to its farther entry
    // while the nearer one has stock to spare can be improved.
    const std::vector<Rgb> entries{Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    const std::vector<ColorCount> colors{{Rgb{10, 10, 10}, 3}};
    // Each flow is a color, an entry and a number of pixels. All 3 pixels sit on white, 245 away
    // in every channel, while black is 10 away and has 5 free, so the check has to find the move.
    EXPECT_TRUE(canImprove(colors, entries, {5, 5}, {{0, 1, 3}}, ColorMetric::Rgb));
    EXPECT_FALSE(canImprove(colors, entries, {5, 5}, {{0, 0, 3}}, ColorMetric::Rgb));
    // The same plan with no stock of black: the cheaper move still exists, but black cannot keep
    // the pixel and has none of its own to pass on, so no cycle closes.
    EXPECT_FALSE(canImprove(colors, entries, {0, 5}, {{0, 1, 3}}, ColorMetric::Rgb));
}

TEST(StockPlan, SimpleReductionMeetsThePlanAndTheLimits)
{
    Lcg rng(11);
    const std::vector<Rgb> entries = randomColors(rng, 20);
    const Picture source = noisePicture(rng, 60, 40);
    // 2400 cells against 19 limits of 100, so at least 500 cells have to go to the unlimited entry
    // 3 and the limits do bind.
    std::vector<std::int64_t> limits(entries.size(), 100);
    limits[3] = kNoLimit;
    Picture picture = source;
    reduceWithStock(picture, entries, limits, ReductionMethod::Simple, ColorMetric::Rgb);
    const std::vector<std::int64_t> counts = entryCounts(picture, entries);
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (limits[j] >= 0) {
            EXPECT_LE(counts[j], limits[j]);
        }
    }
    // The picture costs what the plan says, pixel by pixel.
    std::int64_t cost = 0;
    // Sums what each pixel really cost, by its color before and after. Totals are compared and not
    // single pixels, because pixels of one color may be shared out between entries in any order.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            cost += stockCost(source.pixel(x, y), picture.pixel(x, y), ColorMetric::Rgb);
    std::int64_t planned = 0;
    const std::vector<ColorCount> colors = countDistinctColors(source);
    for (const StockFlow &f : planStock(colors, entries, limits, ColorMetric::Rgb))
        planned += f.pixels * stockCost(colors[static_cast<std::size_t>(f.color)].color, entries[static_cast<std::size_t>(f.entry)], ColorMetric::Rgb);
    EXPECT_EQ(cost, planned);
}

TEST(StockPlan, TooLittleStockSaysHowManyCellsAndLeavesThePicture)
{
    Lcg rng(12);
    const std::vector<Rgb> entries = randomColors(rng, 3);
    const Picture source = noisePicture(rng, 10, 10);
    for (const ReductionMethod method : {ReductionMethod::Simple, ReductionMethod::Diffusion}) {
        Picture picture = source;
        try {
            // 30 + 30 + 33 = 93 pieces for 100 cells, so 7 are missing. The call has to throw;
            // going on to the next line is itself the failure.
            reduceWithStock(picture, entries, {30, 30, 33}, method, ColorMetric::Rgb);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("7"))) << e.message().toStdString();
        }
        // The error has to come before any pixel is written, with either method.
        EXPECT_TRUE(samePixels(picture, source));
    }
}

TEST(StockDiffusion, WithoutLimitsItIsThePaletteWalkToTheBit)
{
    Lcg rng(13);
    // Small pictures search the entries one by one, large ones use tables.
    struct Case {
        ColorMetric metric;
        int width, height;
    };
    // 37 by 23 is 851 pixels and 1030 by 1020 is 1050600. The larger picture is tried with only
    // one of the two metrics.
    const Case cases[] = {{ColorMetric::Rgb, 37, 23}, {ColorMetric::Ciede2000, 37, 23}, {ColorMetric::Rgb, 1030, 1020}};
    for (const auto &[metric, width, height] : cases) {
        const std::vector<Rgb> entries = randomColors(rng, 9);
        const Picture source = noisePicture(rng, width, height);
        Picture walked = source;
        // A list with no limit for any entry still goes through the walk that counts stock, so the
        // comparison with the plain reduction tests the walk itself.
        diffuseWithStock(walked, entries, std::vector<std::int64_t>(entries.size(), kNoLimit), metric);
        Picture expected = source;
        reduceToPalette(expected, entries, ReductionMethod::Diffusion, metric);
        EXPECT_TRUE(samePixels(walked, expected));
    }
}

TEST(StockDiffusion, AnEntryThatRunsOutIsNeverUsedAgain)
{
    Lcg rng(14);
    const std::vector<Rgb> entries = randomColors(rng, 8);
    const Picture source = noisePicture(rng, 40, 30);
    Picture unlimited = source;
    reduceToPalette(unlimited, entries, ReductionMethod::Diffusion, ColorMetric::Rgb);
    // What each entry takes when nothing holds it back; the limits below are made from these
    // counts so that they bind.
    const std::vector<std::int64_t> free = entryCounts(unlimited, entries);
    // Half of what each entry would take, and one entry without a limit.
    std::vector<std::int64_t> limits;
    for (std::int64_t n : free)
        limits.push_back(n / 2);
    limits[0] = kNoLimit;
    Picture picture = source;
    reduceWithStock(picture, entries, limits, ReductionMethod::Diffusion, ColorMetric::Rgb);
    const std::vector<std::int64_t> counts = entryCounts(picture, entries);
    bool changed = false;
    // Starts at 1 because entry 0 has no limit and may well grow. The changed flag makes sure that
    // stock altered the result: limits that nothing reached would pass the other check without
    // testing anything.
    for (std::size_t j = 1; j < entries.size(); ++j) {
        EXPECT_LE(counts[j], limits[j]) << "entry " << j;
        changed = changed || counts[j] != free[j];
    }
    EXPECT_TRUE(changed);
}

// ---- Stock files -----------------------------------------------------------

Palette codedPalette()
{
    return Palette(QStringLiteral("beads"),
                   {PaletteEntry(Rgb{255, 255, 255}, QStringLiteral("白"), QStringLiteral("H01")),
                    PaletteEntry(Rgb{0, 0, 0}, QStringLiteral("黒"), QStringLiteral("H18")),
                    PaletteEntry(Rgb{200, 0, 0}, QStringLiteral("赤"), QStringLiteral("H05")),
                    PaletteEntry(Rgb{0, 0, 200}, QStringLiteral("青"))});
}

TEST(StockList, ReadsCountsPacksAndPrices)
{
    // One input holds a byte order mark, a comment, an empty line, both kinds of line ending, and
    // lines with two, three and four fields' worth of data given. None of these may shift which
    // entry a value belongs to.
    const StockList list = StockList::parse("\xEF\xBB\xBF# stock\r\nH01,120\r\n\r\nH18,,1000,3.5\nH05,7,500,12.25\n"
                                            "\xE9\x9D\x92,0\n",
                                            codedPalette());
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.item(0).count, 120);
    EXPECT_EQ(list.item(0).pack, 0);
    // An empty count means no limit, which is not the same as a count of 0.
    EXPECT_EQ(list.item(1).count, StockItem::noLimit);
    EXPECT_EQ(list.item(1).pack, 1000);
    // Prices are whole numbers in the smallest unit that any price in the file uses. 12.25 has two
    // decimals, so 3.5 is kept as 350; priceText puts the point back.
    EXPECT_EQ(list.priceDecimals(), 2);
    EXPECT_EQ(list.item(1).price, 350);
    EXPECT_EQ(list.item(2).price, 1225);
    EXPECT_EQ(list.item(3).count, 0); // a palette without codes is listed by name
    EXPECT_EQ(list.priceText(1225), QStringLiteral("12.25"));
    // Written and read again, nothing changes.
    const StockList again = StockList::parse(list.toCsv(codedPalette()), codedPalette());
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(again.item(i).count, list.item(i).count);
        EXPECT_EQ(again.item(i).pack, list.item(i).pack);
        EXPECT_EQ(again.item(i).price, list.item(i).price);
    }
}

TEST(StockList, BadFilesNameTheLineAndTheFault)
{
    struct Case {
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"H01,1\nH99,3\n", QStringLiteral("在庫ファイルの 2 行目: コード「H99」はパレットにありません")},
        {"H01,-4\n", QStringLiteral("在庫ファイルの 1 行目: 数「-4」が 0 以上の整数ではありません")},
        {"H01,many\n", QStringLiteral("在庫ファイルの 1 行目: 数「many」が 0 以上の整数ではありません")},
        {"#\nH01\n", QStringLiteral("在庫ファイルの 2 行目: 「コード,数」または「コード,数,入数,価格」の形ではありません")},
        {"H01,1,2\n", QStringLiteral("在庫ファイルの 1 行目: 「コード,数」または「コード,数,入数,価格」の形ではありません")},
        {"H01,1\nH01,2\n", QStringLiteral("在庫ファイルの 2 行目: コード「H01」が 2 度目です")},
        {"H01,1,0,3\n", QStringLiteral("在庫ファイルの 1 行目: 入数「0」が 1 以上の整数ではありません")},
        {"H01,1,10,3.12345\n",
         QStringLiteral("在庫ファイルの 1 行目: 価格「3.12345」が 0 以上の数 (小数は 4 桁まで) ではありません")},
        {"H01,1,10,-3\n", QStringLiteral("在庫ファイルの 1 行目: 価格「-3」が 0 以上の数 (小数は 4 桁まで) ではありません")},
    };
    for (const Case &c : cases) {
        try {
            StockList::parse(c.bytes, codedPalette());
            // Reached only if the bad file was accepted; the bytes in the message tell which case
            // it was.
            ADD_FAILURE() << "accepted " << c.bytes.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message) << c.bytes.toStdString();
        }
    }
}

// ---- The shopping list -----------------------------------------------------

TEST(ShoppingList, PacksCostAndTotals)
{
    const StockList stock = StockList::parse("H01,,100,2.5\nH05,50,30,10\n", codedPalette());
    // The counts follow the palette's order, so 250 is for H01, 0 for H18, 31 for H05 and 4 for
    // the entry without a code.
    const ShoppingList list = ShoppingList::make(codedPalette(), {250, 0, 31, 4}, &stock);
    ASSERT_EQ(list.lines.size(), 3u); // black is not used
    // 250 pieces in packs of 100 round up to 3. The price 2.5 is kept as 25 tenths, so three packs
    // cost 75.
    EXPECT_EQ(list.lines[0].packs, 3);
    EXPECT_EQ(list.priceDecimals, 1); // the most decimals a price was given with
    EXPECT_EQ(list.lines[0].cost, 75);
    // 31 pieces need 2 packs of 30, although the file lists 50 in stock: the packs follow from the
    // need and the stock is not taken off. The price 10 becomes 100 tenths, hence 200.
    EXPECT_EQ(list.lines[1].packs, 2);
    EXPECT_EQ(list.lines[1].cost, 200);
    // This entry is not in the stock file, so it has no pack or price. Its 4 pieces still count in
    // the total of 250 + 31 + 4 = 285, but they add nothing to the packs or the cost.
    EXPECT_FALSE(list.lines[2].sold);
    EXPECT_EQ(list.totalCount, 285);
    EXPECT_EQ(list.totalPacks, 5);
    EXPECT_EQ(list.totalCost, 275);
    // Costs are written with the shared number of decimals, so 200 tenths is 20.0 and not 20. An
    // entry that is not sold keeps its empty fields, so every row has six columns.
    EXPECT_EQ(list.csv(TextEncoding::Utf8),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("コード,名前,個数,入数,袋数,金額\r\n"
                                                          "H01,白,250,100,3,7.5\r\n"
                                                          "H05,赤,31,30,2,20.0\r\n"
                                                          "青,青,4,,,\r\n"
                                                          ",合計,285,,5,27.5\r\n")
                                               .toUtf8());
    // Shift_JIS by default.
    EXPECT_EQ(ShoppingList::make(codedPalette(), {1, 0, 0, 0}, nullptr).csv(TextEncoding::ShiftJis),
              QByteArray("\x83\x52\x81\x5B\x83\x68,\x96\xBC\x91\x4F,\x8C\xC2\x90\x94\r\nH01,\x94\x92,1\r\n,\x8D\x87\x8C\x76,1\r\n"));
}

// ---- Clean-up of small regions -----------------------------------------------

namespace {

// The regions of a picture by a plain flood fill: their sizes, and whether
// each has another color beside it.
struct RegionFacts {
    int size;
    // A region with no other color beside it fills the whole picture, so it has nothing to merge
    // into.
    bool hasNeighbour;
};

std::vector<RegionFacts> regionsOf(const Picture &picture)
{
    const int w = picture.width(), h = picture.height();
    // Cells are numbered row by row: in a picture 5 wide, cell 7 is x = 2, y = 1. A value of -1
    // means not yet visited, and any other is the number of the cell's region.
    std::vector<int> seen(static_cast<std::size_t>(w * h), -1);
    std::vector<RegionFacts> out;
    for (int start = 0; start < w * h; ++start) {
        if (seen[static_cast<std::size_t>(start)] >= 0)
            continue;
        const Rgb color = picture.pixel(start % w, start / w);
        RegionFacts facts{0, false};
        std::vector<int> todo{start};
        // Cells are marked when they are put on the list, not when they are taken off. Otherwise a
        // cell reached from two sides would be listed twice and counted twice in the size.
        seen[static_cast<std::size_t>(start)] = static_cast<int>(out.size());
        while (!todo.empty()) {
            const int c = todo.back();
            todo.pop_back();
            ++facts.size;
            const int x = c % w, y = c / w;
            // Right, left, down and up; diagonal cells are left out, so two cells that touch at a
            // corner belong to different regions.
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                // Tested before the pixel is read, and also what keeps x from running on into the
                // next row of the numbering.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                if (!(picture.pixel(nx, ny) == color)) {
                    facts.hasNeighbour = true;
                    continue;
                }
                const int n = ny * w + nx;
                if (seen[static_cast<std::size_t>(n)] < 0) {
                    seen[static_cast<std::size_t>(n)] = static_cast<int>(out.size());
                    todo.push_back(n);
                }
            }
        }
        out.push_back(facts);
    }
    return out;
}

const std::map<char, Rgb> kCleanColors{{'a', Rgb{255, 0, 0}},
                                        {'b', Rgb{0, 255, 0}},
                                        {'c', Rgb{0, 0, 255}},
                                        {'d', Rgb{9, 9, 9}}};

} // namespace

TEST(RegionCleanup, SmallFixtures)
{
    struct Case {
        const char *what;
        std::vector<std::string> before;
        int minCells;
        std::vector<std::string> after;
    };
    // In the third fixture the lone c touches a region of 6 a cells and one of 3 b cells, so it
    // becomes a. In the fourth both neighbours have 4 cells, and a wins because its first cell
    // comes first. In the single-color case 4 cells are below the limit of 9, but there is no
    // neighbour to take them.
    const Case cases[] = {
        {"a lone cell takes its surroundings", {"aaa", "aba", "aaa"}, 2, {"aaa", "aaa", "aaa"}},
        {"regions at the limit stay", {"aab", "aab"}, 2, {"aab", "aab"}},
        {"the largest neighbour wins", {"aaaab", "aacbb"}, 2, {"aaaab", "aaabb"}},
        {"equal neighbours: the one whose first cell comes first", {"abb", "acb", "aab"}, 2, {"abb", "aab", "aab"}},
        {"equal small regions: the first goes first, to its first neighbour's color", {"ab", "cd"}, 3, {"bb", "bb"}},
        {"a merged speck joins every region of that color beside it", {"aaa", "bcb", "bbb"}, 2,
         {"aaa", "bbb", "bbb"}},
        {"one color stays", {"aa", "aa"}, 9, {"aa", "aa"}},
        {"diagonal cells are not neighbours", {"ab", "ba"}, 1, {"ab", "ba"}},
    };
    for (const Case &c : cases) {
        Picture picture = pictureOf(c.before, kCleanColors);
        // The minimum is a size that may stay: with 2, a region of 2 cells is kept and a single
        // cell is merged.
        mergeSmallRegions(picture, c.minCells);
        EXPECT_TRUE(samePixels(picture, pictureOf(c.after, kCleanColors))) << c.what;
    }
}

TEST(RegionCleanup, NoSmallRegionIsLeftAndRunsAgree)
{
    Lcg rng(21);
    const std::vector<Rgb> colors{Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}, Rgb{255, 255, 0}};
    for (const int minCells : {2, 3, 5, 12, 40}) {
        const Picture source = randomPicture(rng, 45, 31, colors);
        Picture once = source;
        const std::int64_t changed = mergeSmallRegions(once, minCells);
        // Four colors at random leave many single cells, so even a limit of 2 must change
        // something; otherwise the checks below would pass without any work done.
        EXPECT_GT(changed, 0);
        // regionsOf finds the regions afresh, so the result is not judged by the clean-up's own
        // bookkeeping. A region may be too small only if it is the whole picture.
        for (const RegionFacts &r : regionsOf(once))
            EXPECT_TRUE(r.size >= minCells || !r.hasNeighbour) << "a region of " << r.size << " cells, limit " << minCells;
        Picture twice = source;
        mergeSmallRegions(twice, minCells);
        EXPECT_TRUE(samePixels(once, twice));
        // Cleaning a clean picture changes nothing.
        Picture again = once;
        // A second pass finds nothing to do, which also shows that merging does not leave new
        // small regions behind.
        EXPECT_EQ(mergeSmallRegions(again, minCells), 0);
        // No new color appears.
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x)
                EXPECT_NE(std::find(colors.begin(), colors.end(), once.pixel(x, y)), colors.end());
    }
}

// ---- Stopping a plan ----------------------------------------------------------

TEST(PlanStop, StoppingAnywhereLeavesThePictureAsItWas)
{
    Lcg rng(17);
    const Picture source = noisePicture(rng, 48, 36);
    const Palette palette = Palette::shipped(QStringLiteral("hama"));
    // Stock for every entry, enough together: the plan runs with limits.
    std::shared_ptr<StockList> stock = std::make_shared<StockList>(palette.size());
    for (int i = 0; i < palette.size(); ++i) {
        StockItem item;
        // 1728 cells at 400 for each entry need at least 5 entries, so the case with 6 colors can
        // be covered but has little to spare.
        item.count = 400;
        stock->setItem(i, item);
    }
    struct Case {
        const char *what;
        ReductionMethod method;
        int maxColors;
        bool limited;
        int minRegion;
    };
    const Case cases[] = {
        {"best colors, clean-up", ReductionMethod::Simple, 8, false, 4},
        {"best colors under stock", ReductionMethod::Simple, 6, true, 0},
        {"stock, diffusion, clean-up", ReductionMethod::Diffusion, 0, true, 3},
        {"diffusion, clean-up", ReductionMethod::Diffusion, 10, false, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MaterialPlan plan;
        plan.maxColors = c.maxColors;
        plan.minRegion = c.minRegion;
        // The plan's stock pointer stays empty in the other cases, which then run without limits.
        if (c.limited)
            plan.stock = stock;
        // How often the whole plan reports, run to its end.
        std::int64_t calls = 0;
        Workspace whole;
        whole.setOpenedPicture(source);
        runPlannedReduction(whole, c.method, palette, ColorMetric::Rgb, plan,
                            [&](std::int64_t, std::int64_t) { return ++calls > 0; });
        ASSERT_GT(calls, 2);
        // A plan that changed nothing would make the unchanged picture after a stop meaningless.
        EXPECT_FALSE(samePixels(whole.workingPicture(), source));
        // The first report, one about half-way and the very last. The last matters most: all the
        // work is done by then, yet nothing may have been written. This needs a plan that reports
        // equally often on each run with the same input.
        for (const std::int64_t at : {std::int64_t{1}, calls / 2, calls}) {
            Workspace ws;
            ws.setOpenedPicture(source);
            std::int64_t call = 0;
            // Returns false at report number at: with 2, the first gives 1 < 2 and goes on, and
            // the second gives 2 < 2 and stops.
            EXPECT_THROW(runPlannedReduction(ws, c.method, palette, ColorMetric::Rgb, plan,
                                             [&](std::int64_t, std::int64_t) { return ++call < at; }),
                         Stopped)
                << "stopped at call " << at << " of " << calls;
            EXPECT_TRUE(samePixels(ws.workingPicture(), source)) << "stopped at call " << at << " of " << calls;
            // A stopped run may not leave a plan behind that does not belong to the unchanged
            // picture.
            EXPECT_FALSE(ws.hasPlan());
        }
    }
}

TEST(PlanStop, TheCleanUpAloneStopsBeforeItWritesAPixel)
{
    Lcg rng(5);
    const std::vector<Rgb> few{{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    const Picture source = randomPicture(rng, 40, 30, few);
    Workspace ws;
    ws.setOpenedPicture(source);
    std::int64_t calls = 0;
    EXPECT_THROW(runRegionCleanup(ws, 6, [&](std::int64_t done, std::int64_t total) {
                     ++calls;
                     // True until done reaches total, so the whole search for regions runs and the
                     // stop comes at the end of it.
                     return done < total; // stops at the last point before writing
                 }),
                 Stopped);
    // The picture has 30 rows, and a stop at the very first report would prove little about the
    // work after it.
    EXPECT_GT(calls, 30);
    EXPECT_TRUE(samePixels(ws.workingPicture(), source));
    // The same workspace then runs to the end without a callback and does change, so the stop left
    // it usable and the clean-up really had something to write.
    runRegionCleanup(ws, 6);
    EXPECT_FALSE(samePixels(ws.workingPicture(), source));
}

// ---- The batch tool ----------------------------------------------------------

namespace {

// Empty when the variable is not set; the tests check for an executable file before they start
// anything.
QString batchTool() { return qEnvironmentVariable("TESSERIN_BATCH"); }

// Runs the tool with the arguments given as a list, so no shell has to quote paths, and waits up
// to 120000 ms. A crash gives -1, which no expected exit code matches.
int runBatch(const QStringList &args, QString *err)
{
    QProcess p;
    p.start(batchTool(), args);
    p.waitForFinished(120000);
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(PlanBatch, TheBillCountsWhatTheCsvHolds)
{
    ASSERT_TRUE(QFileInfo(batchTool()).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    Lcg rng(31);
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    writePicture(input, noisePicture(rng, 50, 40), PictureFormat::Bmp);
    QFile stock(dir.filePath(QStringLiteral("stock.csv")));
    ASSERT_TRUE(stock.open(QIODevice::WriteOnly));
    // Only two entries are listed and the others are left without a limit, so 2000 cells can be
    // covered although these two hold just 350.
    stock.write(QStringLiteral("灰色,300,100,120\n紺,50\n").toUtf8());
    // Closed before the tool starts, because the text may still be in the file object's buffer
    // until then.
    stock.close();
    struct Case {
        QStringList options;
    };
    const Case cases[] = {
        {{QStringLiteral("--max-colors"), QStringLiteral("5")}},
        {{QStringLiteral("--stock"), stock.fileName(), QStringLiteral("--reduce"), QStringLiteral("diffusion")}},
        {{QStringLiteral("--max-colors"), QStringLiteral("6"), QStringLiteral("--stock"), stock.fileName(),
          QStringLiteral("--min-region"), QStringLiteral("3")}},
        {{QStringLiteral("--min-region"), QStringLiteral("4"), QStringLiteral("--stretch"), QStringLiteral("80x60")}},
    };
    // All cases write to the same two output names, so each run has to replace the files of the
    // one before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const QString bill = dir.filePath(QStringLiteral("bill.csv"));
        QString err;
        ASSERT_EQ(runBatch(QStringList{input, QStringLiteral("--palette"), QStringLiteral("web16"), QStringLiteral("--encoding"),
                                       QStringLiteral("utf8"), QStringLiteral("--csv"), csv, QStringLiteral("--bill"), bill}
                               + c.options,
                           &err),
                  0)
            << err.toStdString();
        QFile csvFile(csv), billFile(bill);
        ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
        ASSERT_TRUE(billFile.open(QIODevice::ReadOnly));
        std::map<QString, std::int64_t> cells;
        // Skips the three bytes of the UTF-8 byte order mark, which would otherwise become part of
        // the first name. Each field is the name of one cell's color, so counting equal fields
        // gives the cells for each name.
        for (const QString &line : QString::fromUtf8(csvFile.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            for (const QString &name : line.split(QLatin1Char(',')))
                ++cells[name];
        const QStringList lines = QString::fromUtf8(billFile.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A header, at least one entry and the totals.
        ASSERT_GE(lines.size(), 3);
        std::map<QString, std::int64_t> billed;
        // Starts after the header and ends before the totals; the second and third fields are the
        // name and the count.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char(','));
            billed[fields[1]] = fields[2].toLongLong();
        }
        // Equality of the maps works both ways: no color of the picture is missing from the bill,
        // and none is billed that the picture lacks.
        EXPECT_EQ(billed, cells);
        std::int64_t total = 0;
        for (const auto &[name, n] : cells)
            total += n;
        // Compared with the cells really in the file and not with 50 * 40, since the stretched
        // case has another size.
        EXPECT_EQ(lines.last().split(QLatin1Char(','))[2].toLongLong(), total);
        if (c.options.contains(QStringLiteral("--max-colors"))) {
            // The number is the option's next argument. This has to come before the stock lookups
            // below, because operator[] on a map adds a missing name and would make the bill look
            // one entry longer.
            EXPECT_LE(billed.size(), std::size_t(c.options[c.options.indexOf(QStringLiteral("--max-colors")) + 1].toInt()));
        }
        if (c.options.contains(QStringLiteral("--stock"))) {
            // A name that was not billed reads as 0 and passes.
            EXPECT_LE(billed[QStringLiteral("灰色")], 300);
            EXPECT_LE(billed[QStringLiteral("紺")], 50);
        }
    }
}

// Whether the fault is in the stock file or in the amount of stock, the tool has to end with code
// 1, print one line and leave neither output file behind.
TEST(PlanBatch, BadStockGivesOneMessageAndNoOutput)
{
    ASSERT_TRUE(QFileInfo(batchTool()).isExecutable()) << "tesserin-batch not found; set TESSERIN_BATCH";
    QTemporaryDir dir;
    Lcg rng(32);
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    writePicture(input, noisePicture(rng, 20, 10), PictureFormat::Bmp);
    struct Case {
        QByteArray stock;
        QString message;
    };
    // web16 without the two entries below has plenty of stock: only a
    // file that lists every entry can run short.
    QByteArray shortStock;
    const Palette web16 = Palette::shipped(QStringLiteral("web16"));
    // Ten pieces for every entry. The picture has 20 * 10 = 200 cells and the message expects 40
    // to be missing, so the entries together hold 160.
    for (const PaletteEntry &e : web16.entries())
        shortStock += e.name.toUtf8() + ",10\n";
    // Errors in the file name stock.csv and a line, while a shortage names the picture, since it
    // depends on how many cells that picture has.
    const Case cases[] = {
        {"灰色,10\nnone,3\n", QStringLiteral("stock.csv: 在庫ファイルの 2 行目: コード「none」はパレットにありません")},
        {"灰色,-1\n", QStringLiteral("stock.csv: 在庫ファイルの 1 行目: 数「-1」が 0 以上の整数ではありません")},
        {"灰色;10\n", QStringLiteral("stock.csv: 在庫ファイルの 1 行目: 「コード,数」または「コード,数,入数,価格」の形ではありません")},
        {shortStock, QStringLiteral("in.bmp: 在庫が足りません: 40 マス分が不足しています")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stock.toStdString());
        QFile stock(dir.filePath(QStringLiteral("stock.csv")));
        // Truncates, because the same file is written again for each case and a longer earlier
        // text would otherwise leave its tail behind.
        ASSERT_TRUE(stock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stock.write(c.stock);
        stock.close();
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const QString bill = dir.filePath(QStringLiteral("bill.csv"));
        QString err;
        // The child process inherits this directory, so the input and the stock can be given by
        // bare names, and the messages then hold those names and not a temporary path.
        QDir::setCurrent(dir.path());
        EXPECT_EQ(runBatch({QStringLiteral("in.bmp"), QStringLiteral("--palette"), QStringLiteral("web16"),
                            QStringLiteral("--stock"), QStringLiteral("stock.csv"), QStringLiteral("--csv"), csv,
                            QStringLiteral("--bill"), bill, QStringLiteral("--quiet")},
                           &err),
                  1);
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        // Only the end is compared, so text that the tool puts in front of its messages does not
        // matter.
        EXPECT_TRUE(lines[0].endsWith(c.message)) << lines[0].toStdString();
        // No case here succeeds, so a file found at this point was written by a run that failed.
        EXPECT_FALSE(QFile::exists(csv));
        EXPECT_FALSE(QFile::exists(bill));
    }
}
