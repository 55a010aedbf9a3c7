#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>

#include <optional>

namespace tesserin {

// The creation date the PDFs of this process carry. Unset, a PDF carries
// the moment it is written, as always. A project sets it: the PDFs of one
// piece of work then carry the date the work began and are written again to
// the same bytes when the project is reopened, which a PDF dated by the
// clock never is. Safe to use from several threads.
void setPdfCreationDate(std::optional<QDateTime> date);
std::optional<QDateTime> pdfCreationDate();

// A pass-through device that writes every creation date of a PDF as the
// given moment. Qt's PDF writer dates a document by the clock and offers no
// way to set it, so the date is replaced in the bytes on their way out: in
// the same number of bytes (the offset written in the same form, "Z" or
// "+HH'MM'"), so the PDF's table of object offsets stays right. The last
// few bytes are held back until the next write or finish(), so a date split
// between two writes is still found.
class PdfDateDevice : public QIODevice {
public:
    PdfDateDevice(QIODevice &target, const QDateTime &date);
    // Writes what is held back; false when the target refused a write.
    bool finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool forward(qsizetype count);

    QIODevice &m_target;
    QDateTime m_date;
    QByteArray m_pending;
};

// The date in a PDF's own form, "D:YYYYMMDDHHmmSS" and the offset from UTC:
// in UTC as "Z" (utc), else in the date's own offset as "+HH'MM'". Both
// forms are the lengths Qt writes, so either fits where Qt wrote its own.
QByteArray pdfDateText(const QDateTime &date, bool utc);

} // namespace tesserin
