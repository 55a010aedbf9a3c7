/*
 * Turns picture commands into JSON steps for a project and runs such steps again on a workspace.
 * The writers in the steps namespace build one object per command; on the way back readSteps gives
 * each object to a StepReader, which yields a Parsed value. checkSteps and replaySteps share that
 * reading, so they accept and refuse the same steps, and replay starts only when the whole array
 * has been read. A writer, its branch in StepReader::read and its branch in replaySteps have to
 * agree, so a new command needs all three. During replay the workspace's dither is borrowed and
 * then put back.
 */
#include "workspace/ProjectSteps.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/GplFile.h"
#include "colortext/StockList.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"
#include "workspace/PlanCommands.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace tesserin {

namespace {

// These strings are stored in project files, so a changed spelling makes saved steps unreadable.
// "crop", "cells", "reduce", "min-region" and "stretch" serve both as a step's name and as the key
// of its value; "min-region" inside a reduce step also marks a material plan.
const QString kStep = QStringLiteral("step");
const QString kCrop = QStringLiteral("crop");
const QString kCells = QStringLiteral("cells");
const QString kFit = QStringLiteral("fit");
const QString kPadColor = QStringLiteral("pad-color");
const QString kAdjust = QStringLiteral("adjust");
const QString kBrightness = QStringLiteral("brightness");
const QString kContrast = QStringLiteral("contrast");
const QString kSaturation = QStringLiteral("saturation");
const QString kGamma = QStringLiteral("gamma");
const QString kGray = QStringLiteral("gray");
const QString kReduce = QStringLiteral("reduce");
const QString kColors = QStringLiteral("colors");
const QString kPaletteGpl = QStringLiteral("palette-gpl");
const QString kMetric = QStringLiteral("metric");
const QString kDither = QStringLiteral("dither");
const QString kSerpentine = QStringLiteral("serpentine");
const QString kStrength = QStringLiteral("strength");
const QString kMaxColors = QStringLiteral("max-colors");
const QString kStockCsv = QStringLiteral("stock-csv");
const QString kMinRegion = QStringLiteral("min-region");
const QString kStretch = QStringLiteral("stretch");
const QString kActualSize = QStringLiteral("actual-size");
const QString kRestore = QStringLiteral("restore");

// The place in this list is the numeric value of CellFit: cells() indexes it with the enum and the
// reader casts the found index back. The order has to follow the enum, or saved fits change
// meaning.
const QStringList fitNames = {QStringLiteral("contain"), QStringLiteral("cover"), QStringLiteral("stretch")};

QString methodName(ReductionMethod method)
{
    return method == ReductionMethod::Diffusion ? QStringLiteral("diffusion") : QStringLiteral("simple");
}

void putDither(QJsonObject &step, const DitherSettings &dither)
{
    // No dithering is recorded by leaving out all three keys. The reader refuses a "dither" whose
    // name comes out as None, so writing one here would make a step that cannot be replayed.
    if (dither.kernel == DitherKernel::None)
        return;
    step.insert(kDither, ditherKernelName(dither.kernel));
    step.insert(kSerpentine, dither.serpentine);
    step.insert(kStrength, dither.strength);
}

// Eight colors and black and white reduce by their own rules: they are
// named, not written out.
void putPalette(QJsonObject &step, const Palette &palette, ColorMetric metric)
{
    switch (palette.rule()) {
    // The metric is dropped for the two fixed rules; reading such a step leaves Parsed::metric at
    // Rgb.
    case PaletteRule::EightColors:
        step.insert(kColors, QStringLiteral("8"));
        return;
    case PaletteRule::BlackWhite:
        step.insert(kColors, QStringLiteral("bw"));
        return;
    case PaletteRule::Nearest:
        break;
    }
    step.insert(kPaletteGpl, QString::fromUtf8(gplBytes(palette)));
    step.insert(kMetric, metric == ColorMetric::Ciede2000 ? QStringLiteral("ciede2000") : QStringLiteral("rgb"));
}

// A step as the commands take it.
struct Parsed {
    // The name decides which of the fields below count; the others keep their defaults. For a
    // reduce step a null palette means that colors applies instead.
    QString name;
    CropRect crop;
    CellOptions cells;
    Adjustments adjustments;
    ReductionMethod method = ReductionMethod::Simple;
    ReductionColors colors = ReductionColors::BlackWhite;
    std::shared_ptr<const Palette> palette;
    ColorMetric metric = ColorMetric::Rgb;
    DitherSettings dither;
    // Set when the step holds a key of the material plan; replay then runs the planned reduction
    // with plan, rather than a plain one.
    bool planned = false;
    MaterialPlan plan;
    int minRegion = 0;
    int width = 0;
    int height = 0;
};

// Reads one step; a fault throws naming the step and its place.
class StepReader {
public:
    StepReader(const QJsonObject &step, int number) : m_step(step), m_number(number) {}

