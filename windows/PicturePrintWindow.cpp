#include "windows/PicturePrintWindow.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "print/TileLayout.h"
#include "print/TilePdf.h"
#include "print/TilePlan.h"
#include "ui_PicturePrintWindow.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "windows/PrinterDocumentOutput.h"
#include "windows/QtPrinter.h"
#include "windows/WindowSetup.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <QButtonGroup>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <array>

using namespace tesserin;

namespace {

// Where the preview area's top-left corner stands in the window.
constexpr QPoint kPreviewCorner(135, 16);

// The finished size is worked out at ten pixels a millimetre: finer than the
// tenth of a centimetre it is shown to.
constexpr int kFinishedSizeDpi = 254;

// The sheets of a PDF, and of the preview when there is no printer, at the
// resolution the command-line tool writes them.
constexpr int kPdfResolution = TilePdfOptions().resolution;

QString pdfFilter() { return PicturePrintWindow::tr("PDFファイル|*.pdf"); }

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
    setUpFixedWindow(this, QSize(571, 492));
    m_ui->paperGroup->setStyleSheet(QStringLiteral("QGroupBox#paperGroup::title { color: #008000; }"));
    m_ui->wallGroup->setStyleSheet(QStringLiteral("QGroupBox#wallGroup::title { color: #008000; }"));
    // The ranges are the tile settings' own, as the command-line tool takes them.
    m_ui->overlapSpin->setRange(0, kMaxOverlapMm);
    m_ui->sheetMarginSpin->setRange(0, kMaxSheetMarginMm);
    m_ui->posterSizeSpin->setRange(kMinPosterCm, kMaxPosterCm);
    // The layout leaves the alignment unchosen; showing the window chooses it.
    m_ui->alignCombo->setCurrentIndex(-1);
    m_ui->previewBox->installEventFilter(this);

    m_range = new QButtonGroup(this);
    m_range->addButton(m_ui->wholeRadio, 0);
    m_range->addButton(m_ui->partRadio, 1);
    m_numbers = new QButtonGroup(this);
    m_numbers->addButton(m_ui->numbersOnRadio, 0);
    m_numbers->addButton(m_ui->numbersOffRadio, 1);

    connect(m_range, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            chooseRange(id);
    });
    connect(m_ui->columnsSpin, &QSpinBox::valueChanged, this, &PicturePrintWindow::limitPageColumn);
    connect(m_ui->rowsSpin, &QSpinBox::valueChanged, this, &PicturePrintWindow::limitPageRow);
    // Choosing another tile draws nothing until a preview or print is asked
    // for, so the page fields have no handlers.
    connect(m_ui->previewButton, &QPushButton::clicked, this, &PicturePrintWindow::previewSheet);
    connect(m_ui->printSheetButton, &QPushButton::clicked, this, &PicturePrintWindow::printCurrentSheet);
    connect(m_ui->printAllButton, &QPushButton::clicked, this, &PicturePrintWindow::printAllSheets);
    connect(m_ui->pdfExportButton, &QPushButton::clicked, this, &PicturePrintWindow::exportPdf);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The finished size follows every setting it depends on.
    const auto refresh = [this] { showFinishedSize(); };
    for (QSpinBox *s :
         {m_ui->columnsSpin, m_ui->rowsSpin, m_ui->overlapSpin, m_ui->posterSizeSpin, m_ui->sheetMarginSpin})
        connect(s, &QSpinBox::valueChanged, this, refresh);
    connect(m_ui->marksCheck, &QCheckBox::toggled, this, refresh);
    // The map's sheet is counted with the others.
    connect(m_ui->mapCheck, &QCheckBox::toggled, this, refresh);
    connect(m_ui->paperCombo, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_ui->posterByCombo, &QComboBox::currentIndexChanged, this, refresh);
}

PicturePrintWindow::~PicturePrintWindow() = default;

void PicturePrintWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        prepareOnShow();
}

