#include "batch/BatchGroup.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"
#include "colortext/GplFile.h"
#include "print/PdfDate.h"
#include "workspace/ProjectFile.h"
#include "workspace/ProjectSteps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tesserin::batch {

namespace {

const QString kProject = QStringLiteral("project");
const QString kWriteProject = QStringLiteral("write-project");
// The steps of a project made in the windows, with the palette and settings
// they leave in use, as --project hands them over: never typed by a user.
const QString kReplay = QStringLiteral("replay-steps");

// The settings of a project with steps that shape the outputs only. The
// others (the reduction, the palette, the preparation ...) describe the
// windows' next command; its steps already did what was done, so they are
// not run again.
bool shapesOutputs(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("mode"),        QStringLiteral("encoding"),     QStringLiteral("divisions"),
        QStringLiteral("margins"),     QStringLiteral("marks"),        QStringLiteral("grid"),
        QStringLiteral("cell-size"),   QStringLiteral("chart-style"),  QStringLiteral("board"),
        QStringLiteral("overview"),    QStringLiteral("paper"),        QStringLiteral("align"),
        QStringLiteral("numbers"),     QStringLiteral("no-numbers"),   QStringLiteral("overlap"),
        QStringLiteral("cut-marks"),   QStringLiteral("poster-width"), QStringLiteral("poster-height"),
        QStringLiteral("map"),         QStringLiteral("sheet-margin")};
    return names.contains(name);
}

// The options that name files the run writes; the rest are settings. Both
// are kept by their option names, so a setting added later is one more
// optional key, and a project that names one this tool does not know is
// refused as its command line would be.
const QStringList &outputOptions()
{
    static const QStringList names = {QStringLiteral("csv"), QStringLiteral("save"), QStringLiteral("chart"),
                                      QStringLiteral("tiles")};
    return names;
}

// Options about how the tool runs, not about the picture's work.
bool isRecorded(const QString &name)
{
    static const QStringList notRecorded = {kProject, kWriteProject, kReplay, QStringLiteral("jobs"), QStringLiteral("quiet"),
                                            QStringLiteral("help"), QStringLiteral("h"), QStringLiteral("version")};
    return !notRecorded.contains(name);
}

// --write-project FILE records the run's one input, with its checksum, and
// every option given; --project FILE (read before the command line is
// parsed, see projectArguments) runs it again.
class ProjectGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kWriteProject,
                          QCoreApplication::translate("BatchTool", "Record this run (its one input, every option and the output "
                                                                   "names) in a project file, to run again with --project."),
                          QStringLiteral("FILE")});
        parser.addOption({kProject,
                          QCoreApplication::translate("BatchTool", "Run the project file FILE again: the same outputs under the same "
                                                                   "names. A source picture changed or moved since is refused."),
                          QStringLiteral("FILE")});
    }
    void read(const QCommandLineParser &parser) override
    {
        m_path = readOutputName(parser, kWriteProject);
        if (m_path.isEmpty())
            return;
        const QStringList inputs = parser.positionalArguments();
        if (inputs.size() != 1 || isStandardStream(inputs.front()))
            throw UsageError(QCoreApplication::translate("BatchTool", "--write-project records one input file, not the standard input"));
        m_input = inputs.front();
        // The run's PDFs carry the moment it was recorded, and so do those
        // of every run of the project after it.
        m_created = QDateTime::currentDateTime();
        m_created = m_created.addMSecs(-m_created.time().msec());
        setPdfCreationDate(m_created);
        m_settings = QJsonObject();
        m_outputs = QJsonObject();
        for (const QString &name : parser.optionNames()) {
            if (!isRecorded(name))
                continue;
            const QStringList values = parser.values(name);
            QJsonValue value = true; // an option without a value
            if (values.size() == 1)
                value = values.front();
            else if (values.size() > 1)
                value = QJsonArray::fromStringList(values);
            (outputOptions().contains(name) ? m_outputs : m_settings).insert(name, value);
        }
    }
    void prepare(BatchContext &) override
    {
        if (m_path.isEmpty())
            return;
        // Output and palette names as given are relative to where the run
        // started; running the project again starts there too.
        Project project = Project::of(m_input);
        project.settings = m_settings;
        project.outputs = m_outputs;
        project.created = m_created;
        const QByteArray bytes = project.toJson();
        writeNamedOutput(m_path, [&] {
            AtomicFile file(m_path);
            file.write(bytes);
            file.commit();
        });
    }
    void run(BatchContext &) override {}
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }

private:
    QString m_path;
    QString m_input;
    QJsonObject m_settings;
    QJsonObject m_outputs;
    QDateTime m_created;
};

