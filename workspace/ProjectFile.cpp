#include "workspace/ProjectFile.h"

#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

namespace {

const QString kPaletteGpl = QStringLiteral("palette-gpl");
const QString kPaletteRef = QStringLiteral("palette-ref");

// Each palette text once under "palettes", named from where it was.
class PaletteTable {
public:
    QJsonObject shorten(QJsonObject object)
    {
        if (!object.contains(kPaletteGpl))
            return object;
        const QString text = object.take(kPaletteGpl).toString();
        QString name = m_names.value(text);
        if (name.isEmpty()) {
            name = QStringLiteral("p%1").arg(m_names.size() + 1);
            m_names.insert(text, name);
            m_table.insert(name, text);
        }
        object.insert(kPaletteRef, name);
        return object;
    }
    const QJsonObject &table() const { return m_table; }

private:
    QHash<QString, QString> m_names;
    QJsonObject m_table;
};

// The palette a reference names back in place; an unknown name leaves the
// reference as it is, for the step's reader to refuse.
QJsonObject inlinePalette(QJsonObject object, const QJsonObject &table)
{
    const QString name = object.value(kPaletteRef).toString();
    if (name.isEmpty() || !table.value(name).isString())
        return object;
    object.remove(kPaletteRef);
    object.insert(kPaletteGpl, table.value(name));
    return object;
}

} // namespace

QByteArray Project::toJson() const
{
    QJsonObject project;
    project.insert(QStringLiteral("format"), QStringLiteral("tesserin-project"));
    project.insert(QStringLiteral("version"), replaysSteps ? currentVersion : 1);
    project.insert(QStringLiteral("source"), QJsonObject{{QStringLiteral("path"), sourcePath},
                                                         {QStringLiteral("given"), sourceGiven},
                                                         {QStringLiteral("sha256"), sourceSha256}});
    project.insert(QStringLiteral("directory"), directory);
    if (created.isValid())
        // With its offset from UTC, so the moment is the same anywhere.
        project.insert(QStringLiteral("created"), created.toOffsetFromUtc(created.offsetFromUtc()).toString(Qt::ISODate));
    if (replaysSteps) {
        PaletteTable palettes;
        project.insert(QStringLiteral("settings"), palettes.shorten(settings));
        QJsonArray shortSteps;
        for (const QJsonValue &step : steps)
            shortSteps.append(palettes.shorten(step.toObject()));
        project.insert(QStringLiteral("steps"), shortSteps);
        project.insert(QStringLiteral("palettes"), palettes.table());
    } else {
        project.insert(QStringLiteral("settings"), settings);
    }
    project.insert(QStringLiteral("outputs"), outputs);
    return QJsonDocument(project).toJson(QJsonDocument::Indented);
}

Project Project::read(const QString &path)
{
    // A project is a few hundred bytes, with the palettes of its steps a few
    // hundred kilobytes; anything far larger is not one.
    constexpr qsizetype maxBytes = 8 << 20;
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
    p.created = QDateTime::fromString(project.value(QStringLiteral("created")).toString(), Qt::ISODate);
    p.replaysSteps = project.contains(QStringLiteral("steps"));
    if (p.replaysSteps) {
        const QJsonObject palettes = project.value(QStringLiteral("palettes")).toObject();
        p.settings = inlinePalette(p.settings, palettes);
        for (const QJsonValue &step : project.value(QStringLiteral("steps")).toArray())
            p.steps.append(step.isObject() ? QJsonValue(inlinePalette(step.toObject(), palettes)) : step);
    }
    if (p.sourcePath.isEmpty())
        throw Error(msg::aboutFile(path, msg::notAProject()));
    if (!QFileInfo::exists(p.sourcePath))
        throw Error(msg::projectSourceMissing(p.sourcePath));
    if (fileSha256(p.sourcePath) != p.sourceSha256)
        throw Error(msg::projectSourceChanged(p.sourcePath));
    return p;
}

} // namespace tesserin
