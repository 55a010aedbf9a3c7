/*
 * Shows the color text as a grid with its counts, and lets its chart be previewed, printed or
 * written to a PDF page by page. The form's fields are the source of the settings: chartJob()
 * reads them, together with the page fields' maxima, into a new ChartJob whenever a command or
 * label needs one. renderPage() takes such a job and a page number, refreshes the labels and, for
 * a preview, stores the page, which eventFilter() later paints into the preview box. Page maxima
 * come either from the divisions or from the cell size and board, and have to be current before a
 * job is built, because the job takes them as its page grid. refreshOnShow() and fillGrid() bring
 * fields, counts and grid into line with the workspace when the window appears.
 */
#include "windows/ColorTextViewer.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/EightColorPalette.h"
#include "print/ChartPage.h"
#include "print/ChartPdf.h"
#include "windows/ChartGridModel.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "windows/QtPrinter.h"
#include "windows/WindowPlacement.h"
#include "windows/WindowSetup.h"
#include "workspace/Workspace.h"

#include "ui_ColorTextViewer.h"

#include <algorithm>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QShowEvent>
#include <numeric>

namespace {

// Fixed cells take the system's inactive-caption gradient color.
const QColor kFixedCells(215, 228, 242);
// The preview area with its one-pixel frame, on the window's own surface.
const QRect kPreviewFrame(QPoint(415, 15), QPoint(649, 329));

// The count labels stand in a 60-pixel column beside the preview frame, where
// a count of six digits or more (up to 25010001 for the largest picture)
// would be cut off. Such a text is drawn narrower, just enough to fit whole;
// a shorter one keeps the window's lettering.
void showNarrowedToFit(QLabel *label, const QString &text, const QFont &font)
{
    const int room = label->contentsRect().width();
    QFont fitted = font;
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (advance > room) {
        // The first guess scales by the ratio of the widths: a room of 60 and a text of 75 give
        // 100 * 60 / 75 = 80 percent. The lower bound of 1 keeps the stretch from reaching 0,
        // which Qt does not take as a width factor.
        int stretch = std::max(1, 100 * room / advance);
        fitted.setStretch(stretch);
        // Glyph widths do not shrink exactly in proportion, so the guess may still be too wide; it
        // is narrowed one percent at a time until the measured text fits.
        while (stretch > 1 && QFontMetrics(fitted).horizontalAdvance(text) > room)
            fitted.setStretch(--stretch);
    }
    // The font is set even when nothing was narrowed, so a label squeezed for an earlier, longer
    // count returns to its normal width.
    label->setFont(fitted);
    label->setText(text);
}

// Default grid column width in pixels for the color text's mode; a mode outside 1 to 3 gets the
// narrow 30.
int columnWidthFor(int mode)
{
    switch (mode) {
    case 1:
    case 2:
        return 77;
    case 3:
        return 127;
    default:
        return 30;
    }
}

} // namespace