// Replays a desktop project's steps on the opened picture, then leaves its
// palette, metric and naming in use for the outputs. It runs after every
// group that changes the picture (none of which --project gives options to
// in that case) and before the outputs.
class ReplayGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        QCommandLineOption replay(kReplay, QString(), QStringLiteral("JSON"));
        replay.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(replay);
    }
    void read(const QCommandLineParser &parser) override
    {
        m_on = parser.isSet(kReplay);
        if (!m_on)
            return;
        const QJsonObject work = QJsonDocument::fromJson(parser.value(kReplay).toUtf8()).object();
        m_steps = work.value(QStringLiteral("steps")).toArray();
        m_settings = work.value(QStringLiteral("settings")).toObject();
    }
    // A step this tool cannot replay stops the run before anything is
    // written, as does a palette it cannot read.
    void prepare(BatchContext &) override
    {
        if (!m_on)
            return;
        checkSteps(m_steps);
        m_palette.reset();
        if (m_settings.contains(QStringLiteral("palette-gpl")))
            m_palette = std::make_shared<const Palette>(
                parseGpl(m_settings.value(QStringLiteral("palette-gpl")).toString().toUtf8()));
        else if (const QString id = m_settings.value(QStringLiteral("palette")).toString(); Palette::shippedIds().contains(id))
            m_palette = std::make_shared<const Palette>(Palette::shipped(id));
    }
    void run(BatchContext &context) override
    {
        if (!m_on)
            return;
        Workspace &ws = context.ws;
        replaySteps(ws, m_steps);
        if (m_palette)
            ws.setPalette(m_palette);
        ws.paletteMetric = m_settings.value(QStringLiteral("metric")).toString() == QLatin1String("ciede2000")
                               ? ColorMetric::Ciede2000
                               : ColorMetric::Rgb;
        ws.csvNaming = m_settings.value(QStringLiteral("names")).toString() == QLatin1String("code") ? EntryNaming::Code
                                                                                                   : EntryNaming::Name;
    }

private:
    bool m_on = false;
    QJsonArray m_steps;
    QJsonObject m_settings;
    std::shared_ptr<const Palette> m_palette;
};

} // namespace

std::unique_ptr<BatchGroup> makeProjectGroup() { return std::make_unique<ProjectGroup>(); }
std::unique_ptr<BatchGroup> makeReplayGroup() { return std::make_unique<ReplayGroup>(); }

bool replaysSteps(const QCommandLineParser &parser) { return parser.isSet(kReplay); }

QStringList projectArguments(const QStringList &arguments)
{
    // "--project FILE" or "--project=FILE", anywhere on the line.
    QString path;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QStringLiteral("--project") && i + 1 < arguments.size())
            path = arguments[++i];
        else if (a.startsWith(QStringLiteral("--project=")))
            path = a.mid(10);
        else
            rest << a;
    }
    if (path.isEmpty())
        return arguments;

    const Project project = Project::read(path);
    if (project.replaysSteps)
        checkSteps(project.steps);
    if (!project.directory.isEmpty() && !QDir::setCurrent(project.directory))
        throw Error(msg::projectSourceMissing(project.directory));
    // The PDFs come out dated as the project's first ones were.
    if (project.created.isValid())
        setPdfCreationDate(project.created);

    // A project's stock table serves a shopping list it names (--bill,
    // --bill-page), and is left alone otherwise.
    const QString stockTable = QStringLiteral("stock-table");
    const bool namesBill = project.settings.contains(QStringLiteral("bill")) || project.outputs.contains(QStringLiteral("bill"))
                           || project.settings.value(QStringLiteral("bill-page")).toBool();

    QStringList expanded{rest.value(0)};
    if (project.replaysSteps)
        expanded << QStringLiteral("--") + kReplay
                 << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("steps"), project.steps},
                                                                {QStringLiteral("settings"), project.settings}})
                                          .toJson(QJsonDocument::Compact));
    for (const QJsonObject *options : {&project.settings, &project.outputs}) {
        for (auto it = options->begin(); it != options->end(); ++it) {
            if (project.replaysSteps && options == &project.settings && !shapesOutputs(it.key()))
                continue;
            if (it.key() == stockTable) {
                if (namesBill)
                    expanded << QStringLiteral("--") + stockTable
                             << QString::fromUtf8(QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact));
                continue;
            }
            const QString option = (it.key().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + it.key();
            if (it.value().isBool()) {
                if (it.value().toBool())
                    expanded << option;
            } else if (it.value().isArray()) {
                for (const QJsonValue &v : it.value().toArray())
                    expanded << option << v.toString();
            } else {
                expanded << option << it.value().toString();
            }
        }
    }
    // What else the command line gives (--quiet, say) stays, then the input
    // as it was given, from the same folder.
    const QString &given = project.sourceGiven;
    const bool sameFile = !given.isEmpty() && QFileInfo(given).absoluteFilePath() == project.sourcePath;
    expanded << rest.mid(1) << QStringLiteral("--") << (sameFile ? given : project.sourcePath);
    return expanded;
}

} // namespace tesserin::batch
