#include "batch/BatchGroup.h"

#include "colortext/Palette.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kFinishes = QStringLiteral("finishes");
const QString kNames = QStringLiteral("names");
const QString kPalette = QStringLiteral("palette");

// How a maker's range is used: whether entries of special finishes (glow,
// metallic, pearl, clear) may be chosen, and whether the CSV names the cells
// by the maker's codes. Its step runs before the reduction, which reads the
// first in prepare() and the CSV the second in each input's workspace.
class MaterialGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kFinishes, QCoreApplication::translate(
                                         "BatchTool", "Let the reduction use a material palette's entries of special "
                                                      "finishes (glow, metallic, pearl, clear), which it leaves out "
                                                      "otherwise.")});
        parser.addOption({kNames,
                          QCoreApplication::translate("BatchTool", "Name the CSV's cells of a material palette by "
                                                                   "the entry's name or the maker's code (default "
                                                                   "name)."),
                          QStringLiteral("name|code")});
    }
    void read(const QCommandLineParser &parser) override
    {
        m_finishes = parser.isSet(kFinishes);
        m_naming = readChoice(parser, kNames, {QStringLiteral("name"), QStringLiteral("code")}, 0) == 1
                       ? EntryNaming::Code
                       : EntryNaming::Name;
        if (!parser.isSet(kPalette)) {
            if (m_finishes)
                throw UsageError(QCoreApplication::translate("BatchTool", "--finishes: needs --palette"));
            if (parser.isSet(kNames))
                throw UsageError(QCoreApplication::translate("BatchTool", "--names: needs --palette"));
        }
    }
    void prepare(BatchContext &settings) override
    {
        settings.paletteFinishes = m_finishes;
        settings.ws.csvNaming = m_naming;
    }
    void run(BatchContext &context) override { context.ws.csvNaming = m_naming; }

private:
    bool m_finishes = false;
    EntryNaming m_naming = EntryNaming::Name;
};

} // namespace

std::unique_ptr<BatchGroup> makeMaterialGroup() { return std::make_unique<MaterialGroup>(); }

QStringList shippedPaletteLines()
{
    QStringList lines;
    for (const QString &id : Palette::shippedIds()) {
        const Palette palette = Palette::shipped(id);
        // The program's own palettes have no outside source.
        const QString source = palette.source().isEmpty() ? QStringLiteral("tesserin") : palette.source();
        lines.append(QStringLiteral("%1\t%2\t%3").arg(id).arg(palette.size()).arg(source));
    }
    return lines;
}

} // namespace tesserin::batch
