#include "windows/MainWindow.h"

#include "base/Messages.h"
#include "base/Version.h"
#include "colortext/CsvWriter.h"
#include "picture/PictureImage.h"
#include "ui_MainWindow.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/ColorTextViewer.h"
#include "windows/WindowPlacement.h"
#include "workspace/ImagingCommands.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/PictureCommands.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QShowEvent>

namespace {

const QString kOpenFilter = QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png");
const QString kSaveFilter = QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg|PNGファイル(*png)|*.png");
const QString kCsvFilter = QStringLiteral("csvファイル|*.csv");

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

void setPixelSize(QWidget *widget, int pixels)
{
    QFont f = widget->font();
    f.setPixelSize(pixels);
    widget->setFont(f);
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
    // The layout gives fonts in pixels; Designer only knows points.
    setPixelSize(this, 12);
    setPixelSize(m_ui->Label3, 15);
    setPixelSize(m_ui->Label4, 16);

    // The client area has a fixed size; the window is that plus its menu bar.
    // The layout keeps the window at that size whatever height the style
    // gives the menu bar once it is polished.
    m_ui->centralwidget->setFixedSize(575, 414);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_method = new QButtonGroup(this);
    m_method->addButton(m_ui->RadioGroup1Item0, 0);
    m_method->addButton(m_ui->RadioGroup1Item1, 1);
    m_colors = new QButtonGroup(this);
    m_colors->addButton(m_ui->RadioGroup2Item0, 0);
    m_colors->addButton(m_ui->RadioGroup2Item1, 1);

    m_ui->centralwidget->installEventFilter(this);

    connect(m_ui->N1, &QAction::triggered, this, &MainWindow::N1Click);
    connect(m_ui->N2, &QAction::triggered, this, &MainWindow::N2Click);
    connect(m_ui->Print1, &QAction::triggered, this, &MainWindow::Print1Click);
    connect(m_ui->Exit1, &QAction::triggered, this, &MainWindow::Exit1Click);
    connect(m_ui->N3, &QAction::triggered, this, &MainWindow::N3Click);
    connect(m_ui->N8, &QAction::triggered, this, &MainWindow::N8Click);
    connect(m_ui->CSV2, &QAction::triggered, this, &MainWindow::CSV2Click);
    connect(m_ui->RGB1, &QAction::triggered, this, &MainWindow::RGB1Click);
    connect(m_ui->Palette2, &QAction::triggered, this, &MainWindow::Palette2Click);
    connect(m_ui->N7, &QAction::triggered, this, &MainWindow::N7Click);
    connect(m_ui->N4, &QAction::triggered, this, &MainWindow::N4Click);
    connect(m_ui->Button1, &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &MainWindow::Button4Click);
    connect(m_ui->workingPictureView, &PictureView::mouseMoved, this, &MainWindow::Image1MouseMove);
    connect(m_ui->stretchedPictureView, &PictureView::mouseMoved, this, &MainWindow::Image1MouseMove);

    // Another window (the resize window) changes the pictures too; the main
    // window follows the workspace, not the commands, its own included. A
    // command may emit several of these; each refresh only hands the views
    // the pictures' keys, which costs nothing when a picture has not changed.
    connect(&m_ws, &tesserin::Workspace::sizeTextChanged, this, [this](const QString &text) {
        m_ui->Label2->setText(text);
        m_ui->Label2->adjustSize();
    });
    connect(&m_ws, &tesserin::Workspace::picturesChanged, this, &MainWindow::refreshPictures);
    connect(&m_ws, &tesserin::Workspace::visibilityChanged, this, &MainWindow::refreshPictures);

    FormCreate();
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

void MainWindow::FormCreate()
{
    // the opened width and height start at 0 in the workspace itself.
    refreshPictures();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centred when it goes from hidden to shown, by its outer size; the
    // window system's own show events (after minimizing) leave it where the
    // user put it.
    if (!event->spontaneous())
        tesserin::centreOnScreen(this);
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
        if (v->isVisibleTo(m_ui->ScrollBox1Contents))
            extent = extent.expandedTo(v->size());
    m_ui->ScrollBox1Contents->resize(extent);
}

// ---- Picture files ----

void MainWindow::N1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, kOpenFilter, m_openFilterIndex, m_openPath);
        if (!choice.accepted())
            return;
        m_openFilterIndex = choice.filterIndex;
        m_openPath = choice.path;
        tesserin::openPicture(m_ws, choice.path, formatOf(choice.filterIndex));
    });
}

