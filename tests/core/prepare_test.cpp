/*
 * Checks cropping, averaging a picture down or up to a grid of cells, opening a file straight into
 * both, and the brightness, contrast, saturation and gamma adjustments. The plain functions are
 * held against tables of worked values, and the commands are then run on a Workspace that has been
 * given a picture first. Cell averages are also compared with a slow reference in exact fractions,
 * which must agree bit for bit. That reference reads the same linearLevels() table as its
 * yardstick, so the table has a test of its own. Random pictures come from fixed seeds, so a
 * failing case can be repeated.
 */
#include "base/Error.h"
#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "imaging/Crop.h"
#include "picture/PictureFile.h"
#include "support/Files.h"
#include "support/PictureBytes.h"
#include "workspace/PictureCommands.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

using namespace tesserin;

namespace {

// The levels follow from the seed, but the standard leaves the distribution's exact sequence to
// the library, so a test may compare results with the source picture and must not write down
// levels expected from a seed. The braced list is evaluated left to right, which fixes the order
// of the draws as red, green, blue.
Picture randomPicture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(0, 255);
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(any(rng)), std::uint8_t(any(rng)), std::uint8_t(any(rng))});
    return p;
}

// A gray picture from rows of levels.
Picture grayPicture(const std::vector<std::vector<int>> &rows)
{
    // The width comes from the first row, so there must be at least one row and the later ones
    // must be no shorter, or the loop reads past their end.
    Picture p(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const auto v = std::uint8_t(rows[std::size_t(y)][std::size_t(x)]);
            p.setPixel(x, y, {v, v, v});
        }
    return p;
}

// Reads red alone, which is enough for pictures made by grayPicture().
std::vector<std::vector<int>> redLevels(const Picture &p)
{
    std::vector<std::vector<int>> rows(std::size_t(p.height()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            rows[std::size_t(y)].push_back(p.pixel(x, y).r);
    return rows;
}

// --- crop -------------------------------------------------------------------

TEST(Crop, KeepsThePixelsInsideTheRectangle)
{
    const Picture source = randomPicture(9, 7, 1);
    struct Case {
        // The cases are the whole picture, its first and last pixel, a piece from the middle, and
        // a full-height strip whose right end, 3 + 6 = 9, meets the edge.
        CropRect rect;
    } cases[] = {{{0, 0, 9, 7}}, {{0, 0, 1, 1}}, {{8, 6, 1, 1}}, {{2, 3, 5, 4}}, {{3, 0, 6, 7}}};
    for (const auto &c : cases) {
        const Picture out = cropPicture(source, c.rect);
        // The sizes are asserted, not just expected, so that the loop below never runs over a
        // picture of the wrong size.
        ASSERT_EQ(out.width(), c.rect.width);
        ASSERT_EQ(out.height(), c.rect.height);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), source.pixel(c.rect.x + x, c.rect.y + y)) << c.rect.x << "," << c.rect.y;
    }
}

