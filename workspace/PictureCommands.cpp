#include "workspace/PictureCommands.h"

namespace tesserin {

void openPicture(Workspace &ws, const QString &path, PictureFormat format)
{
    // Everything that can fail happens here, before the workspace is touched.
    showOpenedPicture(ws, readPicture(path, format));
}

void showOpenedPicture(Workspace &ws, const Picture &picture)
{
    // The loaded copy shares the pixels until the working picture is changed.
    ws.setOpenedPicture(picture);
    ws.refreshSize(ws.openedWidth(), ws.openedHeight());
    ws.showWorkingPicture();
}

void savePicture(const Workspace &ws, const QString &path, PictureFormat format)
{
    // Two separate tests: before the first open both count as shown.
    if (ws.workingPictureVisible() && !ws.workingPicture().isEmpty())
        writePicture(path, ws.workingPicture(), format);
    if (ws.stretchedPictureVisible() && !ws.stretchedPicture().isEmpty())
        writePicture(path, ws.stretchedPicture(), format);
}

void restorePicture(Workspace &ws)
{
    ws.setStretchedPicture(Picture());
    ws.showWorkingPicture();
    ws.setWorkingPicture(ws.loadedPicture());
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

} // namespace tesserin