void MainWindow::N2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice =
            m_dialogs.saveFile(this, kSaveFilter, m_saveFilterIndex, QStringLiteral("bmp"), m_savePath);
        if (!choice.accepted())
            return;
        m_saveFilterIndex = choice.filterIndex;
        m_savePath = choice.path;
        tesserin::savePicture(m_ws, choice.path, tesserin::saveFormat(choice.path, formatOf(choice.filterIndex)));
    });
}

void MainWindow::Button4Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::restorePicture(m_ws);
    });
}

// ---- Color operations ----

void MainWindow::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // A gray picture half made is still a picture; the conversion always
        // runs to its end, so the dialog only shows how far it has come.
        tesserin::CommandProgress progress(this, tesserin::msg::progressGray(), false);
        tesserin::runMonochrome(m_ws, progress.callback());
    });
}

void MainWindow::Button2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto method = m_method->checkedId() == 1 ? tesserin::ReductionMethod::Diffusion
                                                       : tesserin::ReductionMethod::Simple;
        const auto colors = m_colors->checkedId() == 1 ? tesserin::ReductionColors::Eight
                                                       : tesserin::ReductionColors::BlackWhite;
        tesserin::CommandProgress progress(this, tesserin::msg::progressReduce(), false);
        // A picked palette takes the place of the black-and-white / eight-color choice.
        if (const auto palette = m_ws.palette())
            tesserin::runPaletteReduction(m_ws, method, *palette, m_ws.paletteMetric, progress.callback());
        else
            tesserin::runReduction(m_ws, method, colors, progress.callback());
    });
}

// ---- Color text ----

void MainWindow::CSV2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // The conversion runs before the dialog, so a cancelled export has
        // still rebuilt the color text.
        tesserin::convertToColorText(m_ws);
        const auto choice = m_dialogs.saveFile(this, kCsvFilter, 1, QStringLiteral("csv"), m_csvPath);
        if (!choice.accepted())
            return;
        m_csvPath = choice.path;
        tesserin::CommandProgress progress(this, tesserin::msg::progressCsv(), true);
        // A cancelled export leaves any old file of that name as it was.
        tesserin::exportCsv(choice.path, m_ws.colorTextGrid(), progress.callback());
    });
}

void MainWindow::N8Click()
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

void MainWindow::N3Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_settingsWindow); });
}

void MainWindow::N4Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_helpWindow); });
}

void MainWindow::RGB1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_oneColorBitmapWindow); });
}

void MainWindow::Palette2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_paletteWindow); });
}

void MainWindow::N7Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_stretchWindow); });
}

void MainWindow::Print1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_picturePrintWindow); });
}

void MainWindow::Exit1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

// ---- Pixel inspector ----

void MainWindow::Image1MouseMove(int x, int y)
{
    tesserin::runCommand(this, m_dialogs, [this, x, y] {
        showNumber(m_ui->Label8, x + 1);
        showNumber(m_ui->Label7, y + 1);
        // The mode decides which picture is read, not the control that
        // reported the move; outside the picture the read gives white.
        const tesserin::Rgb c = m_ws.inspectedPicture().pixel(x, y);
        showNumber(m_ui->Label10, c.r);
        showNumber(m_ui->Label11, c.g);
        showNumber(m_ui->Label12, c.b);
        m_swatch = QColor(c.r, c.g, c.b);
        m_ui->centralwidget->update(swatchRect());
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->centralwidget && event->type() == QEvent::Paint)
        paintSwatch();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::paintSwatch()
{
    // Kept as state and painted with the client area, so the swatch survives
    // whatever covers the window.
    if (!m_swatch)
        return;
    QPainter painter(m_ui->centralwidget);
    const QRect r = swatchRect();
    painter.fillRect(r.adjusted(1, 1, -1, -1), *m_swatch);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}
