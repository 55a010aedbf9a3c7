#pragma once

#include "picture/Picture.h"

#include <QJsonArray>
#include <QString>
#include <cstddef>

namespace tesserin {

// Everything a picture command changes in the workspace: the three
// pictures, which of them is shown, the opened size, the size text and the
// resize mode. Copies share the pixels, so keeping one costs nothing until
// the workspace writes to a picture it shares.
struct PictureState {
    Picture workingPicture;
    Picture stretchedPicture;
    Picture loadedPicture;
    int openedWidth = 0;
    int openedHeight = 0;
    QString sizeText;
    int resizeMode = 0;
    bool workingPictureVisible = true;
    bool stretchedPictureVisible = true;
    // The picture commands that made these pictures from the opened file,
    // in order (see ProjectSteps.h): undoing a command takes its step back
    // too, so a project records only what is current.
    QJsonArray steps;

    // The same pictures (the very same pixel memory, not equal pixels) and
    // the same settings: nothing has happened in between. The steps follow
    // the pictures, so they are not compared.
    bool sameAs(const PictureState &other) const;
};

} // namespace tesserin
