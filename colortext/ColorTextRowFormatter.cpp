#include "colortext/ColorTextRowFormatter.h"

#include "colortext/ColorTextMode.h"
#include "colortext/EightColorPalette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tesserin {

namespace {

// A piece of text of at most 7 bytes with its length in the last byte, copied
// as one 8-byte word.
struct Piece8 {
    char text[7];
    std::uint8_t length;
};
static_assert(sizeof(Piece8) == 8);

// A position part of at most 15 bytes ("[" x "-" or y "]") with its length
// in the last of its 16 bytes, copied as one 16-byte block.
using Piece16 = std::array<char, 16>;

constexpr int decimal(char *out, std::uint32_t v)
{
    char digits[10] = {};
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

constexpr Piece8 makePiece8(const char *before, int value, const char *after)
{
    Piece8 p{};
    int n = 0;
    for (const char *s = before; *s; ++s)
        p.text[n++] = *s;
    if (value >= 0)
        n += decimal(p.text + n, static_cast<std::uint32_t>(value));
    for (const char *s = after; *s; ++s)
        p.text[n++] = *s;
    p.length = static_cast<std::uint8_t>(n);
    return p;
}

template <typename F>
constexpr std::array<Piece8, 256> makeChannelPieces(F make)
{
    std::array<Piece8, 256> t{};
    for (int v = 0; v < 256; ++v)
        t[static_cast<std::size_t>(v)] = make(v);
    return t;
}

// "(R-", "G-", "B)": the three parts of an R-G-B text.
constexpr auto kOpen = makeChannelPieces([](int v) { return makePiece8("(", v, "-"); });
constexpr auto kMiddle = makeChannelPieces([](int v) { return makePiece8("", v, "-"); });
constexpr auto kClose = makeChannelPieces([](int v) { return makePiece8("", v, ")"); });

// The names by palette row; row 8 (lookup -1 shifted by one) is the empty
// text of an unnamed color, so a name is written without a branch.
std::array<Piece8, 9> makeNames()
{
    std::array<Piece8, 9> t{};
    for (int i = 0; i < EightColorPalette::size; ++i) {
        const PaletteColor &c = EightColorPalette::color(i);
        Piece8 &p = t[static_cast<std::size_t>(i + 1)];
        std::memcpy(p.text, c.sjis, static_cast<std::size_t>(c.sjisLength));
        p.length = static_cast<std::uint8_t>(c.sjisLength);
    }
    return t;
}
const std::array<Piece8, 9> kNames = makeNames();

inline char *put8(char *out, const Piece8 &p)
{
    std::memcpy(out, &p, 8);
    return out + p.length;
}

inline char *put16(char *out, const char *piece)
{
    std::memcpy(out, piece, 16);
    return out + static_cast<std::uint8_t>(piece[15]);
}

inline char *putName(char *out, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return put8(out, kNames[static_cast<std::size_t>(EightColorPalette::indexOf(r, g, b) + 1)]);
}

inline char *putRgb(char *out, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    out = put8(out, kOpen[r]);
    out = put8(out, kMiddle[g]);
    return put8(out, kClose[b]);
}

Piece16 columnPiece(int x)
{
    Piece16 p{};
    int n = 0;
    p[n++] = '[';
    n += decimal(p.data() + n, static_cast<std::uint32_t>(x) + 1);
    p[n++] = '-';
    p[15] = static_cast<char>(n);
    return p;
}

Piece16 rowPiece(int y)
{
    Piece16 p{};
    int n = decimal(p.data(), static_cast<std::uint32_t>(y) + 1);
    p[n++] = ']';
    p[15] = static_cast<char>(n);
    return p;
}

int digitCount(int v)
{
    char buf[10];
    return decimal(buf, static_cast<std::uint32_t>(std::max(v, 0)));
}

// The largest text a cell of this grid can have, from the mode and the
// number of digits of its largest position.
std::size_t maxCellBytes(int mode, int width, int height)
{
    const std::size_t position = 3 + static_cast<std::size_t>(digitCount(width) + digitCount(height));
    switch (mode) {
    case ColorTextMode::Name:
        return 4;
    case ColorTextMode::NameWithPosition:
        return 4 + position;
    case ColorTextMode::Rgb:
        return 13;
    default:
        return 13 + position;
    }
}

// Writes the cells of one row; the Cell functor writes one pixel's text.
template <typename Cell>
char *writeCells(char *out, const Picture &picture, int width, int y, Cell cell)
{
    const int inside = y < picture.height() ? std::min(width, picture.width()) : 0;
    const uchar *p = inside > 0 ? picture.constRow(y) : nullptr;
    int x = 0;
    for (; x < inside; ++x, p += 3) {
        out = cell(out, x, p[0], p[1], p[2]);
        *out++ = ',';
    }
    // Past the picture's own pixels a read gives white.
    for (; x < width; ++x) {
        out = cell(out, x, 255, 255, 255);
        *out++ = ',';
    }
    return out;
}

} // namespace

QByteArray csvCellStart(const QByteArray &name, bool &closingQuote)
{
    QByteArray cell;
    // A spreadsheet takes a cell that starts with one of these for a
    // formula (=HYPERLINK(...), +cmd|...): an apostrophe before it makes
    // the cell text, and the spreadsheet shows the name without it.
    if (!name.isEmpty() && std::strchr("=+-@\t\r", name.front()) != nullptr)
        cell += '\'';
    cell += name;
    // Shift_JIS and UTF-8 never use these bytes inside a character, so a
    // byte search finds only real separators and quotes.
    closingQuote = cell.contains(',') || cell.contains('"') || cell.contains('\r') || cell.contains('\n');
    if (closingQuote) {
        cell.replace("\"", "\"\"");
        cell.prepend('"');
    }
    return cell;
}

ColorTextRowFormatter::ColorTextRowFormatter(const ColorTextGrid &grid) : m_grid(grid)
{
    const int width = grid.width();
    std::size_t longestName = 4;
    if (!grid.eightColorNames()) {
        // Each name as the start of its cell; a quoted cell's closing quote
        // comes after the position, so the slot says whether it needs one.
        std::vector<QByteArray> names;
        std::vector<bool> quoted;
        for (const QByteArray &name : grid.paletteNames()) {
            bool closes = false;
            names.push_back(csvCellStart(name, closes));
            quoted.push_back(closes);
        }
        longestName = 0;
        for (const QByteArray &n : names)
            longestName = std::max(longestName, static_cast<std::size_t>(n.size()) + 1);
        // A name comes from one line of a palette file; its length fits
        // the two bytes at the end of its slot, the quote flag the byte
        // before them.
        longestName = std::min<std::size_t>(longestName, 0xFFFF);
        m_nameStride = (longestName + 3 + 15) / 16 * 16;
        m_names.assign((names.size() + 1) * m_nameStride, 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            char *slot = m_names.data() + (i + 1) * m_nameStride;
            const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(static_cast<std::size_t>(names[i].size()), 0xFFFF));
            std::memcpy(slot, names[i].constData(), n);
            slot[m_nameStride - 3] = quoted[i] ? '"' : 0;
            std::memcpy(slot + m_nameStride - 2, &n, 2);
        }
    }
    if (ColorTextMode::hasPosition(grid.mode())) {
        m_columns.resize(static_cast<std::size_t>(width) * 16);
        for (int x = 0; x < width; ++x) {
            const Piece16 p = columnPiece(x);
            std::memcpy(m_columns.data() + static_cast<std::size_t>(x) * 16, p.data(), 16);
        }
    }
    // Each cell and its comma, CR LF, and room for the last fixed-size copy.
    const std::size_t cell = maxCellBytes(grid.mode(), width, grid.height()) - 4 + std::max<std::size_t>(longestName, 4);
    m_rowCapacity = static_cast<std::size_t>(width) * (cell + 1) + 2 + std::max<std::size_t>(16, m_nameStride);
}

