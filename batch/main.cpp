// tesserin-batch: the picture commands, the color text and its CSV from the
// command line, on the same core and workspace as the windows.
//
// Exit status: 0 done, 1 an error while working (its message on stderr),
// 2 a command line that makes no sense (the usage on stderr).

#include "base/Error.h"
#include "base/FileError.h"
#include "base/FileName.h"
#include "base/Messages.h"
#include "base/TemporaryFiles.h"
#include "base/Translations.h"
#include "base/Version.h"
#include "batch/BatchGroup.h"
#include "batch/Drawing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tesserin::batch;

void printLine(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

// The help text names the program as it was started; QCommandLineParser
// reads that from the application object, which a run that draws nothing
// and translates nothing never makes. Help and usage errors end the run, so
// one is made just then.
QString helpText(const QCommandLineParser &parser, std::optional<QCoreApplication> &app, int &argc, char **argv)
{
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    return parser.helpText();
}

// The help and the version go to the standard output like any other output:
// a closed or full one is a failure the caller must see, not exit 0.
int finishStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno != 0 ? errno : EIO;
        printLine(stderr, QStringLiteral("tesserin-batch: ") + tesserin::msg::aboutFile(QStringLiteral("-"),
                          tesserin::fileErrorMessage(error, true)));
        return 1;
    }
    return 0;
}

// The GUI application wants a private runtime folder. A script or a cron
// job often has none, and Qt would then say so on stderr, where a script
// reads only our one-line messages: give it a fresh private folder that
// goes away when the tool ends.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        const QByteArray base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
        m_path = base + "/tesserin-batch-XXXXXX";
        // Recorded with the temporaries, so a stopped run removes it too.
        if (tesserin::createGuardedFolder(m_path, m_slot)) // 0700 by construction
            qputenv("XDG_RUNTIME_DIR", m_path);
        else
            m_path.clear();
    }
    ~RuntimeFolder()
    {
        if (!m_path.isEmpty())
            ::rmdir(m_path.constData());
        tesserin::releaseGuardedTemporary(m_slot);
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    QByteArray m_path;
    int m_slot = -1;
};

// Drawing text (the chart, the tile numbers) needs a GUI application; the
// tool has no window, so it runs on the offscreen platform unless told.
// Everything else runs without one, which saves most of the start-up.
class GuiApplication {
public:
    GuiApplication(int &argc, char **argv)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_runtimeFolder.emplace();
        drawing().startGui(argc, argv);
    }
    ~GuiApplication() { drawing().stopGui(); }
    GuiApplication(const GuiApplication &) = delete;
    GuiApplication &operator=(const GuiApplication &) = delete;

private:
    std::optional<RuntimeFolder> m_runtimeFolder;
};

// The key of a file that exists: its device and inode.
QString inodeIdentity(const struct stat &st)
{
    return QStringLiteral("i:%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

// What a name stands for on the disk, so that two names of one file (a
// link, a linked folder, "..", /dev/stdout for -) compare equal: the device
// and inode of a file that exists, else the real folder and the name in it.
// Character devices keep their name: /dev/null may take several outputs,
// and a terminal is not the file an input came from.
QString fileIdentity(const QString &name)
{
    if (isStandardStream(name))
        return name;
    const QByteArray bytes = tesserin::fileNameBytes(name);
    struct stat st{};
    const bool found = ::stat(bytes.constData(), &st) == 0;
    if (found && S_ISCHR(st.st_mode))
        return QStringLiteral("c:") + QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    if (found)
        return inodeIdentity(st);
    // Not there yet: a dangling link makes its target, so the target counts.
    QByteArray path = bytes;
    for (int hop = 0; hop < 40; ++hop) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), std::size_t(target.size()));
        if (n <= 0 || n >= target.size())
            break;
        target.resize(n);
        const qsizetype slash = path.lastIndexOf('/');
        path = target.startsWith('/') || slash < 0 ? target : path.left(slash + 1) + target;
    }
    if (char *real = ::realpath(tesserin::folderOfPath(path).constData(), nullptr)) {
        const QByteArray resolved = QByteArray(real) + '/' + tesserin::lastNameOfPath(path);
        std::free(real);
        return QStringLiteral("p:") + tesserin::fileNameFromBytes(resolved);
    }
    return QStringLiteral("p:") + QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

