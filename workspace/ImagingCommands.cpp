#include "workspace/ImagingCommands.h"

#include "imaging/Monochrome.h"

namespace tesserin {

void runReduction(Workspace &ws, ReductionMethod method, ReductionColors colors, const Progress &progress)
{
    reduceColors(ws.Image1, method, colors, progress);
    ws.showWorkingPicture();
    ws.refreshSize(ws.Image1.width(), ws.Image1.height());
    ws.notifyPicturesChanged();
}

void runMonochrome(Workspace &ws, const Progress &progress)
{
    if (toMonochrome(ws.Image1, progress)) {
        ws.showWorkingPicture();
        ws.notifyPicturesChanged();
    }
    ws.refreshSize(ws.Image1.width(), ws.Image1.height());
}

} // namespace tesserin
