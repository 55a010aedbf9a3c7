#include "windows/PrinterDocumentOutput.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "windows/QtPrinter.h"

#include <QPrinter>

namespace tesserin {

void PrinterDocumentOutput::begin(const PrintJob &job)
{
    m_pages = 0;
    m_printer.setDocName(job.pdfTitle());
    // Every page of a job lies on the same paper, turned the same way.
    m_metrics = metricsOf(m_printer);
    if (!m_painter.begin(&m_printer))
        throw Error(msg::cannotStartPrinting());
    // Without this Qt stores pictures as JPEG and enlarged pixels change colour.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
}

void PrinterDocumentOutput::printPage(const PrintJob &job, PageNumber page)
{
    if (m_pages > 0 && !m_printer.newPage())
        throw Error(msg::cannotEndPrinting());
    m_painter.save();
    try {
        job.drawPage(m_painter, page, m_metrics);
    } catch (...) {
        m_painter.restore();
        throw;
    }
    m_painter.restore();
    ++m_pages;
}

void PrinterDocumentOutput::finish()
{
    if (m_painter.isActive() && !m_painter.end())
        throw Error(msg::cannotEndPrinting());
}

bool printsToFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

} // namespace tesserin
