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
constexpr qsizetype gplMaxBytes = 4 * 1024 * 1024;
Palette parseGpl(const QByteArray &bytes, const QString &fallbackName = QString());
Palette loadGpl(const QString &path);

// The palette as a .gpl file that parseGpl reads back to the same entries.
QByteArray gplBytes(const Palette &palette);
void saveGpl(const QString &path, const Palette &palette);

} // namespace tesserin
