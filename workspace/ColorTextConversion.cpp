#include "workspace/ColorTextConversion.h"

#include "workspace/Workspace.h"

namespace tesserin {

void convertToColorText(Workspace &ws)
{
    ws.setColorTextGrid(ColorTextGrid(ws.workingPicture(), ws.openedWidth(), ws.openedHeight(), ws.colorTextMode(), ws.palette(),
                                      ws.csvEncoding));
}

} // namespace tesserin