// Builds the form, the grid model and the signal connections. The connections come after
// setupUi(), so values the form sets while loading do not run the handlers before the model
// exists.
ColorTextViewer::ColorTextViewer(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ws(ws), m_dialogs(dialogs), m_ui(std::make_unique<Ui::ColorTextViewer>())
{
    m_ui->setupUi(this);
    // Its layout names no face of its own: the window's lettering is set
    // here, before the common pixel size.
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    tesserin::setUpFixedWindow(this, QSize(661, 452));

    // The window is the model's parent, so Qt deletes it with the window; the plain pointer member
    // does not own it.
    m_model = new tesserin::ChartGridModel(this);
    QTableView *grid = m_ui->colorTextGrid;
    grid->setModel(m_model);
    grid->horizontalHeader()->setVisible(true);
    grid->verticalHeader()->setVisible(true);
    // A header does not make its sections smaller than its minimum, so the minimum is lowered
    // before the small default sizes are set.
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(30);
    grid->horizontalHeader()->setFixedHeight(18);
    grid->horizontalHeader()->setDefaultSectionSize(72);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The ids carry meaning: 0 is the whole picture and 1 a part, as refreshOnShow() and
    // chooseRange() test them.
    m_rangeButtons = new QButtonGroup(this);
    m_rangeButtons->addButton(m_ui->wholeRadio, 0);
    m_rangeButtons->addButton(m_ui->partRadio, 1);

    // Paint events of the preview box go through eventFilter(), which draws the kept page in place
    // of the box's own painting.
    m_ui->previewBox->installEventFilter(this);

    // Qt runs slots in the order they were connected. The handlers that set page maxima are
    // connected before the followSettings() ones at the end, so the labels are worked out from
    // maxima that are already up to date.
    connect(m_ui->rowDivisionsSpin, &QSpinBox::valueChanged, this, &ColorTextViewer::updatePageRowMaximum);
    connect(m_ui->columnDivisionsSpin, &QSpinBox::valueChanged, this, &ColorTextViewer::updatePageColumnMaximum);
    connect(m_rangeButtons, &QButtonGroup::idClicked, this, &ColorTextViewer::chooseRange);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &ColorTextViewer::closeWindow);
    connect(m_ui->previewButton, &QPushButton::clicked, this, &ColorTextViewer::previewPage);
    connect(m_ui->printButton, &QPushButton::clicked, this, &ColorTextViewer::printPage);
    connect(m_ui->printAllButton, &QPushButton::clicked, this, &ColorTextViewer::printAllPages);
    connect(m_ui->cellSizeSpin, &QSpinBox::valueChanged, this, &ColorTextViewer::applyCellSize);
    // With a cell size, the margins decide how many cells a page holds.
    for (QSpinBox *margin : {m_ui->leftRightMarginSpin, m_ui->topBottomMarginSpin})
        connect(margin, &QSpinBox::valueChanged, this, [this] {
            // The result can be ignored: with neither cell size nor board set, the maxima depend
            // on the divisions alone and a margin does not move them.
            tesserin::runCommand(this, m_dialogs, [this] { pageMaximaByCellSize(); });
        });
    // Choosing another page draws nothing until the preview is asked for,
    // so pageColumnSpin and pageRowSpin have no handlers.
    connect(m_ui->previousPageButton, &QPushButton::clicked, this, &ColorTextViewer::previewPreviousPage);
    connect(m_ui->nextPageButton, &QPushButton::clicked, this, &ColorTextViewer::previewNextPage);
    connect(m_ui->exportPdfButton, &QPushButton::clicked, this, &ColorTextViewer::exportPdf);
    for (QComboBox *combo : {m_ui->chartStyleCombo, m_ui->boardCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            tesserin::runCommand(this, m_dialogs, [this] {
                // Returning to the board list's first entry with no cell size puts the divisions
                // back in charge, so both maxima have to be worked out from them again.
                if (!pageMaximaByCellSize()) {
                    updatePageRowMaximum();
                    updatePageColumnMaximum();
                }
            });
        });
    connect(m_ui->overviewCheck, &QCheckBox::toggled, this, [this] { followSettings(); });
    connect(m_ui->billPageCheck, &QCheckBox::toggled, this, [this] { followSettings(); });
    // The labels follow every setting, not only the next drawing.
    for (QSpinBox *spin : {m_ui->rowDivisionsSpin, m_ui->columnDivisionsSpin, m_ui->pageColumnSpin, m_ui->pageRowSpin,
                           m_ui->leftRightMarginSpin, m_ui->topBottomMarginSpin, m_ui->cellSizeSpin})
        connect(spin, &QSpinBox::valueChanged, this, [this] { followSettings(); });
}

// Defined here because the header only forward-declares Ui::ColorTextViewer, and unique_ptr needs
// the complete type to delete it.
ColorTextViewer::~ColorTextViewer() = default;

// A window that is already visible gets no new show event, so the grid is filled here as well as
// in showEvent().
void ColorTextViewer::showColorText()
{
    tesserin::showWindow(this);
    fillGrid();
    m_focusFrame = true;
    update();
}

// Loads the workspace's color text into the model, or a placeholder when either dimension is zero.
// Replacing the grid drops the cached shopping list, since bill() counts it from the model's grid.
void ColorTextViewer::fillGrid()
{
    const int w = m_ws.openedWidth();
    const int h = m_ws.openedHeight();
    QHeaderView *columns = m_ui->colorTextGrid->horizontalHeader();
    if (w != 0 && h != 0) {
        m_model->setGrid(m_ws.colorTextGrid(), w, h);
        m_bill.reset();
        columns->setDefaultSectionSize(columnWidthFor(m_ws.colorTextGrid().mode()));
    } else {
        m_model->setPlaceholder();
        columns->setDefaultSectionSize(72);
    }
}

void ColorTextViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; the preview and counts are kept then.
    if (!event->spontaneous()) {
        refreshOnShow();
        // The grid follows the conversion the window was opened for, also
        // when it was shown by something other than showColorText().
        fillGrid();
    }
}

