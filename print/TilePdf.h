#pragma once

#include "print/TileSettings.h"
#include "picture/Picture.h"
#include "base/Progress.h"

#include <QString>

class QIODevice;

namespace tesserin {

// Writes every sheet of the picture's tiles into one PDF, one page per sheet
// in the order of the continuous print (along the first row from left to
// right, then the next row), on the chosen paper turned to the whole
// picture's orientation, with no margin. Each page holds only its tile's own
// pixels, losslessly, scaled by the PDF itself. progress is told after every
// page; when it answers false the PDF is ended after that page and false is
// returned. Throws tesserin::Error on a bad setting or an output failure.
bool writeTilesPdf(QIODevice &out, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress = {});
// The same into a file, which is replaced only when the PDF is complete.
bool writeTilesPdf(const QString &path, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress = {});

} // namespace tesserin