TEST(Crop, RefusesARectangleNotWhollyInside)
{
    const Picture source = randomPicture(9, 7, 2);
    // Sums in 32 bits would let the last two through: INT_MAX + INT_MAX wraps to -2 and 2 +
    // INT_MAX to a large negative number, both below the width of 9.
    const CropRect refused[] = {
        {0, 0, 10, 7},        // one column too wide
        {0, 0, 9, 8},         // one row too tall
        {1, 0, 9, 7},         // moved off the right edge
        {0, 7, 1, 1},         // starts below the last row
        {-1, 0, 2, 2},        // starts left of the picture
        {0, -1, 2, 2},
        {0, 0, 0, 5},         // no pixel
        {0, 0, 5, 0},
        {INT_MAX, 0, INT_MAX, 1}, // an end that would wrap round in 32 bits
        {2, 2, INT_MAX, 1},
    };
    for (const CropRect &r : refused) {
        EXPECT_FALSE(cropFits(r, 9, 7)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_THROW(cropPicture(source, r), Error) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // An end equal to the picture's size still fits: 8 + 1 = 9 and 6 + 1 = 7.
    EXPECT_TRUE(cropFits({8, 6, 1, 1}, 9, 7));
}

TEST(Crop, TheCommandChangesTheWorkingPictureAndTheSizeText)
{
    Workspace ws;
    ws.setOpenedPicture(randomPicture(9, 7, 3));
    runCrop(ws, {1, 2, 4, 3});
    EXPECT_EQ(ws.workingPicture().width(), 4);
    EXPECT_EQ(ws.workingPicture().height(), 3);
    EXPECT_EQ(ws.sizeText(), QStringLiteral("4×3"));
    EXPECT_EQ(ws.openedWidth(), 4) << "the color text and the chart take the cropped size";
    EXPECT_EQ(ws.openedHeight(), 3);
    EXPECT_EQ(ws.loadedPicture(), ws.workingPicture()) << "読込画像表示 comes back to the cropped picture";
    const Picture before = ws.workingPicture();
    // This rectangle would fit the 9x7 picture that was opened but is one column too wide for the
    // 4x3 crop, so a second crop is measured against the first one's result. The refusal must
    // leave the working picture as it was.
    EXPECT_THROW(runCrop(ws, {0, 0, 5, 3}), Error);
    EXPECT_EQ(ws.workingPicture(), before);
}

TEST(Crop, ADragSelectsFromTheAnchorToThePointer)
{
    struct Case {
        const char *name;
        // Anchor, pointer, then the proportion to keep, where 0, 0 leaves the shape free. The
        // anchor pixel always belongs to the selection.
        int ax, ay, px, py, aw, ah;
        CropRect want;
    } cases[] = {
        {"down and right, both ends included", 2, 1, 5, 3, 0, 0, {2, 1, 4, 3}},
        {"up and left", 5, 3, 2, 1, 0, 0, {2, 1, 4, 3}},
        {"a click is one pixel", 4, 4, 4, 4, 0, 0, {4, 4, 1, 1}},
        {"a pointer outside counts as the edge", 3, 2, 50, -9, 0, 0, {3, 0, 7, 3}},
        {"square: the longer side of the drag decides", 1, 1, 6, 2, 1, 1, {1, 1, 6, 6}},
        {"square: cut to the room below the anchor", 1, 6, 9, 8, 1, 1, {1, 6, 4, 4}},
        {"square towards the top left", 6, 6, 4, 0, 1, 1, {0, 0, 7, 7}},
        {"4:2 is 2:1, whole multiples only", 0, 0, 6, 0, 4, 2, {0, 0, 6, 3}},
        {"3:2 never shorter than one multiple", 0, 0, 0, 0, 3, 2, {0, 0, 3, 2}},
        {"a proportion that cannot fit", 8, 0, 9, 0, 3, 1, {0, 0, 0, 0}},
    };
    // The picture is 10x10. The pointer at 50, -9 is taken as 9, 0, so from anchor 3, 2 the drag
    // spans columns 3 to 9 and rows 0 to 2, giving 7x3. With 1:1 from 1, 6 to 9, 8 the longer side
    // asks for 9, but only rows 6 to 9 lie below the anchor, so 4x4 is left. With 4:2 a drag 7
    // columns wide holds three whole multiples of 2:1, giving 6x3.
    for (const Case &c : cases) {
        const CropRect r = dragRectangle(c.ax, c.ay, c.px, c.py, c.aw, c.ah, 10, 10);
        EXPECT_EQ(r, c.want) << c.name << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // An empty rectangle is the answer when not even one multiple fits: 3:1 dragged right from
        // column 8 needs three columns and has two. cropFits() refuses a rectangle without pixels,
        // so that case is left out here.
        if (r.width > 0) {
            EXPECT_TRUE(cropFits(r, 10, 10)) << c.name;
        }
    }
}

// --- size in cells ----------------------------------------------------------

TEST(Cells, LinearLevelsFollowTheSrgbDecoding)
{
    // round(65535 * decode(v / 255)), worked out on their own.
    const std::pair<int, int> known[] = {{0, 0},        {1, 20},       {10, 199},     {11, 219},  {64, 3360},
                                         {128, 14146}, {188, 32957}, {200, 37852}, {254, 64952}, {255, 65535}};
    // The known values take in both parts of the sRGB curve, which join at 0.04045, or level 10.3.
    // Level 10 is on the straight part, 10 / 255 / 12.92 * 65535 = 198.9, made 199; level 11 is
    // already on the power curve.
    const auto &levels = linearLevels();
    for (const auto &[v, linear] : known)
        EXPECT_EQ(levels[std::size_t(v)], linear) << v;
    // Strictly rising, so a picture that already has the cells' size comes
    // back unchanged.
    for (int v = 1; v < 256; ++v)
        EXPECT_LT(levels[std::size_t(v - 1)], levels[std::size_t(v)]) << v;
}

TEST(Cells, PlacementOfEachFit)
{
    struct Case {
        const char *name;
        int sw, sh;
        CellOptions options;
        // Size of the result, then left and top padding, then the cells that hold picture, then
        // the two axes. On an axis, cell i starts at (offset + i * step) / unit source pixels and
        // is step / unit wide. So {6, 4, 4} starts 1.5 pixels in with cells one pixel wide, and
        // {7, 4, 6} starts at 7/6 with cells of 2/3.
        CellPlacement want;
    } cases[] = {
        {"stretch", 7, 5, {3, 2, CellFit::Stretch}, {3, 2, 0, 0, 3, 2, {0, 7, 3}, {0, 5, 2}}},
        {"contain, tall picture: 10x20 in 8x8 takes 4 columns, centred",
         10, 20, {8, 8, CellFit::Contain}, {8, 8, 2, 0, 4, 8, {0, 10, 4}, {0, 20, 8}}},
        {"contain, wide picture: 30x10 in 6x6 takes 2 rows", 30, 10, {6, 6, CellFit::Contain},
         {6, 6, 0, 2, 6, 2, {0, 30, 6}, {0, 10, 2}}},
        {"contain rounds half up: 3x2 in 5x3 is 4.5 columns, made 5", 3, 2, {5, 3, CellFit::Contain},
         {5, 3, 0, 0, 5, 3, {0, 3, 5}, {0, 2, 3}}},
        {"contain: 5x2 in 2x2 gives 0.8 rows, rounded to 1, odd padding at the bottom", 5, 2, {2, 2, CellFit::Contain},
         {2, 2, 0, 0, 2, 1, {0, 5, 2}, {0, 2, 1}}},
        {"contain: 3x4 in 4x4 takes 3 columns, the odd padding column on the right",
         3, 4, {4, 4, CellFit::Contain}, {4, 4, 0, 0, 3, 4, {0, 3, 3}, {0, 4, 4}}},
        {"contain without padding", 10, 20, {8, 8, CellFit::Contain, false}, {4, 8, 0, 0, 4, 8, {0, 10, 4}, {0, 20, 8}}},
        {"contain, never below one cell", 1000, 1, {3, 3, CellFit::Contain}, {3, 3, 0, 1, 3, 1, {0, 1000, 3}, {0, 1, 1}}},
        {"cover, wide picture: 5x2 onto 2x2 cuts 1.5 columns each side", 5, 2, {2, 2, CellFit::Cover},
         {2, 2, 0, 0, 2, 2, {6, 4, 4}, {0, 2, 2}}},
        {"cover, tall picture: 2x3 onto 3x1 keeps the middle 2/3 of a row", 2, 3, {3, 1, CellFit::Cover},
         {3, 1, 0, 0, 3, 1, {0, 2, 3}, {7, 4, 6}}},
        {"cover with the picture's own proportions cuts nothing", 8, 6, {4, 3, CellFit::Cover},
         {4, 3, 0, 0, 4, 3, {0, 12, 6}, {0, 6, 3}}},
    };
    for (const Case &c : cases) {
        const CellPlacement p = placeOnCells(c.sw, c.sh, c.options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.left, c.want.left);
        EXPECT_EQ(p.top, c.want.top);
        EXPECT_EQ(p.columns, c.want.columns);
        EXPECT_EQ(p.rows, c.want.rows);
        // The same footprints may be written with other units: compare them
        // as fractions of a pixel.
        const auto sameAxis = [](const CellAxis &a, const CellAxis &b) {
            // Cross-multiplied, so no division can round a difference away: 12/6 and 2/1 agree
            // because 12 * 1 == 2 * 6.
            return a.offset * b.unit == b.offset * a.unit && a.step * b.unit == b.step * a.unit;
        };
        EXPECT_TRUE(sameAxis(p.x, c.want.x)) << p.x.offset << "/" << p.x.unit << " step " << p.x.step;
        EXPECT_TRUE(sameAxis(p.y, c.want.y)) << p.y.offset << "/" << p.y.unit << " step " << p.y.step;
    }
}

TEST(Cells, RefusesCountsOutOfRange)
{
    const Picture source = randomPicture(4, 4, 4);
    // Zero, a negative count and one past the limit, with the bad value on either side. The other
    // count is a valid 3, so the refusal can only come from the bad one.
    for (const auto &[w, h] : {std::pair{0, 3}, {3, 0}, {-1, 3}, {kMaxCells + 1, 3}, {3, kMaxCells + 1}})
        EXPECT_THROW(resizeToCells(source, {w, h}), Error) << w << "x" << h;
    // The counts are valid here; it is the default-constructed picture that is refused.
    EXPECT_THROW(resizeToCells(Picture(), {3, 3}), Error);
}

// Cell levels worked out by hand from the rule: the footprint's pixels
// weighted by covered area, averaged in linear light, the nearest level.
TEST(Cells, AreaAveragesOfSmallPictures)
{
    struct Case {
        const char *name;
        std::vector<std::vector<int>> source;
        CellOptions options;
        // For {0, 255, 0} onto two cells, each cell is 1.5 pixels wide and holds half of the white
        // one, so its mean is a third of 65535, or 21845, and the nearest level is 156. For the
        // 2/3 of a row, the footprint runs from 7/6 to 11/6 and stays inside the middle row: the
        // outer cells keep 90 and 30, and the middle cell takes equal parts of both, which gives
        // 68 in linear light where a plain mean would give 60.
        std::vector<std::vector<int>> want;
    } cases[] = {
        {"black and white halves are 188, not 128", {{0, 255}, {255, 0}}, {1, 1, CellFit::Stretch}, {{188}}},
        {"a pixel shared by two cells counts half in each", {{0, 255, 0}}, {2, 1, CellFit::Stretch}, {{156, 156}}},
        {"thirds of pixels", {{0, 100, 200, 255}}, {3, 1, CellFit::Stretch}, {{50, 160, 243}}},
        {"a mean halfway between two levels takes the lower", {{100, 101}}, {1, 1, CellFit::Stretch}, {{100}}},
        {"enlarging repeats the pixel", {{77}}, {3, 2, CellFit::Stretch}, {{77, 77, 77}, {77, 77, 77}}},
        {"cover cuts 1.5 columns off each side",
         {{0, 60, 120, 180, 240}, {255, 200, 150, 100, 50}},
         {2, 2, CellFit::Cover},
         {{96, 154}, {177, 128}}},
        {"cover keeps the middle 2/3 of a row",
         {{10, 250}, {90, 30}, {200, 0}},
         {3, 1, CellFit::Cover},
         {{90, 68, 30}}},
        {"contain pads in the chosen color", {{0, 255}, {255, 0}}, {3, 1, CellFit::Contain, true, {9, 9, 9}}, {{9, 188, 9}}},
        {"contain without padding", {{0, 255}, {255, 0}}, {3, 1, CellFit::Contain, false}, {{188}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture out = resizeToCells(grayPicture(c.source), c.options);
        EXPECT_EQ(redLevels(out), c.want);
        // Only red was compared above. A gray source has to stay gray, and the first pixel stands
        // for that.
        EXPECT_EQ(out.pixel(0, 0).r, out.pixel(0, 0).g);
    }
}

// The area average written plainly: each cell's footprint as fractions of a
// pixel from the fit's scale, every source pixel's overlap with it, and the
// level found by trying all 256.
struct Fraction {
    // Kept in lowest terms with a positive denominator, which operator< relies on:
    // cross-multiplying by a negative denominator would turn the comparison round. The denominator
    // passed in must not be zero.
    long long num, den;
    Fraction(long long n = 0, long long d = 1)
    {
        // The divisor takes the sign of d, so 1/-2 becomes -1/2. Zero becomes 0/1, as gcd(0, d) is
        // |d|. Reducing after every operation holds the numbers down, but products are formed
        // before that, so the reference is meant for small pictures.
        const long long g = std::gcd(n, d) * (d < 0 ? -1 : 1);
        num = n / g;
        den = d / g;
    }
    Fraction operator+(Fraction o) const { return {num * o.den + o.num * den, den * o.den}; }
    Fraction operator-(Fraction o) const { return {num * o.den - o.num * den, den * o.den}; }
    Fraction operator*(Fraction o) const { return {num * o.num, den * o.den}; }
    // Dividing by a negative fraction is covered by the constructor, which moves the sign back to
    // the numerator. Dividing by zero is not allowed.
    Fraction operator/(Fraction o) const { return {num * o.den, den * o.num}; }
    bool operator<(Fraction o) const { return num * o.den < o.num * den; }
};
Fraction fmin(Fraction a, Fraction b) { return a < b ? a : b; }
Fraction fmax(Fraction a, Fraction b) { return a < b ? b : a; }

Picture referenceCells(const Picture &source, const CellOptions &o)
{
    const int sw = source.width(), sh = source.height();
    int cw = o.columns, ch = o.rows, left = 0, top = 0;
    // These starting values are already the answer for Stretch: each axis has its own scale and
    // the footprints begin at the source's corner, x0 and y0 being zero.
    Fraction cellW(sw, o.columns), cellH(sh, o.rows), x0, y0;
    if (o.fit == CellFit::Cover) {
        // The larger of the two scales; the cut is split evenly.
        const Fraction scale = Fraction(o.columns, sw) < Fraction(o.rows, sh) ? Fraction(o.rows, sh) : Fraction(o.columns, sw);
        cellW = cellH = Fraction(1) / scale;
        // For 5x2 onto 2x2 the scales are 2/5 and 1; the larger makes a cell one pixel wide, two
        // cells cover 2 of the 5 columns, and x0 = (5 - 2) / 2 = 3/2.
        x0 = (Fraction(sw) - Fraction(o.columns) * cellW) / Fraction(2);
        y0 = (Fraction(sh) - Fraction(o.rows) * cellH) / Fraction(2);
    } else if (o.fit == CellFit::Contain) {
        // The grid is at least as wide in proportion as the picture, so all rows are used and the
        // columns follow, rounded half up in integers: 3x2 in 5x3 gives (2*3*3 + 2) / (2*2) = 5.
        // The clamp keeps a very flat or narrow picture at one cell: 1000x1 in 3x3 gives 1006 /
        // 2000 = 0 rows, made 1.
        if (!(Fraction(o.columns, o.rows) < Fraction(sw, sh))) // height decides
            cw = std::clamp(int((2LL * sw * o.rows + sh) / (2LL * sh)), 1, o.columns);
        else
            ch = std::clamp(int((2LL * sh * o.columns + sw) / (2LL * sw)), 1, o.rows);
        // Taken from the rounded counts, so the cells cover the source exactly. In the 3x2 example
        // a cell is 3/5 of a pixel wide and 2/3 high, so the proportions shift slightly instead of
        // pixels being cut.
        cellW = Fraction(sw, cw);
        cellH = Fraction(sh, ch);
        if (o.pad) {
            // Integer division leaves an odd padding column on the right and an odd row at the
            // bottom.
            left = (o.columns - cw) / 2;
            top = (o.rows - ch) / 2;
        }
    }
    // Under Cover and Stretch cw and ch are still the full counts, so pad changes the size for
    // Contain alone.
    Picture out = Picture::filled(o.pad ? o.columns : cw, o.pad ? o.rows : ch, o.padColor);
    const auto &linear = linearLevels();
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            const Fraction fx0 = x0 + Fraction(i) * cellW, fx1 = fx0 + cellW;
            const Fraction fy0 = y0 + Fraction(j) * cellH, fy1 = fy0 + cellH;
            Fraction sum[3], area;
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    // Length of the overlap on one axis. It comes out zero or negative when pixel
                    // and cell do not meet, and such pixels must be skipped: two negative lengths
                    // would multiply to a positive weight.
                    const Fraction wx = fmin(Fraction(x + 1), fx1) - fmax(Fraction(x), fx0);
                    const Fraction wy = fmin(Fraction(y + 1), fy1) - fmax(Fraction(y), fy0);
                    if (!(Fraction(0) < wx) || !(Fraction(0) < wy))
                        continue;
                    const Rgb c = source.pixel(x, y);
                    const std::uint8_t v[3] = {c.r, c.g, c.b};
                    for (int k = 0; k < 3; ++k)
                        sum[k] = sum[k] + wx * wy * Fraction(linear[v[k]]);
                    area = area + wx * wy;
                }
            std::uint8_t level[3];
            for (int k = 0; k < 3; ++k) {
                // Dividing by the summed overlap makes this a weighted mean. The footprints lie
                // inside the picture, so the area is never zero.
                const Fraction mean = sum[k] / area;
                int best = 0;
                // Larger than any possible distance, since linear levels end at 65535.
                Fraction bestDistance(1 << 30);
                for (int v = 0; v < 256; ++v) {
                    Fraction d = Fraction(linear[std::size_t(v)]) - mean;
                    if (d < Fraction(0))
                        d = Fraction(0) - d;
                    // Strictly less, with v rising, so a mean halfway between two levels keeps the
                    // lower one, as the {100, 101} case above demands.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = v;
                    }
                }
                level[k] = std::uint8_t(best);
            }
            out.setPixel(left + i, top + j, {level[0], level[1], level[2]});
        }
    return out;
}

TEST(Cells, MatchesThePlainAreaAverageOnRandomPictures)
{
    struct Size {
        // Source size, then cells. Among them are reductions, enlargements such as 3x3 onto 7x5, a
        // source one pixel wide, a single row of cells, and 6x6 onto itself.
        int sw, sh, w, h;
    } sizes[] = {{7, 5, 3, 2}, {13, 11, 4, 5}, {5, 9, 6, 4}, {3, 3, 7, 5}, {12, 4, 5, 5}, {1, 9, 2, 3}, {6, 6, 6, 6}, {11, 7, 9, 1}};
    unsigned seed = 10;
    for (const Size &s : sizes)
        for (CellFit fit : {CellFit::Contain, CellFit::Cover, CellFit::Stretch})
            for (bool pad : {true, false}) {
                // A new seed for each combination, so no two share a picture.
                const Picture source = randomPicture(s.sw, s.sh, seed++);
                const CellOptions options{s.w, s.h, fit, pad, {1, 2, 3}};
                const Picture want = referenceCells(source, options);
                // The split between threads must not show in the result, so the comparison is
                // exact, without a tolerance.
                for (int threads : {1, 2, 3}) {
                    SCOPED_TRACE(testing::Message() << s.sw << "x" << s.sh << " onto " << s.w << "x" << s.h << " fit "
                                                    << int(fit) << " pad " << pad << " threads " << threads);
                    EXPECT_EQ(resizeToCells(source, options, threads), want);
                }
                // The same cells from the rows handed over one by one.
                CellAverager rows(s.sw, s.sh, options);
                for (int y = 0; y < s.sh; ++y)
                    rows.addRow(source.constRow(y));
                EXPECT_EQ(rows.result(), want) << s.sw << "x" << s.sh << " onto " << s.w << "x" << s.h << " fit "
                                               << int(fit) << " pad " << pad << ", row by row";
            }
}

TEST(Cells, APictureOfTheCellsSizeComesBackUnchanged)
{
    const Picture source = randomPicture(17, 9, 5);
    // With equal sizes the three fits come to the same thing, a scale of 1 with no cut and no
    // padding. Each cell covers exactly one pixel, and its level must survive the way to linear
    // light and back.
    for (CellFit fit : {CellFit::Contain, CellFit::Cover, CellFit::Stretch})
        EXPECT_EQ(resizeToCells(source, {17, 9, fit}, 2), source);
}

TEST(Cells, TheCommandMakesTheWorkingPictureTheCells)
{
    Workspace ws;
    ws.setOpenedPicture(randomPicture(40, 30, 6));
    // 40x30 in 8x8 fills 8 columns and 6 rows, leaving one row of padding above and one below. No
    // padding color is given, so the white checked below is the default.
    runCells(ws, {8, 8, CellFit::Contain, true});
    EXPECT_EQ(ws.workingPicture().width(), 8);
    EXPECT_EQ(ws.workingPicture().height(), 8);
    EXPECT_EQ(ws.sizeText(), QStringLiteral("8×8"));
    EXPECT_EQ(ws.workingPicture().pixel(0, 0), (Rgb{255, 255, 255})) << "the top row is padding";
}

// Opening straight into the crop and the cells leaves the workspace as
// opening, cropping and making cells one after the other does: the same
// picture, size and recorded steps. A crop that does not fit is refused as
// after any open.
TEST(Prepare, OpeningStraightIntoTheCropAndCellsIsOpeningThenPreparing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = dir.filePath(QStringLiteral("in.jpg"));
    // JPEG is lossy, so the file does not give back these exact pixels. The test therefore
    // compares two workspaces that read the same file, never a workspace with the random picture.
    test::writeFile(jpeg, test::pictureBytes(randomPicture(70, 45, 8), PictureFormat::Jpeg));
    const QString png = dir.filePath(QStringLiteral("in.png"));
    test::writeFile(png, test::pictureBytes(randomPicture(31, 20, 9), PictureFormat::Png));
    struct Case {
        QString path;
        // A step left at nullopt is not run. The JPEG crops start at 3, 9 and 1, 17, which are not
        // multiples of 8 and so cut through the format's blocks; the second also ends exactly at
        // the bottom edge, 17 + 28 = 45.
        std::optional<CropRect> crop;
        std::optional<CellOptions> cells;
    } cases[] = {
        {jpeg, CropRect{3, 9, 50, 30}, std::nullopt},
        {jpeg, std::nullopt, CellOptions{12, 9, CellFit::Cover}},
        {jpeg, CropRect{1, 17, 60, 28}, CellOptions{10, 10, CellFit::Contain, true, {9, 8, 7}}},
        {png, CropRect{0, 0, 30, 20}, CellOptions{40, 7, CellFit::Stretch}},
    };
    for (const Case &c : cases) {
        Workspace expected;
        openPicture(expected, c.path, std::nullopt);
        // The crop has to come first, because the cells are averaged from what it leaves and its
        // rectangle is given in the opened picture's pixels.
        if (c.crop)
            runCrop(expected, *c.crop);
        if (c.cells)
            runCells(expected, *c.cells);
        Workspace ws;
        openPrepared(ws, c.path, std::nullopt, c.crop, c.cells);
        EXPECT_EQ(ws.workingPicture(), expected.workingPicture()) << c.path.toStdString();
        EXPECT_EQ(ws.loadedPicture(), expected.loadedPicture());
        EXPECT_EQ(ws.sizeText(), expected.sizeText());
        EXPECT_EQ(ws.steps(), expected.steps());
    }
    Workspace ws;
    // 30 + 41 = 71, one column more than the picture's 70.
    EXPECT_THROW(openPrepared(ws, jpeg, std::nullopt, CropRect{30, 0, 41, 10}, CellOptions{5, 5}), Error);
}

// --- adjustments ------------------------------------------------------------

TEST(Adjustments, FollowTheWrittenFormula)
{
    // Worked out on their own from the formulas in Adjustments.h.
    struct Case {
        Rgb in;
        // Brightness, contrast, saturation, gamma. Brightness is a percentage of 255, rounded
        // before it is added: 50 adds 128, so 10 becomes 138. Contrast scales the distance from
        // 127.5: at 50, level 100 becomes 127.5 - 27.5 * 1.5 = 86. Gamma is in hundredths, so 200
        // takes the square root of the level as a fraction of 255: 64 becomes 128.
        Adjustments a;
        // The mixed cases fix the order. For 100, 150, 200 with {20, 30, -40, 150}, brightness
        // gives 151, 201, 251, contrast 158, 223, 255, gamma 185, 233, 255, and saturation last
        // draws these towards their gray of about 221, giving 199, 228, 241. In the last case
        // brightness is cut to 255 before contrast halves the distance: 127.5 + 63.75 = 191.
        // Without that cut the three channels would differ.
        Rgb want;
    } cases[] = {
        {{10, 128, 250}, {50, 0, 0, 100}, {138, 255, 255}},
        {{10, 128, 250}, {-50, 0, 0, 100}, {0, 0, 122}},
        {{10, 128, 250}, {1, 0, 0, 100}, {13, 131, 253}},   // 2.55 rounds to 3
        {{0, 127, 255}, {-1, 0, 0, 100}, {0, 124, 252}},    // and -2.55 to -3
        {{0, 100, 200}, {0, 50, 0, 100}, {0, 86, 236}},
        {{0, 100, 200}, {0, -100, 0, 100}, {128, 128, 128}},
        {{60, 127, 128}, {0, 100, 0, 100}, {0, 127, 129}},  // 127 and 128 lie either side of the pivot
        {{64, 128, 192}, {0, 0, 0, 200}, {128, 181, 221}},
        {{64, 128, 192}, {0, 0, 0, 50}, {16, 64, 145}},
        {{64, 128, 192}, {0, 0, 0, 220}, {136, 186, 224}},
        {{1, 2, 3}, {0, 0, 0, 10}, {0, 0, 0}},
        {{254, 253, 100}, {0, 0, 0, 1000}, {255, 255, 232}},
        {{200, 100, 50}, {0, 0, -100, 100}, {124, 124, 124}},
        {{200, 100, 50}, {0, 0, 100, 100}, {255, 76, 0}},
        {{200, 100, 50}, {0, 0, 50, 100}, {238, 88, 13}},
        {{255, 0, 0}, {0, 0, 100, 100}, {255, 0, 0}},
        {{100, 150, 200}, {20, 30, -40, 150}, {199, 228, 241}},
        {{100, 150, 200}, {-100, 0, 0, 100}, {0, 0, 0}},
        {{100, 150, 200}, {100, -50, 0, 100}, {191, 191, 191}},
    };
    for (const Case &c : cases) {
        // The levels are cast to int because a stream would print a std::uint8_t as a character.
        SCOPED_TRACE(testing::Message() << "b " << c.a.brightness << " c " << c.a.contrast << " s " << c.a.saturation
                                        << " g " << c.a.gamma << " on " << int(c.in.r) << "," << int(c.in.g) << ","
                                        << int(c.in.b));
        EXPECT_EQ(adjustedColor(c.in, c.a), c.want);
        // The same color goes through the whole-picture path as well, which must agree with the
        // single-color one.
        Picture p = Picture::filled(3, 2, c.in);
        applyAdjustments(p, c.a);
        EXPECT_EQ(p, Picture::filled(3, 2, c.want));
    }
}

TEST(Adjustments, EveryPixelAsAloneWhateverTheThreads)
{
    const Picture source = randomPicture(23, 17, 9);
    const Adjustments a{-15, 35, 60, 70};
    // The 17 rows do not divide evenly by 2 or 5. The adjustment works in place, so each round
    // starts from a new copy of the source.
    for (int threads : {1, 2, 5}) {
        Picture p = source;
        applyAdjustments(p, a, threads);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                ASSERT_EQ(p.pixel(x, y), adjustedColor(source.pixel(x, y), a)) << x << "," << y << " threads " << threads;
    }
}

TEST(Adjustments, NeutralValuesChangeNothing)
{
    const Picture source = randomPicture(31, 7, 7);
    Picture p = source;
    applyAdjustments(p, {});
    EXPECT_EQ(p, source);
    // An unchanged random picture could miss a level that it does not contain, so the neutral
    // table is checked for all 256.
    const auto table = toneTable({});
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(table[std::size_t(v)], v);
}

TEST(Adjustments, RefuseValuesOutOfRangeAndLeaveThePicture)
{
    // Each entry is one step past a single limit with the other values neutral. The accepted
    // ranges are therefore -100 to 100 for the first three and 10 to 1000 for gamma.
    const Adjustments refused[] = {{101, 0, 0, 100}, {-101, 0, 0, 100}, {0, 101, 0, 100}, {0, -101, 0, 100},
                                   {0, 0, 101, 100}, {0, 0, -101, 100}, {0, 0, 0, 9},     {0, 0, 0, 1001}};
    Workspace ws;
    ws.setOpenedPicture(randomPicture(5, 5, 8));
    const Picture before = ws.workingPicture();
    for (const Adjustments &a : refused) {
        EXPECT_THROW(runAdjustments(ws, a), Error);
        // Checked after every refusal, as the same workspace goes on to the next entry and a
        // partly adjusted picture would carry over.
        EXPECT_EQ(ws.workingPicture(), before);
    }
}

} // namespace
