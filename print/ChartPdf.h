#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/ChartJob.h"
#include "print/ChartPdfOptions.h"
#include "base/Progress.h"

#include <QString>

class QIODevice;

namespace tesserin {

// Writes every page of the chart of the color text into one A4 PDF, in the
// order of the continuous print (page rows from the top, page columns from
// the left within a row), drawn exactly as the printer draws them. Returns
// the number of pages. Throws tesserin::Error, before anything is written,
// when there is nothing to print (no picture, or no cell holding a bare color
// name) or when the cells of a page would be narrower than 0.1 mm. The
// progress counts pages; returning false stops after the current page, and
// the PDF then holds the pages done.
int writeChartPdf(QIODevice &out, const ColorTextGrid &grid, int width, int height, const ChartPdfOptions &options,
                  const Progress &progress = {});
// The same into a file, which is replaced only when the PDF is complete.
int writeChartPdf(const QString &path, const ColorTextGrid &grid, int width, int height,
                  const ChartPdfOptions &options, const Progress &progress = {});


} // namespace tesserin
