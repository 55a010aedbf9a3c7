#include "batch/BatchGroup.h"

#include "base/Error.h"
#include "base/FileError.h"
#include "base/Messages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <utility>
#include <unistd.h>

namespace tesserin::batch {

std::vector<std::unique_ptr<BatchGroup>> batchGroups()
{
    std::vector<std::unique_ptr<BatchGroup>> groups;
    // Opening the picture.
    groups.push_back(makeOpenGroup());
    groups.push_back(makePrepareGroup());
    // Changes of the working picture, in the order of the menu's use.
    groups.push_back(makeGrayGroup());
    groups.push_back(makeMaterialGroup());
    groups.push_back(makeDitherGroup());
    groups.push_back(makeReduceGroup());
    groups.push_back(makePlanGroup());
    groups.push_back(makeEncodingGroup());
    groups.push_back(makeStretchGroup());
    groups.push_back(makeReplayGroup());
    // Outputs; the division is shared by the printed ones.
    groups.push_back(makeCsvGroup());
    groups.push_back(makeBillGroup());
    groups.push_back(makeSaveGroup());
    groups.push_back(makeDivisionsGroup());
    groups.push_back(makeChartGroup());
    groups.push_back(makeTilesGroup());
    groups.push_back(makeProjectGroup());
    return groups;
}

int readChoice(const QCommandLineParser &parser, const QString &option, const QStringList &choices, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    const QString value = parser.value(option);
    const int index = static_cast<int>(choices.indexOf(value));
    if (index < 0)
        throw UsageError(QCoreApplication::translate("BatchTool", "--%1: '%2' is not one of %3")
                             .arg(option, value, choices.join(QStringLiteral(", "))));
    return index;
}

int readPositiveInt(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        throw UsageError(QCoreApplication::translate("BatchTool", "%1: '%2' is not a positive whole number").arg(what, text));
    return value;
}

int readRange(const QCommandLineParser &parser, const QString &option, int low, int high, const QString &unit)
{
    bool ok = false;
    const int v = parser.value(option).toInt(&ok);
    if (!ok || v < low || v > high)
        throw UsageError(QCoreApplication::translate("BatchTool", "--%1: '%2' is not a whole number of %3 from %4 to %5")
                             .arg(option, parser.value(option), unit)
                             .arg(low)
                             .arg(high));
    return v;
}

QString readOutputName(const QCommandLineParser &parser, const QString &option)
{
    const QString name = parser.value(option);
    if (parser.isSet(option) && name.isEmpty())
        throw UsageError(QCoreApplication::translate("BatchTool", "--%1: the output name is empty").arg(option));
    // A mistyped template such as {nam} would otherwise become part of a
    // literal name, and every input would write that one file.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    for (auto it = placeholder.globalMatch(name); it.hasNext();) {
        const QString found = it.next().captured();
        if (found != QLatin1String("{name}") && found != QLatin1String("{dir}") && found != QLatin1String("{n}"))
            throw UsageError(QCoreApplication::translate("BatchTool", "--%1: %2 is not one of {name}, {dir}, {n}")
                                 .arg(option, found));
    }
    return name;
}

QString BatchContext::expandOutputName(const QString &nameTemplate, const QString &input, int number)
{
    if (!nameTemplate.contains(QLatin1Char('{')))
        return nameTemplate;
    // The standard input has no name of its own; its outputs are named
    // "stdin" in the current folder.
    const QFileInfo info(isStandardStream(input) ? QStringLiteral("stdin") : input);
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("{name}"), info.completeBaseName()},
        {QStringLiteral("{dir}"), info.path()},
        {QStringLiteral("{n}"), QString::number(number)},
    };
    // One pass over the template: what a field brings in (an input named
    // "{n}.bmp") is text, never a field again.
    QString name;
    for (qsizetype i = 0; i < nameTemplate.size();) {
        bool replaced = false;
        for (const auto &[field, value] : fields) {
            if (QStringView(nameTemplate).mid(i).startsWith(field)) {
                name += value;
                i += field.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            name += nameTemplate[i++];
    }
    return name;
}

namespace {

// The standard output as a device. A failed write keeps the system's
// error number, so the user reads the program's own words for it (a full
// disk, a closed pipe) rather than the device layer's English.
class StandardOutput : public QIODevice {
public:
    StandardOutput() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(STDOUT_FILENO, data + done, std::size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setErrorString(fileErrorMessage(n < 0 ? errno : ENOSPC, true));
                return done > 0 ? done : -1;
            }
            done += n;
        }
        return done;
    }
};

} // namespace

void writeToStandardOutput(const std::function<void(QIODevice &)> &write)
{
    StandardOutput out;
    write(out);
}

void writeNamedOutput(const QString &path, const std::function<void()> &write)
{
    try {
        write();
    } catch (const Error &e) {
        throw Error(msg::aboutFile(path, e.message()));
    }
}

} // namespace tesserin::batch
