#pragma once

#include "picture/Picture.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tesserin {

// How the picture is laid onto a grid of cells whose proportions differ
// from its own.
enum class CellFit {
    Contain, // the whole picture, as large as fits; the cells left over are padding
    Cover,   // every cell covered; the picture's overhang is cut off equally on both sides
    Stretch, // the whole picture onto all the cells, proportions given up
};

// The largest number of cells on either side.
inline constexpr int kMaxCells = 5000;

struct CellOptions {
    int columns = 1;
    int rows = 1;
    CellFit fit = CellFit::Contain;
    // With Contain: whether the cells beside the picture are kept and painted
    // padColor (the result is columns x rows) or left out (the result is the
    // picture's own box, one side shorter).
    bool pad = true;
    Rgb padColor{255, 255, 255};
};

// One axis of the mapping from cells onto source pixels, in units of
// 1/unit pixel: cell i covers [offset + i * step, offset + (i + 1) * step).
// Integers throughout, so a cell's footprint is exact even when it starts
// or ends inside a pixel.
struct CellAxis {
    std::int64_t offset = 0;
    std::int64_t step = 1;
    std::int64_t unit = 1;
};

// Where the picture goes on the grid: the box of cells it fills (left, top,
// columns, rows inside the result) and how those cells map onto it.
struct CellPlacement {
    int width = 0;  // the result's size in cells
    int height = 0;
    int left = 0;   // the box the picture fills
    int top = 0;
    int columns = 0;
    int rows = 0;
    CellAxis x;
    CellAxis y;
};

// The placement of a sourceWidth x sourceHeight picture under options.
// Contain gives the picture's box the full length on its limiting side and
// round(other side * scale) cells, at least 1, on the other (half up),
// centred with the odd cell of padding on the right or bottom. Throws
// tesserin::Error for cell counts outside 1..kMaxCells or an empty picture.
CellPlacement placeOnCells(int sourceWidth, int sourceHeight, const CellOptions &options);

// Sixteen-bit linear light of each eight-bit sRGB level:
// round(65535 * decode(v / 255)), with the sRGB decoding c / 12.92 up to
// 0.04045 and ((c + 0.055) / 1.055)^2.4 above.
const std::array<std::uint16_t, 256> &linearLevels();

// The picture reduced (or enlarged) to cells by area averaging: every cell
// takes the mean of the pixels under its footprint, each pixel weighted by
// the exact area of it the cell covers. The mean is taken in linear light
// (linearLevels) and a cell gets the sRGB level whose linear value is
// nearest to it, the lower one on a tie. threads > 1 shares the rows of
// cells among that many threads; the result does not depend on it.
Picture resizeToCells(const Picture &source, const CellOptions &options, int threads = 1);

// The same cells from a picture handed over one row at a time, top row
// first, as a reader decodes it: the picture itself is never held, only the
// sums of the rows of cells that its rows reach so far. The result is the
// one resizeToCells gives, to the byte: the sums are whole numbers, which
// do not depend on the order they are added in.
class CellAverager {
public:
    // Throws as placeOnCells does.
    CellAverager(int sourceWidth, int sourceHeight, const CellOptions &options);
    ~CellAverager();
    CellAverager(const CellAverager &) = delete;
    CellAverager &operator=(const CellAverager &) = delete;

    // The next row of the picture: sourceWidth pixels as R, G, B bytes.
    void addRow(const uchar *pixels);
    // The cells, once every row has been added.
    Picture result() const { return m_out; }

private:
    struct Axes;
    std::unique_ptr<Axes> m_axes;
    CellPlacement m_place;
    Picture m_out;
    int m_nextRow = 0;       // of the picture
    int m_firstOpen = 0;     // the first row of cells not yet finished
    // The sums of the rows of cells from m_firstOpen on that rows so far
    // reach, three a cell, and one row's sums under each column of cells.
    std::deque<std::vector<std::int64_t>> m_open;
    std::vector<std::int64_t> m_rowSum;
};

} // namespace tesserin
