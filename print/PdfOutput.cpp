/*
 * Turns the pages of a print job into one PDF by letting the job paint on a QPdfWriter. begin()
 * sets up the chain from painter to writer to target, with the dating device in between when a
 * creation date is set. printPage() then runs once a page, and finish() closes the chain from the
 * painter's end.
 */
#include "print/PdfOutput.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <QPdfWriter>

namespace tesserin {

PdfOutput::PdfOutput(QIODevice &out, int resolution) : m_out(out), m_resolution(resolution) {}

PdfOutput::~PdfOutput()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PdfOutput::begin(const PrintJob &job)
{
    // The writer points at the dating device, so it goes first.
    m_writer.reset();
    m_dated.reset();
    if (const std::optional<QDateTime> date = pdfCreationDate())
        m_dated = std::make_unique<PdfDateDevice>(m_out, *date);
    m_writer = std::make_unique<QPdfWriter>(m_dated ? static_cast<QIODevice *>(m_dated.get()) : &m_out);
    m_writer->setCreator(QStringLiteral("Tesserin"));
    if (!job.pdfTitle().isEmpty())
        m_writer->setTitle(job.pdfTitle());
    m_writer->setResolution(m_resolution);
    m_writer->setPageLayout(QPageLayout(QPageSize(job.paper()), job.orientation(), QMarginsF()));

    const QRect full = m_writer->pageLayout().fullRectPixels(m_resolution);
    m_metrics = PrinterMetrics{};
    m_metrics.physicalWidth = m_metrics.printableWidth = full.width();
    m_metrics.physicalHeight = m_metrics.printableHeight = full.height();
    m_metrics.dpiX = m_metrics.dpiY = m_resolution;

    if (!m_painter.begin(m_writer.get()))
        throw Error(msg::cannotWritePdf());
    // Without this Qt stores pictures as JPEG and enlarged pixels change colour.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    m_pages = 0;
}

void PdfOutput::printPage(const PrintJob &job, PageNumber page)
{
    // begin() has already opened the first page.
    if (m_pages > 0)
        m_writer->newPage();
    m_painter.save();
    job.drawPage(m_painter, page, m_metrics);
    m_painter.restore();
    ++m_pages;
}

void PdfOutput::finish()
{
    // Ending the painter writes the PDF's last bytes, so the dating device can be flushed only
    // afterwards.
    if (m_painter.isActive() && !m_painter.end())
        throw Error(msg::cannotWritePdf());
    if (m_dated && !m_dated->finish())
        throw Error(msg::cannotWritePdf());
}

} // namespace tesserin
