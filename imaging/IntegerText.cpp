/*
 * Reads the text in one pass, blanks, sign, then digits, and leaves every refusal to a single
 * check at the end.
 */
#include "imaging/IntegerText.h"

#include "base/Error.h"
#include "base/Messages.h"

#include <climits>

namespace tesserin {

int integerFromText(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    long long value = 0;
    bool fits = true;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
        // The value is held at 2147483648, one past INT_MAX: further digits cannot overflow long
        // long, and -2147483648 still passes once negated.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            fits = false; // keep scanning so that trailing junk is still refused
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative)
        value = -value;
    // A lone sign leaves i at digitsStart, and a trailing blank stops the loop short of the end.
    if (i == digitsStart || i != text.size() || !fits || value > INT_MAX || value < INT_MIN)
        throw Error(msg::notAnInteger(text));
    return static_cast<int>(value);
}

} // namespace tesserin
