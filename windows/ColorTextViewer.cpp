#include "windows/ColorTextViewer.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/EightColorPalette.h"
#include "print/ChartPage.h"
#include "windows/ChartGridModel.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "windows/QtPrinter.h"
#include "windows/WindowPlacement.h"
#include "workspace/Workspace.h"

#include "ui_ColorTextViewer.h"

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
        int stretch = std::max(1, 100 * room / advance);
        fitted.setStretch(stretch);
        while (stretch > 1 && QFontMetrics(fitted).horizontalAdvance(text) > room)
            fitted.setStretch(--stretch);
    }
    label->setFont(fitted);
    label->setText(text);
}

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

ColorTextViewer::ColorTextViewer(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ws(ws), m_dialogs(dialogs), m_ui(std::make_unique<Ui::ColorTextViewer>())
{
    m_ui->setupUi(this);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(661, 422);

    m_model = new tesserin::ChartGridModel(this);
    QTableView *grid = m_ui->StringGrid1;
    grid->setModel(m_model);
    grid->horizontalHeader()->setVisible(true);
    grid->verticalHeader()->setVisible(true);
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(30);
    grid->horizontalHeader()->setFixedHeight(18);
    grid->horizontalHeader()->setDefaultSectionSize(72);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_range = new QButtonGroup(this);
    m_range->addButton(m_ui->RadioGroup1Item0, 0);
    m_range->addButton(m_ui->RadioGroup1Item1, 1);

    m_ui->PaintBox1->installEventFilter(this);

    connect(m_ui->SpinEdit1, &QSpinBox::valueChanged, this, &ColorTextViewer::SpinEdit1OnChange);
    connect(m_ui->SpinEdit2, &QSpinBox::valueChanged, this, &ColorTextViewer::SpinEdit2OnChange);
    connect(m_range, &QButtonGroup::idClicked, this, &ColorTextViewer::RadioGroup1OnClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &ColorTextViewer::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &ColorTextViewer::Button2Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &ColorTextViewer::Button3Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &ColorTextViewer::Button4Click);
    connect(m_ui->SpinEdit7, &QSpinBox::valueChanged, this, &ColorTextViewer::CellSizeChange);
    // With a cell size, the margins decide how many cells a page holds.
    for (QSpinBox *margin : {m_ui->SpinEdit5, m_ui->SpinEdit6})
        connect(margin, &QSpinBox::valueChanged, this, [this] {
            tesserin::runCommand(this, m_dialogs, [this] { pageMaximaByCellSize(); });
        });
    // Choosing another page draws nothing until the preview is asked for,
    // so SpinEdit3 and SpinEdit4 have no handlers.
}

ColorTextViewer::~ColorTextViewer() = default;

void ColorTextViewer::showColorText()
{
    tesserin::showWindow(this);
    fillGrid();
    m_focusFrame = true;
    update();
}

void ColorTextViewer::fillGrid()
{
    const int w = m_ws.openedWidth();
    const int h = m_ws.openedHeight();
    QHeaderView *columns = m_ui->StringGrid1->horizontalHeader();
    if (w != 0 && h != 0) {
        m_model->setGrid(m_ws.colorTextGrid(), w, h);
        columns->setDefaultSectionSize(columnWidthFor(m_ws.colorTextGrid().mode()));
    } else {
        m_model->setPlaceholder();
        columns->setDefaultSectionSize(72);
    }
}

void ColorTextViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
        // The grid follows the conversion the window was opened for, also
        // when it was shown by something other than showColorText().
        fillGrid();
    }
}

