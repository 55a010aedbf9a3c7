/*
 * Puts a chosen creation date into a PDF while its bytes stream past. The chosen date is
 * process-wide and guarded by dateMutex, while each PdfDateDevice works on its own copy. A write
 * is appended to m_pending, complete dates there are overwritten in place, and everything but a
 * possible beginning of a date goes on to the target. finish() has to follow the last write, or
 * the held tail never reaches the target.
 */
#include "print/PdfDate.h"

#include <QByteArrayMatcher>
#include <QTimeZone>

#include <algorithm>
#include <mutex>

namespace tesserin {

namespace {

std::mutex dateMutex;
std::optional<QDateTime> fixedDate;

const QByteArray key = QByteArrayLiteral("/CreationDate (D:");
// "/CreationDate (D:" 14 digits, "+HH'MM'" and ")": a date is never longer.
constexpr qsizetype longestDate = 17 + 14 + 7 + 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void setPdfCreationDate(std::optional<QDateTime> date)
{
    const std::lock_guard lock(dateMutex);
    fixedDate = std::move(date);
}

std::optional<QDateTime> pdfCreationDate()
{
    const std::lock_guard lock(dateMutex);
    return fixedDate;
}

QByteArray pdfDateText(const QDateTime &date, bool utc)
{
    // Otherwise in the moment's own offset, not today's: a date recorded in
    // summer time is written the same in winter.
    const QDateTime shown = utc ? date.toUTC() : date;
    QByteArray text = "D:" + shown.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (utc)
        return text + 'Z';
    const int offset = shown.offsetFromUtc() / 60;
    // The sign is taken off before the division, so an offset of -210 minutes gives 3 and 30 and
    // is written as -03'30'.
    const int minutes = offset < 0 ? -offset : offset;
    return text + (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
        + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

PdfDateDevice::PdfDateDevice(QIODevice &target, const QDateTime &date) : m_target(target), m_date(date)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 PdfDateDevice::writeData(const char *data, qint64 size)
{
    m_pending.append(data, size);
    static const QByteArrayMatcher matcher(key);
    qsizetype from = 0;
    for (qsizetype at = matcher.indexIn(m_pending, from); at >= 0; at = matcher.indexIn(m_pending, from)) {
        const qsizetype digits = at + key.size();
        // Fourteen digits and two more bytes must be there, so that reading the zone character
        // below stays inside the buffer.
        if (m_pending.size() < digits + 14 + 2)
            break; // the rest comes with the next write
        qsizetype end = digits;
        while (end < digits + 14 && isDigit(m_pending[end]))
            ++end;
        const char zone = m_pending[end];
        qsizetype zoneLength = 0;
        if (end == digits + 14 && zone == 'Z')
            zoneLength = 1;
        else if (end == digits + 14 && (zone == '+' || zone == '-'))
            zoneLength = 7;
        if (zoneLength > 0 && m_pending.size() >= end + zoneLength) {
            // The key already covers "D:", so those two characters are dropped. An invalid date
            // yields no digits, the lengths then differ, and Qt's date stays.
            const QByteArray text = pdfDateText(m_date, zoneLength == 1).mid(2);
            if (text.size() == 14 + zoneLength)
                m_pending.replace(digits, text.size(), text);
        } else if (zoneLength > 0) {
            break;
        }
        // A date rewritten here may still be held back and found again, which gives the same
        // bytes.
        from = digits;
    }
    // What may still be the start of a date stays until more comes.
    const qsizetype keep = std::min(m_pending.size(), longestDate);
    const qsizetype partial = m_pending.lastIndexOf(key.left(1), m_pending.size() - 1);
    // A tail such as "/Creat" is held, while a last slash 200 bytes back holds nothing.
    const qsizetype hold = partial >= 0 && m_pending.size() - partial <= keep ? m_pending.size() - partial : 0;
    if (!forward(m_pending.size() - hold))
        return -1;
    return size;
}

bool PdfDateDevice::forward(qsizetype count)
{
    if (count <= 0)
        return true;
    // A short write counts as failure, and the bytes stay in m_pending.
    if (m_target.write(m_pending.constData(), count) != count) {
        setErrorString(m_target.errorString());
        return false;
    }
    m_pending.remove(0, count);
    return true;
}

bool PdfDateDevice::finish() { return forward(m_pending.size()); }

} // namespace tesserin
