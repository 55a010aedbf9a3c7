#pragma once

#include "colortext/Palette.h"

namespace tesserin {

class Workspace;

// The color text conversion: replaces ws.colorTextGrid with the color text of
// the working picture at its opened width x height in the current
// ColorTextMode. The new grid is a snapshot, so nothing of an earlier
// conversion survives in any cell, and later changes of the picture or the
// mode change nothing until the next conversion. Any size is converted.
// The names are those of the picked palette in the CSV encoding; a name
// Shift_JIS cannot hold throws tesserin::Error for a Shift_JIS CSV.
void convertToColorText(Workspace &ws);
// The same with the names in the given encoding, for a color text that is
// not written as the CSV (a palette's chart draws the names themselves).
void convertToColorText(Workspace &ws, TextEncoding encoding);

} // namespace tesserin
