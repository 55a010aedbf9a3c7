#include "batch/BatchGroup.h"

#include "base/Error.h"
#include "base/Messages.h"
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
        // The best colors and the stock change the reduction itself: the
        // plan group then reduces the picture in place of this one.
        m_planned = parser.isSet(QStringLiteral("max-colors")) || parser.isSet(QStringLiteral("stock"));
        m_on = parser.isSet(kReduce) || parser.isSet(kColors) || parser.isSet(QStringLiteral("dither"));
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
        // The eight colors and black and white reduce by their own exact
        // rules, which measure no distance: a metric there would be ignored,
        // so it is refused as with --colors.
        if (parser.isSet(kMetric) && (m_palette == QLatin1String("8") || m_palette == QLatin1String("bw")))
            throw UsageError(QCoreApplication::translate("BatchTool", "--metric: the palettes 8 and bw reduce by their own "
                                                                      "rule; leave --metric out"));
    }
    void prepare(BatchContext &settings) override
    {
        if (m_palette.isEmpty())
            return;
        if (Palette::shippedIds().contains(m_palette)) {
            m_loaded = std::make_shared<const Palette>(Palette::shipped(m_palette));
        } else {
            try {
                m_loaded = std::make_shared<const Palette>(loadGpl(m_palette));
            } catch (const Error &e) {
                throw Error(msg::aboutFile(m_palette, e.message()));
            }
        }
        // A maker's glow, metallic, pearl or clear colors are special
        // material: they take part only when --finishes asks for them.
        if (!settings.paletteFinishes && m_loaded->hasFinishes()) {
            Palette plain = m_loaded->withoutFinishes();
            if (plain.isEmpty())
                throw Error(msg::aboutFile(m_palette, msg::paletteOnlyFinishes()));
            m_loaded = std::make_shared<const Palette>(std::move(plain));
        }
        settings.ws.setPalette(m_loaded);
    }
    // A palette file is read by every input: no output may overwrite it.
    QStringList inputs() const override
    {
        return m_palette.isEmpty() || Palette::shippedIds().contains(m_palette) ? QStringList{} : QStringList{m_palette};
    }
    void run(BatchContext &context) override
    {
        if (m_loaded) {
            context.ws.setPalette(m_loaded);
            if (!m_planned)
                runPaletteReduction(context.ws, m_method, *m_loaded, m_metric, {}, context.ws.dither);
            return;
        }
        if (m_on)
            runReduction(context.ws, m_method, m_colors, {}, context.ws.dither);
    }

private:
    bool m_on = false;
    bool m_planned = false;
    QString m_palette;
    std::shared_ptr<const Palette> m_loaded; // read once by prepare(), shared by every input
    ReductionMethod m_method = ReductionMethod::Simple;
    ReductionColors m_colors = ReductionColors::BlackWhite;
    ColorMetric m_metric = ColorMetric::Rgb;
};

} // namespace

std::unique_ptr<BatchGroup> makeReduceGroup() { return std::make_unique<ReduceGroup>(); }

} // namespace tesserin::batch
