#include "colortext/CsvWriter.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ColorTextRowFormatter.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace tesserin {

namespace {

// Lines are gathered into a block until it holds more than this many bytes,
// then handed on: large enough that the cost of each write call vanishes,
// and above AtomicFile's 1 MiB buffer, which then passes each block straight
// to the system instead of copying it once more.
constexpr std::size_t kBlockBytes = 1024 * 1024 + 1;
// A progress report about every this many bytes of output, so that a window
// can keep its progress dialog moving without slowing the writing.
constexpr std::size_t kReportBytes = 4 * 1024 * 1024;

// Makes the lines block by block and passes each block to sink(data, size).
// Returns false when progress asked to stop.
template <typename Sink>
bool generate(const ColorTextGrid &grid, const Progress &progress, Sink sink)
{
    const int height = grid.height();
    if (height == 0)
        return true;
    const ColorTextRowFormatter formatter(grid);
    const std::size_t rowCapacity = formatter.rowCapacity();
    std::vector<char> block(kBlockBytes + rowCapacity);
    char *const start = block.data();
    char *out = start;
    std::size_t sinceReport = 0;
    if (!report(progress, 0, height))
        return false;
    // Spreadsheet programs take a CSV file for UTF-8 only by its byte-order mark.
    if (grid.encoding() == TextEncoding::Utf8)
        sink("\xEF\xBB\xBF", 3);
    for (int y = 0; y < height; ++y) {
        if (static_cast<std::size_t>(out - start) >= kBlockBytes) {
            sink(start, static_cast<std::size_t>(out - start));
            sinceReport += static_cast<std::size_t>(out - start);
            out = start;
            if (sinceReport >= kReportBytes) {
                sinceReport = 0;
                if (!report(progress, y, height))
                    return false;
            }
        }
        out = formatter.writeRow(out, y);
    }
    sink(start, static_cast<std::size_t>(out - start));
    return report(progress, height, height);
}

} // namespace

void writeCsv(QIODevice &out, const ColorTextGrid &grid, const Progress &progress)
{
    generate(grid, progress, [&out](const char *data, std::size_t size) {
        if (out.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            throw Error(msg::writeFailed(out.errorString()));
    });
}

void exportCsv(const QString &path, const ColorTextGrid &grid, const Progress &progress)
{
    AtomicFile file(path);
    const bool complete = generate(grid, progress, [&file](const char *data, std::size_t size) {
        file.write(data, size);
    });
    // Without commit the temporary file is removed and the old file stays.
    if (complete)
        file.commit();
}

} // namespace tesserin
