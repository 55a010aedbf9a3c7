#pragma once

#include "print/PrintJob.h"
#include "print/PrinterMetrics.h"

#include <QPainter>

class QPrinter;

namespace tesserin {

// Every page of a job as the pages of one print document. A print dialog's
// "print to file" writes each document into the one file it names, so a
// job printed page by page as documents of their own would leave only its
// last page there; printed through this, the file holds them all.
class PrinterDocumentOutput : public PageOutput {
public:
    explicit PrinterDocumentOutput(QPrinter &printer) : m_printer(printer) {}

    // Throws tesserin::Error when the document cannot be begun.
    void begin(const PrintJob &job) override;
    void printPage(const PrintJob &job, PageNumber page) override;
    // Throws tesserin::Error when the document could not be ended.
    void finish() override;

private:
    QPrinter &m_printer;
    QPainter m_painter;
    PrinterMetrics m_metrics;
    int m_pages = 0;
};

// True when the print dialog left the printer writing into a file rather
// than sending the print to a printer.
bool printsToFile(const QPrinter &printer);

} // namespace tesserin
