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
    ws.refreshSize(ws.ImageWidth(), ws.ImageHeight());
    ws.showWorkingPicture();
}

void savePicture(const Workspace &ws, const QString &path, PictureFormat format)
{
    // Two separate tests: before the first open both count as shown.
    if (ws.image1Visible() && !ws.Image1().isEmpty())
        writePicture(path, ws.Image1(), format);
    if (ws.image2Visible() && !ws.Image2().isEmpty())
        writePicture(path, ws.Image2(), format);
}

void restorePicture(Workspace &ws)
{
    ws.setImage2(Picture());
    ws.showWorkingPicture();
    ws.setImage1(ws.Image3());
    ws.refreshSize(ws.Image1().width(), ws.Image1().height());
}

} // namespace tesserin
