// tesserin-batch: the picture commands, the color text and its CSV from the
// command line, on the same core and workspace as the windows.
//
// Exit status: 0 done, 1 an error while working (its message on stderr),
// 2 a command line that makes no sense (the usage on stderr).

#include "base/Error.h"
#include "base/FileName.h"
#include "base/Messages.h"
#include "base/Version.h"
#include "batch/BatchGroup.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

void printLine(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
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
        if (::mkdtemp(m_path.data())) // 0700 by construction
            qputenv("XDG_RUNTIME_DIR", m_path);
        else
            m_path.clear();
    }
    ~RuntimeFolder()
    {
        if (!m_path.isEmpty())
            ::rmdir(m_path.constData());
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    QByteArray m_path;
};

} // namespace

int main(int argc, char **argv)
{
    // Printed outputs draw text, which needs a GUI application; the tool
    // has no window, so it runs on the offscreen platform unless told.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const RuntimeFolder runtimeFolder;
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tesserin-batch"));
    QCoreApplication::setApplicationVersion(tesserin::version());

    using namespace tesserin::batch;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a BMP or JPEG picture, optionally turns it gray, reduces its colors and stretches "
                       "it, then writes its color text as CSV and saves it."));
    const QCommandLineOption help = parser.addHelpOption();
    std::vector<std::unique_ptr<BatchGroup>> groups = batchGroups();
    for (auto &group : groups)
        group->declare(parser);

    try {
        if (!parser.parse(tesserin::argumentsFromArgv(argc, argv)))
            throw UsageError(parser.errorText());
        if (parser.isSet(help)) {
            std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        for (auto &group : groups)
            group->read(parser);
    } catch (const UsageError &e) {
        printLine(stderr, QStringLiteral("tesserin-batch: ") + e.message());
        std::fputs(parser.helpText().toLocal8Bit().constData(), stderr);
        return 2;
    }

    try {
        BatchContext context;
        for (auto &group : groups)
            group->run(context);
    } catch (const tesserin::Error &e) {
        printLine(stderr, e.message());
        return 1;
    } catch (const std::bad_alloc &) {
        printLine(stderr, tesserin::msg::outOfMemory());
        return 1;
    } catch (const std::exception &e) {
        printLine(stderr, QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
