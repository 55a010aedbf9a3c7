#include "print/ChartGridLayout.h"

#include "base/Messages.h"

#include <algorithm>

namespace tesserin {

int ChartGridLayout::minimumLeftRightMargin(int pictureHeight)
{
    // The widest row number (its digits half a character wide each), the
    // gap, and a millimetre to the sheet's edge; rounded up to whole mm.
    const int digits = int(QString::number(std::max(pictureHeight, 1)).size());
    const int needed = (digits * numberHeight + 1) / 2 + numberGap + 10;
    return (needed + 9) / 10;
}

QString chartGridRefusal(const ChartPageGeometry &geometry, int pictureHeight, const ChartOptions &options)
{
    if (!options.gridLines)
        return {};
    if (geometry.cellPitch < ChartGridLayout::minimumCellPitch)
        return msg::chartGridCellsTooSmall();
    if (options.topBottomMargin < ChartGridLayout::minimumTopBottomMargin())
        return msg::chartGridNoRoomTop(ChartGridLayout::minimumTopBottomMargin());
    const int left = ChartGridLayout::minimumLeftRightMargin(pictureHeight);
    if (options.leftRightMargin < left)
        return msg::chartGridNoRoomLeft(left);
    return {};
}
} // namespace tesserin
