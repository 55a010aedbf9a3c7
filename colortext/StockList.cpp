/*
 * Turns the text of a stock file into one item per palette entry, and such items back into text.
 * Loading reads the bytes, decodes them, matches each line to an entry by its code and throws at
 * the first bad line, so a caller gets a complete list or none. Prices are whole numbers sharing
 * one decimal count, which parsing can settle only after the last line.
 */
#include "colortext/StockList.h"

#include "base/Error.h"
#include "base/FileReading.h"
#include "base/Messages.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace tesserin {

namespace {

constexpr int kMaxDecimals = 4;

// A price such as "350" or "3.50": whole units and decimals, or false.
bool readPrice(const QString &text, std::int64_t &units, int &decimals)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // A dot needs digits on both sides, so "3." and ".5" are refused, and so is an empty text.
    if (whole.isEmpty() || fraction.size() > kMaxDecimals || (dot >= 0 && fraction.isEmpty()))
        return false;
    // Testing each character keeps out the signs and spaces that toLongLong would accept.
    for (QChar c : whole + fraction) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    units = (whole + fraction).toLongLong(&ok);
    decimals = static_cast<int>(fraction.size());
    // Twelve whole digits with four decimals stay below 10^16, so neither this value nor its later
    // scaling overflows 64 bits.
    return ok && whole.size() <= 12;
}

std::int64_t scaled(std::int64_t units, int from, int to)
{
    for (int d = from; d < to; ++d)
        units *= 10;
    return units;
}

} // namespace

StockList StockList::parse(const QByteArray &bytes, const Palette &palette)
{
    QString text;
    {
        QByteArray body = bytes;
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(body);
        // One invalid sequence is enough to decode the whole body again as code page 932; the two
        // encodings are never mixed within a file.
        if (utf8.hasError()) {
            QStringDecoder cp932("CP932");
            text = cp932(body);
        }
    }
    QHash<QString, int> byCode;
    // Inserting replaces an earlier value for the same key, hence the walk from the last entry to
    // the first.
    for (int i = palette.size() - 1; i >= 0; --i)
        byCode.insert(palette.entry(i).codeOrName(), i); // the first entry of a code wins
    StockList list(palette.size());
    std::vector<bool> listed(static_cast<std::size_t>(palette.size()), false);
    struct Price {
        int entry;
        std::int64_t units;
        int decimals;
    };
    // Prices wait here with their own decimals, because a later line may give more decimals than
    // those before it.
    std::vector<Price> prices;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int lineNumber = static_cast<int>(n + 1);
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char(','));
        for (QString &f : fields)
            f = f.trimmed();
        if (fields.size() != 2 && fields.size() != 4)
            throw Error(msg::stockBadLine(lineNumber));
        const auto found = byCode.constFind(fields[0]);
        if (found == byCode.constEnd())
            throw Error(msg::stockUnknownCode(lineNumber, fields[0]));
        const int entry = found.value();
        if (listed[static_cast<std::size_t>(entry)])
            throw Error(msg::stockRepeatedCode(lineNumber, fields[0]));
        listed[static_cast<std::size_t>(entry)] = true;
        StockItem item;
        bool ok = false;
        // An empty count gives the pack and price of an entry without a limit.
        if (!fields[1].isEmpty()) {
            item.count = fields[1].toLongLong(&ok);
            // toLongLong takes a leading '+', so that sign is refused separately; a count of 0 is
            // valid and means none at hand.
            if (!ok || item.count < 0 || fields[1].startsWith(QLatin1Char('+')))
                throw Error(msg::stockBadCount(lineNumber, fields[1]));
        }
        if (fields.size() == 4) {
            item.pack = fields[2].toInt(&ok);
            if (!ok || item.pack < 1 || fields[2].startsWith(QLatin1Char('+')))
                throw Error(msg::stockBadPack(lineNumber, fields[2]));
            Price price{entry, 0, 0};
            if (!readPrice(fields[3], price.units, price.decimals))
                throw Error(msg::stockBadPrice(lineNumber, fields[3]));
            prices.push_back(price);
        }
        list.m_items[static_cast<std::size_t>(entry)] = item;
    }
    for (const Price &p : prices)
        list.m_priceDecimals = std::max(list.m_priceDecimals, p.decimals);
    // With "350" and "3.5" in one file the list has one decimal, and the two prices become 3500
    // and 35.
    for (const Price &p : prices)
        list.m_items[static_cast<std::size_t>(p.entry)].price = scaled(p.units, p.decimals, list.m_priceDecimals);
    return list;
}

StockList StockList::load(const QString &path, const Palette &palette)
{
    try {
        struct stat info {};
        const FileDescriptor fd = openForReading(path, info);
        // The one byte past the limit tells a file of exactly maxBytes, which is accepted, from a
        // larger one, without reading the rest.
        const QByteArray bytes = readUpTo(fd.get(), maxBytes + 1);
        if (bytes.size() > maxBytes)
            throw Error(msg::stockTooLarge(static_cast<int>(maxBytes / (1024 * 1024))));
        return parse(bytes, palette);
    } catch (const Error &e) {
        throw Error(msg::aboutFile(path, e.message()));
    }
}

std::vector<std::int64_t> StockList::limits() const
{
    std::vector<std::int64_t> out;
    for (const StockItem &item : m_items)
        out.push_back(item.count);
    return out;
}

bool StockList::limitsAny() const
{
    for (const StockItem &item : m_items) {
        // A count of 0 is a limit too; only the noLimit value means unlimited.
        if (item.count != StockItem::noLimit)
            return true;
    }
    return false;
}

QString StockList::priceText(std::int64_t price) const
{
    if (m_priceDecimals == 0)
        return QString::number(price);
    std::int64_t unit = 1;
    for (int d = 0; d < m_priceDecimals; ++d)
        unit *= 10;
    // The remainder is padded with zeros on the left: with two decimals, 305 gives "3" and "05",
    // so "3.05" and not "3.5".
    return QString::number(price / unit) + QLatin1Char('.')
           + QString::number(price % unit).rightJustified(m_priceDecimals, QLatin1Char('0'));
}

QByteArray StockList::toCsv(const Palette &palette) const
{
    QByteArray out;
    for (int i = 0; i < size() && i < palette.size(); ++i) {
        const StockItem &item = m_items[static_cast<std::size_t>(i)];
        // Pack and price count only together, since a line has either two fields or four.
        const bool sold = item.pack > 0 && item.price >= 0;
        if (item.count == StockItem::noLimit && !sold)
            continue;
        // An entry that is sold but has no limit keeps an empty count, as in "H07,,1000,350",
        // which parse reads back as no limit.
        QString line = palette.entry(i).codeOrName() + QLatin1Char(',')
                       + (item.count == StockItem::noLimit ? QString() : QString::number(item.count));
        if (sold)
            line += QLatin1Char(',') + QString::number(item.pack) + QLatin1Char(',') + priceText(item.price);
        out += line.toUtf8() + '\n';
    }
    return out;
}

QByteArray stockCsvOf(const std::vector<StockRow> &rows)
{
    QByteArray csv;
    for (const StockRow &row : rows) {
        QString line = row.code + QLatin1Char(',') + row.count.trimmed();
        // One filled cell is enough to write both fields, so a pack without a price reaches parse
        // as a four-field line and is refused there instead of being dropped.
        if (!row.pack.trimmed().isEmpty() || !row.price.trimmed().isEmpty())
            line += QLatin1Char(',') + row.pack.trimmed() + QLatin1Char(',') + row.price.trimmed();
        csv += line.toUtf8() + '\n';
    }
    return csv;
}

} // namespace tesserin
