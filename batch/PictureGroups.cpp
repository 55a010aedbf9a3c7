/*
 * Takes a picture from opening to saving, with turning gray and stretching as optional steps in
 * between. The steps share nothing but the batch context, whose workspace holds the picture, so
 * their order matters: opening comes first, and a stretch has to run before the save that writes
 * its view. Options are checked in read(), and a step that was not asked for returns from run()
 * without touching the workspace.
 */
#include "batch/BatchGroup.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "imaging/Stretch.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIODevice>

#include <array>
#include <optional>

namespace tesserin::batch {

namespace {

const QString kFormat = QStringLiteral("format");
const QString kGray = QStringLiteral("gray");
const QString kStretch = QStringLiteral("stretch");
const QString kSave = QStringLiteral("save");

class OpenGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kFormat, QCoreApplication::translate("BatchTool", "Read INPUT as bmp, jpeg or png (default: by its content)."),
                          QStringLiteral("bmp|jpeg|png")});
        parser.addPositionalArgument(QStringLiteral("INPUT..."),
                                     QCoreApplication::translate("BatchTool", "The BMP, JPEG or PNG pictures to open; - reads one "
                                                    "from the standard input."));
    }
    void read(const QCommandLineParser &parser) override
    {
        const QStringList args = parser.positionalArguments();
        if (args.isEmpty())
            throw UsageError(QCoreApplication::translate("BatchTool", "no INPUT picture given"));
        // The first reading uses up the stream, so a second "-" would find nothing left.
        if (args.count(QStringLiteral("-")) > 1)
            throw UsageError(QCoreApplication::translate("BatchTool", "the standard input (-) can be read only once"));
        // The -1 for an absent option lies outside the list's indexes, which tells "not given"
        // apart from index 0, bmp. m_format then stays empty and the format is found from the
        // content.
        const int format = readChoice(parser, kFormat,
                                      {QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("png")}, -1);
        // The array must keep the order of the texts above, as the index picks from both: "png" is
        // index 2 and gives PictureFormat::Png.
        if (format >= 0)
            m_format = std::array{PictureFormat::Bmp, PictureFormat::Jpeg, PictureFormat::Png}[std::size_t(format)];
        m_keepLoaded = replaysSteps(parser);
        // Leaving the opening to the preparation is possible just when the loaded copy need not be
        // kept, so the two flags are never true together.
        m_leftToPreparation = !m_keepLoaded && preparesOnOpen(parser);
    }
    void run(BatchContext &context) override
    {
        // Naming the device lets the standard input go through openPicture() as an ordinary path.
        const QString path = isStandardStream(context.inputPath) ? QStringLiteral("/dev/stdin") : context.inputPath;
        if (m_leftToPreparation) {
            // Here the workspace gets no picture from this step; path and format are noted in the
            // context, and whoever takes up the pending open has to do so before a later step
            // needs the pixels.
            context.pendingOpen = BatchContext::PendingOpen{path, m_format};
            return;
        }
        // The file is read once and its format told from the bytes read, so
        // a pipe works as well as a file.
        openPicture(context.ws, path, m_format);
        // Nothing here restores the opened picture, so the loaded copy is let
        // go: the operations then change the pixels in place instead of first
        // copying the whole picture. A project's steps may restore it.
        if (!m_keepLoaded)
            context.ws.dropLoadedPicture();
    }

private:
    std::optional<PictureFormat> m_format;
    bool m_keepLoaded = false;
    bool m_leftToPreparation = false;
};

class GrayGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kGray, QCoreApplication::translate("BatchTool", "Turn the picture gray.")});
    }
    void read(const QCommandLineParser &parser) override { m_on = parser.isSet(kGray); }
    void run(BatchContext &context) override
    {
        if (m_on)
            runMonochrome(context.ws);
    }

private:
    bool m_on = false;
};

