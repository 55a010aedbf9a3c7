#pragma once

#include "colortext/ColorTextGrid.h"
#include "base/Progress.h"

#include <QString>

class QIODevice;

namespace tesserin {

// The CSV file of a color text grid: one line per picture row, top to bottom,
// each the row's cell texts (Shift_JIS) joined by single commas and ended by
// CR LF, the last line too; no header, no quotes, no byte-order mark. A grid
// of 0 x 0 gives no bytes at all. A grid whose encoding is UTF-8 writes its
// names in UTF-8 after a byte-order mark.
//
// The lines are made and written a row at a time, so memory stays a few
// row buffers whatever the picture's size.
//
// Progress: progress(rowsDone, height) is called before the first row, after
// every few megabytes of output and after the last row. When it returns
// false the writing stops there and the function returns normally, without
// throwing: the caller asked for the stop and knows it happened.

// Writes the CSV bytes into out (already open for writing). A failed write
// throws tesserin::Error. On a stop requested by progress, out holds the
// lines written before it.
void writeCsv(QIODevice &out, const ColorTextGrid &grid, const Progress &progress = {});

// Writes the CSV file at path, replacing any file of that name. The new file
// appears only when it is complete: a failure throws tesserin::Error with the
// file error message and leaves the old file (or no file) as it was, with no
// partial file behind; a stop requested by progress does the same without
// throwing. A name that is a symbolic link or not a plain file (a device
// such as /dev/null or /dev/stdout, a pipe) is written in place instead, so
// the link or device stays what it is; there a failure or a stop leaves what
// was written so far.
void exportCsv(const QString &path, const ColorTextGrid &grid, const Progress &progress = {});

} // namespace tesserin