// Brings fields, counts and preview into line with the workspace. The division maxima are set
// first, because lowering them can clamp the division counts from which the page maxima follow.
void ColorTextViewer::refreshOnShow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const QString fixed = QStringLiteral("QHeaderView::section { background-color: %1; border: 0px; "
                                             "border-right: 1px solid gray; border-bottom: 1px solid gray; }")
                                  .arg(kFixedCells.name());
        m_ui->colorTextGrid->horizontalHeader()->setStyleSheet(fixed);
        m_ui->colorTextGrid->verticalHeader()->setStyleSheet(fixed);
        // chooseRange() runs only on a click, so the locked state that goes with the whole picture
        // is put in place here. Unlocking the fields is left to chooseRange().
        if (m_rangeButtons->checkedId() == 0) {
            m_ui->rowDivisionsSpin->setEnabled(false);
            m_ui->columnDivisionsSpin->setEnabled(false);
            m_ui->pageColumnSpin->setEnabled(false);
            m_ui->pageRowSpin->setEnabled(false);
        }
        const int w = m_ws.openedWidth();
        const int h = m_ws.openedHeight();
        // A field's range never drops below 1, so a division count is never 0.
        m_ui->rowDivisionsSpin->setMaximum(std::max(h, 1));
        m_ui->columnDivisionsSpin->setMaximum(std::max(w, 1));
        // The page maxima follow the current picture even when the division
        // counts did not change since an earlier, larger one.
        updatePageRowMaximum();
        updatePageColumnMaximum();
        m_ui->rangeGroup->setEnabled(h != 0 && w != 0);

        // The total taken here stays in force until the next showing: renderPage() replaces only
        // the names part, and chartJob() passes the total to every job.
        m_counts = tesserin::countChart(m_ws.colorTextGrid(), w, h);
        // Changing the maxima above can clamp a page field, whose signal reaches bill() through
        // followSettings() and chartJob(). A list built on that way is dropped here.
        m_bill.reset();
        // Disabling the box leaves its tick in place, which is why billPageWanted() tests both
        // states.
        m_ui->billPageCheck->setEnabled(m_ws.hasPlan() && tesserin::chartUsesPalette(m_ws.colorTextGrid()));

        // Each showing starts from an empty preview area: the page kept from
        // an earlier one may be of another picture altogether.
        setPreview(nullptr);
        m_blankFrame = false;
        update();
        m_ui->printSettingCaption->setVisible(true);
        showCounts(m_counts.names, h, w);
        showPaletteCounts();
        showCountScope(false);
    });
}

// Labels the counts as covering one page or the whole color text. The label is made on first use
// and belongs to the window.
void ColorTextViewer::showCountScope(bool pageOnly)
{
    if (!m_countScope) {
        // The strip above the counts, between the grid and the preview.
        m_countScope = new QLabel(this);
        m_countScope->setObjectName(QStringLiteral("countScopeLabel"));
        m_countScope->setGeometry(348, 2, 66, 13);
    }
    m_countScope->setText(pageOnly ? tr("ページの数") : tr("全体の数"));
    m_countScope->setToolTip(pageOnly ? tr("プレビューしたページの色だけを数えています") : tr("色テキスト全体の色を数えています"));
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_countScope->show();
}

// Switches between the scrolling list and the eight fixed labels, and fills the list with counts
// over the whole picture. The list is created once, the first time a palette needs it, and
// afterwards only shown or hidden.
void ColorTextViewer::showPaletteCounts()
{
    const tesserin::ColorTextGrid &grid = m_ws.colorTextGrid();
    const auto &palette = grid.palette();
    const bool listed = tesserin::chartUsesPalette(grid);
    if (listed && !m_paletteCounts) {
        // Where the eight count labels stand, down to the grid-line box
        // below them, which stays reachable with a palette too.
        m_paletteCounts = new QListWidget(this);
        // The height runs from y = 16 to four pixels above the grid-line box: with that box at y =
        // 200 the list is 200 - 4 - 16 = 180 high and ends at 196.
        m_paletteCounts->setGeometry(348, 16, 66, m_ui->gridLinesCheck->y() - 4 - 16);
        m_paletteCounts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The column is narrow: a slim scroll bar leaves the counts their room.
        m_paletteCounts->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 8px; }"));
        // Long names and counts wrap onto further lines instead of being
        // cut off with an ellipsis.
        m_paletteCounts->setWordWrap(true);
        m_paletteCounts->setTextElideMode(Qt::ElideNone);
    }
    QLabel *labels[8] = {m_ui->redCountLabel, m_ui->blueCountLabel, m_ui->yellowCountLabel, m_ui->lightBlueCountLabel,
                         m_ui->greenCountLabel, m_ui->whiteCountLabel, m_ui->blackCountLabel, m_ui->purpleCountLabel};
    for (QLabel *label : labels)
        label->setVisible(!listed);
    // renderPage() reads this hidden state to decide whether a page's counts go to the list or to
    // the eight labels.
    if (m_paletteCounts)
        m_paletteCounts->setVisible(listed);
    if (!listed)
        return;
    const std::vector<std::int64_t> counts = palette->count(grid.picture(), grid.width(), grid.height());
    listPaletteCounts(*palette, counts);
}

