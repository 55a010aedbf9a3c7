#include "colortext/ShoppingList.h"

#include "base/AtomicFile.h"
#include "colortext/ColorTextRowFormatter.h"

#include <QCoreApplication>

namespace tesserin {

namespace {

// Texts in the CSV's encoding, by the very rules the color text's names
// follow (the spreadsheet programs' mappings for the few characters that
// Shift_JIS converters refuse).
std::vector<QByteArray> encodeTexts(const QStringList &texts, TextEncoding encoding)
{
    std::vector<PaletteEntry> entries;
    for (const QString &t : texts)
        entries.emplace_back(Rgb{}, t);
    return Palette(QString(), std::move(entries)).encodedNames(encoding);
}

// A field as the color text's cells are written: quoted when it holds a
// separator, and kept from being read as a formula.
QByteArray field(const QByteArray &bytes)
{
    bool closingQuote = false;
    QByteArray cell = csvCellStart(bytes, closingQuote);
    if (closingQuote)
        cell += '"';
    return cell;
}

} // namespace

ShoppingList ShoppingList::make(const Palette &palette, const std::vector<std::int64_t> &counts, const StockList *stock)
{
    ShoppingList list;
    list.priceDecimals = stock ? stock->priceDecimals() : 0;
    for (int i = 0; i < palette.size() && i < static_cast<int>(counts.size()); ++i) {
        const std::int64_t count = counts[static_cast<std::size_t>(i)];
        if (count <= 0)
            continue;
        ShoppingLine line;
        line.entry = i;
        line.code = palette.entry(i).codeOrName();
        line.name = palette.entry(i).name;
        line.color = palette.entry(i).rgb;
        line.count = count;
        if (stock && i < stock->size()) {
            const StockItem &item = stock->item(i);
            if (item.pack > 0 && item.price >= 0) {
                line.sold = true;
                line.pack = item.pack;
                line.packs = (count + item.pack - 1) / item.pack;
                line.cost = line.packs * item.price;
                list.anySold = true;
                list.totalPacks += line.packs;
                list.totalCost += line.cost;
            }
        }
        list.totalCount += count;
        list.lines.push_back(line);
    }
    return list;
}

ShoppingList ShoppingList::ofColorText(const ColorTextGrid &grid, const StockList *stock)
{
    const std::shared_ptr<const Palette> &palette = grid.palette();
    if (!palette)
        return make(Palette(), {}, stock);
    return make(*palette, palette->count(grid.picture(), grid.width(), grid.height()), stock);
}

QString ShoppingList::priceText(std::int64_t price) const
{
    StockList units;
    units.setPriceDecimals(priceDecimals);
    return units.priceText(price);
}

QByteArray ShoppingList::csv(TextEncoding encoding) const
{
    // The heading and the totals' caption are Japanese in every language:
    // the file's columns keep one meaning however the program was started.
    QStringList texts{QStringLiteral("コード"), QStringLiteral("名前"), QStringLiteral("個数"),
                      QStringLiteral("入数"),   QStringLiteral("袋数"), QStringLiteral("金額"),
                      QStringLiteral("合計")};
    const qsizetype fixed = texts.size();
    for (const ShoppingLine &line : lines)
        texts << line.code << line.name;
    const std::vector<QByteArray> bytes = encodeTexts(texts, encoding);
    QByteArray out;
    if (encoding == TextEncoding::Utf8)
        out += "\xEF\xBB\xBF";
    out += bytes[0] + ',' + bytes[1] + ',' + bytes[2];
    if (anySold)
        out += ',' + bytes[3] + ',' + bytes[4] + ',' + bytes[5];
    out += "\r\n";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ShoppingLine &line = lines[k];
        out += field(bytes[static_cast<std::size_t>(fixed) + 2 * k]) + ','
               + field(bytes[static_cast<std::size_t>(fixed) + 2 * k + 1]) + ',' + QByteArray::number(line.count);
        if (anySold) {
            if (line.sold)
                out += ',' + QByteArray::number(line.pack) + ',' + QByteArray::number(line.packs) + ','
                       + priceText(line.cost).toLatin1();
            else
                out += ",,,";
        }
        out += "\r\n";
    }
    out += ',' + bytes[6] + ',' + QByteArray::number(totalCount);
    if (anySold)
        out += ",," + QByteArray::number(totalPacks) + ',' + priceText(totalCost).toLatin1();
    out += "\r\n";
    return out;
}

void exportShoppingList(const QString &path, const ShoppingList &list, TextEncoding encoding)
{
    const QByteArray bytes = list.csv(encoding); // a name Shift_JIS cannot hold stops before the file is touched
    AtomicFile file(path);
    file.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    file.commit();
}

} // namespace tesserin
