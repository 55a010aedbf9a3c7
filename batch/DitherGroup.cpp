/*
 * Checks the dithering options and turns them into one settings object that is stored in the
 * workspace. Combinations that make no sense are refused while the command line is read, so
 * storing the settings cannot fail on them later. The reduction has to run after this step to see
 * the settings.
 */
#include "batch/BatchGroup.h"

#include "imaging/DitherSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kDither = QStringLiteral("dither");
const QString kSerpentine = QStringLiteral("serpentine");
const QString kStrength = QStringLiteral("strength");

// How the reduction dithers: a kernel of error diffusion (or the ordered
// pattern), serpentine rows and the strength. It leaves the settings in the
// workspace, where the reduction, which runs next, takes them; --dither
// alone reduces as --reduce does.
class DitherGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        // The last kernel name is cut from the list because the text names "ordered" by itself.
        // This relies on ditherKernelNames() keeping that entry last; the error message in read()
        // joins the full list.
        parser.addOption({kDither,
                          QCoreApplication::translate("BatchTool", "Reduce by error diffusion with this kernel: %1; or "
                                                                   "by the ordered 8 x 8 pattern: ordered.")
                              .arg(ditherKernelNames().mid(0, ditherKernelNames().size() - 1).join(QStringLiteral(", "))),
                          QStringLiteral("KERNEL")});
        parser.addOption({kSerpentine, QCoreApplication::translate(
                                           "BatchTool", "With --dither: walk every second row right to left.")});
        parser.addOption({kStrength,
                          QCoreApplication::translate("BatchTool", "With --dither: the share of each error (or the "
                                                                   "pattern's spread) in percent (default 100)."),
                          QStringLiteral("0-100")});
    }
    void read(const QCommandLineParser &parser) override
    {
        // Starting from fresh settings means that the early return below leaves the defaults,
        // whatever an earlier read() had stored.
        m_settings = {};
        if (!parser.isSet(kDither)) {
            // The two dependent options are refused instead of being silently ignored, as without
            // a kernel they would have no effect.
            if (parser.isSet(kSerpentine))
                throw UsageError(QCoreApplication::translate("BatchTool", "--serpentine: needs --dither"));
            if (parser.isSet(kStrength))
                throw UsageError(QCoreApplication::translate("BatchTool", "--strength: needs --dither"));
            return;
        }
        // A name that is no kernel comes back as DitherKernel::None, the same value that stands
        // for no dithering, so it has to be caught here or a misspelt kernel would pass unnoticed.
        m_settings.kernel = ditherKernelOfName(parser.value(kDither));
        if (m_settings.kernel == DitherKernel::None)
            throw UsageError(QCoreApplication::translate("BatchTool", "--dither: expected one of %1")
                                 .arg(ditherKernelNames().join(QStringLiteral(", "))));
        // An absent --reduce gives an empty text, so just an explicit "simple" conflicts;
        // "--reduce diffusion" together with --dither passes.
        if (parser.value(QStringLiteral("reduce")) == QLatin1String("simple"))
            throw UsageError(QCoreApplication::translate("BatchTool", "--dither: dithers instead of --reduce simple; "
                                                                      "give one of them"));
        m_settings.serpentine = parser.isSet(kSerpentine);
        if (parser.isSet(kStrength)) {
            bool ok = false;
            const int strength = parser.value(kStrength).toInt(&ok);
            // Both ends are allowed: 0 and 100 pass, 101 is out of range, and "50%" fails in
            // toInt() because of the sign. Without --strength the default of DitherSettings stays.
            if (!ok || strength < 0 || strength > 100)
                throw UsageError(QCoreApplication::translate("BatchTool", "--strength: expected a whole number "
                                                                          "from 0 to 100"));
            m_settings.strength = strength;
        }
    }
    // The assignment is made without --dither too, so the workspace then holds the default
    // settings.
    void run(BatchContext &context) override { context.ws.dither = m_settings; }

private:
    DitherSettings m_settings;
};

} // namespace

std::unique_ptr<BatchGroup> makeDitherGroup() { return std::make_unique<DitherGroup>(); }

} // namespace tesserin::batch