// Rebuilds the list with one item per palette entry. The counts are indexed by entry without a
// bounds check, so the vector must hold at least palette.size() values, and m_paletteCounts must
// already exist.
void ColorTextViewer::listPaletteCounts(const tesserin::Palette &palette, const std::vector<std::int64_t> &counts)
{
    m_paletteCounts->clear();
    for (int i = 0; i < palette.size(); ++i) {
        const tesserin::PaletteEntry &e = palette.entry(i);
        const QString count = QString::number(counts[static_cast<std::size_t>(i)]);
        // A maker's code is short and is what the user buys by; otherwise
        // the mark the chart's cells show. The name, when it says more,
        // follows on its own line.
        const QString label = e.code.isEmpty() ? palette.mark(i) : e.code;
        // The tooltip gives code and name together, such as "A1 Red", but only the name when the
        // code is empty or equal to it.
        const QString name = e.code.isEmpty() || e.code == e.name ? e.name : e.code + QLatin1Char(' ') + e.name;
        // An entry with code "A1", name "Red" and count 12 becomes "A1=12" with "Red" on the next
        // line; a name equal to the label is not repeated.
        QString text = label + QLatin1Char('=') + count;
        if (e.name != label)
            text += QLatin1Char('\n') + e.name;
        // Constructing the item with the list as parent appends it and hands over ownership, so
        // the clear() above also deletes the old items.
        auto *item = new QListWidgetItem(text, m_paletteCounts);
        // A count too wide for the column is drawn narrower, whole.
        const int room = m_paletteCounts->width() - 2 * m_paletteCounts->frameWidth() - 8 - 6;
        // The 8 subtracted from the room is the scroll bar width set in the style sheet. With a
        // one-pixel frame, 66 - 2 - 8 - 6 leaves 50 pixels for the text.
        QFont fitted = m_paletteCounts->font();
        const QString first = text.section(QLatin1Char('\n'), 0, 0);
        // Narrows in steps of 5 percent and measures only the first line, the one with the count.
        // The last step sets 50 percent, and the loop ends there whether or not the line fits; the
        // name below is left to word wrap.
        for (int stretch = 100; stretch > 50 && QFontMetrics(fitted).horizontalAdvance(first) > room; stretch -= 5)
            fitted.setStretch(stretch - 5);
        item->setFont(fitted);
        item->setToolTip(QStringLiteral("%1 (%2-%3-%4) = %5").arg(name).arg(e.rgb.r).arg(e.rgb.g).arg(e.rgb.b).arg(count));
    }
}

// Writes the eight counts and the size they belong to. It does not touch m_counts, so a caller
// that shows a page's counts stores them itself.
void ColorTextViewer::showCounts(const std::array<int, 8> &counts, int rows, int columns)
{
    // The order has to match inCountOrder(): position i takes counts[i] and the name of color i in
    // that order. Moving a label here would put a count under the wrong name.
    QLabel *labels[8] = {m_ui->redCountLabel, m_ui->blueCountLabel, m_ui->yellowCountLabel, m_ui->lightBlueCountLabel,
                         m_ui->greenCountLabel, m_ui->whiteCountLabel, m_ui->blackCountLabel, m_ui->purpleCountLabel};
    for (int i = 0; i < 8; ++i)
    {
        // The form's labels ("赤=" ...) are the translation sources of the
        // count labels' names.
        const QByteArray name = QByteArray(tesserin::EightColorPalette::inCountOrder(i).shortName) + '=';
        // Passing the window's font each time makes the narrowing start from full width, not from
        // what the label was last given.
        showNarrowedToFit(labels[i], tr(name.constData()) + QString::number(counts[static_cast<std::size_t>(i)]),
                          font());
    }
    m_ui->rowsLabel->setText(tr("行数=%1").arg(rows));
    m_ui->columnsLabel->setText(tr("列数=%1").arg(columns));
}

// Lowering a spin box's maximum below its value makes Qt clamp the value and signal the change, so
// the labels follow through followSettings().
void ColorTextViewer::updatePageRowMaximum()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // With a cell size or a board, the call has already set both maxima, and the divisions
        // must not overwrite them.
        if (pageMaximaByCellSize())
            return;
        // Only the row count of the split is used, so the column divisions are passed as 1;
        // updatePageColumnMaximum() does the reverse.
        const auto split =
            tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), 1, m_ui->rowDivisionsSpin->value());
        m_ui->pageRowSpin->setMaximum(split.pageRowCount);
    });
}

void ColorTextViewer::updatePageColumnMaximum()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (pageMaximaByCellSize())
            return;
        const auto split =
            tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), m_ui->columnDivisionsSpin->value(), 1);
        m_ui->pageColumnSpin->setMaximum(split.pageColumnCount);
    });
}

// Runs on a click on either radio button, not when one is checked by code. The whole picture is
// previewed at once, while a part waits for the preview button.
void ColorTextViewer::chooseRange()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const bool part = m_rangeButtons->checkedId() == 1;
        if (!part) {
            // The divisions are reset before the page fields, and each change runs the connected
            // handlers, so the page maxima are already those of an undivided picture when the page
            // fields go to 1.
            m_ui->rowDivisionsSpin->setValue(1);
            m_ui->columnDivisionsSpin->setValue(1);
            m_ui->pageColumnSpin->setValue(1);
            m_ui->pageRowSpin->setValue(1);
        }
        m_ui->rowDivisionsSpin->setEnabled(part);
        m_ui->columnDivisionsSpin->setEnabled(part);
        m_ui->pageColumnSpin->setEnabled(part);
        m_ui->pageRowSpin->setEnabled(part);
        if (!part)
            renderPage(chartJob(), chosenPage(), Target::Preview);
    });
}

void ColorTextViewer::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

tesserin::ChartSettings ColorTextViewer::chartSettings() const
{
    return chartJob().settings(chosenPage());
}

