/*
 * Draws the pages of a tile plan on demand: drawPage() chooses between the assembly map, a sheet
 * with wall options and a plain tile, working out positions afresh from the metrics it is given.
 * Picture and plan are held by the job, and placement is not cached, so metrics may differ between
 * calls. previewPage() sends the same drawing through a scaled painter.
 */
#include "print/TileJob.h"

#include <QPainter>

namespace tesserin {

TileJob::TileJob(Picture picture, const TilePlan &plan)
    : PrintJob(plan.grid.columnMax, plan.grid.rowMax), m_picture(std::move(picture)), m_plan(plan)
{
    setLeadingPage(plan.finish.map);
}

namespace {

QSize printableOf(const PrinterMetrics &sheet)
{
    return {sheet.printableWidth, sheet.printableHeight};
}

} // namespace

TileSheetPlace TileJob::place(const PrinterMetrics &sheet) const
{
    return placeTileSheet(m_plan.grid, m_plan.finish, printableOf(sheet), sheet.dpiX, m_plan.align,
                          sheetMarginInsets(sheet, m_plan.finish.sheetMarginMm));
}

PosterSize TileJob::poster(const PrinterMetrics &sheet) const
{
    // The finished size does not depend on the alignment; one is needed to
    // place a sheet at all.
    return posterSize(m_plan.grid,
                      placeTileSheet(m_plan.grid, m_plan.finish, printableOf(sheet), sheet.dpiX, TileAlign::TopLeft,
                                     sheetMarginInsets(sheet, m_plan.finish.sheetMarginMm)),
                      sheet.dpiX);
}

void TileJob::drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const
{
    const QSize printable = printableOf(metrics);
    // Tile columns count from 1, so column 0 is free to mean the map and must be caught before a
    // tile is looked up.
    if (page.column == 0) {
        drawAssemblyMap(painter, m_picture, m_plan.grid, poster(metrics), printable, metrics.dpiX);
        return;
    }
    if (m_plan.finish.changesSheets()) {
        drawFinishedTileSheet(painter, m_picture, m_plan.grid, sheet(page), place(metrics), m_plan.finish,
                              metrics.dpiX);
        return;
    }
    drawTileSheet(painter, m_picture, m_plan.grid, sheet(page), sheetRect(m_plan.grid.tileSize(), printable, m_plan.align));
}

QImage TileJob::previewPage(PageNumber page, const PrinterMetrics &printer) const
{
    const SheetPreview sheet = sheetPreview(printer);
    QImage image(sheet.outline, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Translate comes before scale: the corner is already in preview pixels, while what drawPage()
    // draws is in device pixels and still needs scaling.
    painter.translate(sheet.printableCorner);
    painter.scale(sheet.scaleX, sheet.scaleY);
    drawPage(painter, page, printer);
    painter.end();
    return image;
}

} // namespace tesserin
