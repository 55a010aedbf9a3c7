#pragma once

#include "print/PrintJob.h"
#include "print/PrinterMetrics.h"

#include <QPageLayout>
#include <QPageSize>
#include <functional>

class QPainter;
class QPrinter;

namespace tesserin {

// The printer layer shared by the chart and the picture print window. Every
// print goes to the system's default printer, never to a queue Qt picks by
// itself when there is none.

// True when the system has a default printer.
bool hasDefaultPrinter();

// Prepares the printer for one copy of the given paper and orientation on the
// default printer. Throws tesserin::Error("デフォルト プリンタが存在しません")
// when there is no default printer; the printer is then left unchanged.
void prepareDefaultPrinter(QPrinter &printer, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation);

// Makes the page margins the printer's own unprintable border, the least it
// can print with (for a CUPS queue, its driver's imageable area), instead of
// Qt's default margins, so that a page may use all the printer can print.
// prepareDefaultPrinter does this; a print dialog, where another printer may be chosen,
// calls for it again.
void usePrintersOwnBorder(QPrinter &printer);

// The printer's device values in printer pixels, from its page layout.
PrinterMetrics metricsOf(const QPrinter &printer);

// Draws one page onto the printer: the painter's origin is the corner of the
// printable area (shift by minus the physical offsets to reach the paper's
// corner) and pictures are kept lossless. Throws tesserin::Error when the
// print document cannot be begun; a document once begun is always ended,
// also when draw throws.
using PageDrawer = std::function<void(QPainter &painter, const PrinterMetrics &metrics)>;
void printOnePage(QPrinter &printer, const PageDrawer &draw);

// prepareDefaultPrinter for a job: its paper and orientation.
void prepareDefaultPrinter(QPrinter &printer, const PrintJob &job);

// The printer side of the page outputs: every page is a print job of its
// own, titled as the job names the page.
class PrinterOutput : public PageOutput {
public:
    explicit PrinterOutput(QPrinter &printer) : m_printer(printer) {}
    void printPage(const PrintJob &job, PageNumber page) override;

private:
    QPrinter &m_printer;
};

} // namespace tesserin