    Parsed read()
    {
        Parsed p;
        p.name = m_step.value(kStep).toString();
        if (p.name == kCrop) {
            // Nine digits at most keep each number within an int, so toInt cannot overflow. The
            // text has the size first and the rectangle the offset first: "40x30+5+6" gives x 5, y
            // 6, width 40, height 30. Whether that lies inside the picture is not tested here, as
            // the picture is not known yet.
            const auto m = match(kCrop, QStringLiteral("^(\\d{1,9})x(\\d{1,9})\\+(\\d{1,9})\\+(\\d{1,9})$"));
            p.crop = {m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt()};
            check(p.crop.width >= 1 && p.crop.height >= 1);
        } else if (p.name == kCells) {
            const auto m = match(kCells, QStringLiteral("^(\\d{1,9})x(\\d{1,9})$"));
            p.cells.columns = m.captured(1).toInt();
            p.cells.rows = m.captured(2).toInt();
            check(p.cells.columns >= 1 && p.cells.rows >= 1 && p.cells.columns <= kMaxCells && p.cells.rows <= kMaxCells);
            // A missing "fit" reads as "contain". An unknown name gives index -1, which has to be
            // refused before the cast to CellFit.
            const int fit = static_cast<int>(fitNames.indexOf(m_step.value(kFit).toString(fitNames[0])));
            check(fit >= 0);
            p.cells.fit = CellFit(fit);
            // cells() writes this key only for the contain fit, so the other fits read back with
            // white here.
            const QString pad = m_step.value(kPadColor).toString(QStringLiteral("255,255,255"));
            if (pad == QLatin1String("none")) {
                p.cells.pad = false;
            } else {
                static const QRegularExpression rgb(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
                const auto c = rgb.match(pad);
                // Three digits allow up to 999, so the range is tested before the values are
                // narrowed to a byte; 256 would otherwise wrap to 0.
                check(c.hasMatch() && c.captured(1).toInt() <= 255 && c.captured(2).toInt() <= 255 && c.captured(3).toInt() <= 255);
                p.cells.padColor = {std::uint8_t(c.captured(1).toInt()), std::uint8_t(c.captured(2).toInt()),
                                    std::uint8_t(c.captured(3).toInt())};
            }
        } else if (p.name == kAdjust) {
            p.adjustments.brightness = number(kBrightness, -kAdjustmentLimit, kAdjustmentLimit, 0);
            p.adjustments.contrast = number(kContrast, -kAdjustmentLimit, kAdjustmentLimit, 0);
            p.adjustments.saturation = number(kSaturation, -kAdjustmentLimit, kAdjustmentLimit, 0);
            // Hundredths in whole numbers, as the tool reads --gamma.
            if (m_step.contains(kGamma)) {
                const auto m = match(kGamma, QStringLiteral("^(\\d{1,2})\\.(\\d\\d)$"));
                // "1.05" gives 1 * 100 + 5 = 105. Two decimals are required, since "1.5" would
                // otherwise come out as 105 as well. Without the key the gamma of a default
                // Adjustments stays.
                p.adjustments.gamma = m.captured(1).toInt() * 100 + m.captured(2).toInt();
                check(p.adjustments.gamma >= kGammaMinimum && p.adjustments.gamma <= kGammaMaximum);
            }
        } else if (p.name == kReduce) {
            readReduction(p);
        } else if (p.name == kMinRegion) {
            // The fallback of -1 lies below the minimum and is not 0, so number() refuses a
            // clean-up step without its value.
            p.minRegion = number(kMinRegion, 1, 1000000, -1);
        } else if (p.name == kStretch) {
            const auto m = match(kStretch, QStringLiteral("^(\\d{1,9})x(\\d{1,9})$"));
            p.width = m.captured(1).toInt();
            p.height = m.captured(2).toInt();
            // These three commands have no values to read. A name let through here without a
            // branch in replaySteps would be skipped there without a word.
            check(p.width >= 1 && p.height >= 1);
        } else if (p.name != kGray && p.name != kActualSize && p.name != kRestore) {
            throw Error(msg::projectStepUnknown(p.name.isEmpty() ? QStringLiteral("?") : p.name));
        }
        return p;
    }

private:
    void readReduction(Parsed &p)
    {
        const QString method = m_step.value(kReduce).toString();
        check(method == QLatin1String("simple") || method == QLatin1String("diffusion"));
        p.method = method == QLatin1String("diffusion") ? ReductionMethod::Diffusion : ReductionMethod::Simple;
        if (m_step.contains(kPaletteGpl)) {
            // A step names its colors in one way only; with both keys present it would be unclear
            // which to reduce to.
            check(!m_step.contains(kColors));
            try {
                Palette palette = parseGpl(m_step.value(kPaletteGpl).toString().toUtf8());
                check(!palette.isEmpty());
                p.palette = std::make_shared<const Palette>(std::move(palette));
            } catch (const Error &) {
                // The parser's own error is replaced by one that names the step and its place. An
                // empty palette ends here too, because check throws inside the same try block.
                fault();
            }
            const QString metric = m_step.value(kMetric).toString(QStringLiteral("rgb"));
            check(metric == QLatin1String("rgb") || metric == QLatin1String("ciede2000"));
            p.metric = metric == QLatin1String("ciede2000") ? ColorMetric::Ciede2000 : ColorMetric::Rgb;
        } else {
            const QString colors = m_step.value(kColors).toString();
            check(colors == QLatin1String("bw") || colors == QLatin1String("8"));
            p.colors = colors == QLatin1String("8") ? ReductionColors::Eight : ReductionColors::BlackWhite;
        }
        if (m_step.contains(kDither)) {
            p.dither.kernel = ditherKernelOfName(m_step.value(kDither).toString());
            check(p.dither.kernel != DitherKernel::None);
            // A missing "serpentine" reads as false, but a value of another type is refused, since
            // toBool would quietly turn it into false.
            check(!m_step.contains(kSerpentine) || m_step.value(kSerpentine).isBool());
            p.dither.serpentine = m_step.value(kSerpentine).toBool();
            p.dither.strength = number(kStrength, 0, 100, 100);
        }
        // Any one of these keys makes the step a plan. plannedReduction always writes
        // "min-region", and lastPlanUsed tests for the same three keys, so the sets have to stay
        // alike.
        p.planned = m_step.contains(kMaxColors) || m_step.contains(kStockCsv) || m_step.contains(kMinRegion);
        if (!p.planned)
            return;
        // The fallback of 0 is below the allowed minimum but accepted by number(): a plan without
        // "max-colors" has no limit, while a written 0 is refused.
        p.plan.maxColors = number(kMaxColors, 1, 1024, 0);
        p.plan.minRegion = number(kMinRegion, 1, 1000000, 0);
        if (m_step.contains(kStockCsv)) {
            // A stock names the entries of a palette of free colors.
            check(p.palette != nullptr);
            try {
                // The stock text is read against the palette parsed above from this same step, so
                // the palette has to be read first.
                p.plan.stock = std::make_shared<const StockList>(
                    StockList::parse(m_step.value(kStockCsv).toString().toUtf8(), *p.palette));
            } catch (const Error &) {
                fault();
            }
        }
    }

    QRegularExpressionMatch match(const QString &key, const QString &pattern)
    {
        const QRegularExpression form(pattern);
        // A missing value or one that is not a string becomes empty text, which none of the
        // patterns used here match, so it ends as a fault.
        QRegularExpressionMatch m = form.match(m_step.value(key).toString());
        check(m.hasMatch());
        return m;
    }

    // A whole number from low to high; fallback when left out (below low:
    // it must be given).
    int number(const QString &key, int low, int high, int fallback)
    {
        if (!m_step.contains(key)) {
            // 0 is let through even below low, to stand for "not given". With low 1, a fallback of
            // 0 is returned and one of -1 is a fault.
            check(fallback >= low || fallback == 0);
            return fallback;
        }
        const QJsonValue v = m_step.value(key);
        // toInt gives 0 for a number that is not whole, so 2.5 is compared with 0 and refused. The
        // range is tested only after that.
        check(v.isDouble() && v.toDouble() == double(v.toInt()) && v.toInt() >= low && v.toInt() <= high);
        return v.toInt();
    }

    void check(bool good)
    {
        if (!good)
            fault();
    }
    [[noreturn]] void fault() { throw Error(msg::projectStepBad(m_number, m_step.value(kStep).toString())); }

    // Only a reference is held, so the object has to outlive the reader; readSteps keeps it in a
    // local variable while read() runs.
    const QJsonObject &m_step;
    int m_number;
};

std::vector<Parsed> readSteps(const QJsonArray &steps)
{
    std::vector<Parsed> parsed;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!steps[i].isObject())
            throw Error(msg::projectStepBad(int(i + 1), QString()));
        const QJsonObject step = steps[i].toObject();
        // Places are counted from 1 in messages. The first fault throws out of the loop, so a
        // caller gets either every step or none.
        parsed.push_back(StepReader(step, int(i + 1)).read());
    }
    return parsed;
}

} // namespace

