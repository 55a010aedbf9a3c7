/*
 * Decides whether two snapshots are the same from their pixel pointers and settings, so the cost
 * does not grow with the pictures.
 */
#include "workspace/PictureState.h"

namespace tesserin {

namespace {

// The size is tested too, so one buffer seen with two different sizes counts as a change.
bool samePicture(const Picture &a, const Picture &b)
{
    return a.sharedPixels() == b.sharedPixels() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

bool PictureState::sameAs(const PictureState &other) const
{
    return samePicture(workingPicture, other.workingPicture) && samePicture(stretchedPicture, other.stretchedPicture)
        && samePicture(loadedPicture, other.loadedPicture) && openedWidth == other.openedWidth
        && openedHeight == other.openedHeight && sizeText == other.sizeText && resizeMode == other.resizeMode
        && workingPictureVisible == other.workingPictureVisible && stretchedPictureVisible == other.stretchedPictureVisible;
}

} // namespace tesserin