// The input a file is, by its identity; the standard input when it is a
// file. Inputs that are no regular file (a pipe, a device) are read as a
// stream and cannot be overwritten.
QHash<QString, QString> inputIdentities(const QStringList &inputs)
{
    QHash<QString, QString> found;
    for (const QString &input : inputs) {
        struct stat st{};
        const bool regular = isStandardStream(input)
            ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
            : ::stat(tesserin::fileNameBytes(input).constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (regular)
            found.insert(inodeIdentity(st), input);
    }
    return found;
}

// Every output name each input will write, checked before any work: an
// output that is one of the inputs would destroy it before it is read, two
// inputs (or two options) writing one file would leave only the last one's
// output, and the standard output can take only one.
void checkOutputNames(const QStringList &inputs, const std::vector<std::unique_ptr<BatchGroup>> &groups)
{
    QStringList everyInput = inputs;
    for (const auto &group : groups)
        everyInput += group->inputs();
    const QHash<QString, QString> inputFiles = inputIdentities(everyInput);
    // The standard output, when it is a file or a pipe, is that one too
    // under any other name (/dev/stdout).
    QString standardOutput = QStringLiteral("-");
    if (struct stat st{}; ::fstat(STDOUT_FILENO, &st) == 0 && !S_ISCHR(st.st_mode))
        standardOutput = inodeIdentity(st);
    QHash<QString, QString> writer; // the file's identity -> the option template that writes it
    for (int i = 0; i < inputs.size(); ++i) {
        for (const auto &group : groups) {
            for (const QString &nameTemplate : group->outputs()) {
                const QString name = BatchContext::expandOutputName(nameTemplate, inputs[i], i + 1);
                const QString key = isStandardStream(name) ? standardOutput : fileIdentity(name);
                if (const auto input = inputFiles.constFind(key); input != inputFiles.constEnd())
                    throw UsageError(QCoreApplication::translate("BatchTool", "the output '%1' would overwrite the input '%2'")
                                         .arg(name, input.value()));
                if (writer.contains(key))
                    throw UsageError(
                        isStandardStream(name)
                            ? QCoreApplication::translate("BatchTool", "only one output can go to the standard output (-)")
                            : QCoreApplication::translate("BatchTool", "'%1' would be written more than once; name the outputs of several "
                                             "inputs with {name}, {dir} or {n}")
                                  .arg(name));
                writer.insert(key, nameTemplate);
            }
        }
    }
}

// The pictures done so far, shown on stderr as one line that is rewritten,
// when stderr is a terminal and the run has taken more than a second.
class ProgressLine {
public:
    ProgressLine(int total, bool enabled) : m_total(total)
    {
        if (enabled && ::isatty(STDERR_FILENO))
            m_thread = std::thread([this] { loop(); });
    }
    ~ProgressLine()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        clear();
    }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void pictureDone() { ++m_done; }
    // Prints a line of its own, above the progress line.
    void printError(const QString &text)
    {
        const std::lock_guard lock(m_mutex);
        clear();
        printLine(stderr, text);
        m_shown = false;
    }

private:
    void loop()
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_until(lock, start + std::chrono::seconds(1), [this] { return m_stop; }))
            return;
        while (!m_stop) {
            std::fprintf(stderr, "\rtesserin-batch: %d/%d", m_done.load(), m_total);
            std::fflush(stderr);
            m_shown = true;
            m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; });
        }
    }
    void clear()
    {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            m_shown = false;
        }
    }

    const int m_total;
    std::atomic<int> m_done{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_shown = false;
    std::thread m_thread;
};