namespace steps {

QJsonObject crop(const CropRect &rect)
{
    return {{kStep, kCrop},
            {kCrop, QStringLiteral("%1x%2+%3+%4").arg(rect.width).arg(rect.height).arg(rect.x).arg(rect.y)}};
}

QJsonObject cells(const CellOptions &options)
{
    QJsonObject step{{kStep, kCells},
                     {kCells, QStringLiteral("%1x%2").arg(options.columns).arg(options.rows)},
                     {kFit, fitNames[int(options.fit)]}};
    // The padding color matters only where the picture may leave part of the grid uncovered.
    if (options.fit == CellFit::Contain)
        step.insert(kPadColor, options.pad ? QStringLiteral("%1,%2,%3")
                                                 .arg(options.padColor.r)
                                                 .arg(options.padColor.g)
                                                 .arg(options.padColor.b)
                                           : QStringLiteral("none"));
    return step;
}

QJsonObject adjustments(const Adjustments &a)
{
    // The hundredths are padded to two digits: 105 becomes "1.05". Unpadded it would be "1.5",
    // which the reader refuses.
    return {{kStep, kAdjust},
            {kBrightness, a.brightness},
            {kContrast, a.contrast},
            {kSaturation, a.saturation},
            {kGamma, QStringLiteral("%1.%2").arg(a.gamma / 100).arg(a.gamma % 100, 2, 10, QLatin1Char('0'))}};
}

QJsonObject gray() { return {{kStep, kGray}}; }

QJsonObject reduction(ReductionMethod method, ReductionColors colors, const DitherSettings &dither)
{
    QJsonObject step{{kStep, kReduce},
                     {kReduce, methodName(method)},
                     {kColors, colors == ReductionColors::Eight ? QStringLiteral("8") : QStringLiteral("bw")}};
    putDither(step, dither);
    return step;
}

QJsonObject paletteReduction(ReductionMethod method, const Palette &palette, ColorMetric metric, const DitherSettings &dither)
{
    QJsonObject step{{kStep, kReduce}, {kReduce, methodName(method)}};
    putPalette(step, palette, metric);
    putDither(step, dither);
    return step;
}

QJsonObject plannedReduction(ReductionMethod method, const Palette &palette, ColorMetric metric, const MaterialPlan &plan,
                             const DitherSettings &dither)
{
    QJsonObject step = paletteReduction(method, palette, metric, dither);
    if (plan.maxColors > 0)
        step.insert(kMaxColors, plan.maxColors);
    // Eight colors and black and white are written without "palette-gpl", and the reader refuses a
    // stock without that key, so the stock is left out for them.
    if (plan.stock && palette.rule() == PaletteRule::Nearest)
        step.insert(kStockCsv, QString::fromUtf8(plan.stock->toCsv(palette)));
    // A plan is told from a plain reduction by these keys: 1 cleans nothing
    // up but still says "the plan".
    step.insert(kMinRegion, std::max(1, plan.minRegion));
    return step;
}

QJsonObject regionCleanup(int minRegion) { return {{kStep, kMinRegion}, {kMinRegion, minRegion}}; }

QJsonObject stretch(int width, int height)
{
    return {{kStep, kStretch}, {kStretch, QStringLiteral("%1x%2").arg(width).arg(height)}};
}

QJsonObject actualSize() { return {{kStep, kActualSize}}; }

QJsonObject restore() { return {{kStep, kRestore}}; }

} // namespace steps

