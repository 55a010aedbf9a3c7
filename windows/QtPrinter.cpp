/*
 * Prepares a QPrinter for the default printer, measures its page in device pixels and prints
 * pages, each as a document of its own. The metrics come from the page layout as it stands when
 * printOnePage starts, so paper, orientation and margins must be settled before that.
 * PrinterOutput carries a print job along this path: the job's drawPage receives the open painter
 * together with those metrics.
 */
#include "windows/QtPrinter.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tesserin {

bool hasDefaultPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

void prepareDefaultPrinter(QPrinter &printer, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Error(msg::noDefaultPrinter());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    printer.setFullPage(false);
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(orientation);
    printer.setCopyCount(1);
    // Qt's default margins (10 points) would leave a border the printer may
    // not have; the one it has depends on the paper, so it is read after the
    // paper is set.
    usePrintersOwnBorder(printer);
}

void usePrintersOwnBorder(QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

PrinterMetrics metricsOf(const QPrinter &printer)
{
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    PrinterMetrics m;
    // A left border of 18 points at 300 dpi gives an offset of 18 / 72 * 300 = 75 pixels; an equal
    // right border makes printableWidth 150 less than physicalWidth.
    m.physicalOffsetX = paint.left() - full.left();
    m.physicalOffsetY = paint.top() - full.top();
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.printableWidth = paint.width();
    m.printableHeight = paint.height();
    m.dpiX = dpi;
    m.dpiY = dpi;
    return m;
}

void printOnePage(QPrinter &printer, const PageDrawer &draw)
{
    const PrinterMetrics metrics = metricsOf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(msg::cannotStartPrinting());
    // Without this Qt stores pictures as JPEG and enlarged pixels change colour.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    try {
        draw(painter, metrics);
    } catch (...) {
        // The result of end is ignored here, so the caller gets draw's own exception and not
        // cannotEndPrinting in its place.
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Error(msg::cannotEndPrinting());
}

void prepareDefaultPrinter(QPrinter &printer, const PrintJob &job)
{
    prepareDefaultPrinter(printer, job.paper(), job.orientation());
}

void PrinterOutput::printPage(const PrintJob &job, PageNumber page)
{
    // Set before printOnePage, because the document takes its name when the painter begins.
    m_printer.setDocName(job.documentName(page));
    printOnePage(m_printer, [&](QPainter &painter, const PrinterMetrics &metrics) {
        job.drawPage(painter, page, metrics);
    });
}

} // namespace tesserin
