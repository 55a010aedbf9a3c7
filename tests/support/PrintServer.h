#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtCore/qtestsupport_core.h>
#include <QtGlobal>

#include <algorithm>

// The private print server that ctest starts around the printing tests
// (tests/cups): its queue writes every job it is sent as a PDF.
namespace tesserin::test {

// The folder where the queue named by the variable leaves its PDFs (the
// default queue's, or the chart queue's TESSERIN_CUPS_CHART_PDF_DIR, which
// falls back to the default one); empty when no server was started.
inline QString printServerPdfFolder(const char *variable = "TESSERIN_CUPS_PDF_DIR")
{
    QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    return folder;
}

// What a printing test says when there is no server.
inline constexpr char kNoPrintServer[] =
    "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for the printing tests "
    "(tests/cups; it needs root)";

// The jobs a test sends to one of the server's queues, as the PDFs that
// queue writes: the ones already in its folder when this is made belong to
// earlier tests and are left out.
class PrintServer {
public:
    // variable names the queue's folder (see printServerPdfFolder);
    // nameFilter picks the PDFs that count, where a queue is shared.
    explicit PrintServer(const char *variable = "TESSERIN_CUPS_PDF_DIR",
                         const QString &nameFilter = QStringLiteral("*.pdf"))
        : m_folder(printServerPdfFolder(variable)), m_nameFilter(nameFilter)
    {
        forgetEarlierPdfs();
    }

    // Whether ctest started a server for this test.
    bool isRunning() const { return !m_folder.isEmpty(); }

    // Counts the PDFs that are there now as earlier ones too.
    void forgetEarlierPdfs()
    {
        const QStringList now = pdfs();
        m_before = QSet<QString>(now.begin(), now.end());
    }

    // The paths of the PDFs that arrived since, in the order their jobs were
    // sent. Waits until `expected` have come, then a little longer to see
    // that no more come (longer when none should), and until each is
    // written to its end.
    QStringList newPdfs(int expected) const
    {
        QDeadlineTimer deadline(90000);
        while (fresh().size() < expected && !deadline.hasExpired())
            QTest::qWait(200);
        QTest::qWait(expected == 0 ? 4000 : 1500);
        QStringList out = fresh();
        std::sort(out.begin(), out.end(),
                  [](const QString &a, const QString &b) { return jobNumber(a) < jobNumber(b); });
        for (QString &f : out) {
            f = QDir(m_folder).filePath(f);
            waitUntilWritten(f);
        }
        return out;
    }

private:
    QStringList pdfs() const
    {
        if (m_folder.isEmpty())
            return {};
        return QDir(m_folder).entryList({m_nameFilter}, QDir::Files);
    }

    QStringList fresh() const
    {
        QStringList out;
        for (const QString &f : pdfs())
            if (!m_before.contains(f))
                out << f;
        return out;
    }

    // The queue names each PDF after its job: ...-job_<id>.pdf.
    static int jobNumber(const QString &name)
    {
        static const QRegularExpression job(QStringLiteral("job_(\\d+)"));
        const auto m = job.match(name);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // A PDF appears in the folder before the queue has finished writing it.
    static void waitUntilWritten(const QString &path)
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.size() > 0) {
                f.seek(std::max<qint64>(0, f.size() - 64));
                if (f.readAll().contains("%%EOF"))
                    return;
            }
            QTest::qWait(100);
        }
    }

    QString m_folder;
    QString m_nameFilter;
    QSet<QString> m_before;
};

} // namespace tesserin::test