// The parsed steps are thrown away; only the exception for a bad one matters.
void checkSteps(const QJsonArray &steps) { readSteps(steps); }

void replaySteps(Workspace &ws, const QJsonArray &steps)
{
    // Everything is read before the first command runs, so a bad last step leaves the picture
    // untouched. A command that throws later does not undo the steps already run.
    const std::vector<Parsed> parsed = readSteps(steps);
    // The reductions take their dithering from the step, and the plan from
    // the workspace as in the windows; the workspace's own is put back.
    const DitherSettings kept = ws.dither;
    // The destructor puts the dithering back on every way out, also when a command throws in the
    // middle of the replay.
    struct Restore {
        Workspace &ws;
        DitherSettings dither;
        ~Restore() { ws.dither = dither; }
    } restoreDither{ws, kept};
    for (const Parsed &p : parsed) {
        if (p.name == kCrop) {
            runCrop(ws, p.crop);
        } else if (p.name == kCells) {
            runCells(ws, p.cells);
        } else if (p.name == kAdjust) {
            runAdjustments(ws, p.adjustments);
        } else if (p.name == kGray) {
            runMonochrome(ws);
        } else if (p.name == kReduce) {
            // runPlannedReduction has no dithering argument, so this has to be set before the
            // call. A step without dithering sets the default, so nothing carries over from the
            // step before.
            ws.dither = p.dither;
            if (p.planned) {
                // A plan recorded with "colors" has no palette of its own, but the planned
                // reduction takes one, so the matching fixed palette is made here.
                const std::shared_ptr<const Palette> palette =
                    p.palette ? p.palette
                              : std::make_shared<const Palette>(p.colors == ReductionColors::Eight
                                                                    ? Palette::eightColors()
                                                                    : Palette::shipped(QStringLiteral("bw")));
                runPlannedReduction(ws, p.method, *palette, p.metric, p.plan);
            } else if (p.palette) {
                runPaletteReduction(ws, p.method, *p.palette, p.metric, {}, p.dither);
            } else {
                runReduction(ws, p.method, p.colors, {}, p.dither);
            }
        } else if (p.name == kMinRegion) {
            runRegionCleanup(ws, p.minRegion);
        } else if (p.name == kStretch) {
            runStretch(ws, p.width, p.height);
        } else if (p.name == kActualSize) {
            showActualSize(ws);
        } else if (p.name == kRestore) {
            restorePicture(ws);
        }
    }
}

bool lastPlanUsed(const QJsonArray &steps, const Palette &palette)
{
    // Searching from the end, the first plan found decides. After a plan with palette A and then
    // one with palette B, asking for A gives false. Plain reductions and other commands after a
    // plan are passed over.
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const QJsonObject step = steps[i].toObject();
        // A plan's reduction is told by its plan keys, see plannedReduction.
        if (step.value(kStep).toString() != kReduce
            || !(step.contains(kMaxColors) || step.contains(kStockCsv) || step.contains(kMinRegion)))
            continue;
        // The palettes are compared by their GIMP text, byte for byte, in the form putPalette
        // wrote it. A palette with a fixed rule never matches, as its text is not recorded.
        return palette.rule() == PaletteRule::Nearest
               && step.value(kPaletteGpl).toString().toUtf8() == gplBytes(palette);
    }
    return false;
}

} // namespace tesserin
