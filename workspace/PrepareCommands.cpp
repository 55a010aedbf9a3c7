#include "workspace/PrepareCommands.h"

#include <algorithm>
#include <thread>

namespace tesserin {

namespace {

void showResult(Workspace &ws)
{
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

} // namespace

void runCrop(Workspace &ws, const CropRect &rect)
{
    ws.setWorkingPicture(cropPicture(ws.workingPicture(), rect));
    showResult(ws);
}

void runCells(Workspace &ws, const CellOptions &options)
{
    // Two threads halve the time on a large photo; more would take cores
    // from the other pictures a batch run works on at once.
    const int threads = static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
    ws.setWorkingPicture(resizeToCells(ws.workingPicture(), options, threads));
    showResult(ws);
}

void runAdjustments(Workspace &ws, const Adjustments &adjustments)
{
    // Checked before the picture is touched, so a bad value leaves it whole.
    (void)toneTable(adjustments);
    ws.changeWorkingPicture([&](Picture &picture) { applyAdjustments(picture, adjustments); });
    showResult(ws);
}

} // namespace tesserin
