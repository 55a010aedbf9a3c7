#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

// Files a test sets up or reads back. A file that cannot be written or read
// throws, which fails the test that asked, whatever its framework: a missing
// file never passes for an empty one.
namespace tesserin::test {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(
            (QStringLiteral("cannot write ") + path + QStringLiteral(": ") + f.errorString()).toStdString());
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            (QStringLiteral("cannot read ") + path + QStringLiteral(": ") + f.errorString()).toStdString());
    return f.readAll();
}

} // namespace tesserin::test
