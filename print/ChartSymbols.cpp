#include "print/ChartSymbols.h"

#include "colortext/Palette.h"

#include <QSet>
#include <algorithm>

namespace tesserin {

namespace {

// In the order they are handed out: shapes first, whose differences show
// even where a cell is small (the suits that share a silhouette with the
// spade come after the first sixty); then letters and digits without the pairs
// that look alike (I, O, 0, 1, l), then kana.
const QStringList &symbolSet()
{
    static const QStringList set = [] {
        QStringList s;
        const QString shapes = QStringLiteral(
            "●○■□▲△▼▽◆◇★☆◎◉◐◑◒◓♠♥＋×÷＝※＃＄％＆＠♪∞〒↑↓←→⊕⊗▶◀▷◁⇒⇔∩∪∴∵≡♯♭§¶†‡√∀∃∇∂"
            "☀☁☂☃✓〆ΩΣΔΦΨΛΠΓΘΞ♦♣♤♧♡♢");
        const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789abdefghkmnpqrtuy"
                                               "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
                                               "やゆよらりるれろわをんアウエオカキクケコサシスセソタチツテトナヌネノハ"
                                               "ヒフホマミムメモヤユヨラルレワヲン");
        for (const QChar c : shapes + letters)
            s.append(QString(c));
        return s;
    }();
    return set;
}

} // namespace

namespace ChartSymbols {

int setSize()
{
    return int(symbolSet().size());
}

QString symbol(int k)
{
    const QStringList &set = symbolSet();
    if (k < set.size())
        return set.at(k);
    // Beyond the set: a capital and a digit, "A2", "A3", ... "B2", ...
    static const QString capitals = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("23456789");
    const int n = k - int(set.size());
    const int pairs = int(capitals.size() * digits.size());
    QString s = QString(capitals.at(n % pairs / digits.size())) + digits.at(n % digits.size());
    // Past every pair the count of rounds tells them apart.
    if (n >= pairs)
        s += QString::number(n / pairs + 1);
    return s;
}

QStringList forPalette(const Palette &palette, const QStringList &saved)
{
    QStringList out;
    QSet<QString> taken;
    out.reserve(palette.size());
    for (int i = 0; i < palette.size(); ++i) {
        const QString s = i < saved.size() ? saved.at(i) : QString();
        if (!s.isEmpty() && !taken.contains(s)) {
            taken.insert(s);
            out.append(s);
        } else {
            out.append(QString());
        }
    }
    int next = 0;
    for (int i = 0; i < palette.size(); ++i) {
        if (!out.at(i).isEmpty())
            continue;
        while (taken.contains(symbol(next)))
            ++next;
        out[i] = symbol(next);
        taken.insert(out.at(i));
    }
    return out;
}

QFont font(int height)
{
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(height, 1));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    f.setKerning(false);
    return f;
}

} // namespace ChartSymbols

} // namespace tesserin
