#include "print/TilePdf.h"

#include "base/AtomicFileDevice.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "print/PdfOutput.h"
#include "print/TileJob.h"


namespace tesserin {

TilePdfPlan tilePdfPlan(const Picture &picture, const TilePdfOptions &options)
{
    const auto &papers = tilePapers();
    if (options.paperIndex < 0 || options.paperIndex >= int(papers.size()))
        throw Error(msg::badPaper());
    TilePdfPlan plan;
    plan.finish = options.finish;
    plan.finish.mmPerPixel = 0;
    if (options.posterWidthCm > 0 || options.posterHeightCm > 0) {
        const bool byWidth = options.posterWidthCm > 0;
        const PosterPlan poster =
            posterPlan(picture.width(), picture.height(), papers[options.paperIndex].portraitMm, byWidth,
                       byWidth ? options.posterWidthCm : options.posterHeightCm, options.finish.overlapMm,
                       options.finish.marks);
        plan.grid = tileGrid(picture.width(), picture.height(), poster.columns, poster.rows);
        plan.finish.mmPerPixel = poster.mmPerPixel;
    } else {
        plan.grid = tileGrid(picture.width(), picture.height(), options.columns, options.rows);
    }
    return plan;
}

bool writeTilesPdf(QIODevice &out, const Picture &picture, const TilePdfOptions &options, const Progress &progress)
{
    const TilePdfPlan plan = tilePdfPlan(picture, options);
    const TileGrid &grid = plan.grid;
    const auto &papers = tilePapers();
    if (options.numberSize < 0 || options.numberSize > 20)
        throw Error(msg::numberSizeRange());
    const int numberPixels = options.numberSize > 0 ? numberPixelSize(options.numberSize, options.screenDpi) : 0;

    const TileJob job(picture, grid, papers[options.paperIndex].pageSize, options.align, numberPixels, plan.finish);
    // A bad overlap is refused before anything is written.
    if (options.finish.overlapMm < 0 || options.finish.overlapMm > kMaxOverlapMm)
        throw Error(msg::overlapRange());
    PdfOutput pdf(out, options.resolution);
    // This writer's progress is told after each sheet, from the first one on.
    const Progress afterEachSheet = [&progress](std::int64_t done, std::int64_t total) {
        return done == 0 || report(progress, done, total);
    };
    return printEveryPage(job, pdf, afterEachSheet) == job.pageCount();
}

bool writeTilesPdf(const QString &path, const Picture &picture, const TilePdfOptions &options,
                   const Progress &progress)
{
    // Streamed into the temporary file: a big job never sits whole in memory.
    // A stopped export leaves the old file: the device is dropped uncommitted.
    AtomicFileDevice file(path);
    const bool completed = writeTilesPdf(file, picture, options, progress);
    if (completed)
        file.commit();
    return completed;
}

} // namespace tesserin
