/*
 * Writes a chart symbol as a marked comment line and recovers it by peeling off '#', the prefix
 * and the key in turn, so spaces between these parts are optional when reading.
 */
#include "colortext/PaletteSymbolComment.h"

namespace tesserin::PaletteSymbolComment {

namespace {
const QString kPrefix = QStringLiteral("tesserin:");
const QString kKey = QStringLiteral("symbol=");
constexpr int kMaxSymbolLength = 3;
} // namespace

std::optional<QString> read(const QString &text)
{
    QString rest = text.trimmed();
    if (!rest.startsWith(QLatin1Char('#')))
        return std::nullopt;
    rest = rest.mid(1).trimmed();
    if (!rest.startsWith(kPrefix))
        return std::nullopt;
    rest = rest.mid(kPrefix.size()).trimmed();
    if (!rest.startsWith(kKey))
        return std::nullopt;
    const QString symbol = rest.mid(kKey.size()).trimmed();
    // The size counts UTF-16 units, so a character stored as a surrogate pair takes two of the
    // three.
    if (symbol.isEmpty() || symbol.size() > kMaxSymbolLength)
        return std::nullopt;
    return symbol;
}

QString line(const QString &symbol)
{
    return QStringLiteral("# ") + kPrefix + QLatin1Char(' ') + kKey + symbol;
}

} // namespace tesserin::PaletteSymbolComment
