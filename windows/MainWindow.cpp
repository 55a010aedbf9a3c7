#include "windows/MainWindow.h"

#include "base/Messages.h"
#include "base/Version.h"
#include "colortext/CsvWriter.h"
#include "picture/PictureImage.h"
#include "ui_MainWindow.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/LanguageMenu.h"
#include "windows/AdjustmentsWindow.h"
#include "windows/CellsWindow.h"
#include "windows/ColorTextViewer.h"
#include "windows/CropWindow.h"
#include "windows/WindowPlacement.h"
#include "windows/WindowSetup.h"
#include "workspace/ImagingCommands.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/PictureCommands.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>

namespace {

// Functions, not constants: the translation is installed after static
// initialisation.
QString openFilter()
{
    return MainWindow::tr("ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png");
}
QString saveFilter()
{
    return MainWindow::tr("ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg|PNGファイル(*png)|*.png");
}
QString csvFilter() { return MainWindow::tr("csvファイル|*.csv"); }

tesserin::PictureFormat formatOf(int filterIndex)
{
    switch (filterIndex) {
    case 2:
        return tesserin::PictureFormat::Jpeg;
    case 3:
        return tesserin::PictureFormat::Png;
    default:
        return tesserin::PictureFormat::Bmp;
    }
}

// Labels grow with their text, as their layout asks.
void showNumber(QLabel *label, int value)
{
    label->setText(QString::number(value));
    label->adjustSize();
}

} // namespace

MainWindow::MainWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::MainWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // The title carries the build's version, not whatever the layout says.
    setWindowTitle(QStringLiteral("Tesserin Ver") + tesserin::version());
    tesserin::setFontPixels(this, 12);
    tesserin::setFontPixels(m_ui->pictureSizeCaption, 15);
    tesserin::setFontPixels(m_ui->pixelColorCaption, 16);
    tesserin::centreWhenShown(this);

    // The client area has a fixed size; the window is that plus its menu bar.
    // The layout keeps the window at that size whatever height the style
    // gives the menu bar once it is polished.
    m_ui->clientArea->setFixedSize(575, 414);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_methodButtons = new QButtonGroup(this);
    m_methodButtons->addButton(m_ui->simpleRadio, 0);
    m_methodButtons->addButton(m_ui->diffusionRadio, 1);
    m_colorsButtons = new QButtonGroup(this);
    m_colorsButtons->addButton(m_ui->blackWhiteRadio, 0);
    m_colorsButtons->addButton(m_ui->eightColorsRadio, 1);

    m_ui->clientArea->installEventFilter(this);
    new LanguageMenu(m_ui->japaneseAction, m_ui->englishAction, m_dialogs, this);

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openPicture);
    connect(m_ui->saveAsAction, &QAction::triggered, this, &MainWindow::savePictureAs);
    connect(m_ui->printAction, &QAction::triggered, this, &MainWindow::showPicturePrintWindow);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(m_ui->colorTextSettingsAction, &QAction::triggered, this, &MainWindow::showColorTextSettings);
    connect(m_ui->colorTextViewerAction, &QAction::triggered, this, &MainWindow::viewColorText);
    connect(m_ui->csvExportAction, &QAction::triggered, this, &MainWindow::exportCsv);
    connect(m_ui->oneColorBitmapAction, &QAction::triggered, this, &MainWindow::showOneColorBitmapWindow);
    connect(m_ui->paletteAction, &QAction::triggered, this, &MainWindow::showPaletteWindow);
    connect(m_ui->resizeAction, &QAction::triggered, this, &MainWindow::showStretchWindow);
    connect(m_ui->helpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(m_ui->cropAction, &QAction::triggered, this, &MainWindow::showCropWindow);
    connect(m_ui->cellsAction, &QAction::triggered, this, &MainWindow::showCellsWindow);
    connect(m_ui->adjustmentsAction, &QAction::triggered, this, &MainWindow::showAdjustmentsWindow);
    connect(m_ui->grayButton, &QPushButton::clicked, this, &MainWindow::convertToGray);
    connect(m_ui->reduceButton, &QPushButton::clicked, this, &MainWindow::reduceColors);
    connect(m_ui->restoreButton, &QPushButton::clicked, this, &MainWindow::restorePicture);
    connect(m_ui->workingPictureView, &PictureView::mouseMoved, this, &MainWindow::inspectPixel);
    connect(m_ui->stretchedPictureView, &PictureView::mouseMoved, this, &MainWindow::inspectPixel);

    // Another window (the resize window) changes the pictures too; the main
    // window follows the workspace, not the commands, its own included. A
    // command may emit several of these; each refresh only hands the views
    // the pictures' keys, which costs nothing when a picture has not changed.
    connect(&m_ws, &tesserin::Workspace::sizeTextChanged, this, [this](const QString &text) {
        m_ui->sizeLabel->setText(text);
        m_ui->sizeLabel->adjustSize();
    });
    connect(&m_ws, &tesserin::Workspace::picturesChanged, this, &MainWindow::refreshPictures);
    connect(&m_ws, &tesserin::Workspace::visibilityChanged, this, &MainWindow::refreshPictures);

    // The opened width and height start at 0 in the workspace itself; the
    // views only need the (empty) pictures.
    refreshPictures();
}

