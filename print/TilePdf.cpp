#include "print/TilePdf.h"

#include "print/TileDrawing.h"
#include "base/Error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tesserin {

bool writeTilesPdf(QIODevice &out, const Picture &picture, const TilePdfOptions &options, const Progress &progress)
{
    const TileGrid grid = tileGrid(picture.width(), picture.height(), options.columns, options.rows);
    const auto &papers = tilePapers();
    if (options.paperIndex < 0 || options.paperIndex >= int(papers.size()))
        throw Error(QStringLiteral("用紙の指定が正しくありません"));
    if (options.numberSize < 0 || options.numberSize > 20)
        throw Error(QStringLiteral("番号文字サイズは1から20の整数で指定してください"));
    const int numberPixels = options.numberSize > 0 ? numberPixelSize(options.numberSize, options.screenDpi) : 0;

    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("Tesserin"));
    writer.setResolution(options.resolution);
    // The sheet turns with the whole picture, as the printer does.
    const auto orientation = picture.height() < picture.width() ? QPageLayout::Landscape : QPageLayout::Portrait;
    writer.setPageLayout(QPageLayout(QPageSize(papers[options.paperIndex].pageSize), orientation, QMarginsF()));
    const QSize printable = writer.pageLayout().paintRectPixels(options.resolution).size();

    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("PDFを書き出せません"));
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const qint64 total = grid.sheetCount();
    qint64 done = 0;
    bool completed = true;
    for (int row = 1; row <= grid.rowMax && completed; ++row) {
        for (int column = 1; column <= grid.columnMax; ++column) {
            if (done > 0)
                writer.newPage();
            const QRect target = sheetRect(grid.tileSize(), printable, options.align);
            drawTileSheet(painter, picture, grid, {column, row, numberPixels}, target);
            ++done;
            if (!report(progress, done, total)) {
                completed = done == total;
                break;
            }
        }
    }
    if (!painter.end())
        throw Error(QStringLiteral("PDFを書き出せません"));
    return completed;
}

bool writeTilesPdf(const QString &path, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("%1 を作成できません: %2").arg(path, file.errorString()));
    const bool completed = writeTilesPdf(file, picture, options, progress);
    if (!file.commit())
        throw Error(QStringLiteral("%1 を書き込めません: %2").arg(path, file.errorString()));
    return completed;
}

} // namespace tesserin