char *ColorTextRowFormatter::writeRow(char *out, int y) const
{
    const Picture &picture = m_grid.picture();
    const int width = m_grid.width();
    char *const start = out;
    const Piece16 rowText = rowPiece(y);
    const char *const row = rowText.data();
    const auto column = [this](int x) { return m_columns.data() + static_cast<std::size_t>(x) * 16; };
    switch (m_grid.mode()) {
    case ColorTextMode::Name:
        if (!m_names.empty()) {
            out = writePaletteNames(out, y, row);
            break;
        }
        out = writeCells(out, picture, width, y, [](char *o, int, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return putName(o, r, g, b);
        });
        break;
    case ColorTextMode::NameWithPosition:
        if (!m_names.empty()) {
            out = writePaletteNames(out, y, row);
            break;
        }
        out = writeCells(out, picture, width, y, [&](char *o, int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            const int index = EightColorPalette::indexOf(r, g, b);
            if (index < 0)
                return o;
            o = put8(o, kNames[static_cast<std::size_t>(index + 1)]);
            o = put16(o, column(x));
            return put16(o, row);
        });
        break;
    case ColorTextMode::Rgb:
        out = writeCells(out, picture, width, y, [](char *o, int, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return putRgb(o, r, g, b);
        });
        break;
    case ColorTextMode::RgbWithPosition:
        out = writeCells(out, picture, width, y, [&](char *o, int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            o = putRgb(o, r, g, b);
            o = put16(o, column(x));
            return put16(o, row);
        });
        break;
    default:
        break;
    }
    // The comma after the last cell becomes the line end.
    if (out != start)
        --out;
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Modes 0 and 1 with a palette's names. A reduced picture holds long runs
// of one color: the palette is asked only when the color changes.
char *ColorTextRowFormatter::writePaletteNames(char *out, int y, const char *row) const
{
    const ColorTextGrid &grid = m_grid;
    const std::size_t stride = m_nameStride;
    const char *const names = m_names.data();
    const bool withPosition = grid.mode() == ColorTextMode::NameWithPosition;
    std::uint32_t lastKey = 0xFFFFFFFF;
    const char *name = names;
    return writeCells(out, grid.picture(), grid.width(), y,
                      [&](char *o, int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                          const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
                          if (key != lastKey) {
                              lastKey = key;
                              name = names + static_cast<std::size_t>(grid.paletteIndexOf(Rgb{r, g, b}) + 1) * stride;
                          }
                          std::uint16_t n;
                          std::memcpy(&n, name + stride - 2, 2);
                          if (n == 0)
                              return o;
                          const char closingQuote = name[stride - 3];
                          std::memcpy(o, name, stride);
                          o += n;
                          if (withPosition) {
                              o = put16(o, m_columns.data() + static_cast<std::size_t>(x) * 16);
                              o = put16(o, row);
                          }
                          if (closingQuote != 0)
                              *o++ = closingQuote;
                          return o;
                      });
}

char *ColorTextRowFormatter::writeCell(char *out, Rgb c, int x, int y, int mode)
{
    switch (mode) {
    case ColorTextMode::Name:
        return putName(out, c.r, c.g, c.b);
    case ColorTextMode::NameWithPosition:
        if (EightColorPalette::indexOf(c) < 0)
            return out;
        out = putName(out, c.r, c.g, c.b);
        out = put16(out, columnPiece(x).data());
        return put16(out, rowPiece(y).data());
    case ColorTextMode::Rgb:
        return putRgb(out, c.r, c.g, c.b);
    case ColorTextMode::RgbWithPosition:
        out = putRgb(out, c.r, c.g, c.b);
        out = put16(out, columnPiece(x).data());
        return put16(out, rowPiece(y).data());
    default:
        return out;
    }
}

} // namespace tesserin
