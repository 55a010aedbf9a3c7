/*
 * Adds cropping, resizing to cells and color adjustments to a batch run. Options are declared,
 * then read() turns their text into a crop rectangle, cell options and adjustments, refusing
 * malformed values with a UsageError. run() applies these to the picture: crop and cells either go
 * along with an opening that is still pending or run as commands on the open picture, and the
 * adjustments follow in both cases. A separate function tells from the parsed options whether crop
 * or cells were asked for.
 */
#include "batch/BatchGroup.h"

#include "imaging/Adjustments.h"
#include "imaging/CellResize.h"
#include "imaging/Crop.h"
#include "workspace/PrepareCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <optional>
#include <utility>

namespace tesserin::batch {

namespace {

const QString kCrop = QStringLiteral("crop");
const QString kCells = QStringLiteral("cells");
const QString kFit = QStringLiteral("fit");
const QString kPadColor = QStringLiteral("pad-color");
const QString kBrightness = QStringLiteral("brightness");
const QString kContrast = QStringLiteral("contrast");
const QString kSaturation = QStringLiteral("saturation");
const QString kGamma = QStringLiteral("gamma");

// --crop, --cells and the adjustments, in that order, right after the
// picture is opened: everything after them (gray, the reduction, the color
// text and the outputs) works on the prepared picture.
class PrepareGroup : public BatchGroup {
public:
    // The parser keeps each value as plain text; the ranges and forms named in the help texts are
    // enforced in read().
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kCrop,
                          QCoreApplication::translate("BatchTool", "Keep only the W x H pixels whose top-left pixel is at X, Y "
                                                                   "(from 0)."),
                          QStringLiteral("WxH+X+Y")});
        parser.addOption({kCells,
                          QCoreApplication::translate("BatchTool", "Make the picture W x H cells, each the area average of the "
                                                                   "pixels under it (in linear light)."),
                          QStringLiteral("WxH")});
        parser.addOption({kFit,
                          QCoreApplication::translate("BatchTool", "How --cells fits the picture: contain (all of it, the rest "
                                                                   "padded; default), cover (cut the overhang) or stretch."),
                          QStringLiteral("contain|cover|stretch")});
        parser.addOption({kPadColor,
                          QCoreApplication::translate("BatchTool", "The padding of --fit contain (default 255,255,255); none "
                                                                   "leaves the padding out, so one side has fewer cells."),
                          QStringLiteral("R,G,B|none")});
        parser.addOption({kBrightness,
                          QCoreApplication::translate("BatchTool", "Brightness, -100 to 100 (0 leaves it)."),
                          QStringLiteral("N")});
        parser.addOption({kContrast, QCoreApplication::translate("BatchTool", "Contrast, -100 to 100 (0 leaves it)."),
                          QStringLiteral("N")});
        parser.addOption({kSaturation,
                          QCoreApplication::translate("BatchTool", "Saturation, -100 (gray) to 100 (0 leaves it)."),
                          QStringLiteral("N")});
        parser.addOption({kGamma,
                          QCoreApplication::translate("BatchTool", "Gamma, 0.10 to 10.00; above 1 brightens the middle tones "
                                                                   "(1 leaves it)."),
                          QStringLiteral("G")});
    }

    // Fills the members that run() works from. --cells has to be read before --fit and
    // --pad-color, because both write into m_cells.
    void read(const QCommandLineParser &parser) override
    {
        if (parser.isSet(kCrop)) {
            static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"));
            const QString text = parser.value(kCrop);
            const QRegularExpressionMatch m = form.match(text);
            // All flags start false and toInt() clears its flag on overflow, so digits that match
            // the form but do not fit an int are refused too.
            bool ok[4] = {};
            CropRect rect;
            if (m.hasMatch()) {
                rect.width = m.captured(1).toInt(&ok[0]);
                rect.height = m.captured(2).toInt(&ok[1]);
                rect.x = m.captured(3).toInt(&ok[2]);
                rect.y = m.captured(4).toInt(&ok[3]);
            }
            // X and Y need no lower bound, since the form admits no minus sign. Only the text is
            // judged here; the size of the picture plays no part.
            if (!m.hasMatch() || !(ok[0] && ok[1] && ok[2] && ok[3]) || rect.width < 1 || rect.height < 1)
                throw UsageError(QCoreApplication::translate("BatchTool", "--crop: '%1' is not WxH+X+Y with W and H "
                                                                          "at least 1")
                                     .arg(text));
            m_crop = rect;
        }
        if (parser.isSet(kCells)) {
            const QString text = parser.value(kCells);
            const QStringList sides = text.split(QLatin1Char('x'));
            // "40x30" splits into two sides, while "40" gives one and "40x30x2" three, and both of
            // those are refused.
            if (sides.size() != 2)
                throw UsageError(QCoreApplication::translate("BatchTool", "--cells: '%1' is not WxH").arg(text));
            CellOptions cells;
            cells.columns = readPositiveInt(sides[0], QStringLiteral("--cells width"));
            cells.rows = readPositiveInt(sides[1], QStringLiteral("--cells height"));
            if (cells.columns > kMaxCells || cells.rows > kMaxCells)
                throw UsageError(QCoreApplication::translate("BatchTool", "--cells: '%1' has a side above %2")
                                     .arg(text)
                                     .arg(kMaxCells));
            // Set only once both sides have passed, so a filled m_cells stands for a valid --cells
            // from here on.
            m_cells = cells;
        }
        // When both options are given without --cells, the message names --fit.
        if ((parser.isSet(kFit) || parser.isSet(kPadColor)) && !m_cells)
            throw UsageError(QCoreApplication::translate("BatchTool", "--%1 needs --cells")
                                 .arg(parser.isSet(kFit) ? kFit : kPadColor));
        if (m_cells) {
            // readChoice() gives the position of the chosen word, so the array and the word list
            // must keep the same order: "cover" is at 1 and picks CellFit::Cover. Without --fit,
            // the default 0 picks Contain.
            m_cells->fit = std::array{CellFit::Contain, CellFit::Cover, CellFit::Stretch}[std::size_t(readChoice(
                parser, kFit, {QStringLiteral("contain"), QStringLiteral("cover"), QStringLiteral("stretch")}, 0))];
            if (parser.isSet(kPadColor))
                readPadColor(parser.value(kPadColor));
        }
        // An adjustment that is not given keeps its initial value in m_adjustments.
        if (parser.isSet(kBrightness))
            m_adjustments.brightness = readRange(parser, kBrightness, -kAdjustmentLimit, kAdjustmentLimit, QStringLiteral("steps"));
        if (parser.isSet(kContrast))
            m_adjustments.contrast = readRange(parser, kContrast, -kAdjustmentLimit, kAdjustmentLimit, QStringLiteral("steps"));
        if (parser.isSet(kSaturation))
            m_adjustments.saturation = readRange(parser, kSaturation, -kAdjustmentLimit, kAdjustmentLimit, QStringLiteral("steps"));
        if (parser.isSet(kGamma))
            m_adjustments.gamma = readGamma(parser.value(kGamma));
    }

    void run(BatchContext &context) override
    {
        // The exchange takes the pending opening out of the context as it is used, leaving it
        // empty for whatever runs later. Crop and cells are passed on as optionals, so either may
        // be absent.
        if (context.pendingOpen) {
            const BatchContext::PendingOpen open = *std::exchange(context.pendingOpen, std::nullopt);
            openPrepared(context.ws, open.path, open.format, m_crop, m_cells);
        } else {
            // The crop comes first, so the cells are laid over the cropped picture and not the
            // whole one.
            if (m_crop)
                runCrop(context.ws, *m_crop);
            if (m_cells)
                runCells(context.ws, *m_cells);
        }
        // Options given at their neutral values, such as --brightness 0, lead to no command, just
        // as if they were left out.
        if (!m_adjustments.isNeutral())
            runAdjustments(context.ws, m_adjustments);
        // The commands keep a loaded copy of their result, which nothing in
        // a batch run restores; letting it go keeps the later steps working
        // in place.
        if (m_crop || m_cells || !m_adjustments.isNeutral())
            context.ws.dropLoadedPicture();
    }

