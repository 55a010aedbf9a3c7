/*
 * Lays a chart out as a run of pages and draws each one on screen or printer. A styled chart goes
 * through a sheet plan built up front, a plain one through a page recording made on demand; the
 * shopping list's sheets follow either. The PageNumber made from a running index tells the drawing
 * methods which route to take. Set the page grid before the first page is drawn, since the kept
 * recording is matched by page number alone.
 */
#include "print/ChartJob.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <QPainter>


namespace tesserin {

ChartJob::ChartJob(ColorTextGrid grid, int width, int height, const ChartOptions &options)
    : PrintJob(1, 1), m_grid(std::move(grid)), m_width(width), m_height(height), m_options(options)
{
    // The base starts as 1 x 1 because the division is known only here. chartSplit throws on a
    // cell size out of range, so construction can fail before checkPrintable is reached.
    const ChartSplit split = chartSplit(width, height, options);
    setPageGrid(split.pageColumnCount, split.pageRowCount);
    if (options.styled())
        m_plan = std::make_shared<const StyledChartPlan>(m_grid, width, height, options, ChartPageGrid{});
}

void ChartJob::usePageGrid(int pageColumns, int pageRows)
{
    setPageGrid(pageColumns, pageRows);
    // The plan is const and has the page grid built in, so a new grid means a new plan.
    if (m_plan)
        m_plan = std::make_shared<const StyledChartPlan>(m_grid, m_width, m_height, m_options,
                                                         ChartPageGrid{pageColumns, pageRows});
}

void ChartJob::addBill(std::shared_ptr<const ShoppingList> list)
{
    m_bill = list ? std::make_shared<const BillSheets>(std::move(list), m_options) : nullptr;
}

int ChartJob::chartPageCount() const
{
    return m_plan ? int(m_plan->sheets().size()) : PrintJob::pageCount();
}

int ChartJob::pageCount() const
{
    return chartPageCount() + (m_bill ? m_bill->count() : 0);
}

PageNumber ChartJob::page(int k) const
{
    const int chartPages = chartPageCount();
    // Indexes past the end stay on the last bill sheet: with 6 chart pages and 2 bill sheets, k =
    // 7 gives part 2, and so does k = 9.
    if (m_bill && k >= chartPages)
        return {0, billPageRow, std::min(k - chartPages, m_bill->count() - 1) + 1};
    return m_plan ? m_plan->pageNumber(k) : PrintJob::page(k);
}

void ChartJob::drawPreview(QPainter &painter, PageNumber page, const QSizeF &area) const
{
    if (m_bill && isBillPage(page)) {
        painter.save();
        painter.scale(area.width() / ChartPageGeometry::sheetWidth, area.height() / ChartPageGeometry::sheetHeight);
        m_bill->draw(painter, page.part);
        painter.restore();
        return;
    }
    if (!m_plan) {
        playChartPage(painter, *recordedPage(page), area);
        return;
    }
    painter.save();
    painter.scale(area.width() / ChartPageGeometry::sheetWidth, area.height() / ChartPageGeometry::sheetHeight);
    m_plan->drawSheet(painter, page);
    painter.restore();
}

bool ChartJob::nothingToPrint() const
{
    if (m_width <= 0 || m_height <= 0)
        return true;
    // A total handed in wins even when it is 0; otherwise the cells are counted anew on each call.
    if (m_colorTotal)
        return *m_colorTotal == 0;
    return chartTotal(m_grid) == 0;
}

void ChartJob::checkPrintable() const
{
    // Page 1-1 can stand for all of them, as the cell pitch doesn't depend on the page's position.
    const ChartPageGeometry first = chartPageGeometry(m_width, m_height, settings({1, 1}), pageGrid());
    if (!chartPageFits(first))
        throw Error(msg::chartPageTooDense());
    if (const QString refusal = chartGridRefusal(first, m_height, m_options); !refusal.isEmpty())
        throw Error(refusal);
    // A styled chart's legend goes on sheets of its own where the page has
    // no room for it: it is never refused.
    if (m_plan)
        return;
    if (const QString refusal = chartLegendRefusal(first, m_grid, m_options); !refusal.isEmpty())
        throw Error(refusal);
}

QString ChartJob::documentName(PageNumber page) const
{
    // Each sheet is told apart in the print queue by its page.
    if (isBillPage(page))
        return QStringLiteral("tesserin-chart-bill-%1").arg(page.part);
    const QString name = QStringLiteral("tesserin-chart-page%1-%2").arg(page.column).arg(page.row);
    // Column 2, row 3 gives "page2-3" with part 0 and "page2-3-1" with part 1.
    return page.part > 0 ? name + QStringLiteral("-%1").arg(page.part) : name;
}

ChartSettings ChartJob::settings(PageNumber page) const
{
    ChartSettings s;
    static_cast<ChartOptions &>(s) = m_options;
    s.pageColumn = page.column;
    s.pageRow = page.row;
    return s;
}

std::shared_ptr<const RecordedChartPage> ChartJob::recordedPage(PageNumber page) const
{
    // One page is kept at a time, so switching pages records again; a caller still holding the
    // earlier page keeps it alive through its shared pointer.
    if (m_recordedNumber != page) {
        m_recordedNumber.reset();
        m_recorded = std::make_shared<const RecordedChartPage>(
            recordChartPage(m_grid, m_width, m_height, settings(page), pageGrid()));
        m_recordedNumber = page;
    }
    return m_recorded;
}

void ChartJob::drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const
{
    if (m_bill && isBillPage(page)) {
        painter.save();
        // Moves the origin from the printable area's corner to the sheet's. It comes before the
        // scaling because the offsets are in printer dots.
        painter.translate(-metrics.physicalOffsetX, -metrics.physicalOffsetY);
        // An inch is 254 sheet units of 0.1 mm, so at 600 dpi one unit is about 2.36 dots.
        painter.scale(metrics.dpiX / 254.0, metrics.dpiY / 254.0);
        m_bill->draw(painter, page.part);
        painter.restore();
        return;
    }
    if (m_plan) {
        painter.save();
        painter.translate(-metrics.physicalOffsetX, -metrics.physicalOffsetY);
        painter.scale(metrics.dpiX / 254.0, metrics.dpiY / 254.0);
        m_plan->drawSheet(painter, page);
        painter.restore();
        return;
    }
    playChartPage(painter, *recordedPage(page), metrics);
}

} // namespace tesserin
