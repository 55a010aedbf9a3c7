/*
 * Holds the page grid of a print job and the loop that sends its pages to an output between
 * begin() and finish().
 */
#include "print/PrintJob.h"

#include "base/Messages.h"

#include <algorithm>

namespace tesserin {

PrintJob::PrintJob(int pageColumns, int pageRows)
{
    setPageGrid(pageColumns, pageRows);
}

void PrintJob::setPageGrid(int pageColumns, int pageRows)
{
    // At least 1, because page() divides by the column count.
    m_pageColumns = std::max(pageColumns, 1);
    m_pageRows = std::max(pageRows, 1);
}

int printEveryPage(const PrintJob &job, PageOutput &output, const Progress &progress, const PageAnnouncer &beforePage)
{
    const int total = job.pageCount();
    int done = 0;
    output.begin(job);
    try {
        for (int k = 0; k < total; ++k) {
            // Stopping is possible only between two pages: a page once begun
            // is always finished.
            if (!report(progress, done, total))
                break;
            const PageNumber page = job.page(k);
            if (beforePage)
                beforePage(page);
            output.printPage(job, page);
            ++done;
        }
        // The loop reports before each page, so the full count is still due here; after a stop it
        // is left out.
        if (done == total)
            report(progress, done, total);
    } catch (...) {
        output.finish();
        throw;
    }
    output.finish();
    return done;
}

} // namespace tesserin
