#pragma once

#include "picture/Picture.h"
#include "print/PrintJob.h"
#include "print/TileDrawing.h"
#include "print/TileLayout.h"

namespace tesserin {

// The picture enlarged over several sheets as a print job: one tile per
// sheet, on the chosen paper turned to the whole picture's orientation, in
// the order of the continuous print.
class TileJob : public PrintJob {
public:
    // numberPixels: the tile number's height in tile-picture pixels, 0 for
    // sheets without numbers.
    TileJob(Picture picture, const TileGrid &grid, QPageSize::PageSizeId paper, TileAlign align, int numberPixels);
    // With the wall options: overlap, marks, a poster's size, the assembly
    // map as page 0-0 before the sheets.
    TileJob(Picture picture, const TileGrid &grid, QPageSize::PageSizeId paper, TileAlign align, int numberPixels,
            const TileFinish &finish);

    const TileFinish &finish() const { return m_finish; }
    // Where every sheet's picture goes on this printable area.
    TileSheetPlace place(QSize printable, int dpi) const;
    // The finished poster on this printable area.
    PosterSize poster(QSize printable, int dpi) const;

    const TileGrid &grid() const { return m_grid; }
    TileSheet sheet(PageNumber page) const { return {page.column, page.row, m_numberPixels}; }

    bool nothingToPrint() const override { return m_picture.isEmpty(); }
    QPageSize::PageSizeId paper() const override { return m_paper; }
    // The sheet turns with the whole picture, not with the tile.
    QPageLayout::Orientation orientation() const override { return sheetOrientation(m_picture.width(), m_picture.height()); }
    static QPageLayout::Orientation sheetOrientation(int width, int height);

    // The tile fills the printable area across its full width or height.
    void drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const override;

private:
    Picture m_picture;
    TileGrid m_grid;
    QPageSize::PageSizeId m_paper;
    TileAlign m_align;
    int m_numberPixels;
    TileFinish m_finish;
};

} // namespace tesserin
