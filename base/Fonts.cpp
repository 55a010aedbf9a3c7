#include "base/Fonts.h"

#include <QFont>

#include <mutex>

namespace tesserin {

void mapWindowsFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ明朝"), QStringLiteral("IPAMincho"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
        // The printed chart names the vertical face; Qt has no "@" faces and
        // draws each character upright itself.
        QFont::insertSubstitution(QStringLiteral("@ＭＳ明朝"), QStringLiteral("IPAMincho"));
    });
}

} // namespace tesserin
