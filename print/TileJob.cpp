#include "print/TileJob.h"

namespace tesserin {

TileJob::TileJob(Picture picture, const TileGrid &grid, QPageSize::PageSizeId paper, TileAlign align,
                 int numberPixels)
    : PrintJob(grid.columnMax, grid.rowMax), m_picture(std::move(picture)), m_grid(grid), m_paper(paper),
      m_align(align), m_numberPixels(numberPixels)
{
}

QPageLayout::Orientation TileJob::sheetOrientation(int width, int height)
{
    return height < width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void TileJob::drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const
{
    const QRect target = sheetRect(m_grid.tileSize(), QSize(metrics.printableWidth, metrics.printableHeight), m_align);
    drawTileSheet(painter, m_picture, m_grid, sheet(page), target);
}

} // namespace tesserin
