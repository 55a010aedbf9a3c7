/*
 * Resolves the user's settings into one plan, and describes sheets for output without a printer
 * and for the preview. tilePlan() settles the paper first, because a poster size derives its tile
 * counts from it, then builds the grid from those counts or the ones set by hand. A setting out of
 * range throws, so a returned plan has passed the checks.
 */
#include "print/TilePlan.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <cmath>

namespace tesserin {

TilePlan tilePlan(const Picture &picture, const TileSettings &settings, QPageSize::PageSizeId paperWhenNone)
{
    const auto &papers = tilePapers();
    // Index -1 is valid and means no paper chosen; the range check also guards the array access
    // below.
    if (settings.paperIndex < -1 || settings.paperIndex >= int(papers.size()))
        throw Error(msg::badPaper());
    TilePlan plan;
    plan.paper = settings.paperIndex < 0 ? paperWhenNone : papers[std::size_t(settings.paperIndex)].pageSize;
    plan.orientation = tileSheetOrientation(picture.width(), picture.height());
    plan.align = settings.align;
    plan.finish = settings.finish;
    // Cleared so that only a poster size can fix the scale; at 0 the tiles are fitted to the
    // sheet.
    plan.finish.mmPerPixel = 0;
    if (settings.posterWidthCm > 0 || settings.posterHeightCm > 0) {
        // The width wins when both are set. The paper size is passed upright, as posterPlan()
        // turns it itself.
        const bool byWidth = settings.posterWidthCm > 0;
        const QSize paperMm = QPageSize(plan.paper).size(QPageSize::Millimeter).toSize();
        const PosterPlan poster =
            posterPlan(picture.width(), picture.height(), paperMm, byWidth,
                       byWidth ? settings.posterWidthCm : settings.posterHeightCm, settings.finish.overlapMm,
                       settings.finish.marks, settings.finish.sheetMarginMm);
        plan.grid = tileGrid(picture.width(), picture.height(), poster.columns, poster.rows);
        plan.finish.mmPerPixel = poster.mmPerPixel;
    } else {
        plan.grid = tileGrid(picture.width(), picture.height(), settings.columns, settings.rows);
    }
    if (settings.numberSize < 0 || settings.numberSize > kMaxNumberSize)
        throw Error(msg::numberSizeRange());
    // For example, 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels.
    plan.numberPixels = settings.numberSize > 0 ? numberPixelSize(settings.numberSize, settings.screenDpi) : 0;
    // A bad overlap is refused before any sheet is drawn.
    if (settings.finish.overlapMm < 0 || settings.finish.overlapMm > kMaxOverlapMm)
        throw Error(msg::overlapRange());
    if (settings.finish.sheetMarginMm < 0 || settings.finish.sheetMarginMm > kMaxSheetMarginMm)
        throw Error(msg::sheetMarginRange());
    return plan;
}

QPageLayout::Orientation tileSheetOrientation(int width, int height)
{
    return height < width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PrinterMetrics wholeSheetMetrics(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation, int dpi)
{
    // From the size in millimetres, in which the papers are defined: by way
    // of points an A4 sheet at 254 dpi would lose a pixel of its 2100.
    QSizeF mm = QPageSize(paper).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    PrinterMetrics m;
    m.physicalWidth = m.printableWidth = int(std::lround(mmToDevice(mm.width(), dpi)));
    m.physicalHeight = m.printableHeight = int(std::lround(mmToDevice(mm.height(), dpi)));
    m.dpiX = m.dpiY = dpi;
    return m;
}

SheetPreview sheetPreview(const PrinterMetrics &sheet)
{
    SheetPreview p;
    p.scaleX = 25.4 / sheet.dpiX;
    p.scaleY = 25.4 / sheet.dpiY;
    // At 254 dpi the scale is 0.1, so a sheet 2100 device pixels wide becomes 210 preview pixels.
    // Each axis has its own scale, since dpiX and dpiY may differ.
    p.outline = QSize(int(std::lround(sheet.physicalWidth * p.scaleX)), int(std::lround(sheet.physicalHeight * p.scaleY)));
    p.printableCorner = QPointF(sheet.physicalOffsetX * p.scaleX, sheet.physicalOffsetY * p.scaleY);
    return p;
}

} // namespace tesserin
