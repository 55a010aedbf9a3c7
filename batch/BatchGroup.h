#pragma once

#include "picture/PictureFile.h"
#include "workspace/Workspace.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QCommandLineParser;
class QIODevice;

namespace tesserin {
class StockList;
}

namespace tesserin::batch {

// A command line that does not make sense: the tool prints the usage and
// exits with 2. Errors while working are tesserin::Error (exit 1).
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What the steps share: the same workspace the windows work on, so the tool
// does exactly what the menu commands do.
struct BatchContext {
    Workspace ws;
    QString inputPath;     // "-" is the standard input
    int inputNumber = 1;   // the input's place on the command line, from 1
    QSize divisions{1, 1}; // --divisions COLUMNSxROWS, shared by the printed outputs
    bool paletteFinishes = false; // --finishes: a material palette's special finishes may be used
    std::shared_ptr<const StockList> stock; // --stock, read once by the plan group for the bill
    // The picture the opening group left to the preparation to open (see
    // preparesOnOpen): its path and, when --format gave it, its format.
    struct PendingOpen {
        QString path;
        std::optional<PictureFormat> format;
    };
    std::optional<PendingOpen> pendingOpen;

    // The output name an option's template gives for this input.
    QString output(const QString &nameTemplate) const
    {
        return expandOutputName(nameTemplate, inputPath, inputNumber);
    }
    static QString expandOutputName(const QString &nameTemplate, const QString &input, int number);
};

// One group of related options and the step it runs. The tool declares every
// group's options, reads them all (so a usage error stops everything before
// any work), then runs the groups' steps in the order of batchGroups().
class BatchGroup {
public:
    virtual ~BatchGroup() = default;
    virtual void declare(QCommandLineParser &parser) = 0;
    // Reads and checks this group's options; throws UsageError.
    virtual void read(const QCommandLineParser &parser) = 0;
    // Reads once what every input shares (a palette file), after read() and
    // before the first input: a FIFO or the standard input can be read only
    // once, and a bad file is reported once. Groups prepare in the order of
    // batchGroups() and leave in settings.ws what later groups check, so
    // settings that cannot work together stop the run before any output is
    // written. Throws tesserin::Error.
    virtual void prepare(BatchContext &settings) { (void)settings; }
    // Does the work; throws tesserin::Error. Does nothing when the group's
    // options were not given.
    virtual void run(BatchContext &context) = 0;
    // The output name templates this group's options were given, so that the
    // tool can refuse two inputs writing one file before any work.
    virtual QStringList outputs() const { return {}; }
    // Files besides the pictures that this group's options read (a palette),
    // which no output may overwrite.
    virtual QStringList inputs() const { return {}; }
    // Whether the step draws text (a chart, tile numbers): only then does the
    // tool start the GUI application, which costs time at every start.
    virtual bool drawsText() const { return false; }
    // Several inputs run their steps at once on threads of their own: run()
    // must leave the group's members as read() set them.
};

// The groups, one factory each (in their own files).
std::unique_ptr<BatchGroup> makeOpenGroup();      // INPUT, --format
std::unique_ptr<BatchGroup> makePrepareGroup();   // --crop, --cells, --fit, --pad-color, the adjustments
std::unique_ptr<BatchGroup> makeGrayGroup();      // --gray
std::unique_ptr<BatchGroup> makeDitherGroup();    // --dither, --serpentine, --strength
std::unique_ptr<BatchGroup> makeMaterialGroup();  // --finishes, --names
std::unique_ptr<BatchGroup> makeReduceGroup();    // --reduce, --colors, --palette, --metric
std::unique_ptr<BatchGroup> makeEncodingGroup();  // --encoding
std::unique_ptr<BatchGroup> makeStretchGroup();   // --stretch
std::unique_ptr<BatchGroup> makeCsvGroup();       // --mode, --csv
std::unique_ptr<BatchGroup> makeSaveGroup();      // --save
std::unique_ptr<BatchGroup> makeDivisionsGroup(); // --divisions (the chart and the tiles)
std::unique_ptr<BatchGroup> makeChartGroup();     // --chart, --margins, --marks
std::unique_ptr<BatchGroup> makeTilesGroup();     // --tiles, --paper, --align, --numbers, --no-numbers
std::unique_ptr<BatchGroup> makePlanGroup();      // --max-colors, --stock, --min-region
std::unique_ptr<BatchGroup> makeBillGroup();      // --bill

// --list-palettes: one line per shipped palette, "id<TAB>entries<TAB>source".
QStringList shippedPaletteLines();
std::unique_ptr<BatchGroup> makeProjectGroup();   // --write-project, --project
std::unique_ptr<BatchGroup> makeReplayGroup();    // the steps of a project made in the windows
// Whether the run replays a project's steps, which need the opened picture
// kept for a restore among them.
bool replaysSteps(const QCommandLineParser &parser);
// Whether the run crops the picture or makes it cells right after opening
// it: the preparation then opens the picture itself, reading only what the
// crop and the cells use (see openPrepared), unless steps are replayed.
bool preparesOnOpen(const QCommandLineParser &parser);

// The command line that --project FILE stands for: the recorded options and
// input in its place, the other arguments kept. Throws tesserin::Error for a
// project that cannot be read or whose source picture moved or changed,
// before anything is written.
QStringList projectArguments(const QStringList &arguments);

// Every group in the order its step runs: open, then the changes of the
// picture, then the outputs.
std::vector<std::unique_ptr<BatchGroup>> batchGroups();

// Helpers for reading option values.
int readChoice(const QCommandLineParser &parser, const QString &option, const QStringList &choices, int fallback);
int readPositiveInt(const QString &text, const QString &what);
// The option's value as a whole number from low to high (in unit), or a
// usage error naming the option.
int readRange(const QCommandLineParser &parser, const QString &option, int low, int high, const QString &unit);
// The value of an output option ("" when not given); an empty name given on
// the command line is a usage error.
QString readOutputName(const QCommandLineParser &parser, const QString &option);

// "-" as an output name is the standard output.
inline bool isStandardStream(const QString &name) { return name == QStringLiteral("-"); }
// Writes the bytes made by write(device) to the standard output; a failed
// write throws tesserin::Error.
void writeToStandardOutput(const std::function<void(QIODevice &)> &write);
// Runs write(), which makes the output named path; a tesserin::Error it
// throws is thrown again with path in front, so the message says which of
// the outputs failed.
void writeNamedOutput(const QString &path, const std::function<void()> &write);

} // namespace tesserin::batch
