#pragma once

#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "imaging/Crop.h"
#include "picture/PictureFile.h"
#include "workspace/Workspace.h"

#include <QString>

#include <optional>

namespace tesserin {

// The preparation of the working picture before its colors are chosen. Each
// command makes its result the opened picture: the working picture and the
// loaded copy, and the size that the color text, the viewer and the chart
// use (so 読込画像表示 comes back to the prepared picture, not the file).
// It then shows it (resize mode 0) and refreshes the size text. A refused
// value throws tesserin::Error and changes nothing.

// "切り抜き": keeps the pixels inside rect.
void runCrop(Workspace &ws, const CropRect &rect);

// "セル数": the working picture becomes one pixel per cell.
void runCells(Workspace &ws, const CellOptions &options);

// Opens the picture at path (format as openPicture takes it) and crops it,
// reduces it to cells, or both: the same picture and steps as openPicture
// followed by runCrop and runCells, reading only what they use. A JPEG is
// decoded a batch of rows at a time straight into the crop or the cells,
// so a large photo is never held whole. A crop that does not fit the
// picture is refused by runCrop, as after any open.
void openPrepared(Workspace &ws, const QString &path, std::optional<PictureFormat> format,
                  const std::optional<CropRect> &crop, const std::optional<CellOptions> &cells);

// "色調補正": brightness, contrast, gamma and saturation.
void runAdjustments(Workspace &ws, const Adjustments &adjustments);

} // namespace tesserin
