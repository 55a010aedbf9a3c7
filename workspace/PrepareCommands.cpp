#include "workspace/PrepareCommands.h"

#include "workspace/ProjectSteps.h"

#include <algorithm>
#include <thread>

namespace tesserin {

namespace {

// The prepared picture takes the opened picture's place: the color text, the
// viewer and the chart take its size, and 読込画像表示 comes back to it, so
// that another reduction can be tried on the same preparation.
void takePrepared(Workspace &ws, const Picture &prepared)
{
    ws.setOpenedPicture(prepared);
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

} // namespace

void runCrop(Workspace &ws, const CropRect &rect)
{
    StepNote note(ws, steps::crop(rect));
    takePrepared(ws, cropPicture(ws.workingPicture(), rect));
    note.commit();
}

namespace {

// Two threads halve the time on a large photo; more would take cores from
// the other pictures a batch run works on at once.
int preparationThreads()
{
    return static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
}

} // namespace

void runCells(Workspace &ws, const CellOptions &options)
{
    StepNote note(ws, steps::cells(options));
    takePrepared(ws, resizeToCells(ws.workingPicture(), options, preparationThreads()));
    note.commit();
}

void runAdjustments(Workspace &ws, const Adjustments &adjustments)
{
    StepNote note(ws, steps::adjustments(adjustments));
    Picture picture = ws.workingPicture();
    // Small pictures (the cells) are not worth a thread.
    applyAdjustments(picture, adjustments, static_cast<long long>(picture.width()) * picture.height() >= (1 << 20) ? preparationThreads() : 1);
    takePrepared(ws, picture);
    note.commit();
}

} // namespace tesserin
