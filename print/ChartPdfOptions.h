#pragma once

#include "colortext/ShoppingList.h"
#include "print/ChartLayout.h"

#include <memory>

namespace tesserin {

// A chart PDF's options: the chart's, and the shopping list to end it with
// (null: none, and the PDF is the chart alone). Apart from the drawing, so
// that the command-line tool fills them in without Qt GUI.
struct ChartPdfOptions : ChartOptions {
    ChartPdfOptions() = default;
    ChartPdfOptions(const ChartOptions &options) : ChartOptions(options) {}
    std::shared_ptr<const ShoppingList> bill;
};

} // namespace tesserin
