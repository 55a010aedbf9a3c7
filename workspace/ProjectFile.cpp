/*
 * Keeps the JSON record of how a picture was made: its source with a SHA-256, the settings, the
 * steps and the outputs. Writing moves the long palette texts into one shared table, and reading
 * puts them back in place, so the project in memory holds full texts. Reading returns a project
 * only if the source still exists and hashes to the recorded value. The material choice functions
 * translate between a MaterialChoice and keys in the settings, and both directions must agree on
 * the key names and the order of stock columns.
 */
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
    // The hash pulls the file through the device piece by piece, so a large photo is not loaded
    // whole. A file that fails to open and one that fails midway give the same error.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw Error(msg::projectSourceMissing(path));
    return QString::fromLatin1(hash.result().toHex());
}

Project Project::of(const QString &sourcePath)
{
    Project p;
    p.sourceGiven = sourcePath;
    // Resolved against the current directory, which is recorded below as well; sourceGiven keeps
    // the path as it was passed in.
    p.sourcePath = QFileInfo(sourcePath).absoluteFilePath();
    p.sourceSha256 = fileSha256(sourcePath);
    p.directory = QDir::currentPath();
    return p;
}

namespace {

// The palette texts a project may hold, each by the key that names it in
// the file's table of palettes.
struct PaletteKey {
    // The key whose value is the whole palette text.
    QString inMemory;
    // The key whose value is a name in the table, such as p1.
    QString inFile;
};
const PaletteKey kPaletteKeys[] = {
    {QStringLiteral("palette-gpl"), QStringLiteral("palette-ref")},
    {QStringLiteral("palette-corrected-gpl"), QStringLiteral("palette-corrected-ref")},
};

// Each palette text once under "palettes", named from where it was.
class PaletteTable {
public:
    // Works on its own copy, so the caller's object keeps its full texts. Names carry over between
    // calls, so one table has to serve the settings and all steps of a project for a shared
    // palette to be written once.
    QJsonObject shorten(QJsonObject object)
    {
        for (const PaletteKey &key : kPaletteKeys) {
            if (!object.contains(key.inMemory))
                continue;
            const QString text = object.take(key.inMemory).toString();
            QString name = m_names.value(text);
            if (name.isEmpty()) {
                // The count grows only with a new text, so names cannot collide: the first text
                // becomes p1, a different one p2, and the first one met again is p1 as before.
                name = QStringLiteral("p%1").arg(m_names.size() + 1);
                m_names.insert(text, name);
                m_table.insert(name, text);
            }
            object.insert(key.inFile, name);
        }
        return object;
    }
    const QJsonObject &table() const { return m_table; }

private:
    QHash<QString, QString> m_names;
    QJsonObject m_table;
};

// The palettes references name back in place; an unknown name leaves the
// reference as it is, for the step's reader to refuse.
QJsonObject inlinePalette(QJsonObject object, const QJsonObject &table)
{
    for (const PaletteKey &key : kPaletteKeys) {
        const QString name = object.value(key.inFile).toString();
        if (name.isEmpty() || !table.value(name).isString())
            continue;
        object.remove(key.inFile);
        object.insert(key.inMemory, table.value(name));
    }
    return object;
}

const QString kFinishes = QStringLiteral("finishes");
// The same key as in kPaletteKeys, so a corrected palette in the settings goes through the palette
// table too; the two spellings have to stay equal.
const QString kCorrected = QStringLiteral("palette-corrected-gpl");
const QString kOff = QStringLiteral("palette-off");
const QString kMaxColors = QStringLiteral("max-colors");
const QString kMinRegion = QStringLiteral("min-region");
const QString kPlanReduce = QStringLiteral("plan-reduce");
const QString kStockTable = QStringLiteral("stock-table");

// A whole number from low to high, given as the tool's option text or as a
// JSON number; fallback otherwise.
int wholeNumber(const QJsonValue &value, int low, int high, int fallback)
{
    bool ok = value.isDouble();
    double number = value.toDouble();
    if (value.isString())
        number = value.toString().toInt(&ok);
    // Out of range means fallback, not the nearest bound: with 1 to 1024, both "12" and 12.0 give
    // 12, while 12.5, "12.5" and 2000 give the fallback.
    if (!ok || number != double(qint64(number)) || number < low || number > high)
        return fallback;
    return int(number);
}

// A stock cell as text: a JSON number as it would be typed.
QString cellText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers are written without an exponent or a decimal point, so 12.0 becomes "12"
        // and 0.5 stays "0.5".
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number, 'g', 15);
    }
    return QString();
}

} // namespace

