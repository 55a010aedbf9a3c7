#include "workspace/ProjectFile.h"

#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace tesserin {

QString fileSha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw Error(msg::projectSourceMissing(path));
    return QString::fromLatin1(hash.result().toHex());
}

Project Project::of(const QString &sourcePath)
{
    Project p;
    p.sourceGiven = sourcePath;
    p.sourcePath = QFileInfo(sourcePath).absoluteFilePath();
    p.sourceSha256 = fileSha256(sourcePath);
    p.directory = QDir::currentPath();
    return p;
}

QByteArray Project::toJson() const
{
    QJsonObject project;
    project.insert(QStringLiteral("format"), QStringLiteral("tesserin-project"));
    project.insert(QStringLiteral("version"), currentVersion);
    project.insert(QStringLiteral("source"), QJsonObject{{QStringLiteral("path"), sourcePath},
                                                         {QStringLiteral("given"), sourceGiven},
                                                         {QStringLiteral("sha256"), sourceSha256}});
    project.insert(QStringLiteral("directory"), directory);
    project.insert(QStringLiteral("settings"), settings);
    project.insert(QStringLiteral("outputs"), outputs);
    return QJsonDocument(project).toJson(QJsonDocument::Indented);
}

Project Project::read(const QString &path)
{
    // A project is a few hundred bytes; anything far larger is not one.
    constexpr qsizetype maxBytes = 1 << 20;
    QByteArray bytes;
    try {
        struct stat info {};
        const FileDescriptor fd = openForReading(path, info);
        // The first bytes decide: a project is a JSON object, so a file that
        // does not open with "{" is refused before the rest is read, and
        // memory is taken only as the bytes arrive.
        bytes = readUpTo(fd.get(), 64);
        if (!bytes.trimmed().startsWith('{'))
            throw Error(msg::notAProject());
        bytes += readUpTo(fd.get(), maxBytes + 1 - bytes.size());
        if (bytes.size() > maxBytes)
            throw Error(msg::notAProject());
    } catch (const Error &e) {
        throw Error(msg::aboutFile(path, e.message()));
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject project = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || project.value(QStringLiteral("format")).toString() != QStringLiteral("tesserin-project"))
        throw Error(msg::aboutFile(path, msg::notAProject()));
    const int version = project.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > currentVersion)
        throw Error(msg::aboutFile(path, msg::projectVersionUnknown(version)));

    Project p;
    const QJsonObject source = project.value(QStringLiteral("source")).toObject();
    p.sourcePath = source.value(QStringLiteral("path")).toString();
    p.sourceGiven = source.value(QStringLiteral("given")).toString();
    p.sourceSha256 = source.value(QStringLiteral("sha256")).toString();
    p.directory = project.value(QStringLiteral("directory")).toString();
    p.settings = project.value(QStringLiteral("settings")).toObject();
    p.outputs = project.value(QStringLiteral("outputs")).toObject();
    if (p.sourcePath.isEmpty())
        throw Error(msg::aboutFile(path, msg::notAProject()));
    if (!QFileInfo::exists(p.sourcePath))
        throw Error(msg::projectSourceMissing(p.sourcePath));
    if (fileSha256(p.sourcePath) != p.sourceSha256)
        throw Error(msg::projectSourceChanged(p.sourcePath));
    return p;
}

} // namespace tesserin
