#pragma once

#include "colortext/ColorTextGrid.h"

#include <cstddef>
#include <vector>

namespace tesserin {

// Writes color texts as Shift_JIS bytes straight into a char buffer. Every
// number and name comes from a small table of ready-made pieces and is placed
// with one fixed-size copy, so a line of thousands of cells costs a few
// nanoseconds per cell: what lets the CSV of a 5000 x 5000 picture be made at
// disk speed. Fixed-size copies may write up to slack() bytes past the end
// they return; the capacities below include that.
// The start of the CSV cell of a palette name: quoted (inner quotes
// doubled) when it holds a comma, a quote or a line break, and with an
// apostrophe in front when it starts like a formula (= + - @). When
// closingQuote is set, the cell ends with '"' after its position text.
QByteArray csvCellStart(const QByteArray &name, bool &closingQuote);

class ColorTextRowFormatter {
public:
    explicit ColorTextRowFormatter(const ColorTextGrid &grid);

    // Bytes writeRow() may touch for any row of the grid.
    std::size_t rowCapacity() const { return m_rowCapacity; }
    // Writes the CSV line of row y: the texts of its cells joined by single
    // commas, then CR LF. out must have rowCapacity() bytes. Returns the end.
    char *writeRow(char *out, int y) const;

    // Bytes writeCell() may touch for any cell of any grid.
    static constexpr std::size_t cellCapacity() { return 64; }
    // Writes the text of one pixel (column x, row y from 0, color c) in the
    // given mode; nothing for an unnamed color in modes 0 and 1. out must have
    // cellCapacity() bytes. Returns the end.
    static char *writeCell(char *out, Rgb c, int x, int y, int mode);

private:
    char *writePaletteNames(char *out, int y, const char *row) const;

    const ColorTextGrid &m_grid;
    // "[" x+1 "-" for every column, 16 bytes each (15 text, 1 length), made
    // only for the modes that write positions.
    std::vector<char> m_columns;
    std::size_t m_rowCapacity = 0;
    // A palette's names (see ColorTextGrid::eightColorNames), each padded
    // to m_nameStride bytes with its length in the last two, so that a
    // name is placed with one fixed-size copy; entry -1 (no entry) first.
    std::vector<char> m_names;
    std::size_t m_nameStride = 0;
};

} // namespace tesserin