void PicturePrintWindow::prepareOnShow()
{
    runCommand(this, m_dialogs, [this] {
        m_ui->alignCombo->setCurrentIndex(m_keptAlign >= 0 ? m_keptAlign : 1);
        m_keptAlign = -1;
        if (m_range->checkedId() == 0)
            for (QSpinBox *s : {m_ui->columnsSpin, m_ui->rowsSpin, m_ui->pageColumnSpin, m_ui->pageRowSpin})
                s->setEnabled(false);
        // A maximum below the minimum would drag the minimum (and the value)
        // down to 0; with no picture the count stays at 1 instead.
        m_ui->columnsSpin->setMaximum(std::max(m_ws.openedWidth(), 1));
        m_ui->rowsSpin->setMaximum(std::max(m_ws.openedHeight(), 1));
        // The page maxima are the picture's: a count that keeps its value
        // says nothing, and another picture may need more or fewer sheets.
        limitPageColumn(m_ui->columnsSpin->value());
        limitPageRow(m_ui->rowsSpin->value());
        // Until the first preview, an A4 sheet lying as the picture's sheets
        // print.
        QSize outline = tilePapers()[kA4PaperIndex].portraitMm;
        if (tileSheetOrientation(m_ws.openedWidth(), m_ws.openedHeight()) == QPageLayout::Landscape)
            outline.transpose();
        m_previewArea = QRect(kPreviewCorner, outline);
        // The window is drawn anew on showing: no earlier preview survives.
        m_preview = QImage();
        placePreviewArea();
        // Another picture may need another number of sheets.
        showFinishedSize();
    });
}

void PicturePrintWindow::chooseRange(int index)
{
    const std::array<QSpinBox *, 4> fields{m_ui->columnsSpin, m_ui->rowsSpin, m_ui->pageColumnSpin,
                                           m_ui->pageRowSpin};
    if (index == 0) {
        for (QSpinBox *s : fields)
            s->setValue(1);
        for (QSpinBox *s : fields)
            s->setEnabled(false);
        runCommand(this, m_dialogs, [this] { preview(PrinterUse::Prepare); });
    } else {
        for (QSpinBox *s : fields)
            s->setEnabled(true);
    }
}

void PicturePrintWindow::limitPageColumn(int columns)
{
    m_ui->pageColumnSpin->setMaximum(tilesNeeded(m_ws.openedWidth(), columns));
}

void PicturePrintWindow::limitPageRow(int rows)
{
    m_ui->pageRowSpin->setMaximum(tilesNeeded(m_ws.openedHeight(), rows));
}

void PicturePrintWindow::previewSheet()
{
    runCommand(this, m_dialogs, [this] { preview(PrinterUse::Prepare); });
}

void PicturePrintWindow::printCurrentSheet()
{
    runCommand(this, m_dialogs, [this] {
        // The preview prepares the printer for the sheet it shows; it is
        // drawn also without a printer, but a print needs one.
        preview(PrinterUse::Prepare);
        if (!hasPicture())
            return;
        currentPrinter();
        if (!m_dialogs.print(this, *m_printer))
            return;
        // The chosen printer's border may differ.
        usePrintersOwnBorder(*m_printer);
        preview(PrinterUse::AsChosen);
        PrinterOutput(*m_printer).printPage(tileJob(), chosenSheet());
        preview(PrinterUse::AsChosen);
    });
}

void PicturePrintWindow::printAllSheets()
{
    runCommand(this, m_dialogs, [this] {
        if (!hasPicture())
            return;
        // A bad number size stops here, before the printer is looked for.
        const TileJob toPrepare = tileJob();
        prepareDefaultPrinter(currentPrinter(), toPrepare);
        if (!m_dialogs.print(this, *m_printer))
            return;
        usePrintersOwnBorder(*m_printer);
        const TileJob job = tileJob();
        // The fields show every sheet the job prints, and no other ("全体"
        // prints one).
        m_ui->pageColumnSpin->setMaximum(job.pageColumns());
        m_ui->pageRowSpin->setMaximum(job.pageRows());
        if (!m_dialogs.askYesNo(this, msg::confirmTitle(), msg::sheetCountQuestion(job.pageCount())))
            return;

        CommandProgress progress(this, msg::progressPrint(), true);
        // A printer takes one print job a sheet; a file chosen in the print
        // dialog would keep only the last of them, so it gets one document
        // of every sheet.
        PrinterOutput toPrinter(*m_printer);
        PrinterDocumentOutput toFile(*m_printer);
        PageOutput &output = printsToFile(*m_printer) ? static_cast<PageOutput &>(toFile) : toPrinter;
        // The fields and the preview show which sheet is printing.
        printEveryPage(job, output, progress.callback(), [this](PageNumber page) {
            if (page.column == 0) // the assembly map
                return;
            m_ui->pageColumnSpin->setValue(page.column);
            m_ui->pageRowSpin->setValue(page.row);
            preview(PrinterUse::AsChosen);
        });
    });
}