// Collects everything the fields say about the chart except the page itself. Any setting added
// here has to be added to exportPdf() too, which fills its own options field by field.
tesserin::ChartOptions ColorTextViewer::chartOptions() const
{
    tesserin::ChartOptions o;
    o.rowDivisions = m_ui->rowDivisionsSpin->value();
    o.columnDivisions = m_ui->columnDivisionsSpin->value();
    o.leftRightMargin = m_ui->leftRightMarginSpin->value();
    o.topBottomMargin = m_ui->topBottomMarginSpin->value();
    o.blackWhiteMarks = m_ui->blackWhiteMarksCheck->isChecked();
    // The order matters: applyBuildOptions() reads the cell size that applyWallOptions() stores to
    // work out the size of a tile sheet.
    applyWallOptions(o);
    applyBuildOptions(o);
    return o;
}

// A combo box without a selection reports -1, which counts here as the first preset.
int ColorTextViewer::boardPreset() const { return std::max(0, m_ui->boardCombo->currentIndex()); }

// Setting the fields fires the same signals as user input, so maxima and labels follow by
// themselves. Spin boxes clamp to their current range, so division counts beyond the maxima that
// refreshOnShow() set for the picture are cut down.
void ColorTextViewer::useChartOptions(const tesserin::ChartOptions &options, int boardPreset)
{
    m_ui->rowDivisionsSpin->setValue(options.rowDivisions);
    m_ui->columnDivisionsSpin->setValue(options.columnDivisions);
    m_ui->leftRightMarginSpin->setValue(options.leftRightMargin);
    m_ui->topBottomMarginSpin->setValue(options.topBottomMargin);
    m_ui->blackWhiteMarksCheck->setChecked(options.blackWhiteMarks);
    m_ui->gridLinesCheck->setChecked(options.gridLines);
    m_ui->cellSizeSpin->setValue(options.cellSizeMm);
    m_ui->chartStyleCombo->setCurrentIndex(int(options.style));
    m_ui->overviewCheck->setChecked(options.overview);
    // An index outside the list leaves the board as it is. The board width and height in the
    // options are not read back; applyBuildOptions() derives them from the preset.
    if (boardPreset >= 0 && boardPreset < m_ui->boardCombo->count())
        m_ui->boardCombo->setCurrentIndex(boardPreset);
}

// The job describes the fields at this moment. Later changes to them need a new job, which is why
// the commands each build their own.
tesserin::ChartJob ColorTextViewer::chartJob() const
{
    tesserin::ChartJob job(m_model->grid(), m_ws.openedWidth(), m_ws.openedHeight(), chartOptions());
    // The maxima, not the values, are passed: they hold how many pages the chart has across and
    // down.
    job.usePageGrid(m_ui->pageColumnSpin->maximum(), m_ui->pageRowSpin->maximum());
    job.useColorTotal(m_counts.total);
    if (billPageWanted())
        job.addBill(bill());
    return job;
}

bool ColorTextViewer::billPageWanted() const
{
    return m_ui->billPageCheck->isEnabled() && m_ui->billPageCheck->isChecked();
}

bool ColorTextViewer::billPageTicked() const { return m_ui->billPageCheck->isChecked(); }

void ColorTextViewer::tickBillPage(bool ticked) { m_ui->billPageCheck->setChecked(ticked); }

// Builds the list on first request and keeps it until fillGrid() or refreshOnShow() drops it.
// Whoever holds the shared pointer keeps the old list alive after that.
std::shared_ptr<const tesserin::ShoppingList> ColorTextViewer::bill() const
{
    if (!m_bill)
        m_bill = std::make_shared<const tesserin::ShoppingList>(
            tesserin::ShoppingList::ofColorText(m_model->grid(), m_ws.planStock().get()));
    return m_bill;
}

// ---- Grid lines and cell size ----

void ColorTextViewer::applyWallOptions(tesserin::ChartOptions &options) const
{
    options.gridLines = m_ui->gridLinesCheck->isChecked();
    options.cellSizeMm = m_ui->cellSizeSpin->value();
}

void ColorTextViewer::applyCellSize(int value)
{
    // 1 mm is below the smallest cell: stepping goes from "分割" (0) to 2
    // and back.
    if (value == 1) {
        // The remembered size tells the direction: stepping up from 0 arrives at 1 and goes on to
        // the smallest size, and stepping down to 1 from any other size goes to 0. The new value
        // re-enters this function, and that inner call does the work, so the outer one just
        // returns.
        m_ui->cellSizeSpin->setValue(m_cellSize == 0 ? tesserin::kMinCellSizeMm : 0);
        return;
    }
    m_cellSize = value;
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!pageMaximaByCellSize()) {
            // Back to the divisions: their page maxima.
            updatePageRowMaximum();
            updatePageColumnMaximum();
        }
    });
}