void ColorTextViewer::FormShow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::centreOnScreen(this);
        const QString fixed = QStringLiteral("QHeaderView::section { background-color: %1; border: 0px; "
                                             "border-right: 1px solid gray; border-bottom: 1px solid gray; }")
                                  .arg(kFixedCells.name());
        m_ui->StringGrid1->horizontalHeader()->setStyleSheet(fixed);
        m_ui->StringGrid1->verticalHeader()->setStyleSheet(fixed);
        if (m_range->checkedId() == 0) {
            m_ui->SpinEdit1->setEnabled(false);
            m_ui->SpinEdit2->setEnabled(false);
            m_ui->SpinEdit3->setEnabled(false);
            m_ui->SpinEdit4->setEnabled(false);
        }
        const int w = m_ws.openedWidth();
        const int h = m_ws.openedHeight();
        // A field's range never drops below 1, so a division count is never 0.
        m_ui->SpinEdit1->setMaximum(std::max(h, 1));
        m_ui->SpinEdit2->setMaximum(std::max(w, 1));
        // The page maxima follow the current picture even when the division
        // counts did not change since an earlier, larger one.
        SpinEdit1OnChange();
        SpinEdit2OnChange();
        m_ui->RadioGroup1->setEnabled(h != 0 && w != 0);

        m_counts = tesserin::countChart(m_ws.colorTextGrid(), w, h);

        // Each showing starts from an empty preview area: the page kept from
        // an earlier one may be of another picture altogether.
        setPreview(nullptr);
        m_blankFrame = false;
        update();
        m_ui->Label9->setVisible(true);
        showCounts(m_counts.names, h, w);
        showPaletteCounts();
    });
}

void ColorTextViewer::showPaletteCounts()
{
    const tesserin::ColorTextGrid &grid = m_ws.colorTextGrid();
    const auto &palette = grid.palette();
    const bool listed = tesserin::chartUsesPalette(grid);
    if (listed && !m_paletteCounts) {
        // Where the eight count labels stand, down to the grid-line box
        // below them, which stays reachable with a palette too.
        m_paletteCounts = new QListWidget(this);
        m_paletteCounts->setGeometry(348, 16, 66, m_ui->CheckBox2->y() - 4 - 16);
        m_paletteCounts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The column is narrow: a slim scroll bar leaves the counts their room.
        m_paletteCounts->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 8px; }"));
    }
    QLabel *labels[8] = {m_ui->Label10, m_ui->Label11, m_ui->Label12, m_ui->Label13,
                         m_ui->Label14, m_ui->Label15, m_ui->Label16, m_ui->Label17};
    for (QLabel *label : labels)
        label->setVisible(!listed);
    if (m_paletteCounts)
        m_paletteCounts->setVisible(listed);
    if (!listed)
        return;
    const std::vector<std::int64_t> counts = palette->count(grid.picture(), grid.width(), grid.height());
    listPaletteCounts(*palette, counts);
}

void ColorTextViewer::listPaletteCounts(const tesserin::Palette &palette, const std::vector<std::int64_t> &counts)
{
    m_paletteCounts->clear();
    for (int i = 0; i < palette.size(); ++i) {
        const tesserin::PaletteEntry &e = palette.entry(i);
        const QString count = QString::number(counts[static_cast<std::size_t>(i)]);
        auto *item = new QListWidgetItem(palette.mark(i) + QLatin1Char('=') + count, m_paletteCounts);
        item->setToolTip(QStringLiteral("%1 (%2-%3-%4) = %5").arg(e.name).arg(e.rgb.r).arg(e.rgb.g).arg(e.rgb.b).arg(count));
    }
}

void ColorTextViewer::showCounts(const std::array<int, 8> &counts, int rows, int columns)
{
    QLabel *labels[8] = {m_ui->Label10, m_ui->Label11, m_ui->Label12, m_ui->Label13,
                         m_ui->Label14, m_ui->Label15, m_ui->Label16, m_ui->Label17};
    for (int i = 0; i < 8; ++i)
        showNarrowedToFit(labels[i],
                          QString::fromUtf8(tesserin::EightColorPalette::inCountOrder(i).shortName) + QLatin1Char('=')
                              + QString::number(counts[static_cast<std::size_t>(i)]),
                          font());
    m_ui->Label20->setText(QStringLiteral("行数=") + QString::number(rows));
    m_ui->Label21->setText(QStringLiteral("列数=") + QString::number(columns));
}

