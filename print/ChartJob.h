#pragma once

#include "colortext/ColorTextGrid.h"
#include "print/BillPages.h"
#include "print/ChartPage.h"
#include "print/PrintJob.h"
#include "print/StyledChart.h"

#include <memory>
#include <optional>

namespace tesserin {

// The color text chart as a print job: A4 portrait, one page per piece of
// the division, in the order of the continuous print.
class ChartJob : public PrintJob {
public:
    ChartJob(ColorTextGrid grid, int width, int height, const ChartOptions &options);

    // The viewer keeps the page grid and the total of its last showing until
    // it is shown again, also when the picture changed in between; these
    // take its values instead of the ones computed from the grid.
    void usePageGrid(int pageColumns, int pageRows);
    void useColorTotal(int total) { m_colorTotal = total; }
    // Ends the chart with the shopping list's sheets (see BillSheets), in
    // the chart's margins. Their page numbers have the row billPageRow and
    // the part from 1.
    void addBill(std::shared_ptr<const ShoppingList> list);
    static constexpr int billPageRow = -1;
    static bool isBillPage(PageNumber page) { return page.row == billPageRow; }
    const BillSheets *bill() const { return m_bill.get(); }

    // Nothing to print: no picture, or no cell holding a bare color name.
    bool nothingToPrint() const override;
    // Refuses a division whose cells would be narrower than 0.1 mm.
    void checkPrintable() const override;
    QPageSize::PageSizeId paper() const override { return QPageSize::A4; }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
    QString documentName(PageNumber page) const override;
    QString pdfTitle() const override { return QStringLiteral("Tesserin chart"); }

    // A chart to build from (a style, boards or the overview asked for) has
    // sheets besides the grid of pages: the overview first, a page's
    // legend continued after it, the totals at the end. The shopping list's
    // sheets, when added, come after all of them.
    int pageCount() const override;
    PageNumber page(int k) const override;
    // The sheets' plan of such a chart; null for the plain chart.
    const StyledChartPlan *styledPlan() const { return m_plan.get(); }
    // Draws a page onto an area of any size (the preview), stretched over it.
    void drawPreview(QPainter &painter, PageNumber page, const QSizeF &area) const;

    ChartSettings settings(PageNumber page) const;
    // The page grid the pages belong to: where the last page shows the rest.
    ChartPageGrid pageGrid() const { return {pageColumns(), pageRows()}; }
    // The page recorded once: the preview and the printer draw the same
    // recording, so a page shown and printed is recorded once. The viewer
    // keeps the page it shows after the job is gone.
    std::shared_ptr<const RecordedChartPage> recordedPage(PageNumber page) const;
    void drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const override;

private:
    ColorTextGrid m_grid;
    int m_width;
    int m_height;
    ChartOptions m_options;
    std::optional<int> m_colorTotal;
    mutable std::optional<PageNumber> m_recordedNumber;
    mutable std::shared_ptr<const RecordedChartPage> m_recorded;
    std::shared_ptr<const StyledChartPlan> m_plan;
    std::shared_ptr<const BillSheets> m_bill;
    // The pages before the shopping list's.
    int chartPageCount() const;
};

} // namespace tesserin
