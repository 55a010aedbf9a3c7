#include "print/TileJob.h"

namespace tesserin {

TileJob::TileJob(Picture picture, const TileGrid &grid, QPageSize::PageSizeId paper, TileAlign align,
                 int numberPixels)
    : PrintJob(grid.columnMax, grid.rowMax), m_picture(std::move(picture)), m_grid(grid), m_paper(paper),
      m_align(align), m_numberPixels(numberPixels)
{
}

TileJob::TileJob(Picture picture, const TileGrid &grid, QPageSize::PageSizeId paper, TileAlign align,
                 int numberPixels, const TileFinish &finish)
    : TileJob(std::move(picture), grid, paper, align, numberPixels)
{
    m_finish = finish;
    setLeadingPage(finish.map);
}

TileSheetPlace TileJob::place(QSize printable, int dpi) const
{
    return placeTileSheet(m_grid, m_finish, printable, dpi, m_align);
}

PosterSize TileJob::poster(QSize printable, int dpi) const
{
    // The finished size does not depend on the alignment; one is needed to
    // place a sheet at all.
    return posterSize(m_grid, placeTileSheet(m_grid, m_finish, printable, dpi, TileAlign::TopLeft), dpi);
}

QPageLayout::Orientation TileJob::sheetOrientation(int width, int height)
{
    return height < width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void TileJob::drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const
{
    const QSize printable(metrics.printableWidth, metrics.printableHeight);
    if (page.column == 0) {
        drawAssemblyMap(painter, m_picture, m_grid, poster(printable, metrics.dpiX), printable, metrics.dpiX);
        return;
    }
    if (m_finish.changesSheets()) {
        drawFinishedTileSheet(painter, m_picture, m_grid, sheet(page), place(printable, metrics.dpiX), m_finish.marks,
                              metrics.dpiX);
        return;
    }
    const QRect target = sheetRect(m_grid.tileSize(), QSize(metrics.printableWidth, metrics.printableHeight), m_align);
    drawTileSheet(painter, m_picture, m_grid, sheet(page), target);
}

} // namespace tesserin
