#pragma once

namespace tesserin {

// What a page drawing needs to know of the printer, in printer pixels: the
// physical offsets of the printable area from the paper's corner, the whole
// paper, the printable area and the resolution. The printer layer fills it
// from QPrinter::pageLayout(); tests and the PDF writer fill it by hand.
struct PrinterMetrics {
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int printableWidth = 0;  // the paint rect (HORZRES)
    int printableHeight = 0; // (VERTRES)
    int dpiX = 0;            // pixels per inch
    int dpiY = 0;
};

} // namespace tesserin
