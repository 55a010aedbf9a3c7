#pragma once

#include "support/Processes.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

// Reading the PDFs the program writes as a reader sees them, through the
// poppler tools (package poppler-utils). A tool that fails throws, which
// fails the test that asked, whatever its framework.
namespace tesserin::test {

// Runs one of the poppler tools and returns what it wrote; throws when it
// cannot be run or fails.
inline QString runPoppler(const QString &tool, const QStringList &args)
{
    int code = -1;
    QString err;
    const QString out = run(tool, args, &code, &err);
    if (code != 0)
        throw std::runtime_error((tool + QStringLiteral(" (poppler-utils) failed: ") + err).toStdString());
    return out;
}

// A word of a PDF page as pdftotext -bbox places it, in millimetres from the
// sheet's top-left corner.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
    double xMid() const { return (xMin + xMax) / 2; }
    double yMid() const { return (yMin + yMax) / 2; }
};

// The words of one page (from 1), or of every page in order when page is 0.
inline std::vector<PdfWord> pdfWords(const QString &pdf, int page = 0)
{
    QStringList args{QStringLiteral("-bbox")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    const QString html = runPoppler(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> out;
    const double mm = 25.4 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back({text, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                       m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
    }
    return out;
}

// Just the text of the words, of one page or of all (page 0).
inline QStringList pdfWordTexts(const QString &pdf, int page = 0)
{
    QStringList texts;
    for (const PdfWord &w : pdfWords(pdf, page))
        texts << w.text;
    return texts;
}

// What pdfinfo says of a PDF: its page count and page size among others.
inline QString pdfInfo(const QString &pdf) { return runPoppler(QStringLiteral("pdfinfo"), {pdf}); }

// The number of pages, as pdfinfo reads it; -1 when it says none.
inline int pdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    const auto m = pages.match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The size of the first page in points, as pdfinfo reads it; invalid when
// it says none.
inline QSizeF pdfPageSize(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(pdfInfo(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// One page (from 1) as pdftoppm draws it at dpi dots an inch: gray, or in
// color; only the area of the rendered page when one is given.
inline QImage pdfPageImage(const QString &pdf, int page, int dpi, bool color = false, const QRect &area = {})
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QStringList args{QStringLiteral("-r"), QString::number(dpi), color ? QStringLiteral("-png") : QStringLiteral("-gray"),
                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                     QStringLiteral("-singlefile")};
    if (!area.isNull())
        args << QStringLiteral("-x") << QString::number(area.x()) << QStringLiteral("-y") << QString::number(area.y())
             << QStringLiteral("-W") << QString::number(area.width()) << QStringLiteral("-H")
             << QString::number(area.height());
    runPoppler(QStringLiteral("pdftoppm"), args << pdf << base);
    return QImage(base + (color ? QStringLiteral(".png") : QStringLiteral(".pgm")));
}

} // namespace tesserin::test
