#include "windows/PicturePrintWindow.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "print/PrintJob.h"
#include "print/TileJob.h"
#include "ui_PicturePrintWindow.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "windows/QtPrinter.h"
#include "windows/WindowPlacement.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <array>
#include <optional>

using namespace tesserin;

namespace {

// The paper combo box's entries ("A3用紙" ...), in their order, by the
// papers' codes.
const std::array<const char *, 5> kPaperEntries{"A3", "A4", "A5", "B4", "B5"};

// The paper of a paper combo box entry; none when no entry is chosen.
std::optional<TilePaper> paperOfEntry(int index)
{
    if (index < 0 || index >= int(kPaperEntries.size()))
        return std::nullopt;
    return tilePapers()[tilePaperIndex(QString::fromLatin1(kPaperEntries[index]))];
}

// The alignment combo box's entries: "左上揃え", "中央揃え"; none chosen
// (-1) places no picture.
TileAlign alignOfEntry(int index)
{
    switch (index) {
    case 0:
        return TileAlign::TopLeft;
    case 1:
        return TileAlign::Center;
    default:
        return TileAlign::None;
    }
}

} // namespace

PicturePrintWindow::PicturePrintWindow(Workspace &ws, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ws(ws), m_dialogs(dialogs), m_ui(std::make_unique<Ui::PicturePrintWindow>())
{
    m_ui->setupUi(this);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(571, 492);
    m_ui->GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1::title { color: #008000; }"));
    // The layout leaves the alignment unchosen; showing the window chooses it.
    m_ui->ComboBox2->setCurrentIndex(-1);
    m_ui->PaintBox1->installEventFilter(this);

    m_range = new QButtonGroup(this);
    m_range->addButton(m_ui->RadioGroup1Item0, 0);
    m_range->addButton(m_ui->RadioGroup1Item1, 1);
    m_numbers = new QButtonGroup(this);
    m_numbers->addButton(m_ui->RadioGroup2Item0, 0);
    m_numbers->addButton(m_ui->RadioGroup2Item1, 1);

    connect(m_range, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            RadioGroup1Click(id);
    });
    connect(m_ui->SpinEdit1, &QSpinBox::valueChanged, this, &PicturePrintWindow::SpinEdit1Change);
    connect(m_ui->SpinEdit2, &QSpinBox::valueChanged, this, &PicturePrintWindow::SpinEdit2Change);
    // Choosing another tile draws nothing until a preview or print is asked
    // for, so the page fields have no handlers.
    connect(m_ui->Button1, &QPushButton::clicked, this, &PicturePrintWindow::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &PicturePrintWindow::Button2Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &PicturePrintWindow::Button3Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &PicturePrintWindow::Button4Click);
    m_ui->GroupBox2->setStyleSheet(QStringLiteral("QGroupBox#GroupBox2::title { color: #008000; }"));
    // The finished size follows every setting it depends on.
    const auto refresh = [this] { showFinishedSize(); };
    for (QSpinBox *s : {m_ui->SpinEdit1, m_ui->SpinEdit2, m_ui->SpinEdit5, m_ui->SpinEdit6})
        connect(s, &QSpinBox::valueChanged, this, refresh);
    connect(m_ui->CheckBox1, &QCheckBox::toggled, this, refresh);
    connect(m_ui->ComboBox1, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_ui->ComboBox4, &QComboBox::currentIndexChanged, this, refresh);
}

PicturePrintWindow::~PicturePrintWindow() = default;

void PicturePrintWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void PicturePrintWindow::FormShow()
{
    runCommand(this, m_dialogs, [this] {
        centreOnScreen(this);
        PreviewLeft = 135;
        PreviewTop = 16;
        m_ui->ComboBox2->setCurrentIndex(1);
        if (m_range->checkedId() == 0)
            for (QSpinBox *s : {m_ui->SpinEdit1, m_ui->SpinEdit2, m_ui->SpinEdit3, m_ui->SpinEdit4})
                s->setEnabled(false);
        // A maximum below the minimum would drag the minimum (and the value)
        // down to 0; with no picture the count stays at 1 instead.
        m_ui->SpinEdit1->setMaximum(std::max(m_ws.openedWidth(), 1));
        m_ui->SpinEdit2->setMaximum(std::max(m_ws.openedHeight(), 1));
        // The page maxima are the picture's: a count that keeps its value
        // says nothing, and another picture may need more or fewer sheets.
        SpinEdit1Change(m_ui->SpinEdit1->value());
        SpinEdit2Change(m_ui->SpinEdit2->value());
        const bool landscape = m_ws.openedWidth() > m_ws.openedHeight();
        PreviewWidth = landscape ? 297 : 210;
        PreviewHeight = landscape ? 210 : 297;
        // The window is drawn anew on showing: no earlier preview survives.
        m_preview = QImage();
        placePreviewArea();
    });
}

void PicturePrintWindow::RadioGroup1Click(int index)
{
    const std::array<QSpinBox *, 4> fields{m_ui->SpinEdit1, m_ui->SpinEdit2, m_ui->SpinEdit3, m_ui->SpinEdit4};
    if (index == 0) {
        for (QSpinBox *s : fields)
            s->setValue(1);
        for (QSpinBox *s : fields)
            s->setEnabled(false);
        runCommand(this, m_dialogs, [this] { preview(); });
    } else {
        for (QSpinBox *s : fields)
            s->setEnabled(true);
    }
}

void PicturePrintWindow::SpinEdit1Change(int value)
{
    m_ui->SpinEdit3->setMaximum(tilesNeeded(m_ws.openedWidth(), value));
}

void PicturePrintWindow::SpinEdit2Change(int value)
{
    m_ui->SpinEdit4->setMaximum(tilesNeeded(m_ws.openedHeight(), value));
}

void PicturePrintWindow::Button1Click()
{
    runCommand(this, m_dialogs, [this] { preview(); });
}

void PicturePrintWindow::Button2Click()
{
    runCommand(this, m_dialogs, [this] {
        preview();
        if (!hasPicture())
            return;
        preparePrinter();
        if (!m_dialogs.print(this, *m_printer))
            return;
        // The chosen printer's border may differ.
        usePrintersOwnBorder(*m_printer);
        preview();
        printSheet();
        preview();
    });
}

void PicturePrintWindow::Button3Click()
{
    runCommand(this, m_dialogs, [this] {
        if (!hasPicture())
            return;
        readSettings(); // a bad number size stops here, before any print job
        preparePrinter();
        if (!m_dialogs.print(this, *m_printer))
            return;
        usePrintersOwnBorder(*m_printer);
        const TileJob job = tileJob();
        // The fields show every sheet the job prints, and no other ("全体"
        // prints one).
        m_ui->SpinEdit3->setMaximum(job.pageColumns());
        m_ui->SpinEdit4->setMaximum(job.pageRows());
        if (!m_dialogs.askYesNo(this, msg::confirmTitle(), msg::sheetCountQuestion(job.pageCount())))
            return;

        CommandProgress progress(this, msg::progressPrint(), true);
        PrinterOutput output(*m_printer);
        // The fields and the preview show which sheet is printing.
        printEveryPage(job, output, progress.callback(), [this](PageNumber page) {
            if (page.column == 0) // the assembly map
                return;
            m_ui->SpinEdit3->setValue(page.column);
            m_ui->SpinEdit4->setValue(page.row);
            preview();
        });
    });
}

void PicturePrintWindow::Button4Click()
{
    close();
}

bool PicturePrintWindow::hasPicture() const
{
    return m_ws.openedWidth() > 0 && m_ws.openedHeight() > 0 && !m_ws.workingPicture().isEmpty();
}

PicturePrintWindow::Settings PicturePrintWindow::readSettings() const
{
    Settings s;
    s.grid = tileGrid(m_ws.workingPicture().width(), m_ws.workingPicture().height(), m_ui->SpinEdit1->value(), m_ui->SpinEdit2->value());
    s.sheet.column = m_ui->SpinEdit3->value();
    s.sheet.row = m_ui->SpinEdit4->value();
    if (m_numbers->checkedId() == 0) {
        const auto size = parseNumberSize(m_ui->ComboBox3->currentText());
        if (!size)
            throw Error(msg::numberSizeRange());
        const QScreen *s0 = screen();
        s.sheet.numberPixels = numberPixelSize(*size, s0 ? s0->logicalDotsPerInchY() : logicalDpiY());
    }
    s.align = alignOfEntry(m_ui->ComboBox2->currentIndex());
    readWallOptions(s);
    return s;
}

QPrinter &PicturePrintWindow::currentPrinter()
{
    // Every drawing reads the printer's values, so without a default printer
    // even the preview cannot be drawn.
    if (!hasDefaultPrinter())
        throw Error(msg::noDefaultPrinter());
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The preview shows the border the sheet will have.
        usePrintersOwnBorder(*m_printer);
    }
    return *m_printer;
}

