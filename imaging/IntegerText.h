#pragma once

#include <QString>

namespace tesserin {

// The whole number a field holds: optional leading blanks, an optional sign
// and decimal digits, within the range of a 32-bit integer. Anything else,
// the empty text included, throws tesserin::Error naming the text.
int integerFromText(const QString &text);

} // namespace tesserin
