#include "workspace/ImagingCommands.h"

#include "imaging/Monochrome.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Stretch.h"

namespace tesserin {

void runReduction(Workspace &ws, ReductionMethod method, ReductionColors colors, const Progress &progress,
                  const DitherSettings &dither)
{
    ws.changeWorkingPicture([&](Picture &picture) {
        if (dither.kernel == DitherKernel::None)
            reduceColors(picture, method, colors, progress);
        else
            ditherColors(picture, colors, dither, progress);
    });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

void runPaletteReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                         const Progress &progress, const DitherSettings &dither)
{
    switch (palette.rule()) {
    case PaletteRule::EightColors:
        return runReduction(ws, method, ReductionColors::Eight, progress, dither);
    case PaletteRule::BlackWhite:
        return runReduction(ws, method, ReductionColors::BlackWhite, progress, dither);
    case PaletteRule::Nearest:
        break;
    }
    const std::vector<Rgb> colors = palette.colors();
    ws.changeWorkingPicture([&](Picture &picture) { reduceToPalette(picture, colors, method, metric, progress, dither); });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

void runMonochrome(Workspace &ws, const Progress &progress)
{
    bool visited = false;
    ws.changeWorkingPicture([&](Picture &picture) { visited = toMonochrome(picture, progress); });
    if (visited)
        ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

void runStretch(Workspace &ws, int width, int height)
{
    // Stretch first: a refused size leaves the shown view as it was.
    ws.setStretchedPicture(stretchNearest(ws.workingPicture(), width, height));
    ws.showStretchedView();
    ws.refreshSize(width, height);
}

void showActualSize(Workspace &ws)
{
    ws.setStretchedPicture(Picture());
    ws.setVisibility(true, false);
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

} // namespace tesserin
