#pragma once

#include "print/PdfDate.h"
#include "print/PrintJob.h"

#include <QPainter>
#include <memory>

class QIODevice;
class QPdfWriter;

namespace tesserin {

// Every page of a job into one PDF on the job's paper and orientation, with
// no margin: the whole sheet is printable, so the pages look as they would
// on a printer without an unprintable border.
class PdfOutput : public PageOutput {
public:
    explicit PdfOutput(QIODevice &out, int resolution = 1200);
    ~PdfOutput() override;

    void begin(const PrintJob &job) override;
    void printPage(const PrintJob &job, PageNumber page) override;
    // Throws tesserin::Error when the PDF could not be completed.
    void finish() override;

private:
    QIODevice &m_out;
    int m_resolution;
    // With a fixed creation date (see PdfDate.h) the bytes pass through
    // this on their way to m_out.
    std::unique_ptr<PdfDateDevice> m_dated;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PrinterMetrics m_metrics;
    int m_pages = 0;
};

} // namespace tesserin
