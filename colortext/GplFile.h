#pragma once

#include "colortext/Palette.h"

#include <QByteArray>
#include <QString>

namespace tesserin {

// GIMP palette files (.gpl), the format painting programs and palette sites
// export: a "GIMP Palette" first line, optional "Name:" and "Columns:" lines
// and "#" comments, then one entry a line, "R G B" (0..255) and a name, in
// UTF-8. A bad file throws tesserin::Error naming the line and the fault.
// A name that is a control character (a line break, a tab, NUL) is refused
// too: it would split a CSV row. A file larger than gplMaxBytes is refused
// rather than cut.
//
// Material palettes carry more in comments, which GIMP keeps as they are:
// a "# Source: ..." line before the first entry says where the values came
// from, and a "# tesserin: code=CODE finish=pearl,clear" line gives the next
// entry its maker's code and its special finishes (glow, metallic, pearl,
// clear). The name column of such an entry reads "CODE name", so GIMP shows
// the code too; the entry's own name is what follows the code (the code
// alone when the column is just the code). A file without these lines reads
// as any GIMP palette.
constexpr qsizetype gplMaxBytes = 4 * 1024 * 1024;
Palette parseGpl(const QByteArray &bytes, const QString &fallbackName = QString());
Palette loadGpl(const QString &path);

// The palette as a .gpl file that parseGpl reads back to the same entries,
// codes, finishes and source.
QByteArray gplBytes(const Palette &palette);
void saveGpl(const QString &path, const Palette &palette);

} // namespace tesserin
