#pragma once

#include "picture/Picture.h"
#include "print/PrintJob.h"
#include "print/TileDrawing.h"
#include "print/TilePlan.h"

#include <QImage>

namespace tesserin {

// The picture enlarged over several sheets as a print job: one tile per
// sheet, on the plan's paper turned to the whole picture's orientation, in
// the order of the continuous print, after the assembly map when the plan
// asks for one.
class TileJob : public PrintJob {
public:
    TileJob(Picture picture, const TilePlan &plan);

    const TilePlan &plan() const { return m_plan; }
    const TileGrid &grid() const { return m_plan.grid; }
    const TileFinish &finish() const { return m_plan.finish; }
    // Where every sheet's picture goes on this sheet (its printable area
    // less the sheet margin).
    TileSheetPlace place(const PrinterMetrics &sheet) const;
    // The finished poster printed on this sheet.
    PosterSize poster(const PrinterMetrics &sheet) const;
    TileSheet sheet(PageNumber page) const { return {page.column, page.row, m_plan.numberPixels}; }

    bool nothingToPrint() const override { return m_picture.isEmpty(); }
    QPageSize::PageSizeId paper() const override { return m_plan.paper; }
    QPageLayout::Orientation orientation() const override { return m_plan.orientation; }

    // The tile fills the printable area across its full width or height.
    void drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const override;
    // The page exactly as drawPage() gives the printer, scaled to one pixel a
    // millimetre and placed inside the printer's unprintable border, on a
    // transparent picture of the whole paper: the print window's preview.
    QImage previewPage(PageNumber page, const PrinterMetrics &printer) const;

private:
    Picture m_picture;
    TilePlan m_plan;
};

} // namespace tesserin
