#include "batch/BatchGroup.h"

#include "colortext/GplFile.h"
#include "colortext/Palette.h"
#include "workspace/ImagingCommands.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kReduce = QStringLiteral("reduce");
const QString kColors = QStringLiteral("colors");
const QString kPalette = QStringLiteral("palette");
const QString kMetric = QStringLiteral("metric");

// The reduction of the colors: to black and white or the eight colors
// (--colors), or to a palette (--palette), which then also names the
// colors. --reduce says how for either.
class ReduceGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kReduce,
                          QCoreApplication::translate("BatchTool", "Reduce the colors by simple approximation or error diffusion "
                                         "(default simple when only --colors is given)."),
                          QStringLiteral("simple|diffusion")});
        parser.addOption({kColors,
                          QCoreApplication::translate("BatchTool", "Reduce to black and white or to the eight pure colors "
                                         "(default bw when only --reduce is given)."),
                          QStringLiteral("bw|8")});
        parser.addOption({kPalette,
                          QCoreApplication::translate("BatchTool", "Reduce to a palette and name the colors by it: a GIMP palette file or "
                                         "one of %1 (instead of --colors).")
                              .arg(Palette::shippedIds().join(QStringLiteral(", "))),
                          QStringLiteral("FILE.gpl|NAME")});
        parser.addOption({kMetric,
                          QCoreApplication::translate("BatchTool", "Nearest palette color by RGB distance or by CIEDE2000 (default rgb)."),
                          QStringLiteral("rgb|ciede2000")});
    }
    void read(const QCommandLineParser &parser) override
    {
        m_palette = parser.value(kPalette);
        m_on = parser.isSet(kReduce) || parser.isSet(kColors);
        // The defaults are those the main window starts with. Each choice is
        // mapped to its enum here rather than cast, so the enums' numbers
        // mean nothing outside the core.
        m_method = readChoice(parser, kReduce, {QStringLiteral("simple"), QStringLiteral("diffusion")}, 0) == 1
                       ? ReductionMethod::Diffusion
                       : ReductionMethod::Simple;
        m_colors = readChoice(parser, kColors, {QStringLiteral("bw"), QStringLiteral("8")}, 0) == 1
                       ? ReductionColors::Eight
                       : ReductionColors::BlackWhite;
        if (!m_palette.isEmpty() && parser.isSet(kColors))
            throw UsageError(QCoreApplication::translate("BatchTool", "--palette and --colors: give one of them"));
        if (m_palette.isEmpty() && parser.isSet(kMetric))
            throw UsageError(QCoreApplication::translate("BatchTool", "--metric: needs --palette"));
        m_metric = readChoice(parser, kMetric, {QStringLiteral("rgb"), QStringLiteral("ciede2000")}, 0) == 1
                       ? ColorMetric::Ciede2000
                       : ColorMetric::Rgb;
    }
    // A palette file is read by every input: no output may overwrite it.
    QStringList inputs() const override
    {
        return m_palette.isEmpty() || Palette::shippedIds().contains(m_palette) ? QStringList{} : QStringList{m_palette};
    }
    void run(BatchContext &context) override
    {
        if (!m_palette.isEmpty()) {
            const auto palette = std::make_shared<const Palette>(
                Palette::shippedIds().contains(m_palette) ? Palette::shipped(m_palette) : loadGpl(m_palette));
            context.ws.setPalette(palette);
            runPaletteReduction(context.ws, m_method, *palette, m_metric);
            return;
        }
        if (m_on)
            runReduction(context.ws, m_method, m_colors);
    }

private:
    bool m_on = false;
    QString m_palette;
    ReductionMethod m_method = ReductionMethod::Simple;
    ReductionColors m_colors = ReductionColors::BlackWhite;
    ColorMetric m_metric = ColorMetric::Rgb;
};

} // namespace

std::unique_ptr<BatchGroup> makeReduceGroup() { return std::make_unique<ReduceGroup>(); }

} // namespace tesserin::batch
