/*
 * Turns the tile options of the command line into one PDF of tile sheets for each input picture.
 * The options are declared first, then read once into an output name template and a set of print
 * options, which all inputs share. An empty template switches the group off: it names no outputs,
 * asks for no GUI application and its run returns at once. Otherwise each run completes a copy of
 * the options with its own picture's divisions and hands it to the drawing code with the picture.
 */
#include "batch/BatchGroup.h"
#include "batch/Drawing.h"

#include "print/TileSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

// Declaring and reading share these names, so the two cannot drift apart: the parser finds an
// option only under the name it was declared with. They carry no leading dashes.
const QString kTiles = QStringLiteral("tiles");
const QString kPaper = QStringLiteral("paper");
const QString kAlign = QStringLiteral("align");
const QString kNumbers = QStringLiteral("numbers");
const QString kNoNumbers = QStringLiteral("no-numbers");
const QString kOverlap = QStringLiteral("overlap");
const QString kCutMarks = QStringLiteral("cut-marks");
const QString kPosterWidth = QStringLiteral("poster-width");
const QString kPosterHeight = QStringLiteral("poster-height");
const QString kMap = QStringLiteral("map");
const QString kSheetMargin = QStringLiteral("sheet-margin");

// The picture print: every tile of the working picture on a sheet of its
// own, all sheets in one PDF in the order of the continuous print.
class TilesGroup : public BatchGroup {
public:
    // Has to run before the parser parses, and after the translations are installed, since each
    // text is looked up at the moment of the call.
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kTiles, QCoreApplication::translate("BatchTool", "Write every tile sheet of the picture into one PDF."),
                          QStringLiteral("OUT.pdf")});
        parser.addOption({kPaper, QCoreApplication::translate("BatchTool", "Paper of the tile sheets (JIS B sizes; default A4)."),
                          QStringLiteral("A3|A4|A5|B4|B5")});
        parser.addOption({kAlign, QCoreApplication::translate("BatchTool", "Place of the tile on its sheet (default center)."),
                          QStringLiteral("topleft|center")});
        parser.addOption({kNumbers, QCoreApplication::translate("BatchTool", "Size of the tile number, 1 to 20 (default 5)."),
                          QStringLiteral("SIZE")});
        // With no value name this is a switch: in "--no-numbers 5" the 5 is left over as a
        // positional argument, which main takes for an input picture.
        parser.addOption({kNoNumbers, QCoreApplication::translate("BatchTool", "Print no tile numbers.")});
        parser.addOption({kOverlap,
                          QCoreApplication::translate("BatchTool", "Neighbouring tile sheets repeat a strip of MM millimetres, 0 to 30 "
                                         "(default 0)."),
                          QStringLiteral("MM")});
        parser.addOption({kCutMarks, QCoreApplication::translate("BatchTool", "Cut marks at the corners of each tile and alignment marks "
                                                    "with the neighbour's number on its inner edges.")});
        parser.addOption({kPosterWidth,
                          QCoreApplication::translate("BatchTool", "Tiles for a poster CM centimetres wide, on the fewest sheets (instead of "
                                         "--divisions)."),
                          QStringLiteral("CM")});
        parser.addOption({kPosterHeight, QCoreApplication::translate("BatchTool", "Tiles for a poster CM centimetres high."),
                          QStringLiteral("CM")});
        parser.addOption({kMap, QCoreApplication::translate("BatchTool", "Begin the tiles with an assembly map: the picture, the sheets "
                                               "over it, the finished size.")});
        parser.addOption({kSheetMargin,
                          QCoreApplication::translate("BatchTool", "Keep the picture MM millimetres from the paper's edge, 0 to 30 "
                                         "(default 0), for printers that cannot print to the edge."),
                          QStringLiteral("MM")});
    }
    // Runs before any picture is opened, so a UsageError thrown here ends the tool with status 2
    // and no work done. The checks of the number and poster options do not look at m_path, so they
    // also apply without --tiles.
    void read(const QCommandLineParser &parser) override
    {
        m_path = readOutputName(parser, kTiles);
        // The list keeps the order of kTilePaperCodes, because the choice comes back as a place in
        // it and is stored as the paper index.
        QStringList papers;
        for (const char *code : kTilePaperCodes)
            papers << QString::fromLatin1(code);
        m_options.paperIndex = readChoice(parser, kPaper, papers, kA4PaperIndex);
        // The choice is a place in the list: "topleft" gives 0, and the default 1 stands for
        // "center".
        m_options.align = readChoice(parser, kAlign, {QStringLiteral("topleft"), QStringLiteral("center")}, 1) == 0
                              ? TileAlign::TopLeft
                              : TileAlign::Center;
        if (parser.isSet(kNumbers) && parser.isSet(kNoNumbers))
            throw UsageError(QCoreApplication::translate("BatchTool", "--numbers and --no-numbers exclude each other"));
        if (parser.isSet(kNumbers)) {
            const auto size = parseNumberSize(parser.value(kNumbers));
            if (!size)
                throw UsageError(
                    QCoreApplication::translate("BatchTool", "--numbers: '%1' is not a whole number from 1 to 20").arg(parser.value(kNumbers)));
            m_options.numberSize = *size;
        }
        // 0 means no numbers and cannot be confused with a size from --numbers, which starts at 1.
        if (parser.isSet(kNoNumbers))
            m_options.numberSize = 0;
        // The option is read only when given, so without it the default in TilePdfOptions stays.
        if (parser.isSet(kOverlap))
            m_options.finish.overlapMm = readRange(parser, kOverlap, 0, kMaxOverlapMm, QStringLiteral("mm"));
        m_options.finish.marks = parser.isSet(kCutMarks);
        m_options.finish.map = parser.isSet(kMap);
        if (parser.isSet(kSheetMargin))
            m_options.finish.sheetMarginMm = readRange(parser, kSheetMargin, 0, kMaxSheetMarginMm, QStringLiteral("mm"));
        if (parser.isSet(kPosterWidth) && parser.isSet(kPosterHeight))
            throw UsageError(QCoreApplication::translate("BatchTool", "--poster-width and --poster-height exclude each other"));
        if (parser.isSet(kPosterWidth))
            m_options.posterWidthCm =
                readRange(parser, kPosterWidth, kMinPosterCm, kMaxPosterCm, QStringLiteral("cm"));
        if (parser.isSet(kPosterHeight))
            m_options.posterHeightCm =
                readRange(parser, kPosterHeight, kMinPosterCm, kMaxPosterCm, QStringLiteral("cm"));
    }
    // The name is still a template; main expands it for each input to find clashes. For a.png and
    // b.png, "{name}.pdf" gives two files, while "out.pdf" would be refused as written twice. When
    // off, the list must be empty, as an empty name in it would be checked like a real output.
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    // Depends on the output name alone, so a run with --no-numbers gets the GUI application too.
    bool drawsText() const override { return !m_path.isEmpty(); }
    void run(BatchContext &context) override
    {
        if (m_path.isEmpty())
            return;
        // Worker threads call run on this same object at once, so m_options must stay untouched
        // here. Writing the divisions into it would be a data race and could give one picture
        // another's columns and rows.
        TilePdfOptions options = m_options;
        // Divisions of 4 x 3 become 4 columns and 3 rows. They are set even when a poster size was
        // given, so the options then carry both.
        options.columns = context.divisions.width();
        options.rows = context.divisions.height();
        // The working picture at its own size, never the stretched view.
        const QString path = context.output(m_path);
        // The lambda holds path and options by reference, so it must have finished before run
        // returns.
        writeNamedOutput(path, [&] {
            if (isStandardStream(path))
                writeToStandardOutput(
                    [&](QIODevice &out) { drawing().tilesToDevice(out, context.ws.workingPicture(), options, {}); });
            else
                drawing().tilesToFile(path, context.ws.workingPicture(), options, {});
        });
    }

private:
    // The output name template as given; empty means no tiles were asked for.
    QString m_path;
    TilePdfOptions m_options;
};

} // namespace

// The class is local to its namespace, so callers get it only as a BatchGroup, which they own.
std::unique_ptr<BatchGroup> makeTilesGroup() { return std::make_unique<TilesGroup>(); }

} // namespace tesserin::batch
