#include "workspace/ColorTextConversion.h"

#include "workspace/Workspace.h"

namespace tesserin {

void convertToColorText(Workspace &ws)
{
    convertToColorText(ws, ws.csvEncoding);
}

void convertToColorText(Workspace &ws, TextEncoding encoding)
{
    ws.setColorTextGrid(ColorTextGrid(ws.workingPicture(), ws.openedWidth(), ws.openedHeight(), ws.colorTextMode(),
                                      ws.palette(), encoding));
}

} // namespace tesserin