void PicturePrintWindow::exportPdf()
{
    runCommand(this, m_dialogs, [this] {
        if (!hasPicture())
            return;
        // A bad setting stops here, before the file is asked for.
        const TileSettings settings = readSettings();
        const Picture &picture = m_ws.workingPicture();
        tilePlan(picture, settings);
        const auto choice = m_dialogs.saveFile(this, pdfFilter(), 1, QStringLiteral("pdf"), m_pdfPath);
        if (!choice.accepted())
            return;
        m_pdfPath = choice.path;
        TilePdfOptions options;
        static_cast<TileSettings &>(options) = settings;
        CommandProgress progress(this, msg::progressTilesPdf(), true);
        // A stopped export leaves any old file of that name as it was.
        writeTilesPdf(choice.path, picture, options, progress.callback());
    });
}

bool PicturePrintWindow::hasPicture() const
{
    return m_ws.openedWidth() > 0 && m_ws.openedHeight() > 0 && !m_ws.workingPicture().isEmpty();
}

TileSettings PicturePrintWindow::readSettings() const
{
    TileSettings s;
    s.columns = m_ui->columnsSpin->value();
    s.rows = m_ui->rowsSpin->value();
    // The paper list is in the order of the papers' codes.
    s.paperIndex = m_ui->paperCombo->currentIndex();
    s.align = alignOfEntry(m_ui->alignCombo->currentIndex());
    s.numberSize = 0;
    if (m_numbers->checkedId() == 0) {
        const auto size = parseNumberSize(m_ui->numberSizeCombo->currentText());
        if (!size)
            throw Error(msg::numberSizeRange());
        s.numberSize = *size;
        const QScreen *shown = screen();
        s.screenDpi = shown ? shown->logicalDotsPerInchY() : logicalDpiY();
    }
    s.finish.overlapMm = m_ui->overlapSpin->value();
    s.finish.marks = m_ui->marksCheck->isChecked();
    s.finish.map = m_ui->mapCheck->isChecked();
    s.finish.sheetMarginMm = m_ui->sheetMarginSpin->value();
    switch (m_ui->posterByCombo->currentIndex()) { // 0 none, 1 width, 2 height
    case 1:
        s.posterWidthCm = m_ui->posterSizeSpin->value();
        break;
    case 2:
        s.posterHeightCm = m_ui->posterSizeSpin->value();
        break;
    default:
        break;
    }
    return s;
}

void PicturePrintWindow::useTileSettings(const TileSettings &s)
{
    // Divisions other than one need the 部分 range, whose fields they are.
    (s.columns > 1 || s.rows > 1 ? m_ui->partRadio : m_ui->wholeRadio)->setChecked(true);
    m_ui->columnsSpin->setMaximum(std::max({m_ws.openedWidth(), s.columns, 1}));
    m_ui->rowsSpin->setMaximum(std::max({m_ws.openedHeight(), s.rows, 1}));
    m_ui->columnsSpin->setValue(s.columns);
    m_ui->rowsSpin->setValue(s.rows);
    m_ui->paperCombo->setCurrentIndex(s.paperIndex);
    m_keptAlign = s.align == TileAlign::TopLeft ? 0 : s.align == TileAlign::Center ? 1 : -1;
    if (m_keptAlign >= 0)
        m_ui->alignCombo->setCurrentIndex(m_keptAlign);
    (s.numberSize > 0 ? m_ui->numbersOnRadio : m_ui->numbersOffRadio)->setChecked(true);
    if (s.numberSize > 0)
        m_ui->numberSizeCombo->setCurrentText(QString::number(s.numberSize));
    m_ui->overlapSpin->setValue(s.finish.overlapMm);
    m_ui->marksCheck->setChecked(s.finish.marks);
    m_ui->mapCheck->setChecked(s.finish.map);
    m_ui->sheetMarginSpin->setValue(s.finish.sheetMarginMm);
    m_ui->posterByCombo->setCurrentIndex(s.posterWidthCm > 0 ? 1 : s.posterHeightCm > 0 ? 2 : 0);
    if (s.posterWidthCm > 0 || s.posterHeightCm > 0)
        m_ui->posterSizeSpin->setValue(s.posterWidthCm > 0 ? s.posterWidthCm : s.posterHeightCm);
}

