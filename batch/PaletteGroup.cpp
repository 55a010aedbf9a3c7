/*
 * Reduces the picture to a palette given by name or by file, and leaves that palette in the
 * workspace for naming the colors. Conflicting options are refused while the command line is read;
 * the palette itself is looked up or loaded later, when the step runs. An empty palette name means
 * that no palette was asked for, and the step then sets the CSV encoding and nothing else.
 */
#include "batch/BatchGroup.h"

#include "colortext/GplFile.h"
#include "colortext/Palette.h"
#include "workspace/ImagingCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kPalette = QStringLiteral("palette");
const QString kMetric = QStringLiteral("metric");
const QString kEncoding = QStringLiteral("encoding");
const QString kReduce = QStringLiteral("reduce");
const QString kColors = QStringLiteral("colors");

// --palette picks the colors the picture is reduced to and named by; it
// takes the place of --colors, and --reduce says how (simple by default).
class PaletteGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kPalette,
                          QCoreApplication::translate("BatchTool", "Reduce to a palette and name the colors by it: a GIMP palette file or "
                                         "one of 8, bw, web16, gray16 (instead of --colors)."),
                          QStringLiteral("FILE.gpl|NAME")});
        parser.addOption({kMetric,
                          QCoreApplication::translate("BatchTool", "Nearest palette color by RGB distance or by CIEDE2000 (default rgb)."),
                          QStringLiteral("rgb|ciede2000")});
        parser.addOption({kEncoding,
                          QCoreApplication::translate("BatchTool", "Encoding of the CSV file: Shift_JIS, or UTF-8 with a byte-order mark "
                                         "(default sjis)."),
                          QStringLiteral("sjis|utf8")});
    }
    void read(const QCommandLineParser &parser) override
    {
        // The value is empty when the option is absent, so the tests below treat an empty
        // --palette like a missing one.
        m_palette = parser.value(kPalette);
        // Both options decide the colors of the result, so giving the two together is an error and
        // neither silently wins.
        if (!m_palette.isEmpty() && parser.isSet(kColors))
            throw UsageError(QCoreApplication::translate("BatchTool", "--palette and --colors: give one of them"));
        if (m_palette.isEmpty() && parser.isSet(kMetric))
            throw UsageError(QCoreApplication::translate("BatchTool", "--metric: needs --palette"));
        // Index 1 of the list is "diffusion"; index 0, also the default, is "simple". The method
        // has no effect in run() without a palette, and unlike --metric it is not refused here in
        // that case.
        m_method = readChoice(parser, kReduce, {QStringLiteral("simple"), QStringLiteral("diffusion")}, 0) == 1
                       ? ReductionMethod::Diffusion
                       : ReductionMethod::Simple;
        m_metric = readChoice(parser, kMetric, {QStringLiteral("rgb"), QStringLiteral("ciede2000")}, 0) == 1
                       ? ColorMetric::Ciede2000
                       : ColorMetric::Rgb;
        m_encoding = readChoice(parser, kEncoding, {QStringLiteral("sjis"), QStringLiteral("utf8")}, 0) == 1
                         ? TextEncoding::Utf8
                         : TextEncoding::ShiftJis;
    }
    void run(BatchContext &context) override
    {
        // Set before the early return, so that the encoding also holds for a run without a
        // palette.
        context.ws.csvEncoding = m_encoding;
        if (m_palette.isEmpty())
            return;
        // Shipped names win over files: "bw" takes the shipped palette even if a file of that name
        // lies in the current folder, while "./bw" is read as a file. Since loading happens here
        // and not in read(), a bad palette file shows up when the step runs.
        const auto palette = std::make_shared<const Palette>(
            Palette::shippedIds().contains(m_palette) ? Palette::shipped(m_palette) : loadGpl(m_palette));
        // The workspace and the reduction work with the same palette object, so the names match
        // the colors the picture was reduced to. The shared pointer is to const, so no holder can
        // change it through that pointer.
        context.ws.setPalette(palette);
        runPaletteReduction(context.ws, m_method, *palette, m_metric);
    }

private:
    QString m_palette;
    ReductionMethod m_method = ReductionMethod::Simple;
    ColorMetric m_metric = ColorMetric::Rgb;
    TextEncoding m_encoding = TextEncoding::ShiftJis;
};

} // namespace

std::unique_ptr<BatchGroup> makePaletteGroup() { return std::make_unique<PaletteGroup>(); }

} // namespace tesserin::batch
