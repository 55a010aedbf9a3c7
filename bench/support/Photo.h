#pragma once

// The benchmarks' picture: 5000 x 5000, photo-like (smooth gradients, soft
// shapes and grain, fixed seed), made once per program.
#include "picture/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace tesserin::bench {

inline constexpr int kSide = 5000;

inline const Picture &photo()
{
    static const Picture picture = [] {
        Picture p(kSide, kSide);
        std::mt19937 rng(20240601);
        std::normal_distribution<double> grain(0.0, 6.0);
        std::uniform_real_distribution<double> place(0.0, kSide);
        struct Blob { double x, y, r, c[3]; };
        Blob blobs[24];
        for (Blob &b : blobs) {
            b = {place(rng), place(rng), 200 + place(rng) / 5, {place(rng) / 20, place(rng) / 20, place(rng) / 20}};
        }
        for (int y = 0; y < kSide; ++y) {
            uchar *row = p.row(y);
            for (int x = 0; x < kSide; ++x) {
                double c[3] = {255.0 * x / kSide, 255.0 * y / kSide, 128 + 100 * std::sin((x + y) / 700.0)};
                for (const Blob &b : blobs) {
                    const double dx = x - b.x, dy = y - b.y;
                    if (dx * dx + dy * dy < b.r * b.r)
                        for (int i = 0; i < 3; ++i)
                            c[i] = (c[i] + b.c[i]) / 2;
                }
                const double n = grain(rng);
                for (int i = 0; i < 3; ++i)
                    row[3 * x + i] = static_cast<uchar>(std::clamp(c[i] + n, 0.0, 255.0));
            }
        }
        return p;
    }();
    return picture;
}

// A private copy of the pixels (the shared QImage would otherwise be written
// through copy-on-write inside the timed region).
inline Picture freshCopy()
{
    const Picture &src = photo();
    Picture copy(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(copy.row(y), src.constRow(y), 3 * static_cast<std::size_t>(src.width()));
    return copy;
}

} // namespace tesserin::bench