void ColorTextViewer::SpinEdit1OnChange()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (pageMaximaByCellSize())
            return;
        const auto split = tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), 1, m_ui->SpinEdit1->value());
        m_ui->SpinEdit4->setMaximum(split.pageRowCount);
    });
}

void ColorTextViewer::SpinEdit2OnChange()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (pageMaximaByCellSize())
            return;
        const auto split = tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), m_ui->SpinEdit2->value(), 1);
        m_ui->SpinEdit3->setMaximum(split.pageColumnCount);
    });
}

void ColorTextViewer::RadioGroup1OnClick()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const bool part = m_range->checkedId() == 1;
        if (!part) {
            m_ui->SpinEdit1->setValue(1);
            m_ui->SpinEdit2->setValue(1);
            m_ui->SpinEdit3->setValue(1);
            m_ui->SpinEdit4->setValue(1);
        }
        m_ui->SpinEdit1->setEnabled(part);
        m_ui->SpinEdit2->setEnabled(part);
        m_ui->SpinEdit3->setEnabled(part);
        m_ui->SpinEdit4->setEnabled(part);
        if (!part)
            renderPage(chartJob(), chosenPage(), Target::Preview);
    });
}

void ColorTextViewer::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

tesserin::ChartSettings ColorTextViewer::chartSettings() const
{
    return chartJob().settings(chosenPage());
}

tesserin::ChartJob ColorTextViewer::chartJob() const
{
    tesserin::ChartOptions o;
    o.rowDivisions = m_ui->SpinEdit1->value();
    o.columnDivisions = m_ui->SpinEdit2->value();
    o.leftRightMargin = m_ui->SpinEdit5->value();
    o.topBottomMargin = m_ui->SpinEdit6->value();
    o.blackWhiteMarks = m_ui->CheckBox1->isChecked();
    applyWallOptions(o);
    tesserin::ChartJob job(m_model->grid(), m_ws.openedWidth(), m_ws.openedHeight(), o);
    job.usePageGrid(m_ui->SpinEdit3->maximum(), m_ui->SpinEdit4->maximum());
    job.useColorTotal(m_counts.total);
    return job;
}

// ---- Grid lines and cell size ----

void ColorTextViewer::applyWallOptions(tesserin::ChartOptions &options) const
{
    options.gridLines = m_ui->CheckBox2->isChecked();
    options.cellSizeMm = m_ui->SpinEdit7->value();
}

void ColorTextViewer::CellSizeChange(int value)
{
    // 1 mm is below the smallest cell: stepping goes from "分割" (0) to 2
    // and back.
    if (value == 1) {
        m_ui->SpinEdit7->setValue(m_cellSize == 0 ? tesserin::kMinCellSizeMm : 0);
        return;
    }
    m_cellSize = value;
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!pageMaximaByCellSize()) {
            // Back to the divisions: their page maxima.
            SpinEdit1OnChange();
            SpinEdit2OnChange();
        }
    });
}

bool ColorTextViewer::pageMaximaByCellSize()
{
    if (m_ui->SpinEdit7->value() == 0)
        return false;
    tesserin::ChartOptions o;
    o.leftRightMargin = m_ui->SpinEdit5->value();
    o.topBottomMargin = m_ui->SpinEdit6->value();
    applyWallOptions(o);
    const auto split = tesserin::chartSplit(m_ws.openedWidth(), m_ws.openedHeight(), o);
    m_ui->SpinEdit3->setMaximum(split.pageColumnCount);
    m_ui->SpinEdit4->setMaximum(split.pageRowCount);
    return true;
}

tesserin::PageNumber ColorTextViewer::chosenPage() const
{
    return {m_ui->SpinEdit3->value(), m_ui->SpinEdit4->value()};
}

