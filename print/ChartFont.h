#pragma once

#include <QFont>

namespace tesserin {

// The face every chart text is drawn in (cells, legend, grid numbers), at a
// height in sheet units.
QFont chartFont(int height);

// How far below the top of its em box a character's baseline lies. That is
// the font's ascent, and once more the part of it beyond its whole pixels:
// where the printed charts have always had their characters (the page used
// to be replayed from the top of each text's line, found from the rounded
// ascent). Keeping it keeps every printed and PDF page as it was.
qreal baselineBelowTop(const QFont &font);

} // namespace tesserin