// --stretch WxH makes the stretched view, which is what --save then writes;
// the color text keeps describing the working picture. With one side left
// out the other follows the picture's proportions the way the resize
// window's aspect lock fills it in, limits included.
class StretchGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kStretch,
                          QCoreApplication::translate("BatchTool", "Stretch what --save writes to W x H dots; leave out W or H to keep "
                                         "the proportions (sides then at most %1).")
                              .arg(kAspectLockLimit),
                          QStringLiteral("WxH")});
    }
    // A side left out is stored as 0, which run() takes as the sign to work it out: "300x" gives
    // width 300 and height 0. "x200" gives width 0 and height 200.
    void read(const QCommandLineParser &parser) override
    {
        if (!parser.isSet(kStretch))
            return;
        const QString text = parser.value(kStretch);
        const QStringList sides = text.split(QLatin1Char('x'));
        // A lone "x" splits into two empty sides and is refused, as is "1x2x3" with its three
        // parts. The separator is the small letter, so "10X20" stays in one part and is refused
        // too.
        if (sides.size() != 2 || (sides[0].isEmpty() && sides[1].isEmpty()))
            throw UsageError(QCoreApplication::translate("BatchTool", "--stretch: '%1' is not WxH, Wx or xH").arg(text));
        m_width = sides[0].isEmpty() ? 0 : readPositiveInt(sides[0], QStringLiteral("--stretch width"));
        m_height = sides[1].isEmpty() ? 0 : readPositiveInt(sides[1], QStringLiteral("--stretch height"));
        m_on = true;
    }
    void run(BatchContext &context) override
    {
        if (!m_on)
            return;
        Workspace &ws = context.ws;
        int width = m_width;
        int height = m_height;
        // The sides can be worked out only now, since they depend on the picture that is open. For
        // a 600 x 400 picture, "300x" asks for the partner of 300 at 600 to 400, which is 200 in
        // proportion. The typed side is taken back as well, because the limit may have changed it.
        // When both sides are given, neither branch runs and they are used as they stand.
        if (height == 0) {
            const LockedSize locked = lockAspect(width, ws.workingPicture().width(), ws.workingPicture().height());
            width = locked.typed;
            height = locked.partner;
        } else if (width == 0) {
            // The same calculation with the picture's sides swapped, since here the height is the
            // typed side: "x200" on a 600 x 400 picture gives a width of 300 in proportion.
            const LockedSize locked = lockAspect(height, ws.workingPicture().height(), ws.workingPicture().width());
            height = locked.typed;
            width = locked.partner;
        }
        runStretch(ws, width, height);
    }

private:
    bool m_on = false;
    int m_width = 0;
    int m_height = 0;
};

// Writes the picture last, after the steps that change it, to a file or to the standard output. An
// empty name means that --save was not given; outputs() then reports no output and run() does
// nothing.
class SaveGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kSave,
                          QCoreApplication::translate("BatchTool", "Save the picture (the stretched one after --stretch): JPEG for a name "
                                         "ending in .jpg or .jpeg, PNG for .png, else BMP."),
                          QStringLiteral("OUT.bmp|OUT.jpg|OUT.png")});
    }
    void read(const QCommandLineParser &parser) override { m_path = readOutputName(parser, kSave); }
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    void run(BatchContext &context) override
    {
        if (m_path.isEmpty())
            return;
        // The stream test, the format and the writing all use the name that context.output()
        // returns, not the raw option value, so they agree on one target.
        const QString path = context.output(m_path);
        // The stream carries no name of its own, so the format is settled here and handed to both
        // ways of saving.
        const PictureFormat format = saveFormat(path);
        writeNamedOutput(path, [&] {
            if (isStandardStream(path))
                writeToStandardOutput([&](QIODevice &out) { savePicture(context.ws, out, format); });
            else
                savePicture(context.ws, path, format);
        });
    }

private:
    QString m_path;
};

} // namespace

// The classes stay private to this file; callers own a step through its BatchGroup pointer and
// reach it by the virtual methods.
std::unique_ptr<BatchGroup> makeOpenGroup() { return std::make_unique<OpenGroup>(); }
std::unique_ptr<BatchGroup> makeGrayGroup() { return std::make_unique<GrayGroup>(); }
std::unique_ptr<BatchGroup> makeStretchGroup() { return std::make_unique<StretchGroup>(); }
std::unique_ptr<BatchGroup> makeSaveGroup() { return std::make_unique<SaveGroup>(); }

} // namespace tesserin::batch