void PicturePrintWindow::preparePrinter()
{
    QPrinter &printer = currentPrinter();
    const auto paper = paperOfEntry(m_ui->ComboBox1->currentIndex());
    const QPageSize::PageSizeId id = paper ? paper->pageSize : printer.pageLayout().pageSize().id();
    prepareDefaultPrinter(printer, id, TileJob::sheetOrientation(m_ws.openedWidth(), m_ws.openedHeight()));
}

void PicturePrintWindow::preview()
{
    if (!hasPicture())
        return;
    m_preview = QImage();
    update();
    const Settings s = readSettings();
    const PrinterMetrics metrics = metricsOf(currentPrinter());

    const auto paper = paperOfEntry(m_ui->ComboBox1->currentIndex());
    const std::optional<QSize> paperMm = paper ? std::optional<QSize>(paper->portraitMm) : std::nullopt;
    const TilePreview layout =
        previewLayout(s.grid.tileSize(), paperMm, QSize(PreviewWidth, PreviewHeight), metrics, s.align);
    PreviewWidth = layout.outline.width();
    PreviewHeight = layout.outline.height();
    placePreviewArea();

    QImage image(layout.outline, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (wallOptionsOn(s))
        previewWithWallOptions(s, layout, painter);
    else
        drawTileSheet(painter, m_ws.workingPicture(), s.grid, s.sheet, layout.picture);
    painter.end();
    showFinishedSize();
    m_preview = image;
    m_ui->PaintBox1->update();
}

TileJob PicturePrintWindow::tileJob() const
{
    const Settings s = readSettings();
    const auto paper = paperOfEntry(m_ui->ComboBox1->currentIndex());
    // Without a chosen paper the printer keeps the one it has.
    const QPageSize::PageSizeId id =
        paper ? paper->pageSize : (m_printer ? m_printer->pageLayout().pageSize().id() : QPageSize::A4);
    if (wallOptionsOn(s))
        return TileJob(m_ws.workingPicture(), s.grid, id, s.align, s.sheet.numberPixels, s.finish);
    return TileJob(m_ws.workingPicture(), s.grid, id, s.align, s.sheet.numberPixels);
}

// ---- Overlap, marks, assembly map and poster size ----

void PicturePrintWindow::readWallOptions(Settings &s) const
{
    s.finish.overlapMm = m_ui->SpinEdit5->value();
    s.finish.marks = m_ui->CheckBox1->isChecked();
    s.finish.map = m_ui->CheckBox2->isChecked();
    const int by = m_ui->ComboBox4->currentIndex(); // 0 none, 1 width, 2 height
    if (by != 1 && by != 2)
        return;
    const auto paper = paperOfEntry(m_ui->ComboBox1->currentIndex());
    const QSize paperMm = paper ? paper->portraitMm : tilePapers()[tilePaperIndex(QStringLiteral("A4"))].portraitMm;
    const PosterPlan plan = posterPlan(m_ws.workingPicture().width(), m_ws.workingPicture().height(), paperMm, by == 1,
                                       m_ui->SpinEdit6->value(), s.finish.overlapMm, s.finish.marks);
    s.grid = tileGrid(m_ws.workingPicture().width(), m_ws.workingPicture().height(), plan.columns, plan.rows);
    s.finish.mmPerPixel = plan.mmPerPixel;
}

bool PicturePrintWindow::wallOptionsOn(const Settings &s) const
{
    return s.finish.changesSheets() || s.finish.map;
}

void PicturePrintWindow::previewWithWallOptions(const Settings &s, const TilePreview &layout, QPainter &painter)
{
    // The sheet as the job draws it on paper, at 10 pixels a millimetre
    // inside the printer's border, shown at one pixel a millimetre.
    const TileJob job(m_ws.workingPicture(), s.grid, QPageSize::A4, s.align, s.sheet.numberPixels, s.finish);
    PrinterMetrics metrics;
    metrics.dpiX = metrics.dpiY = 254;
    metrics.printableWidth = 10 * (layout.outline.width() - 2 * layout.marginX);
    metrics.printableHeight = 10 * (layout.outline.height() - 2 * layout.marginY);
    metrics.physicalWidth = 10 * layout.outline.width();
    metrics.physicalHeight = 10 * layout.outline.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(layout.marginX, layout.marginY);
    painter.scale(0.1, 0.1);
    job.drawPage(painter, {s.sheet.column, s.sheet.row}, metrics);
    painter.restore();
}

void PicturePrintWindow::showFinishedSize()
{
    m_ui->Label14->clear();
    m_ui->Label15->clear();
    if (!hasPicture())
        return;
    try {
        Settings s = readSettings();
        // The poster on the chosen paper as a PDF would have it: the whole
        // sheet, turned with the picture.
        const auto paper = paperOfEntry(m_ui->ComboBox1->currentIndex());
        QSize mm = paper ? paper->portraitMm : QSize(210, 297);
        if (TileJob::sheetOrientation(m_ws.openedWidth(), m_ws.openedHeight()) == QPageLayout::Landscape)
            mm.transpose();
        const TileJob job(m_ws.workingPicture(), s.grid, QPageSize::A4, TileAlign::Center, 0, s.finish);
        const PosterSize poster = job.poster(mm * 10, 254);
        m_ui->Label14->setText(QStringLiteral("%1×%2cm")
                                   .arg(poster.widthMm / 10, 0, 'f', 1)
                                   .arg(poster.heightMm / 10, 0, 'f', 1));
        m_ui->Label15->setText(tr("用紙 %1枚").arg(poster.sheets));
        if (m_ui->ComboBox4->currentIndex() > 0) {
            // The poster's own grid of sheets, to preview any of them.
            m_ui->SpinEdit3->setMaximum(s.grid.columnMax);
            m_ui->SpinEdit4->setMaximum(s.grid.rowMax);
        }
    } catch (const Error &e) {
        m_ui->Label14->setText(e.message().left(14));
        m_ui->Label14->setToolTip(e.message());
    }
}

void PicturePrintWindow::printSheet()
{
    const TileJob job = tileJob();
    PrinterOutput(*m_printer).printPage(job, {m_ui->SpinEdit3->value(), m_ui->SpinEdit4->value()});
}

void PicturePrintWindow::placePreviewArea()
{
    m_ui->PaintBox1->setGeometry(PreviewLeft, PreviewTop, PreviewWidth, PreviewHeight);
    update();
}

void PicturePrintWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (PreviewWidth <= 0 || PreviewHeight <= 0)
        return;
    // The paper outline: a dotted line one pixel outside the preview area.
    QPainter painter(this);
    QPen pen(Qt::black, 0, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.drawRect(QRect(PreviewLeft - 1, PreviewTop - 1, PreviewWidth + 1, PreviewHeight + 1));
}

bool PicturePrintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->PaintBox1 && event->type() == QEvent::Paint && !m_preview.isNull()) {
        QPainter painter(m_ui->PaintBox1);
        painter.drawImage(0, 0, m_preview);
    }
    return QWidget::eventFilter(watched, event);
}
