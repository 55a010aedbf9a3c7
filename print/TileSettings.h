#pragma once

// The settings of the picture tiles as the print window and the command-line
// tool take them, with their ranges. Qt Core only: the command-line tool
// reads them without loading the drawing.

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace tesserin {

enum class TileAlign { None, TopLeft, Center };

// The tile number's size in points, and the default of both the window and
// the command-line tool.
constexpr int kMinNumberSize = 1;
constexpr int kMaxNumberSize = 20;
constexpr int kDefaultNumberSize = 5;

// The strip each sheet repeats from its right and lower neighbours.
constexpr int kMaxOverlapMm = 30;
// Room kept around the picture for the cut marks and the neighbours' numbers.
constexpr double kMarkMarginMm = 10;
// The widest blank border a sheet may keep from the paper's edge, for
// printers that cannot print up to it.
constexpr int kMaxSheetMarginMm = 30;
// The border a printer leaves unprinted, taken as the same for every printer
// when a poster is planned, so that its size holds on paper.
constexpr double kPosterBorderMm = 5;
// The largest finished side of a poster.
constexpr int kMinPosterCm = 1;
constexpr int kMaxPosterCm = 10000;

// The papers by their codes, in the order of the print window's paper list
// (the B sizes are JIS B); the page sizes they print on are in TileLayout.
inline constexpr std::array<const char *, 5> kTilePaperCodes{"A3", "A4", "A5", "B4", "B5"};
constexpr int kA4PaperIndex = 1;

// A number size typed or chosen as text: a whole number in the range, or
// nothing.
inline std::optional<int> parseNumberSize(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < kMinNumberSize || v > kMaxNumberSize)
        return std::nullopt;
    return v;
}

// Millimetres on paper in device pixels at dpi pixels an inch.
inline double mmToDevice(double mm, int dpi)
{
    return mm * dpi / 25.4;
}

// Options of the tile sheets beyond the plain tiles; all off by default, and
// then the sheets are the plain ones.
struct TileFinish {
    int overlapMm = 0;     // 0..kMaxOverlapMm: each sheet repeats this much of its right and lower neighbours
    bool marks = false;    // cut marks at the kept part's corners, alignment marks on inner edges
    double mmPerPixel = 0; // a poster of a chosen size: each picture pixel this big; 0 fills the sheet
    bool map = false;      // the assembly map as the first page
    int sheetMarginMm = 0; // 0..kMaxSheetMarginMm: the picture stays this far from the paper's edge

    bool changesSheets() const { return overlapMm != 0 || marks || mmPerPixel > 0 || sheetMarginMm != 0; }
    // The tile number goes where the finished poster does not show it: into
    // the marks' margin or the glue strip.
    bool numberOutsideKept() const { return overlapMm != 0 || marks; }
};

// Everything that decides the tile sheets of a picture.
struct TileSettings {
    int columns = 1;
    int rows = 1;
    // Index in kTilePaperCodes; -1 when no paper is chosen: the sheets then
    // take the paper the printer has.
    int paperIndex = kA4PaperIndex;
    TileAlign align = TileAlign::Center;
    int numberSize = kDefaultNumberSize; // points; 0 prints no numbers
    // The number's size is given at the screen's resolution; a command-line
    // run has no screen, so it takes the usual 96.
    qreal screenDpi = 96;
    // Overlap, marks and the assembly map (mmPerPixel comes from a poster
    // size, not from here).
    TileFinish finish;
    // A poster of this finished width or height in cm instead of the columns
    // and rows; 0 = none. At most one of them.
    int posterWidthCm = 0;
    int posterHeightCm = 0;
};

// The settings of a tiles PDF: the same sheets, laid out at the PDF's own
// resolution.
struct TilePdfOptions : TileSettings {
    int resolution = 1200; // PDF units per inch for the layout arithmetic
};

} // namespace tesserin
