#include "print/ChartFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>

namespace tesserin {

QFont chartFont(int height)
{
    QFont font(QStringLiteral("@ＭＳ明朝"));
    font.setPixelSize(std::max(height, 1));
    // Glyphs are scaled onto the printer: unhinted outlines keep their
    // proportions at every size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(false);
    return font;
}

qreal baselineBelowTop(const QFont &font)
{
    const qreal ascent = QFontMetricsF(font).ascent();
    return ascent - QFontMetrics(font).ascent() + ascent;
}

} // namespace tesserin
