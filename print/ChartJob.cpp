#include "print/ChartJob.h"

#include "base/Error.h"
#include "base/Messages.h"


namespace tesserin {

ChartJob::ChartJob(ColorTextGrid grid, int width, int height, const ChartOptions &options)
    : PrintJob(1, 1), m_grid(std::move(grid)), m_width(width), m_height(height), m_options(options)
{
    const ChartSplit split = chartSplit(width, height, options);
    setPageGrid(split.pageColumnCount, split.pageRowCount);
}

void ChartJob::usePageGrid(int pageColumns, int pageRows)
{
    setPageGrid(pageColumns, pageRows);
}

bool ChartJob::nothingToPrint() const
{
    if (m_width <= 0 || m_height <= 0)
        return true;
    if (m_colorTotal)
        return *m_colorTotal == 0;
    return chartTotal(m_grid) == 0;
}

void ChartJob::checkPrintable() const
{
    const ChartPageGeometry first = chartPageGeometry(m_width, m_height, settings({1, 1}), pageGrid());
    if (!chartPageFits(first))
        throw Error(msg::chartPageTooDense());
    if (const QString refusal = chartGridRefusal(first, m_height, m_options); !refusal.isEmpty())
        throw Error(refusal);
    if (const QString refusal = chartLegendRefusal(first, m_grid, m_options); !refusal.isEmpty())
        throw Error(refusal);
}

QString ChartJob::documentName(PageNumber page) const
{
    // Each sheet is told apart in the print queue by its page.
    return QStringLiteral("tesserin-chart-page%1-%2").arg(page.column).arg(page.row);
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
    playChartPage(painter, *recordedPage(page), metrics);
}

} // namespace tesserin
