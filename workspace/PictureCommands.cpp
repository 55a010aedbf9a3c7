#include "workspace/PictureCommands.h"

#include "workspace/ProjectSteps.h"

#include <vector>

namespace tesserin {

void openPicture(Workspace &ws, const QString &path, std::optional<PictureFormat> format)
{
    // Everything that can fail happens here, before the workspace is touched.
    showOpenedPicture(ws, format ? readPicture(path, *format) : readPictureByContent(path));
}

void showOpenedPicture(Workspace &ws, const Picture &picture)
{
    // The loaded copy shares the pixels until the working picture is changed.
    ws.setOpenedPicture(picture);
    ws.refreshSize(ws.openedWidth(), ws.openedHeight());
    ws.showWorkingPicture();
    // A new picture starts the record of what was done to it.
    ws.clearSteps();
}

namespace {

// The pictures a save writes, in order: the working picture if it is shown,
// then the stretched view if it is shown. Two separate tests: before the
// first open both count as shown. Empty pictures (nothing opened yet) are
// left out.
std::vector<const Picture *> picturesToSave(const Workspace &ws)
{
    std::vector<const Picture *> pictures;
    if (ws.workingPictureVisible() && !ws.workingPicture().isEmpty())
        pictures.push_back(&ws.workingPicture());
    if (ws.stretchedPictureVisible() && !ws.stretchedPicture().isEmpty())
        pictures.push_back(&ws.stretchedPicture());
    return pictures;
}

} // namespace

void savePicture(const Workspace &ws, const QString &path, PictureFormat format)
{
    for (const Picture *picture : picturesToSave(ws))
        writePicture(path, *picture, format);
}

void savePicture(const Workspace &ws, QIODevice &out, PictureFormat format)
{
    const std::vector<const Picture *> pictures = picturesToSave(ws);
    if (!pictures.empty())
        writePicture(out, *pictures.back(), format);
}

void restorePicture(Workspace &ws)
{
    StepNote note(ws, steps::restore());
    ws.setStretchedPicture(Picture());
    ws.showWorkingPicture();
    ws.setWorkingPicture(ws.loadedPicture());
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
    note.commit();
}

} // namespace tesserin
