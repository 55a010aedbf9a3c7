#pragma once

#include "picture/PictureFile.h"
#include "workspace/Workspace.h"

#include <QString>
#include <optional>

namespace tesserin {

// The three picture commands of the main window, after their dialogs.

// Reads the file with the chosen reader (by its content when none is
// chosen) into the working picture and the loaded copy, sets the opened
// width and height, refreshes the size, shows the working picture, hides the
// stretched view and sets the resize mode to 0. A file that cannot be read
// throws tesserin::Error and changes nothing at all.
void openPicture(Workspace &ws, const QString &path, std::optional<PictureFormat> format);
// The steps of open after the read, for a picture read otherwise.
void showOpenedPicture(Workspace &ws, const Picture &picture);

// Writes the working picture if it is shown, then the stretched view if it
// is shown, to the same name. Empty pictures (nothing opened yet) are not
// written. Changes nothing of the workspace.
void savePicture(const Workspace &ws, const QString &path, PictureFormat format);
// The same onto a stream (the standard output, say), which cannot be written
// over: only the picture the file would be left holding.
void savePicture(const Workspace &ws, QIODevice &out, PictureFormat format);

// Shows the picture as last opened again: empties the working picture and
// the stretched view, shows the working picture (resize mode 0), copies the
// loaded copy into it and refreshes the size. the opened size stay.
void restorePicture(Workspace &ws);

} // namespace tesserin