QByteArray Project::toJson() const
{
    QJsonObject project;
    project.insert(QStringLiteral("format"), QStringLiteral("tesserin-project"));
    // Version 1 is the form without steps or a palette table.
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
        // Has to come after the settings and steps are shortened, since shortening is what fills
        // the table.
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
        // Blanks before the brace are accepted as long as the brace is within these first 64
        // bytes.
        if (!bytes.trimmed().startsWith('{'))
            throw Error(msg::notAProject());
        // Asks for one byte past the limit, so that a file of exactly 8388608 bytes passes and a
        // longer one shows itself by the extra byte.
        bytes += readUpTo(fd.get(), maxBytes + 1 - bytes.size());
        if (bytes.size() > maxBytes)
            throw Error(msg::notAProject());
    } catch (const Error &e) {
        // The refusals thrown inside the try also land here and get the file's name, which is why
        // they are thrown bare, while those further down add it themselves.
        throw Error(msg::aboutFile(path, e.message()));
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject project = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || project.value(QStringLiteral("format")).toString() != QStringLiteral("tesserin-project"))
        throw Error(msg::aboutFile(path, msg::notAProject()));
    // A version that is missing or not a number reads as 0 and is refused below.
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
    // The presence of the key decides, not the version or the length: an empty list of steps still
    // counts as a project that replays steps.
    p.replaysSteps = project.contains(QStringLiteral("steps"));
    if (p.replaysSteps) {
        const QJsonObject palettes = project.value(QStringLiteral("palettes")).toObject();
        p.settings = inlinePalette(p.settings, palettes);
        // A step that is not an object is kept as it is, so the list keeps its length and order.
        for (const QJsonValue &step : project.value(QStringLiteral("steps")).toArray())
            p.steps.append(step.isObject() ? QJsonValue(inlinePalette(step.toObject(), palettes)) : step);
    }
    if (p.sourcePath.isEmpty())
        throw Error(msg::aboutFile(path, msg::notAProject()));
    if (!QFileInfo::exists(p.sourcePath))
        throw Error(msg::projectSourceMissing(p.sourcePath));
    // Reads the whole source once more, so it comes after the cheap checks. A project with no
    // recorded hash fails here too, because an empty text never equals 64 hex digits.
    if (fileSha256(p.sourcePath) != p.sourceSha256)
        throw Error(msg::projectSourceChanged(p.sourcePath));
    return p;
}

// Only adds: a value that is set overwrites its key, while a value left at its default writes
// nothing and leaves a key already in settings alone.
void putMaterialChoice(QJsonObject &settings, const MaterialChoice &choice)
{
    if (choice.finishes)
        settings.insert(kFinishes, true);
    if (!choice.correctedGpl.isEmpty())
        settings.insert(kCorrected, choice.correctedGpl);
    if (!choice.off.empty()) {
        QJsonArray off;
        for (int entry : choice.off)
            off.append(entry);
        settings.insert(kOff, off);
    }
    // Written as text, like the tool's option; wholeNumber reads text and JSON numbers alike.
    if (choice.maxColors > 0)
        settings.insert(kMaxColors, QString::number(choice.maxColors));
    if (choice.minRegion > 0)
        settings.insert(kMinRegion, QString::number(choice.minRegion));
    if (choice.planMethod == ReductionMethod::Diffusion)
        settings.insert(kPlanReduce, QStringLiteral("diffusion"));
    if (!choice.stock.empty()) {
        QJsonArray table;
        // Columns go by position, and stockTableOf reads them back in this same order.
        for (const StockRow &row : choice.stock)
            table.append(QJsonArray{row.code, row.count, row.pack, row.price});
        settings.insert(kStockTable, table);
    }
}

// Accepts short rows, since a cell past the end reads as empty text: ["A1", 3] gives code "A1",
// count "3" and an empty pack and price.
std::vector<StockRow> stockTableOf(const QJsonValue &table)
{
    std::vector<StockRow> rows;
    for (const QJsonValue &value : table.toArray()) {
        const QJsonArray row = value.toArray();
        const QString code = cellText(row.at(0));
        // Drops rows without a code, and with them values that are not arrays.
        if (code.isEmpty())
            continue;
        rows.push_back({code, cellText(row.at(1)), cellText(row.at(2)), cellText(row.at(3))});
    }
    return rows;
}

MaterialChoice materialChoiceOf(const QJsonObject &settings)
{
    MaterialChoice choice;
    choice.finishes = settings.value(kFinishes).toBool();
    choice.correctedGpl = settings.value(kCorrected).toString();
    for (const QJsonValue &value : settings.value(kOff).toArray()) {
        // Entry 0 is valid, so -1 marks a refused value. The upper bound is a fixed limit, not the
        // size of the palette, which is not known here.
        const int entry = wholeNumber(value, 0, 1 << 20, -1);
        if (entry >= 0)
            choice.off.push_back(entry);
    }
    // A refused value becomes 0, the same as an absent key: 2000 colors reads as 0, not as 1024.
    choice.maxColors = wholeNumber(settings.value(kMaxColors), 1, 1024, 0);
    choice.minRegion = wholeNumber(settings.value(kMinRegion), 1, 1000000, 0);
    // Any other text leaves the method at the default of MaterialChoice.
    if (settings.value(kPlanReduce).toString() == QLatin1String("diffusion"))
        choice.planMethod = ReductionMethod::Diffusion;
    choice.stock = stockTableOf(settings.value(kStockTable));
    return choice;
}

} // namespace tesserin