// Runs every group's step on one input; returns its error message, or an
// empty text when it went well.
QString runInput(const std::vector<std::unique_ptr<BatchGroup>> &groups, const QString &input, int number)
{
    try {
        BatchContext context;
        context.inputPath = input;
        context.inputNumber = number;
        for (const auto &group : groups)
            group->run(context);
        return {};
    } catch (const tesserin::Error &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return tesserin::msg::outOfMemory();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments = tesserin::argumentsFromArgv(argc, argv);

    // The texts in the language the locale settings ask for. The help and
    // the usage errors are written in English, the messages of the work in
    // Japanese; under C, POSIX or another language each stays as written.
    // Translations live in the application object, so one is made at once
    // when there is anything to translate; it is Qt Core's alone, so a run
    // that draws nothing still does without Qt GUI.
    const tesserin::Translations translations(tesserin::systemUiLanguage());
    std::optional<QCoreApplication> coreApp; // for the translations, or to print the help (see helpText)
    if (!translations.isEmpty()) {
        coreApp.emplace(argc, argv);
        translations.install();
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("BatchTool", "Opens BMP, JPEG or PNG pictures, optionally turns them gray, reduces their colors and stretches "
                       "them, then writes their color text as CSV, saves them and prints them into PDFs.\n"
                       "With several inputs, output names are templates: {name} is the input's file name "
                       "without folder and extension, {dir} its folder, {n} its place in the list. "
                       "- as INPUT reads the standard input, - as an output name writes the standard output."));
    // Not Qt's help option: it brings --help-all with Qt's own options,
    // which the tool does not read.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("BatchTool", "Print this help and exit."));
    parser.addOption(help);
    const QCommandLineOption version(QStringLiteral("version"), QCoreApplication::translate("BatchTool", "Print the version and exit."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QCoreApplication::translate("BatchTool", "Work on at most N pictures at once (default: the number of "
                                                 "cores)."),
                                  QStringLiteral("N"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QCoreApplication::translate("BatchTool", "Show no progress line."));
    parser.addOption(version);
    const QCommandLineOption listPalettes(QStringLiteral("list-palettes"),
                                          QCoreApplication::translate("BatchTool", "Print the shipped palettes (id, "
                                                                                   "entries, source) and exit."));
    parser.addOption(listPalettes);
    parser.addOption(jobs);
    parser.addOption(quiet);
    std::vector<std::unique_ptr<BatchGroup>> groups = batchGroups();
    for (auto &group : groups)
        group->declare(parser);

    try {
        arguments = tesserin::batch::projectArguments(arguments);
    } catch (const tesserin::Error &e) {
        printLine(stderr, QStringLiteral("tesserin-batch: ") + e.message());
        return 1;
    }

    QStringList inputs;
    int jobCount = std::max(1, int(std::thread::hardware_concurrency()));
    try {
        if (!parser.parse(arguments))
            throw UsageError(parser.errorText());
        if (parser.isSet(help)) {
            std::fputs(helpText(parser, coreApp, argc, argv).toLocal8Bit().constData(), stdout);
            return finishStandardOutput();
        }
        if (parser.isSet(version)) {
            printLine(stdout, QStringLiteral("tesserin-batch ") + tesserin::version());
            return finishStandardOutput();
        }
        if (parser.isSet(listPalettes)) {
            for (const QString &line : shippedPaletteLines())
                printLine(stdout, line);
            return finishStandardOutput();
        }
        if (parser.isSet(jobs))
            jobCount = readPositiveInt(parser.value(jobs), QStringLiteral("--jobs"));
        for (auto &group : groups)
            group->read(parser);
        inputs = parser.positionalArguments();
        checkOutputNames(inputs, groups);
    } catch (const UsageError &e) {
        // The fault and where to read more; the whole help would push the
        // one line that matters off a terminal's screen.
        // A usage error is one line, also when a file name in it holds a
        // line break or another control character.
        printLine(stderr, QStringLiteral("tesserin-batch: ") + tesserin::msg::oneLine(e.message()));
        printLine(stderr, QCoreApplication::translate("BatchTool", "Try 'tesserin-batch --help' for the options."));
        return 2;
    }

    try {
        BatchContext settings;
        for (auto &group : groups)
            group->prepare(settings);
    } catch (const tesserin::Error &e) {
        printLine(stderr, QStringLiteral("tesserin-batch: ") + e.message());
        return 1;
    }

    std::optional<GuiApplication> app;
    if (std::any_of(groups.begin(), groups.end(), [](const auto &group) { return group->drawsText(); })) {
        try {
            // There is one application object at a time: the GUI one
            // replaces the plain one, and takes the translations over.
            coreApp.reset();
            app.emplace(argc, argv);
            translations.install();
        } catch (const tesserin::Error &e) {
            printLine(stderr, QStringLiteral("tesserin-batch: ") + e.message());
            return 1;
        }
    }

    // Each worker takes the next input and works on it to the end, so no
    // more than jobCount pictures are in memory at once. A failure does not
    // stop the other inputs; its message names its input.
    const int workerCount = std::min<int>(jobCount, int(inputs.size()));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    {
        ProgressLine progress(int(inputs.size()), !parser.isSet(quiet));
        // The workers only read the list: a non-const [] would detach the
        // shared list from several threads at once, which is a data race
        // (seen as an input that turned into an empty name under load).
        const QStringList &names = inputs;
        const auto work = [&] {
            for (int i = next++; i < names.size(); i = next++) {
                const QString error = runInput(groups, names.at(i), i + 1);
                if (!error.isEmpty()) {
                    failed = true;
                    progress.printError(tesserin::msg::aboutFile(names.at(i), error));
                }
                progress.pictureDone();
            }
        };
        std::vector<std::thread> workers;
        for (int w = 1; w < workerCount; ++w)
            workers.emplace_back(work);
        work();
        for (auto &worker : workers)
            worker.join();
    }
    return failed ? 1 : 0;
}
