#pragma once

#include "base/Progress.h"
#include "print/PrinterMetrics.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>

class QPainter;

namespace tesserin {

// One page of a job: its page column and page row, both from 1.
struct PageNumber {
    int column = 1;
    int row = 1;
    // A sheet that goes with the page besides its cells (a chart's legend
    // continued), from 1; 0 is the page itself.
    int part = 0;
    friend bool operator==(const PageNumber &, const PageNumber &) = default;
};

// What the chart and the picture tiles have in common as print jobs: a grid
// of pages, whether there is anything to print at all, the sheet's paper and
// orientation, and the drawing of one page. The windows, the PDF writers and
// tesserin-batch all print through this one type, so each rule lives here
// once.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    int pageColumns() const { return m_pageColumns; }
    int pageRows() const { return m_pageRows; }
    virtual int pageCount() const { return m_leadingPages + m_pageColumns * m_pageRows; }
    // Page k (from 0) in the order of the continuous print: along the first
    // page row from left to right, then along the next row. A job may begin
    // with a page outside the grid (the tiles' assembly map): that is page
    // 0-0.
    virtual PageNumber page(int k) const
    {
        if (k < m_leadingPages)
            return {0, 0};
        k -= m_leadingPages;
        return {k % m_pageColumns + 1, k / m_pageColumns + 1};
    }

    // True when the job has nothing to print; it then prints nothing and
    // says nothing.
    virtual bool nothingToPrint() const = 0;
    // Throws tesserin::Error when a page cannot be drawn at all, before any
    // print document is begun.
    virtual void checkPrintable() const {}

    virtual QPageSize::PageSizeId paper() const = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    // The title a printed sheet carries in the print queue (empty: none).
    virtual QString documentName(PageNumber) const { return {}; }
    // The title of a PDF of the whole job.
    virtual QString pdfTitle() const { return {}; }

    // Draws one page: the painter's origin is the top-left corner of the
    // printable area, its units the device pixels metrics describes.
    virtual void drawPage(QPainter &painter, PageNumber page, const PrinterMetrics &metrics) const = 0;

protected:
    PrintJob(int pageColumns, int pageRows);
    void setPageGrid(int pageColumns, int pageRows);
    void setLeadingPage(bool leading) { m_leadingPages = leading ? 1 : 0; }

private:
    int m_leadingPages = 0;
    int m_pageColumns = 1;
    int m_pageRows = 1;
};

// Where pages go: the printer (one print job per sheet, as the windows print)
// or one PDF holding every page.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual void begin(const PrintJob &) {}
    virtual void printPage(const PrintJob &job, PageNumber page) = 0;
    // Ends the output; called also when a page was stopped half-way.
    virtual void finish() {}
};

// The continuous print: every page of the job in order onto the output.
// beforePage, when given, is told before each page (the windows show which
// page is printing). progress counts pages; answering false stops between
// two pages. Returns the number of pages printed. The output is finished
// also when a page throws.
using PageAnnouncer = std::function<void(PageNumber)>;
int printEveryPage(const PrintJob &job, PageOutput &output, const Progress &progress = {},
                   const PageAnnouncer &beforePage = {});

} // namespace tesserin
