#pragma once

#include "print/ChartLayout.h"
#include "print/PrinterMetrics.h"

#include <QPicture>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QPrinter;

namespace tesserin {
class Workspace;
class Dialogs;
class ChartGridModel;
} // namespace tesserin

namespace Ui {
class TForm6;
}

// The color text viewer: the grid of the color text, the per-name counts and
// the page settings by which the chart is previewed and printed on A4.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm6() override;

    // The menu command's part after the conversion: show the window (its
    // on-show step runs when it was hidden) and fill the grid from the
    // workspace's color text.
    void showColorText();

    // For tests and the curious: what the window holds.
    const tesserin::ChartGridModel &gridModel() const { return *m_model; }
    bool hasPreview() const { return !m_preview.isNull(); }
    const QPicture &preview() const { return m_preview; }
    // The settings of the page the fields choose.
    tesserin::ChartSettings chartSettings() const;

    // Handlers, under the names the window's events carry.
    void FormShow();
    void SpinEdit1OnChange();
    void SpinEdit2OnChange();
    void RadioGroup1OnClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Target { Preview, Printer };
    // Page drawing onto the preview, or onto the printer's open document;
    // false when there is nothing to draw.
    bool Insatu(Target target, QPainter *printerPainter = nullptr, const tesserin::PrinterMetrics *metrics = nullptr);
    bool nothingToPrint() const;
    // Refuses a page whose cells would be narrower than 0.1 mm before any
    // print document is begun.
    void checkPageFits() const;
    // The common start of both print commands: false when there is nothing
    // to print or the print dialog is cancelled; refuses a page that does
    // not fit; otherwise the printer is set up for A4 portrait.
    bool preparePrinter(QPrinter &printer);
    void printCurrentPage(QPrinter &printer);
    void fillGrid();
    void showCounts(const std::array<int, 8> &counts);

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::TForm6> m_ui;
    tesserin::ChartGridModel *m_model = nullptr;
    QButtonGroup *m_range = nullptr;
    QPicture m_preview;        // the last page drawn to the preview
    bool m_focusFrame = false; // the dotted frame around the preview area
    bool m_blankFrame = false; // the preview area blanked white with its outline
};
