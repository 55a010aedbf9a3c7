// The tool's drawing module: built with the drawing objects and Qt GUI,
// loaded by batch/Drawing.cpp when a run draws.

#include "batch/Drawing.h"
#include "print/ChartPdf.h"
#include "print/TilePdf.h"

#include <QGuiApplication>

#include <optional>

namespace {

using namespace tesserin;

// The optional is empty until startGui() fills it, so loading the module does not yet create an
// application.
std::optional<QGuiApplication> &guiApplication()
{
    static std::optional<QGuiApplication> app;
    return app;
}

void startGui(int &argc, char **argv)
{
    // QGuiApplication keeps referring to argc and argv, so both must stay valid until stopGui().
    guiApplication().emplace(argc, argv);
}

void stopGui()
{
    guiApplication().reset();
}

// The entries are matched by position and must follow the order of the struct's fields. The casts
// pick one overload each.
const batch::DrawingFunctions kFunctions{
    startGui,
    stopGui,
    static_cast<int (*)(QIODevice &, const ColorTextGrid &, int, int, const ChartPdfOptions &, const Progress &)>(
        writeChartPdf),
    static_cast<int (*)(const QString &, const ColorTextGrid &, int, int, const ChartPdfOptions &,
                        const Progress &)>(writeChartPdf),
    static_cast<bool (*)(QIODevice &, const Picture &, const TilePdfOptions &, const Progress &)>(writeTilesPdf),
    static_cast<bool (*)(const QString &, const Picture &, const TilePdfOptions &, const Progress &)>(writeTilesPdf),
};

} // namespace

// C linkage keeps the exported name unmangled, so that dlsym() finds it by its plain text.
extern "C" __attribute__((visibility("default"))) const tesserin::batch::DrawingFunctions *tesserinBatchDrawing()
{
    return &kFunctions;
}
