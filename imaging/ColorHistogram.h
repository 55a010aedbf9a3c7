#pragma once

#include "picture/Picture.h"

#include <cstdint>
#include <vector>

namespace tesserin {

// One of a picture's distinct colors and how many pixels have it.
struct ColorCount {
    Rgb color;
    std::int64_t count = 0;
};

// The picture's distinct colors with their counts, in the order of the key
// r | g << 8 | b << 16. Plans over a picture work on these rather than on
// its pixels: a photograph of 25 million pixels has a few hundred thousand
// colors at most, and a cost per color times its count is the cost of all
// its pixels.
std::vector<ColorCount> countDistinctColors(const Picture &picture);

// The colors merged by their high bits (1 to 8 a channel): the colors of one
// bin become their weighted mean, rounded, with their counts summed; bins in
// the order of their key. mergedOf, when given, tells for each color the
// index of the merged color it went to. For squared RGB distances the mean
// stands exactly for its colors wherever they all go to one entry, which is
// why plans made on merged colors stay close to those of the colors.
std::vector<ColorCount> mergeByHighBits(const std::vector<ColorCount> &colors, int bits,
                                        std::vector<int> *mergedOf = nullptr);

} // namespace tesserin