// Expects options.cellSizeMm to be filled in already, so applyWallOptions() has to be called
// first.
void ColorTextViewer::applyBuildOptions(tesserin::ChartOptions &options) const
{
    // The list index is cast straight to the enum, and useChartOptions() casts it back, so the
    // entries of the style list must stay in the order of the enum's values.
    options.style = tesserin::ChartStyle(m_ui->chartStyleCombo->currentIndex());
    options.overview = m_ui->overviewCheck->isChecked();
    // The presets in the order of the list: none, the pegboards, the base
    // plates, and a 30 cm tile sheet in cells of the chosen size (10 mm
    // while the divisions split the pages).
    static const int sides[] = {0, 29, 14, 16, 32};
    const int preset = m_ui->boardCombo->currentIndex();
    // Index 5 and above is the tile sheet, as many whole cells as go into 300 mm: 10 mm cells give
    // 30 and 8 mm cells give 37, the fraction being dropped. No selection (-1) is read as index 0,
    // which means no board.
    const int side = preset < 5 ? sides[std::max(preset, 0)] : 300 / (options.cellSizeMm > 0 ? options.cellSizeMm : 10);
    options.boardWidth = options.boardHeight = side;
}

// Sets both page maxima at once when a cell size or board governs the split. The result tells
// callers whether they still have to set the maxima from the divisions.
bool ColorTextViewer::pageMaximaByCellSize()
{
    if (m_ui->cellSizeSpin->value() == 0 && m_ui->boardCombo->currentIndex() <= 0)
        return false;
    // The division counts are left at their defaults here, since the divisions do not govern the
    // pages in this case.
    tesserin::ChartOptions o;
    o.leftRightMargin = m_ui->leftRightMarginSpin->value();
    o.topBottomMargin = m_ui->topBottomMarginSpin->value();
    applyWallOptions(o);
    applyBuildOptions(o);
    const auto split = tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), o);
    m_ui->pageColumnSpin->setMaximum(split.pageColumnCount);
    m_ui->pageRowSpin->setMaximum(split.pageRowCount);
    return true;
}

tesserin::PageNumber ColorTextViewer::chosenPage() const
{
    return {m_ui->pageColumnSpin->value(), m_ui->pageRowSpin->value()};
}

// Returns before touching anything when the job is empty, so an earlier preview then stays.
// Otherwise the old preview is cleared first and the new page stored last.
bool ColorTextViewer::renderPage(const tesserin::ChartJob &job, tesserin::PageNumber page, Target target)
{
    if (job.nothingToPrint())
        return false;
    m_ui->printSettingCaption->setVisible(false);
    // The preview area is blanked, also when the page goes to the printer.
    setPreview(nullptr);
    m_blankFrame = true;
    m_focusFrame = true;
    // repaint() paints at once, so the blank area is visible while the page is drawn; update()
    // would wait for the event loop.
    repaint();

    m_shownCount = job.pageCount();
    // Finds the page's position in print order for the count label and for the previous and next
    // buttons. A page the job does not have leaves the old index standing.
    for (int k = 0; k < m_shownCount; ++k)
        if (job.page(k) == page) {
            m_shownIndex = k;
            break;
        }
    m_ui->pageCountLabel->setText(pageCountText());
    if (job.styledPlan() || tesserin::ChartJob::isBillPage(page)) {
        // A chart to build from, or the shopping list: its page is drawn by
        // the job itself, and the labels tell the size of the cells page it
        // belongs to.
        if (page.column >= 1 && page.row >= 1) {
            // Pages with column and row from 1 up are cells pages; others have no cell area, so
            // the counts and size labels keep what they showed.
            const tesserin::ChartPageGeometry g =
                tesserin::chartPageGeometry(m_ws.openedWidth(), m_ws.openedHeight(), job.settings(page), job.pageGrid());
            // The page's own counts, as a plain chart's page shows them.
            const auto &items = job.styledPlan()->pageItems(page.column, page.row);
            const auto &palette = m_ws.colorTextGrid().palette();
            // isHidden() asks for the list's own state and not the window's, so the choice is
            // right even while the window is not on screen.
            if (m_paletteCounts && !m_paletteCounts->isHidden() && palette) {
                // The page's items name only some entries, so the counts start at zero and those
                // not on the page are listed with 0.
                std::vector<std::int64_t> counts(static_cast<std::size_t>(palette->size()), 0);
                for (const tesserin::LegendItem &item : items)
                    counts[static_cast<std::size_t>(item.entry)] = item.count;
                listPaletteCounts(*palette, counts);
            } else {
                // Entries are in palette order but the labels in count order, so countIndex
                // translates between them. Entries from 8 up have no label and are left out.
                std::array<int, 8> names{};
                for (const tesserin::LegendItem &item : items)
                    if (item.entry < 8)
                        names[static_cast<std::size_t>(tesserin::EightColorPalette::color(item.entry).countIndex)] =
                            int(item.count);
                m_counts.names = names;
                showCounts(names, g.shownRows, g.shownColumns);
            }
            m_ui->rowsLabel->setText(tr("行数=%1").arg(g.shownRows));
            m_ui->columnsLabel->setText(tr("列数=%1").arg(g.shownColumns));
        }
        if (target == Target::Preview) {
            // The job is copied, because the preview box is painted later, when the caller's job
            // is gone. setPreview() above has already emptied the cached image, so the next paint
            // draws this page.
            m_styledPreview = std::make_shared<const tesserin::ChartJob>(job);
            m_styledPage = page;
            m_ui->previewBox->update();
        }
        return true;
    }

    const std::shared_ptr<const tesserin::RecordedChartPage> recorded = job.recordedPage(page);
    m_counts.names = recorded->result.counts;
    showCounts(recorded->result.counts, recorded->result.geometry.shownRows, recorded->result.geometry.shownColumns);
    showCountScope(true);
    // A palette's list shows this page's counts, as the eight labels do.
    const auto &palette = m_ws.colorTextGrid().palette();
    // The size check guards listPaletteCounts(), which indexes the counts by palette entry.
    if (m_paletteCounts && !m_paletteCounts->isHidden() && palette
        && recorded->result.paletteCounts.size() == static_cast<std::size_t>(palette->size()))
        listPaletteCounts(*palette, {recorded->result.paletteCounts.begin(), recorded->result.paletteCounts.end()});

    // For the printer nothing is stored, so the preview area stays blank after printing a single
    // page.
    if (target == Target::Preview)
        setPreview(recorded);
    return true;
}

