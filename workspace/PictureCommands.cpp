#include "workspace/PictureCommands.h"

namespace tesserin {

void openPicture(Workspace &ws, const QString &path, PictureFormat format)
{
    // Everything that can fail happens here, before the workspace is touched.
    const Picture picture = readPicture(path, format);

    // The loaded copy shares the pixels until the working picture is changed.
    ws.Image1 = picture;
    ws.Image3 = picture;
    ws.ImageHeight = ws.Image1.height();
    ws.ImageWidth = ws.Image1.width();
    ws.notifyPicturesChanged();
    ws.refreshSize(ws.ImageWidth, ws.ImageHeight);
    ws.showWorkingPicture();
}

void savePicture(const Workspace &ws, const QString &path, PictureFormat format)
{
    // Two separate tests: before the first open both count as shown.
    if (ws.image1Visible() && !ws.Image1.isEmpty())
        writePicture(path, ws.Image1, format);
    if (ws.image2Visible() && !ws.Image2.isEmpty())
        writePicture(path, ws.Image2, format);
}

void restorePicture(Workspace &ws)
{
    ws.Image1.clear();
    ws.Image2.clear();
    ws.showWorkingPicture();
    ws.Image1 = ws.Image3;
    ws.notifyPicturesChanged();
    ws.refreshSize(ws.Image1.width(), ws.Image1.height());
}

} // namespace tesserin