MainWindow::~MainWindow() = default;

void MainWindow::setWindows(QWidget *helpWindow, QWidget *settingsWindow, QWidget *oneColorBitmapWindow, QWidget *stretchWindow, QWidget *viewer,
                        QWidget *picturePrintWindow)
{
    m_helpWindow = helpWindow;
    m_settingsWindow = settingsWindow;
    m_oneColorBitmapWindow = oneColorBitmapWindow;
    m_stretchWindow = stretchWindow;
    m_viewer = viewer;
    m_picturePrintWindow = picturePrintWindow;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program at once, whatever other
    // window is still shown.
    event->accept();
    for (QWidget *w : {m_helpWindow, m_settingsWindow, m_oneColorBitmapWindow, m_stretchWindow, m_viewer, m_picturePrintWindow})
        if (w)
            w->hide();
    QCoreApplication::quit();
}

void MainWindow::refreshPictures()
{
    m_ui->workingPictureView->setPicture(imageOfPicture(m_ws.workingPicture()));
    m_ui->stretchedPictureView->setPicture(imageOfPicture(m_ws.stretchedPicture()));
    // The loaded copy's control is never shown, so it is not handed the
    // picture: that would only make a second screen copy of every opened
    // picture.
    m_ui->workingPictureView->setVisible(m_ws.workingPictureVisible());
    m_ui->stretchedPictureView->setVisible(m_ws.stretchedPictureVisible());
    m_ui->loadedPictureView->setVisible(false);

    // The scroll box scrolls over whatever is shown at its corner.
    QSize extent(0, 0);
    for (PictureView *v : {m_ui->workingPictureView, m_ui->stretchedPictureView})
        if (v->isVisibleTo(m_ui->pictureScrollContents))
            extent = extent.expandedTo(v->size());
    m_ui->pictureScrollContents->resize(extent);
}

// ---- Picture files ----

void MainWindow::openPicture()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, openFilter(), m_openFilterIndex, m_openPath);
        if (!choice.accepted())
            return;
        m_openFilterIndex = choice.filterIndex;
        m_openPath = choice.path;
        tesserin::openPicture(m_ws, choice.path, formatOf(choice.filterIndex));
    });
}

void MainWindow::openPictureFile(const QString &path)
{
    tesserin::runCommand(this, m_dialogs, [this, path] {
        tesserin::openPicture(m_ws, path, std::nullopt);
        // The open dialog then starts at this file.
        m_openPath = path;
    });
}

void MainWindow::savePictureAs()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice =
            m_dialogs.saveFile(this, saveFilter(), m_saveFilterIndex, QStringLiteral("bmp"), m_savePath);
        if (!choice.accepted())
            return;
        m_saveFilterIndex = choice.filterIndex;
        m_savePath = choice.path;
        tesserin::savePicture(m_ws, choice.path, tesserin::saveFormat(choice.path, formatOf(choice.filterIndex)));
    });
}

void MainWindow::restorePicture()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::restorePicture(m_ws);
    });
}

// ---- Color operations ----

void MainWindow::convertToGray()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // A gray picture half made is still a picture; the conversion always
        // runs to its end, so the dialog only shows how far it has come.
        tesserin::CommandProgress progress(this, tesserin::msg::progressGray(), false);
        tesserin::runMonochrome(m_ws, progress.callback());
    });
}

