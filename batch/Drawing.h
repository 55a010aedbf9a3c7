#pragma once

// The tool's drawing: the chart and the tiles PDFs, which need Qt GUI. They
// live in a module of their own (tesserin-batch-draw), loaded the first time
// a run draws, so that every other run starts without loading Qt GUI and
// the many libraries behind it. The module takes the rest of the program
// (the core) from the tool itself, so both work on one copy of it.

#include "colortext/ColorTextGrid.h"
#include "picture/Picture.h"
#include "base/Progress.h"
#include "print/ChartLayout.h"
#include "print/TileSettings.h"

#include <QString>

class QIODevice;

namespace tesserin {
struct ChartPdfOptions;
}

namespace tesserin::batch {

// What the module hands over: the drawing functions, by address.
struct DrawingFunctions {
    // Starts and ends the GUI application that drawing text needs.
    void (*startGui)(int &argc, char **argv);
    void (*stopGui)();
    int (*chartToDevice)(QIODevice &out, const ColorTextGrid &grid, int width, int height,
                         const ChartPdfOptions &options, const Progress &progress);
    int (*chartToFile)(const QString &path, const ColorTextGrid &grid, int width, int height,
                       const ChartPdfOptions &options, const Progress &progress);
    bool (*tilesToDevice)(QIODevice &out, const Picture &picture, const TilePdfOptions &options,
                          const Progress &progress);
    bool (*tilesToFile)(const QString &path, const Picture &picture, const TilePdfOptions &options,
                        const Progress &progress);
};

// The function the module exports as "tesserinBatchDrawing", which returns
// its functions.
using DrawingEntry = const DrawingFunctions *();

// Loads the module on the first call; throws tesserin::Error when it cannot
// be found or loaded. Safe to call from several threads.
const DrawingFunctions &drawing();

} // namespace tesserin::batch