void ColorTextViewer::previewPage()
{
    tesserin::runCommand(this, m_dialogs, [this] { renderPage(chartJob(), chosenPage(), Target::Preview); });
}

bool ColorTextViewer::preparePrinter(QPrinter &printer, const tesserin::ChartJob &job)
{
    if (job.nothingToPrint())
        return false;
    // Checked before the dialog opens, so nobody chooses a printer for a chart that does not fit
    // the paper.
    job.checkPrintable();
    tesserin::prepareDefaultPrinter(printer, job);
    return m_dialogs.print(this, printer);
}

void ColorTextViewer::printPage()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        QPrinter printer(QPrinter::HighResolution);
        // The same job serves the labels and the printer, so both describe the same settings, and
        // a recording made for the first is there for the second.
        const tesserin::ChartJob job = chartJob();
        if (!preparePrinter(printer, job))
            return;
        const tesserin::PageNumber page = chosenPage();
        renderPage(job, page, Target::Printer);
        tesserin::PrinterOutput(printer).printPage(job, page);
    });
}

void ColorTextViewer::printAllPages()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        QPrinter printer(QPrinter::HighResolution);
        const tesserin::ChartJob job = chartJob();
        if (!preparePrinter(printer, job))
            return;
        // The page count includes the pages added by the job itself, and the question comes after
        // the print dialog but before anything is sent.
        if (!m_dialogs.askYesNo(this, tesserin::msg::confirmTitle(), tesserin::msg::sheetCountQuestion(job.pageCount())))
            return;

        tesserin::CommandProgress progress(this, tesserin::msg::progressPrint(), true);
        tesserin::PrinterOutput output(printer);
        // The fields and the preview show which page is printing, and the
        // fields stay on the last page afterwards, as they always have.
        tesserin::printEveryPage(job, output, progress.callback(), [&](tesserin::PageNumber page) {
            // Pages without a column and row have no place in the fields, which then keep the last
            // cells page. Setting the fields runs followSettings() with a job of its own; the
            // printing goes on with the job made at the start.
            if (page.column >= 1 && page.row >= 1) {
                m_ui->pageColumnSpin->setValue(page.column);
                m_ui->pageRowSpin->setValue(page.row);
            }
            renderPage(job, page, Target::Preview);
        });
    });
}

QString ColorTextViewer::pageCountText() const
{
    // No chart has been counted yet, so the label stays empty instead of showing a page of zero.
    if (m_shownCount <= 0)
        return {};
    return tr("%1/%2頁").arg(m_shownIndex + 1).arg(m_shownCount);
}

void ColorTextViewer::previewPageAt(int k)
{
    tesserin::runCommand(this, m_dialogs, [this, k] {
        const tesserin::ChartJob job = chartJob();
        // Steps past either end stay on the end page: of 6 pages, -1 becomes 0 and 6 becomes 5.
        const int page = std::clamp(k, 0, job.pageCount() - 1);
        const tesserin::PageNumber number = job.page(page);
        if (number.column >= 1 && number.row >= 1) {
            // The fields are set before drawing because their signals update the labels from the
            // fields alone; renderPage() then has the last word on index and counts.
            m_ui->pageColumnSpin->setValue(number.column);
            m_ui->pageRowSpin->setValue(number.row);
        }
        renderPage(job, number, Target::Preview);
    });
}

void ColorTextViewer::previewPreviousPage()
{
    previewPageAt(m_shownIndex - 1);
}

void ColorTextViewer::previewNextPage()
{
    // While no page has been counted, the first press goes to the first page instead of skipping
    // to the second.
    previewPageAt(m_shownCount > 0 ? m_shownIndex + 1 : 0);
}