TileJob PicturePrintWindow::tileJob()
{
    const TileSettings settings = readSettings();
    // Without a chosen paper the printer keeps the one it has.
    const QPageSize::PageSizeId printersPaper =
        settings.paperIndex < 0 && hasDefaultPrinter() ? currentPrinter().pageLayout().pageSize().id() : QPageSize::A4;
    const Picture &picture = m_ws.workingPicture();
    return TileJob(picture, tilePlan(picture, settings, printersPaper));
}

PageNumber PicturePrintWindow::chosenSheet() const
{
    return {m_ui->pageColumnSpin->value(), m_ui->pageRowSpin->value()};
}

QPrinter &PicturePrintWindow::currentPrinter()
{
    // Printing needs the default printer; the preview and the PDF do not.
    if (!hasDefaultPrinter())
        throw Error(msg::noDefaultPrinter());
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        usePrintersOwnBorder(*m_printer);
    }
    return *m_printer;
}

void PicturePrintWindow::preview(PrinterUse use)
{
    if (!hasPicture())
        return;
    m_preview = QImage();
    update();
    const TileJob job = tileJob();
    // The page exactly as the printer (or the PDF) gets it, at one pixel a
    // millimetre.
    QImage image = job.previewPage(chosenSheet(), previewSheetMetrics(job, use));
    m_previewArea.setSize(image.size());
    placePreviewArea();
    showFinishedSize();
    m_preview = std::move(image);
    m_ui->previewBox->update();
}

PrinterMetrics PicturePrintWindow::previewSheetMetrics(const TileJob &job, PrinterUse use)
{
    if (!hasDefaultPrinter())
        return wholeSheetMetrics(job.paper(), job.orientation(), kPdfResolution);
    QPrinter &printer = currentPrinter();
    if (use == PrinterUse::Prepare)
        prepareDefaultPrinter(printer, job);
    return metricsOf(printer);
}

void PicturePrintWindow::showFinishedSize()
{
    m_ui->finishedSizeLabel->clear();
    m_ui->sheetCountLabel->clear();
    if (!hasPicture())
        return;
    try {
        const TileJob job = tileJob();
        // The poster as a PDF of these settings has it: the whole sheet.
        const PrinterMetrics sheet = wholeSheetMetrics(job.paper(), job.orientation(), kFinishedSizeDpi);
        const PosterSize poster = job.poster(sheet);
        m_ui->finishedSizeLabel->setText(QStringLiteral("%1×%2cm")
                                             .arg(poster.widthMm / 10, 0, 'f', 1)
                                             .arg(poster.heightMm / 10, 0, 'f', 1));
        // Every sheet the continuous print asks for, the map's included.
        m_ui->sheetCountLabel->setText(tr("用紙 %1枚").arg(job.pageCount()));
        if (m_ui->posterByCombo->currentIndex() > 0) {
            // The poster's own grid of sheets, to preview any of them.
            m_ui->pageColumnSpin->setMaximum(job.grid().columnMax);
            m_ui->pageRowSpin->setMaximum(job.grid().rowMax);
        }
    } catch (const Error &e) {
        m_ui->finishedSizeLabel->setText(e.message().left(14));
        m_ui->finishedSizeLabel->setToolTip(e.message());
    }
}

void PicturePrintWindow::placePreviewArea()
{
    m_ui->previewBox->setGeometry(m_previewArea);
    update();
}

void PicturePrintWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_previewArea.isEmpty())
        return;
    // The paper outline: a dotted line one pixel outside the preview area.
    QPainter painter(this);
    QPen pen(Qt::black, 0, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.drawRect(m_previewArea.adjusted(-1, -1, 0, 0));
}

bool PicturePrintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->previewBox && event->type() == QEvent::Paint && !m_preview.isNull()) {
        QPainter painter(m_ui->previewBox);
        painter.drawImage(0, 0, m_preview);
    }
    return QWidget::eventFilter(watched, event);
}
