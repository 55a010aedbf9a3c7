#include "workspace/PrepareCommands.h"

#include "picture/PictureRows.h"
#include "workspace/PictureCommands.h"
#include "workspace/ProjectSteps.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace tesserin {

namespace {

// The prepared picture takes the opened picture's place: the color text, the
// viewer and the chart take its size, and 読込画像表示 comes back to it, so
// that another reduction can be tried on the same preparation.
void takePrepared(Workspace &ws, const Picture &prepared)
{
    ws.setOpenedPicture(prepared);
    ws.showWorkingPicture();
    ws.refreshSize(ws.workingPicture().width(), ws.workingPicture().height());
}

} // namespace

void runCrop(Workspace &ws, const CropRect &rect)
{
    StepNote note(ws, steps::crop(rect));
    takePrepared(ws, cropPicture(ws.workingPicture(), rect));
    note.commit();
}

namespace {

// Two threads halve the time on a large photo; more would take cores from
// the other pictures a batch run works on at once.
int preparationThreads()
{
    return static_cast<int>(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
}

} // namespace

void runCells(Workspace &ws, const CellOptions &options)
{
    StepNote note(ws, steps::cells(options));
    takePrepared(ws, resizeToCells(ws.workingPicture(), options, preparationThreads()));
    note.commit();
}

namespace {

// The rows of the crop, or of the whole picture, into a picture of their
// own or into the cells.
class PreparedRows : public PictureRowSink {
public:
    PreparedRows(const std::optional<CropRect> &crop, const std::optional<CellOptions> &cells)
        : m_crop(crop), m_cells(cells)
    {
    }
    std::optional<PixelWindow> window(int width, int height) override
    {
        PixelWindow window{0, 0, width, height};
        if (m_crop) {
            // Refused where the whole picture is at hand, with the usual message.
            if (!cropFits(*m_crop, width, height))
                return std::nullopt;
            window = *m_crop;
        }
        if (m_cells)
            m_averager.emplace(window.width, window.height, *m_cells);
        else
            m_picture = Picture::uninitialized(window.width, window.height);
        return window;
    }
    void row(const uchar *pixels) override
    {
        if (m_averager)
            m_averager->addRow(pixels);
        else
            std::memcpy(m_picture.row(m_rows++), pixels, 3 * std::size_t(m_picture.width()));
    }
    Picture result() const { return m_averager ? m_averager->result() : m_picture; }

private:
    std::optional<CropRect> m_crop;
    std::optional<CellOptions> m_cells;
    std::optional<CellAverager> m_averager;
    Picture m_picture;
    int m_rows = 0;
};

} // namespace

void openPrepared(Workspace &ws, const QString &path, std::optional<PictureFormat> format,
                  const std::optional<CropRect> &crop, const std::optional<CellOptions> &cells)
{
    PreparedRows rows(crop, cells);
    // The cells are summed on a second thread while the next rows are decoded.
    RowsOnWorker handed(rows);
    const Picture whole = readPictureRows(path, format, handed);
    handed.finish();
    if (!whole.isEmpty()) {
        showOpenedPicture(ws, whole);
        if (crop)
            runCrop(ws, *crop);
        if (cells)
            runCells(ws, *cells);
        return;
    }
    showOpenedPicture(ws, rows.result());
    if (crop)
        StepNote(ws, steps::crop(*crop)).commit();
    if (cells)
        StepNote(ws, steps::cells(*cells)).commit();
}

void runAdjustments(Workspace &ws, const Adjustments &adjustments)
{
    StepNote note(ws, steps::adjustments(adjustments));
    Picture picture = ws.workingPicture();
    // Small pictures (the cells) are not worth a thread.
    applyAdjustments(picture, adjustments, static_cast<long long>(picture.width()) * picture.height() >= (1 << 20) ? preparationThreads() : 1);
    takePrepared(ws, picture);
    note.commit();
}

} // namespace tesserin