private:
    // Needs m_cells to be filled, as it writes through it unchecked; read() calls it only inside
    // that condition.
    void readPadColor(const QString &text)
    {
        if (text == QLatin1String("none")) {
            m_cells->pad = false;
            return;
        }
        const QStringList parts = text.split(QLatin1Char(','));
        int values[3] = {};
        bool good = parts.size() == 3;
        // Testing good first ends the loop at the first bad part and keeps parts[i] within bounds
        // when there are not three. The ok flag matters beside the range: in "255,,0" the empty
        // part converts to 0, which the range alone would accept.
        for (int i = 0; good && i < 3; ++i) {
            bool ok = false;
            values[i] = parts[i].toInt(&ok);
            good = ok && values[i] >= 0 && values[i] <= 255;
        }
        if (!good)
            throw UsageError(QCoreApplication::translate("BatchTool", "--pad-color: '%1' is not R,G,B (each 0 to 255) "
                                                                      "or none")
                                 .arg(text));
        // The narrowing loses nothing, since each value was checked to lie within 0 to 255.
        m_cells->padColor = {std::uint8_t(values[0]), std::uint8_t(values[1]), std::uint8_t(values[2])};
    }

    // Read as hundredths in whole numbers, so that 2.2 is exactly 220 and no
    // decimal-to-binary rounding reaches the table.
    static int readGamma(const QString &text)
    {
        // One or two digits, then optionally a point with one or two more, so ".5", "2." and
        // "2.205" do not match. The short groups also keep the sum below from overflowing.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,2})(?:\\.(\\d{1,2}))?$"));
        const QRegularExpressionMatch m = form.match(text);
        // Stays -1 when the text does not match, so the range check refuses bad form and bad range
        // with one message.
        int hundredths = -1;
        if (m.hasMatch()) {
            // Padding on the right gives the decimals their place value: "2.2" yields "20" and
            // 220, "2.05" yields "05" and 205, and "2" yields "00" and 200.
            const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
            hundredths = m.captured(1).toInt() * 100 + fraction.toInt();
        }
        if (hundredths < kGammaMinimum || hundredths > kGammaMaximum)
            throw UsageError(QCoreApplication::translate("BatchTool", "--gamma: '%1' is not a number from 0.10 to 10.00 "
                                                                      "with at most two decimals")
                                 .arg(text));
        return hundredths;
    }

    // Empty means the option was not given; run() relies on that to skip the step.
    std::optional<CropRect> m_crop;
    std::optional<CellOptions> m_cells;
    // Its gamma is held in hundredths, as readGamma() returns it.
    Adjustments m_adjustments;
};

} // namespace

std::unique_ptr<BatchGroup> makePrepareGroup() { return std::make_unique<PrepareGroup>(); }

// The adjustments do not count here, because run() applies them after the opening in either case.
// The parser must already have declared and parsed these options.
bool preparesOnOpen(const QCommandLineParser &parser)
{
    return parser.isSet(kCrop) || parser.isSet(kCells);
}

} // namespace tesserin::batch
