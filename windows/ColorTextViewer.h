#pragma once

#include "print/ChartJob.h"
#include "print/ChartLayout.h"
#include "print/PrinterMetrics.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPrinter;

namespace tesserin {
class Workspace;
class Dialogs;
class ChartGridModel;
} // namespace tesserin

namespace Ui {
class ColorTextViewer;
}

// The color text viewer: the grid of the color text, the per-name counts and
// the page settings by which the chart is previewed and printed on A4.
class ColorTextViewer : public QWidget {
    Q_OBJECT
public:
    ColorTextViewer(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~ColorTextViewer() override;

    // The menu command's part after the conversion: show the window (its
    // on-show step runs when it was hidden) and fill the grid from the
    // workspace's color text.
    void showColorText();

    // For tests and the curious: what the window holds.
    // The counts of the last showing, the names replaced by each page drawn.
    const tesserin::ChartCounts &counts() const { return m_counts; }
    bool hasPreview() const { return m_preview != nullptr || m_styledPreview != nullptr; }
    // The page the preview area shows, or nullptr.
    const tesserin::RecordedChartPage *preview() const { return m_preview.get(); }
    // The settings of the page the fields choose.
    tesserin::ChartSettings chartSettings() const;
    // The chart's options as the fields set them (the divisions, margins,
    // marks, grid lines, cell size, style, board and overview), and set
    // back, as a project keeps them. The board is one of the list's
    // presets, by its index (boardPreset).
    tesserin::ChartOptions chartOptions() const;
    int boardPreset() const;
    void useChartOptions(const tesserin::ChartOptions &options, int boardPreset);

    // Each time the window goes from hidden to shown: the page fields follow
    // the current picture, the counts are taken afresh and the preview area
    // starts empty.
    void refreshOnShow();
    // The page fields' maxima follow the row and column divisions.
    void updatePageRowMaximum();
    void updatePageColumnMaximum();
    // 全体 / 部分: the whole picture resets the fields to one page and
    // previews it.
    void chooseRange();
    void closeWindow();   // 閉じる
    void previewPage();   // 印刷プレビュー
    void printPage();     // 印刷: the chosen page
    void printAllPages(); // 連続: every page in turn
    // ◀ ▶: the page before or after the one shown, in print order; the
    // label beside them says which of how many it is.
    void previewPreviousPage();
    void previewNextPage();
    void exportPdf(); // PDF書き出し: every page into one PDF file
    // 買い物: whether the print and the PDF end with the shopping list of
    // the material plan (offered while the color text has one).
    bool billPageWanted() const;
    // The box itself, ticked or not, as a project keeps it: a project saved
    // before its plan ran still brings the tick back.
    bool billPageTicked() const;
    void tickBillPage(bool ticked);
    // Which page of how many the preview shows ("3/6頁").
    QString pageCountText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Target { Preview, Printer };
    // The chart as the fields, the page maxima and the last showing's total
    // describe it.
    tesserin::ChartJob chartJob() const;
    tesserin::PageNumber chosenPage() const;
    // The shopping list of the color text shown, counted once a showing.
    std::shared_ptr<const tesserin::ShoppingList> bill() const;
    mutable std::shared_ptr<const tesserin::ShoppingList> m_bill;
    // Previews page k (from 0) of the print order and sets the fields to it.
    void previewPageAt(int k);
    // The rows and columns labels and the page count after any change of a
    // setting.
    void followSettings();
    // Style, board and overview: the chart to build from.
    void applyBuildOptions(tesserin::ChartOptions &options) const;
    // Page drawing: blanks the preview area and shows the page's counts and
    // size; for the preview also the page itself. The job keeps the page's
    // recording, so printing it next draws nothing again. False when there
    // is nothing to draw.
    bool renderPage(const tesserin::ChartJob &job, tesserin::PageNumber page, Target target);
    // The common start of both print commands: false when there is nothing
    // to print or the print dialog is cancelled; refuses a page that does
    // not fit; otherwise the printer is set up for the job's paper.
    bool preparePrinter(QPrinter &printer, const tesserin::ChartJob &job);
    void fillGrid();
    // Grid lines and cell size: the chart options beyond the divisions. A
    // new cell size sets the page maxima (skipping the 1 mm step).
    void applyCellSize(int value);
    void applyWallOptions(tesserin::ChartOptions &options) const;
    // With a cell size or boards the page maxima follow them; false when
    // neither is on.
    bool pageMaximaByCellSize();
    int m_cellSize = 0;
    // The counts the labels show and the total by which the chart prints.
    tesserin::ChartCounts m_counts;
    // The eight counts and the rows and columns they were counted over.
    void showCounts(const std::array<int, 8> &counts, int rows, int columns);
    // With a palette's names, one count per entry in a scrolling list in
    // place of the eight labels; without, the labels as always.
    void showPaletteCounts();
    void listPaletteCounts(const tesserin::Palette &palette, const std::vector<std::int64_t> &counts);

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::ColorTextViewer> m_ui;
    tesserin::ChartGridModel *m_model = nullptr;
    QButtonGroup *m_rangeButtons = nullptr;
    // Keeps the page the preview shows (nullptr: none) and has it drawn.
    void setPreview(std::shared_ptr<const tesserin::RecordedChartPage> page);

    std::shared_ptr<const tesserin::RecordedChartPage> m_preview; // the last page drawn to the preview
    // A chart to build from is drawn by its job: the job and the page shown.
    std::shared_ptr<const tesserin::ChartJob> m_styledPreview;
    tesserin::PageNumber m_styledPage;
    int m_shownIndex = 0;  // the page shown, in print order
    int m_shownCount = 0;  // the pages of the chart it belongs to
    QImage m_previewImage; // m_preview drawn at the paint box's size, made on the first paint
    bool m_focusFrame = false; // the dotted frame around the preview area
    bool m_blankFrame = false; // the preview area blanked white with its outline
    QListWidget *m_paletteCounts = nullptr;
    // Above the counts: whether they count the whole color text or only the
    // page last previewed or printed.
    QLabel *m_countScope = nullptr;
    void showCountScope(bool pageOnly);
};