// Updates only the size labels and the page count. The preview and the color counts keep showing
// the page last drawn until a new one is asked for.
void ColorTextViewer::followSettings()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const int w = m_ws.openedWidth();
        const int h = m_ws.openedHeight();
        if (w == 0 || h == 0)
            return;
        const tesserin::ChartJob job = chartJob();
        const tesserin::ChartPageGeometry g = tesserin::chartPageGeometry(w, h, job.settings(chosenPage()), job.pageGrid());
        m_ui->rowsLabel->setText(tr("行数=%1").arg(g.shownRows));
        m_ui->columnsLabel->setText(tr("列数=%1").arg(g.shownColumns));
        m_shownCount = job.pageCount();
        // A chart that shrank keeps the position in range: index 5 with only 4 pages left becomes
        // 3 and reads 4/4.
        m_shownIndex = std::min(m_shownIndex, m_shownCount - 1);
        m_ui->pageCountLabel->setText(pageCountText());
    });
}

void ColorTextViewer::exportPdf()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // This job serves only the checks before the file dialog; the writer gets the grid and the
        // options and does its own layout.
        const tesserin::ChartJob job = chartJob();
        if (job.nothingToPrint())
            return;
        job.checkPrintable();
        const tesserin::Dialogs::FileChoice choice =
            m_dialogs.saveFile(this, tr("PDF ファイル (*.pdf)|*.pdf"), 1, QStringLiteral("pdf"), QString());
        if (!choice.accepted())
            return;
        tesserin::ChartPdfOptions options;
        options.rowDivisions = m_ui->rowDivisionsSpin->value();
        options.columnDivisions = m_ui->columnDivisionsSpin->value();
        options.leftRightMargin = m_ui->leftRightMarginSpin->value();
        options.topBottomMargin = m_ui->topBottomMarginSpin->value();
        options.blackWhiteMarks = m_ui->blackWhiteMarksCheck->isChecked();
        // As in chartOptions(), the cell size has to be stored before the board size is derived
        // from it.
        applyWallOptions(options);
        applyBuildOptions(options);
        if (billPageWanted())
            options.bill = bill();
        tesserin::CommandProgress progress(this, tesserin::msg::progressPrint(), true);
        // The same writer as tesserin-batch's: the file is replaced only
        // once the PDF is whole.
        tesserin::writeChartPdf(choice.path, m_model->grid(), m_ws.openedWidth(), m_ws.openedHeight(), options,
                                progress.callback());
    });
}

// Draws the white blank and the dotted frame on the window's own surface; child widgets such as
// the preview box are painted over it.
void ColorTextViewer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_blankFrame && !m_focusFrame)
        return;
    QPainter painter(this);
    if (m_blankFrame) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // With a one-pixel pen, drawRect() covers one pixel more than the given width and height.
        // The frame spans x from 415 to 649, 235 pixels, so a width of 234 makes the outline end
        // exactly on 649.
        painter.drawRect(kPreviewFrame.adjusted(0, 0, -1, -1));
    }
    if (m_focusFrame) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kPreviewFrame.adjusted(0, 0, -1, -1));
    }
}

// Clearing the styled job here keeps at most one of the two kinds of preview set. renderPage()
// therefore stores a styled job only after this call.
void ColorTextViewer::setPreview(std::shared_ptr<const tesserin::RecordedChartPage> page)
{
    m_preview = std::move(page);
    m_styledPreview.reset();
    // An empty image never matches the box's size, so the next paint event draws the page anew.
    m_previewImage = QImage();
    m_ui->previewBox->update();
}

bool ColorTextViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->previewBox && event->type() == QEvent::Paint && (m_preview || m_styledPreview)) {
        // The page is drawn once at the paint box's size and kept: a page of
        // a million cells takes tens of milliseconds to draw, too long for
        // every repaint.
        const qreal ratio = m_ui->previewBox->devicePixelRatioF();
        // The image is made in device pixels to stay sharp on scaled screens: a box 200 wide at a
        // ratio of 1.5 needs 300 pixels.
        const QSize pixels = (QSizeF(m_ui->previewBox->size()) * ratio).toSize();
        if (m_previewImage.size() != pixels || m_previewImage.devicePixelRatio() != ratio) {
            m_previewImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter is opened, so that drawing uses the box's logical size, as
            // passed to the drawing calls below.
            m_previewImage.setDevicePixelRatio(ratio);
            m_previewImage.fill(Qt::white);
            // This painter ends with the block, before the finished image is drawn to the box.
            QPainter page(&m_previewImage);
            page.setRenderHint(QPainter::Antialiasing);
            page.setRenderHint(QPainter::TextAntialiasing);
            if (m_styledPreview)
                m_styledPreview->drawPreview(page, m_styledPage, QSizeF(m_ui->previewBox->size()));
            else
                tesserin::playChartPage(page, *m_preview, QSizeF(m_ui->previewBox->size()));
        }
        // Painting on the box from here is allowed only because its paint event is being delivered
        // at this moment.
        QPainter painter(m_ui->previewBox);
        painter.drawImage(QPoint(0, 0), m_previewImage);
        // Returning true ends the event here, so the box's own painting does not run over the
        // page.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
