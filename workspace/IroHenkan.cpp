/*
 * Replaces the workspace's color text grid with one built from values the workspace itself holds.
 */
#include "workspace/IroHenkan.h"

#include "workspace/Workspace.h"

namespace tesserin {

void IroHenkan(Workspace &ws)
{
    ws.setColorTextGrid(ColorTextGrid(ws.Image1(), ws.ImageWidth(), ws.ImageHeight(), ws.ColorTextMode(), ws.palette(),
                                      ws.CsvEncoding));
}

} // namespace tesserin