bool ColorTextViewer::renderPage(const tesserin::ChartJob &job, tesserin::PageNumber page, Target target)
{
    if (job.nothingToPrint())
        return false;
    m_ui->Label9->setVisible(false);
    // The preview area is blanked, also when the page goes to the printer.
    setPreview(nullptr);
    m_blankFrame = true;
    m_focusFrame = true;
    repaint();

    const std::shared_ptr<const tesserin::RecordedChartPage> recorded = job.recordedPage(page);
    m_counts.names = recorded->result.counts;
    showCounts(recorded->result.counts, recorded->result.geometry.shownRows, recorded->result.geometry.shownColumns);
    // A palette's list shows this page's counts, as the eight labels do.
    const auto &palette = m_ws.colorTextGrid().palette();
    if (m_paletteCounts && !m_paletteCounts->isHidden() && palette
        && recorded->result.paletteCounts.size() == static_cast<std::size_t>(palette->size()))
        listPaletteCounts(*palette, {recorded->result.paletteCounts.begin(), recorded->result.paletteCounts.end()});

    if (target == Target::Preview)
        setPreview(recorded);
    return true;
}

void ColorTextViewer::Button2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { renderPage(chartJob(), chosenPage(), Target::Preview); });
}

bool ColorTextViewer::preparePrinter(QPrinter &printer, const tesserin::ChartJob &job)
{
    if (job.nothingToPrint())
        return false;
    job.checkPrintable();
    tesserin::prepareDefaultPrinter(printer, job);
    return m_dialogs.print(this, printer);
}

void ColorTextViewer::Button3Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        QPrinter printer(QPrinter::HighResolution);
        const tesserin::ChartJob job = chartJob();
        if (!preparePrinter(printer, job))
            return;
        const tesserin::PageNumber page = chosenPage();
        renderPage(job, page, Target::Printer);
        tesserin::PrinterOutput(printer).printPage(job, page);
    });
}

void ColorTextViewer::Button4Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        QPrinter printer(QPrinter::HighResolution);
        const tesserin::ChartJob job = chartJob();
        if (!preparePrinter(printer, job))
            return;
        if (!m_dialogs.askYesNo(this, tesserin::msg::confirmTitle(), tesserin::msg::sheetCountQuestion(job.pageCount())))
            return;

        tesserin::CommandProgress progress(this, tesserin::msg::progressPrint(), true);
        tesserin::PrinterOutput output(printer);
        // The fields and the preview show which page is printing.
        tesserin::printEveryPage(job, output, progress.callback(), [&](tesserin::PageNumber page) {
            m_ui->SpinEdit3->setValue(page.column);
            m_ui->SpinEdit4->setValue(page.row);
            renderPage(job, page, Target::Preview);
        });
    });
}

void ColorTextViewer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_blankFrame && !m_focusFrame)
        return;
    QPainter painter(this);
    if (m_blankFrame) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(kPreviewFrame.adjusted(0, 0, -1, -1));
    }
    if (m_focusFrame) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kPreviewFrame.adjusted(0, 0, -1, -1));
    }
}

void ColorTextViewer::setPreview(std::shared_ptr<const tesserin::RecordedChartPage> page)
{
    m_preview = std::move(page);
    m_previewImage = QImage();
    m_ui->PaintBox1->update();
}

bool ColorTextViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->PaintBox1 && event->type() == QEvent::Paint && m_preview) {
        // The page is drawn once at the paint box's size and kept: a page of
        // a million cells takes tens of milliseconds to draw, too long for
        // every repaint.
        const qreal ratio = m_ui->PaintBox1->devicePixelRatioF();
        const QSize pixels = (QSizeF(m_ui->PaintBox1->size()) * ratio).toSize();
        if (m_previewImage.size() != pixels || m_previewImage.devicePixelRatio() != ratio) {
            m_previewImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_previewImage.setDevicePixelRatio(ratio);
            m_previewImage.fill(Qt::white);
            QPainter page(&m_previewImage);
            page.setRenderHint(QPainter::Antialiasing);
            page.setRenderHint(QPainter::TextAntialiasing);
            tesserin::playChartPage(page, *m_preview, QSizeF(m_ui->PaintBox1->size()));
        }
        QPainter painter(m_ui->PaintBox1);
        painter.drawImage(QPoint(0, 0), m_previewImage);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
