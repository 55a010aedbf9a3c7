#include "batch/BatchGroup.h"

#include <QCommandLineParser>

namespace tesserin::batch {

std::vector<std::unique_ptr<BatchGroup>> batchGroups()
{
    std::vector<std::unique_ptr<BatchGroup>> groups;
    // Opening the picture.
    groups.push_back(makeOpenGroup());
    // Changes of the working picture, in the order of the menu's use.
    groups.push_back(makeGrayGroup());
    groups.push_back(makeReduceGroup());
    groups.push_back(makePaletteGroup());
    groups.push_back(makeStretchGroup());
    // Outputs; the division is shared by the printed ones.
    groups.push_back(makeCsvGroup());
    groups.push_back(makeSaveGroup());
    groups.push_back(makeDivisionsGroup());
    groups.push_back(makeChartGroup());
    groups.push_back(makeTilesGroup());
    return groups;
}

int readChoice(const QCommandLineParser &parser, const QString &option, const QStringList &choices, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    const QString value = parser.value(option);
    const int index = static_cast<int>(choices.indexOf(value));
    if (index < 0)
        throw UsageError(QStringLiteral("--%1: '%2' is not one of %3")
                             .arg(option, value, choices.join(QStringLiteral(", "))));
    return index;
}

int readPositiveInt(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        throw UsageError(QStringLiteral("%1: '%2' is not a positive whole number").arg(what, text));
    return value;
}

} // namespace tesserin::batch
