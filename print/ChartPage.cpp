#include "print/ChartPage.h"

#include "colortext/ColorTextMode.h"
#include "colortext/EightColorPalette.h"
#include "base/Error.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPaintDevice>
#include <QStringDecoder>
#include <mutex>

namespace tesserin {

namespace {

// The chart names the Windows vertical Mincho face; the program's start maps
// it too, but a page drawn by the batch tool or a test must look the same.
void mapChartFace()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("@ＭＳ明朝"), QStringLiteral("IPAMincho"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ明朝"), QStringLiteral("IPAMincho"));
    });
}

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

// Palette row (conversion order) -> ColorCounts order.
constexpr int kCountIndexOfPaletteRow[8] = {0, 4, 1, 5, 3, 2, 7, 6};

// QPicture plays itself scaled by the device's resolution over its own; the
// callers give the scale they mean, so that one is taken out again.
void undoPictureScaling(QPainter &painter, const QPicture &page)
{
    const QPaintDevice *device = painter.device();
    if (!device)
        return;
    painter.scale(qreal(page.logicalDpiX()) / device->logicalDpiX(),
                  qreal(page.logicalDpiY()) / device->logicalDpiY());
}

} // namespace

std::array<int, 8> countChartNames(const ColorTextGrid &grid)
{
    std::array<int, 8> counts{};
    // Only the bare-name form has texts equal to a name: the name with a
    // position always ends in "]" and the R-G-B forms start with "(". So the
    // count is the count of pixels whose color has a name, read straight from
    // the pixels instead of making 25 million texts.
    if (grid.mode() != ColorTextMode::Name)
        return counts;
    const Picture &picture = grid.picture();
    const int w = std::min(grid.width(), picture.width());
    const int h = std::min(grid.height(), picture.height());
    for (int y = 0; y < h; ++y) {
        const uchar *p = picture.constRow(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int row = EightColorPalette::indexOf(p[0], p[1], p[2]);
            if (row >= 0)
                ++counts[static_cast<std::size_t>(kCountIndexOfPaletteRow[row])];
        }
    }
    return counts;
}

bool chartPageFits(const ChartPageGeometry &geometry)
{
    return geometry.cellPitch > 0;
}

QString chartPageTooDenseMessage()
{
    return QStringLiteral("1ページのマス目が多すぎて印刷できません。分割数を増やすか余白を減らしてください");
}

ChartPageResult drawChartPage(QPainter &painter, const ColorTextGrid &grid, int width, int height,
                              const ChartSettings &settings)
{
    mapChartFace();
    ChartPageResult result;
    ChartPageGeometry &g = result.geometry;
    g = chartPageGeometry(width, height, settings);
    // A pitch of 0 would draw every cell at one point.
    if (!chartPageFits(g))
        throw Error(chartPageTooDenseMessage());

    const int pitch = g.cellPitch;
    const QFont cellFont = chartFont(pitch);
    const QFontMetricsF cellMetrics(cellFont);
    painter.setFont(cellFont);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);

    QStringDecoder decoder("CP932");
    QHash<QByteArray, QPair<QString, qreal>> shown; // printed bytes -> text, its advance
    QByteArray text;
    for (int i = 1; i <= g.columnsPerPage; ++i) {
        const int c = g.firstColumn + i - 1;
        const qreal cellLeft = g.cellRight(i) - pitch;
        for (int j = 1; j <= g.rowsPerPage; ++j) {
            const int r = g.firstRow + j - 1;
            text.clear();
            if (c <= width && r <= height)
                grid.appendCell(text, c - 1, r - 1);
            if (text.isEmpty())
                continue;
            const QByteArray printed = chartCellPrint(text, settings.blackWhiteMarks);
            auto it = shown.find(printed);
            if (it == shown.end()) {
                const QString s = decoder.decode(printed);
                it = shown.insert(printed, {s, cellMetrics.horizontalAdvance(s)});
            }
            // The character stands upright in its square: its em box is the
            // cell, starting at the cell's top edge, centred across.
            const qreal cellTop = -g.cellTop(j);
            painter.drawText(QPointF(cellLeft + (pitch - it->second) / 2, cellTop + cellMetrics.ascent()),
                             it->first);
            const int name = chartNameIndex(text);
            if (name >= 0)
                ++result.counts[static_cast<std::size_t>(name)];
        }
    }

    result.legend = chartLegend(result.counts, settings.pageColumn, settings.pageRow);
    const QFont legendFont = chartFont(ChartPageGeometry::legendHeight);
    const qreal legendBaseline = -g.legendY + QFontMetricsF(legendFont).ascent();
    painter.setFont(legendFont);
    // One character every 1.5 mm whatever its width.
    for (int k = 1; k <= result.legend.size(); ++k)
        painter.drawText(QPointF(g.legendCharX(k), legendBaseline), QString(result.legend.at(k - 1)));
    return result;
}

RecordedChartPage recordChartPage(const ColorTextGrid &grid, int width, int height, const ChartSettings &settings)
{
    RecordedChartPage page;
    QPainter painter(&page.picture);
    try {
        page.result = drawChartPage(painter, grid, width, height, settings);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    page.picture.setBoundingRect(QRect(0, 0, ChartPageGeometry::sheetWidth, ChartPageGeometry::sheetHeight));
    return page;
}

void playChartPage(QPainter &painter, const QPicture &page, const QSizeF &area)
{
    painter.save();
    painter.scale(area.width() / ChartPageGeometry::sheetWidth, area.height() / ChartPageGeometry::sheetHeight);
    undoPictureScaling(painter, page);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

void playChartPage(QPainter &painter, const QPicture &page, const PrinterMetrics &metrics)
{
    painter.save();
    painter.translate(-metrics.physicalOffsetX, -metrics.physicalOffsetY);
    // 0.1 mm in device pixels.
    painter.scale(metrics.dpiX / 254.0, metrics.dpiY / 254.0);
    undoPictureScaling(painter, page);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

} // namespace tesserin
