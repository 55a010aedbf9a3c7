#include "print/ChartPdf.h"

#include "base/AtomicFileDevice.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "print/PdfOutput.h"


namespace tesserin {

int writeChartPdf(QIODevice &out, const ColorTextGrid &grid, int width, int height, const ChartPdfOptions &options,
                  const Progress &progress)
{
    ChartJob job(grid, width, height, options);
    job.addBill(options.bill);
    if (job.nothingToPrint())
        throw Error(msg::noColorTextToPrint());
    job.checkPrintable();
    PdfOutput pdf(out);
    return printEveryPage(job, pdf, progress);
}

int writeChartPdf(const QString &path, const ColorTextGrid &grid, int width, int height,
                  const ChartPdfOptions &options, const Progress &progress)
{
    // Streamed into the temporary file: a big job never sits whole in memory.
    // A stopped export leaves the old file: the device is dropped uncommitted.
    AtomicFileDevice file(path);
    bool stopped = false;
    const Progress watched = [&progress, &stopped](std::int64_t done, std::int64_t total) {
        const bool goOn = report(progress, done, total);
        stopped = stopped || !goOn;
        return goOn;
    };
    const int pages = writeChartPdf(file, grid, width, height, options, watched);
    if (!stopped)
        file.commit();
    return pages;
}

} // namespace tesserin
