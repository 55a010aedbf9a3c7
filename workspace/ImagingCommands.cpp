/*
 * Runs the picture commands on the workspace: each changes the working picture or the stretched
 * one, then updates the view and the size text. A StepNote is opened before the workspace is
 * touched and committed last, so a command that throws on the way leaves its note uncommitted.
 * Reductions and the gray conversion edit the working picture inside changeWorkingPicture, while
 * stretching only reads it and stores its result separately.
 */
#include "workspace/ImagingCommands.h"

#include "imaging/Monochrome.h"
#include "imaging/PaletteReduction.h"
#include "imaging/Stretch.h"
#include "workspace/ProjectSteps.h"

namespace tesserin {

void runReduction(Workspace &ws, ReductionMethod method, ReductionColors colors, const Progress &progress,
                  const DitherSettings &dither)
{
    StepNote note(ws, steps::reduction(method, colors, dither));
    ws.changeWorkingPicture([&](Picture &picture) {
        // ditherColors is not given the method, though the step note above receives it in both
        // cases.
        if (dither.kernel == DitherKernel::None)
            reduceColors(picture, method, colors, progress);
        else
            ditherColors(picture, colors, dither, progress);
    });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

void runPaletteReduction(Workspace &ws, ReductionMethod method, const Palette &palette, ColorMetric metric,
                         const Progress &progress, const DitherSettings &dither)
{
    StepNote note(ws, steps::paletteReduction(method, palette, metric, dither));
    // The two fixed rules hand the whole job to runReduction, which also shows the picture and
    // refreshes the size, so they return early. That call opens and commits a StepNote of its own
    // within this one's lifetime.
    switch (palette.rule()) {
    case PaletteRule::EightColors:
        runReduction(ws, method, ReductionColors::Eight, progress, dither);
        return note.commit();
    case PaletteRule::BlackWhite:
        runReduction(ws, method, ReductionColors::BlackWhite, progress, dither);
        return note.commit();
    case PaletteRule::Nearest:
        break;
    }
    const std::vector<Rgb> colors = palette.colors();
    ws.changeWorkingPicture([&](Picture &picture) { reduceToPalette(picture, colors, method, metric, progress, dither); });
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

void runMonochrome(Workspace &ws, const Progress &progress)
{
    StepNote note(ws, steps::gray());
    // Stays false unless toMonochrome reports a visited pixel, and the view is then left alone.
    bool visited = false;
    ws.changeWorkingPicture([&](Picture &picture) { visited = toMonochrome(picture, progress); });
    if (visited)
        ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

void runStretch(Workspace &ws, int width, int height)
{
    StepNote note(ws, steps::stretch(width, height));
    // Stretch first: a refused size leaves the shown view as it was.
    ws.setStretchedPicture(stretchNearest(ws.workingPicture(), width, height));
    ws.showStretchedView();
    ws.refreshSize(width, height);
    note.commit();
}

void showActualSize(Workspace &ws)
{
    StepNote note(ws, steps::actualSize());
    // An empty Picture takes the place of the stretched one.
    ws.setStretchedPicture(Picture());
    ws.setVisibility(true, false);
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

} // namespace tesserin
