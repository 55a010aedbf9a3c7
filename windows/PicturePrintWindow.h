#pragma once

#include "print/PrintJob.h"
#include "print/TileJob.h"
#include "print/TileSettings.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QPrinter;

namespace Ui {
class PicturePrintWindow;
}
namespace tesserin {
class Workspace;
class Dialogs;
}

// The picture print window: divides the working picture into tiles and
// previews or prints them one tile per sheet, the preview showing the sheet
// as it prints at one pixel per millimetre of paper.
class PicturePrintWindow : public QWidget {
    Q_OBJECT
public:
    PicturePrintWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~PicturePrintWindow() override;

    // The preview area in client pixels (millimetres of paper); empty until
    // the window is first shown.
    QRect previewArea() const { return m_previewArea; }
    // What the preview area shows now (transparent where nothing is drawn;
    // null after a repaint removed it).
    const QImage &previewImage() const { return m_preview; }

    void prepareOnShow();
    void chooseRange(int index); // 0 the whole picture, 1 a division
    void limitPageColumn(int columns);
    void limitPageRow(int rows);
    void previewSheet();
    void printCurrentSheet();
    void printAllSheets();
    // Every sheet into one PDF, in the order of the continuous print, on the
    // chosen paper with no printer needed.
    void exportPdf();
    // The sheets' settings as the fields set them, and set back, as a
    // project keeps them. A number size the field cannot hold throws
    // tesserin::Error as printing does.
    tesserin::TileSettings tileSettings() const { return readSettings(); }
    void useTileSettings(const tesserin::TileSettings &settings);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A preview either prepares the printer for the sheet, as a print would,
    // or takes it as a print dialog left it.
    enum class PrinterUse { Prepare, AsChosen };

    bool hasPicture() const;
    tesserin::TileSettings readSettings() const;
    // The alignment a project set, which the next showing keeps instead of
    // choosing the centre; -1 when none.
    int m_keptAlign = -1;
    // The print job of the fields' division, paper, alignment and numbers.
    tesserin::TileJob tileJob();
    tesserin::PageNumber chosenSheet() const;
    QPrinter &currentPrinter();
    // The sheet the preview draws on: the prepared printer's, or with no
    // printer the chosen paper as the PDF has it.
    tesserin::PrinterMetrics previewSheetMetrics(const tesserin::TileJob &job, PrinterUse use);
    void preview(PrinterUse use);
    // The poster group's result line: finished size and sheet count.
    void showFinishedSize();
    void placePreviewArea();

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::PicturePrintWindow> m_ui;
    QButtonGroup *m_range = nullptr;
    QButtonGroup *m_numbers = nullptr;
    QRect m_previewArea;
    QImage m_preview;
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfPath; // the last PDF written, offered again
};