void MainWindow::reduceColors()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto method = m_methodButtons->checkedId() == 1 ? tesserin::ReductionMethod::Diffusion
                                                              : tesserin::ReductionMethod::Simple;
        const auto colors = m_colorsButtons->checkedId() == 1 ? tesserin::ReductionColors::Eight
                                                              : tesserin::ReductionColors::BlackWhite;
        tesserin::CommandProgress progress(this, tesserin::msg::progressReduce(), false);
        // A picked palette takes the place of the black-and-white / eight-color choice.
        if (const auto palette = m_ws.palette())
            tesserin::runPaletteReduction(m_ws, method, *palette, m_ws.paletteMetric, progress.callback(), m_ws.dither);
        else
            tesserin::runReduction(m_ws, method, colors, progress.callback(), m_ws.dither);
    });
}

// ---- Color text ----

void MainWindow::exportCsv()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // The conversion runs before the dialog, so a cancelled export has
        // still rebuilt the color text.
        tesserin::convertToColorText(m_ws);
        const auto choice = m_dialogs.saveFile(this, csvFilter(), 1, QStringLiteral("csv"), m_csvPath);
        if (!choice.accepted())
            return;
        m_csvPath = choice.path;
        tesserin::CommandProgress progress(this, tesserin::msg::progressCsv(), true);
        // A cancelled export leaves any old file of that name as it was.
        tesserin::exportCsv(choice.path, m_ws.colorTextGrid(), progress.callback());
    });
}

void MainWindow::viewColorText()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::convertToColorText(m_ws);
        // The viewer shows itself and then fills its grid, also when it was
        // already open.
        if (auto *viewer = qobject_cast<ColorTextViewer *>(m_viewer))
            viewer->showColorText();
        else
            tesserin::showWindow(m_viewer);
    });
}

// ---- Other windows ----

void MainWindow::showColorTextSettings()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_settingsWindow); });
}

void MainWindow::showHelp()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_helpWindow); });
}

void MainWindow::showOneColorBitmapWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_oneColorBitmapWindow); });
}

void MainWindow::showPaletteWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_paletteWindow); });
}

void MainWindow::showStretchWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_stretchWindow); });
}

void MainWindow::showCropWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // The drag goes on the working picture's view.
        if (!m_cropWindow)
            m_cropWindow = new CropWindow(m_ws, m_dialogs, m_ui->workingPictureView, this);
        tesserin::showWindow(m_cropWindow);
    });
}

void MainWindow::showCellsWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_cellsWindow)
            m_cellsWindow = new CellsWindow(m_ws, m_dialogs, this);
        tesserin::showWindow(m_cellsWindow);
    });
}

void MainWindow::showAdjustmentsWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_adjustmentsWindow)
            m_adjustmentsWindow = new AdjustmentsWindow(m_ws, m_dialogs, this);
        tesserin::showWindow(m_adjustmentsWindow);
    });
}

void MainWindow::showPicturePrintWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_picturePrintWindow); });
}

void MainWindow::exitProgram()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

// ---- Pixel inspector ----

void MainWindow::inspectPixel(int x, int y)
{
    tesserin::runCommand(this, m_dialogs, [this, x, y] {
        showNumber(m_ui->columnLabel, x + 1);
        showNumber(m_ui->rowLabel, y + 1);
        // The mode decides which picture is read, not the control that
        // reported the move; outside the picture the read gives white.
        const tesserin::Rgb c = m_ws.inspectedPicture().pixel(x, y);
        showNumber(m_ui->redLabel, c.r);
        showNumber(m_ui->greenLabel, c.g);
        showNumber(m_ui->blueLabel, c.b);
        m_swatch = QColor(c.r, c.g, c.b);
        m_ui->clientArea->update(swatchRect());
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->clientArea && event->type() == QEvent::Paint)
        paintSwatch();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::paintSwatch()
{
    // Kept as state and painted with the client area, so the swatch survives
    // whatever covers the window.
    if (!m_swatch)
        return;
    QPainter painter(m_ui->clientArea);
    const QRect r = swatchRect();
    painter.fillRect(r.adjusted(1, 1, -1, -1), *m_swatch);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}
