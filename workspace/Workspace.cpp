#include "workspace/Workspace.h"

namespace tesserin {

Workspace::Workspace(QObject *parent) : QObject(parent) {}

void Workspace::setOpenedPicture(const Picture &picture)
{
    m_image1 = picture;
    m_image3 = picture;
    m_imageWidth = picture.width();
    m_imageHeight = picture.height();
    emit picturesChanged();
}

void Workspace::setImage1(Picture picture)
{
    m_image1 = std::move(picture);
    emit picturesChanged();
}

void Workspace::setImage2(Picture picture)
{
    m_image2 = std::move(picture);
    emit picturesChanged();
}

void Workspace::dropImage3()
{
    m_image3.clear();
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
    m_sizeText = QString::number(width) + QStringLiteral("×") + QString::number(height);
    emit sizeTextChanged(m_sizeText);
}

void Workspace::setVisibility(bool image1Visible, bool image2Visible)
{
    if (image1Visible == m_image1Visible && image2Visible == m_image2Visible)
        return;
    m_image1Visible = image1Visible;
    m_image2Visible = image2Visible;
    emit visibilityChanged();
}

void Workspace::showWorkingPicture()
{
    setVisibility(true, false);
    setResizeMode(0);
}

void Workspace::showStretchedView()
{
    setVisibility(false, true);
}

} // namespace tesserin
