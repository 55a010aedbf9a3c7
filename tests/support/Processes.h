#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tesserin::test {

// Runs a program to its end and returns what it wrote on stdout. exitCode,
// when given, gets its exit code, or -1 when it did not start, did not end
// in two minutes or crashed; err gets what it wrote on stderr.
inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr, QString *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A program still running when the wait ends has not succeeded, whatever
    // exitCode() says meanwhile.
    const bool finished = p.waitForStarted(30000) && p.waitForFinished(120000);
    if (exitCode)
        *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tesserin-batch named by TESSERIN_BATCH, else the one built beside the
// test program.
inline QString batchTool()
{
    QString batch = qEnvironmentVariable("TESSERIN_BATCH");
    if (batch.isEmpty())
        batch = QCoreApplication::applicationDirPath() + QStringLiteral("/../batch/tesserin-batch");
    return batch;
}

} // namespace tesserin::test
