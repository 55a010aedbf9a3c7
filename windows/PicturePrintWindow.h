#pragma once

#include "print/TileDrawing.h"
#include "print/TileJob.h"
#include "print/TileLayout.h"
#include "picture/Picture.h"

#include <QImage>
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
// previews or prints them one tile per sheet, the preview at one pixel per
// millimetre of paper.
class PicturePrintWindow : public QWidget {
    Q_OBJECT
public:
    PicturePrintWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~PicturePrintWindow() override;

    // The preview area in client pixels (millimetres of paper); 0 until the
    // window is first shown.
    int PreviewLeft = 0;
    int PreviewTop = 0;
    int PreviewWidth = 0;
    int PreviewHeight = 0;

    // What the preview area shows now (transparent where nothing is drawn;
    // null after a repaint removed it).
    const QImage &previewImage() const { return m_preview; }

    // The handlers, under their window names.
    void FormShow();
    void RadioGroup1Click(int index);
    void SpinEdit1Change(int value);
    void SpinEdit2Change(int value);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Settings {
        tesserin::TileGrid grid;
        tesserin::TileSheet sheet;
        tesserin::TileAlign align = tesserin::TileAlign::None;
        tesserin::TileFinish finish;
    };
    // The wall options: overlap, marks, map and the poster size. A poster
    // size replaces the counts' grid by the plan's.
    void readWallOptions(Settings &s) const;
    bool wallOptionsOn(const Settings &s) const;
    // The poster group's result line: finished size and sheet count.
    void showFinishedSize();
    void previewWithWallOptions(const Settings &s, const tesserin::TilePreview &layout, QPainter &painter);
    bool hasPicture() const;
    Settings readSettings() const;
    QPrinter &currentPrinter();
    void preparePrinter();
    void preview();
    // The print job of the fields' division, paper, alignment and numbers.
    tesserin::TileJob tileJob() const;
    void printSheet();
    void placePreviewArea();

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::PicturePrintWindow> m_ui;
    QButtonGroup *m_range = nullptr;
    QButtonGroup *m_numbers = nullptr;
    QImage m_preview;
    std::unique_ptr<QPrinter> m_printer;
};
