#include "imaging/Reduction.h"

#include "imaging/ReductionKernels.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tesserin {

namespace {

// How many rows go between two progress reports.
constexpr int kProgressRows = 64;

void reportRow(const Progress &progress, int y, int height)
{
    if ((y + 1) % kProgressRows == 0 || y + 1 == height)
        report(progress, y + 1, height);
}

void simpleBlackWhite(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    for (int y = 0; y < h; ++y) {
        uchar *p = picture.row(y);
        uchar *const end = p + 3 * w;
        for (; p != end; p += 3) {
            const uchar v = (p[0] + p[1] + p[2] > 381) ? 255 : 0;
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
        reportRow(progress, y, h);
    }
}

// Every channel simply becomes 255 when it is 128 or more and 0 otherwise,
// unless a channel is exactly 128, where the order of the tests decides.
// Pixels holding a 128 are settled first by the full test sequence; their
// results (0 or 255) are left unchanged by the plain threshold that follows,
// which then runs over the whole row as one vectorisable byte loop.
void simpleEight(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        uchar *const row = picture.row(y);
        uchar *p = row;
        std::size_t left = rowBytes;
        while (left > 0) {
            auto *hit = static_cast<uchar *>(std::memchr(p, 128, left));
            if (!hit)
                break;
            const std::size_t pixel = static_cast<std::size_t>(hit - row) / 3;
            uchar *px = row + 3 * pixel;
            const Rgb c = eightColorTestRule(px[0], px[1], px[2]);
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            p = px + 3;
            left = rowBytes - 3 * (pixel + 1);
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = row[i] >= 128 ? 255 : 0;
        reportRow(progress, y, h);
    }
}

// Error diffusion, row by row. Applying the shares in the order each pixel
// receives them gives the same result as visiting the pixels one by one and
// pushing every share at once: a pixel gets its three shares from the row
// above (all pushed while that row was visited) before the share from its
// left neighbour, and nothing reads it in between. So a row is first walked
// left to right (the right share is the only one that chains along a row),
// then its shares are pushed into the row below in one independent pass.
template <bool BlackWhite>
void diffuse(Picture &picture, const Progress &progress)
{
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    std::vector<std::int16_t> err(rowBytes + 6, 0);
    std::int16_t *const e = err.data() + 3;
    const kernels::PushBelow pushBelow = kernels::bestPushBelow();
    for (int y = 0; y < h; ++y) {
        uchar *const row = picture.row(y);
        int eR = 0, eG = 0, eB = 0; // error of the pixel to the left
        for (int x = 0; x < w; ++x) {
            uchar *p = row + 3 * x;
            const int r = applyShare(p[0], eR, 7);
            const int g = applyShare(p[1], eG, 7);
            const int b = applyShare(p[2], eB, 7);
            int qr, qg, qb;
            if constexpr (BlackWhite) {
                qr = qg = qb = (r + g + b > 381) ? 255 : 0;
            } else {
                qr = r > 127 ? 255 : 0;
                qg = g > 127 ? 255 : 0;
                qb = b > 127 ? 255 : 0;
            }
            eR = qr - r;
            eG = qg - g;
            eB = qb - b;
            p[0] = static_cast<uchar>(qr);
            p[1] = static_cast<uchar>(qg);
            p[2] = static_cast<uchar>(qb);
            e[3 * x] = static_cast<std::int16_t>(eR);
            e[3 * x + 1] = static_cast<std::int16_t>(eG);
            e[3 * x + 2] = static_cast<std::int16_t>(eB);
        }
        if (y + 1 < h)
            pushBelow(picture.row(y + 1), err.data(), rowBytes);
        reportRow(progress, y, h);
    }
}

} // namespace

void reduceColors(Picture &picture, ReductionMethod method, ReductionColors colors, const Progress &progress)
{
    if (picture.isEmpty())
        return;
    if (method == ReductionMethod::Simple) {
        if (colors == ReductionColors::BlackWhite)
            simpleBlackWhite(picture, progress);
        else
            simpleEight(picture, progress);
    } else {
        if (colors == ReductionColors::BlackWhite)
            diffuse<true>(picture, progress);
        else
            diffuse<false>(picture, progress);
    }
}

} // namespace tesserin
