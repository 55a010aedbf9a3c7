/*
 * Changes the shared picture state and announces it through signals. Setters store the new value
 * before emitting, so a slot that reads back sees it. Picture setters emit on every call, while
 * the mode and visibility setters stay silent when nothing changes. A snapshot and its restore
 * carry the pictures, sizes, flags and steps together.
 */
#include "workspace/Workspace.h"

namespace tesserin {

Workspace::Workspace(QObject *parent) : QObject(parent) {}

void Workspace::setOpenedPicture(const Picture &picture)
{
    m_workingPicture = picture;
    m_loadedPicture = picture;
    // Later edits to the working picture leave this size alone; only a restore also sets it.
    m_imageWidth = picture.width();
    m_imageHeight = picture.height();
    emit picturesChanged();
}

void Workspace::setWorkingPicture(Picture picture)
{
    m_workingPicture = std::move(picture);
    emit picturesChanged();
}

void Workspace::setStretchedPicture(Picture picture)
{
    m_stretchedPicture = std::move(picture);
    emit picturesChanged();
}

void Workspace::dropLoadedPicture()
{
    m_loadedPicture.clear();
    emit picturesChanged();
}

void Workspace::setResizeMode(int mode)
{
    if (mode == m_resizeMode)
        return;
    m_resizeMode = mode;
    emit resizeModeChanged(mode);
}

void Workspace::refreshSize(int width, int height)
{
    // 640 and 480 give "640×480"; the opened size is not touched.
    m_sizeText = QString::number(width) + QStringLiteral("×") + QString::number(height);
    emit sizeTextChanged(m_sizeText);
}

void Workspace::setVisibility(bool workingPictureVisible, bool stretchedPictureVisible)
{
    if (workingPictureVisible == m_workingPictureVisible && stretchedPictureVisible == m_stretchedPictureVisible)
        return;
    m_workingPictureVisible = workingPictureVisible;
    m_stretchedPictureVisible = stretchedPictureVisible;
    emit visibilityChanged();
}

void Workspace::showWorkingPicture()
{
    // Flags go first, so a slot on resizeModeChanged() already sees the working picture as shown.
    setVisibility(true, false);
    setResizeMode(0);
}

void Workspace::showStretchedView()
{
    setVisibility(false, true);
}

PictureState Workspace::pictureState() const
{
    // Values are passed by position, so their order must match PictureState. Palette, plan and
    // color text are left out, so a restore keeps the current ones.
    return {m_workingPicture, m_stretchedPicture, m_loadedPicture, m_imageWidth,          m_imageHeight,
            m_sizeText,       m_resizeMode,       m_workingPictureVisible, m_stretchedPictureVisible, m_steps};
}

void Workspace::restorePictureState(const PictureState &state)
{
    m_workingPicture = state.workingPicture;
    m_stretchedPicture = state.stretchedPicture;
    m_loadedPicture = state.loadedPicture;
    m_imageWidth = state.openedWidth;
    m_imageHeight = state.openedHeight;
    m_sizeText = state.sizeText;
    m_workingPictureVisible = state.workingPictureVisible;
    m_stretchedPictureVisible = state.stretchedPictureVisible;
    m_steps = state.steps;
    emit sizeTextChanged(m_sizeText);
    // The setter compares with the mode still in use: going from 2 back to 0 emits, 0 to 0 does
    // not. The other three signals fire regardless.
    setResizeMode(state.resizeMode);
    emit visibilityChanged();
    emit picturesChanged();
}

} // namespace tesserin
