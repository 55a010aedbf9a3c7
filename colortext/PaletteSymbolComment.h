#pragma once

#include <QString>
#include <optional>

namespace tesserin {

// A chart symbol kept with a palette entry in a .gpl file: a comment line
// "# tesserin: symbol=★" just before the entry's line. Programs that do
// not know it read it as a comment, so the file stays a plain GIMP palette;
// a user's projects that share the file chart each entry with one symbol.
namespace PaletteSymbolComment {

// The symbol of such a line (any surrounding spaces ignored), or nothing
// when the line is not one. A line naming no symbol, or one longer than
// three characters, is not one: a cell holds no more.
std::optional<QString> read(const QString &line);
// The line for a symbol (without its line break).
QString line(const QString &symbol);

} // namespace PaletteSymbolComment

} // namespace tesserin
