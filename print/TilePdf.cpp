#include "print/TilePdf.h"

#include "base/AtomicFileDevice.h"
#include "print/PdfOutput.h"
#include "print/TileJob.h"

namespace tesserin {

bool writeTilesPdf(QIODevice &out, const Picture &picture, const TilePdfOptions &options, const Progress &progress)
{
    // A bad setting is refused before anything is written.
    const TileJob job(picture, tilePlan(picture, options));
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
