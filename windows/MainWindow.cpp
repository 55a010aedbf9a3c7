#include "windows/MainWindow.h"

#include "base/AtomicFile.h"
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
#include "workspace/PictureHistory.h"
#include "workspace/ProjectFile.h"
#include "windows/DitherSettingsWidget.h"
#include "windows/PaletteWindow.h"
#include "windows/PicturePrintWindow.h"
#include "workspace/ProjectSteps.h"
#include "workspace/Workspace.h"
#include "colortext/GplFile.h"
#include "print/PdfDate.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QJsonArray>
#include <algorithm>
#include <array>

namespace {

// Functions, not constants: the translation is installed after static
// initialisation.
QString openFilter()
{
    return MainWindow::tr("すべての画像 (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|"
                          "ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png");
}
QString saveFilter()
{
    return MainWindow::tr("ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg|PNGファイル(*png)|*.png");
}
QString csvFilter() { return MainWindow::tr("csvファイル|*.csv"); }
QString projectFilter() { return MainWindow::tr("Tesserin プロジェクト (*.tesserin)|*.tesserin"); }

// The save dialog's entry, for a name that does not say its format.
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

// A name ending in a picture format's extension is saved in that format,
// whichever entry of the dialog was chosen.
std::optional<tesserin::PictureFormat> formatNamedBy(const QString &path)
{
    for (const QString &ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png")})
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return tesserin::saveFormat(path);
    return std::nullopt;
}

// The zoom steps of 拡大表示 and 縮小表示: whole screen pixels per picture
// pixel upwards, so enlarged cells stay equal.
constexpr std::array<double, 16> zoomSteps = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 2,
                                              3,        4,         6,        8,        12,       16,       24, 32};
constexpr QSize classicClientSize(575, 414);

// The chart's and the tile sheets' settings under the command-line tool's
// option names, which a project keeps; what the tool has no option for (the
// board's entry in the list, the tile sheets' own divisions) under names of
// its own.
QString pairText(int a, int b, QChar between) { return QString::number(a) + between + QString::number(b); }

void putChartOptions(QJsonObject &s, const tesserin::ChartOptions &o, int boardPreset)
{
    s.insert(QStringLiteral("divisions"), pairText(o.columnDivisions, o.rowDivisions, QLatin1Char('x')));
    s.insert(QStringLiteral("margins"), pairText(o.leftRightMargin, o.topBottomMargin, QLatin1Char(',')));
    s.insert(QStringLiteral("marks"), o.blackWhiteMarks);
    s.insert(QStringLiteral("grid"), o.gridLines);
    if (o.cellSizeMm > 0)
        s.insert(QStringLiteral("cell-size"), QString::number(o.cellSizeMm));
    static const QStringList styles = {QStringLiteral("text"), QStringLiteral("color"), QStringLiteral("symbols")};
    s.insert(QStringLiteral("chart-style"), styles.value(int(o.style)));
    if (o.hasBoards())
        s.insert(QStringLiteral("board"), pairText(o.boardWidth, o.boardHeight, QLatin1Char('x')));
    s.insert(QStringLiteral("board-preset"), QString::number(boardPreset));
    s.insert(QStringLiteral("overview"), o.overview);
}

// Two whole numbers "AxB" or "A,B"; the fallback for anything else.
std::pair<int, int> readPair(const QJsonObject &s, const QString &key, QChar between, std::pair<int, int> fallback)
{
    const QStringList parts = s.value(key).toString().split(between);
    bool ok[2] = {};
    const std::pair<int, int> read(parts.value(0).toInt(&ok[0]), parts.value(1).toInt(&ok[1]));
    return parts.size() == 2 && ok[0] && ok[1] ? read : fallback;
}

tesserin::ChartOptions chartOptionsOf(const QJsonObject &s)
{
    tesserin::ChartOptions o;
    std::tie(o.columnDivisions, o.rowDivisions) = readPair(s, QStringLiteral("divisions"), QLatin1Char('x'), {1, 1});
    std::tie(o.leftRightMargin, o.topBottomMargin) = readPair(s, QStringLiteral("margins"), QLatin1Char(','), {15, 15});
    o.blackWhiteMarks = s.value(QStringLiteral("marks")).toBool();
    o.gridLines = s.value(QStringLiteral("grid")).toBool();
    o.cellSizeMm = s.value(QStringLiteral("cell-size")).toString().toInt();
    o.style = tesserin::ChartStyle(std::max<qsizetype>(0, QStringList{QStringLiteral("text"), QStringLiteral("color"), QStringLiteral("symbols")}
                                                              .indexOf(s.value(QStringLiteral("chart-style")).toString())));
    o.overview = s.value(QStringLiteral("overview")).toBool();
    return o;
}

void putTileSettings(QJsonObject &s, const tesserin::TileSettings &t)
{
    s.insert(QStringLiteral("tile-divisions"), pairText(t.columns, t.rows, QLatin1Char('x')));
    if (t.paperIndex >= 0)
        s.insert(QStringLiteral("paper"), QString::fromLatin1(tesserin::kTilePaperCodes[std::size_t(t.paperIndex)]));
    if (t.align != tesserin::TileAlign::None)
        s.insert(QStringLiteral("align"), t.align == tesserin::TileAlign::TopLeft ? QStringLiteral("topleft") : QStringLiteral("center"));
    if (t.numberSize > 0)
        s.insert(QStringLiteral("numbers"), QString::number(t.numberSize));
    else
        s.insert(QStringLiteral("no-numbers"), true);
    s.insert(QStringLiteral("overlap"), QString::number(t.finish.overlapMm));
    s.insert(QStringLiteral("cut-marks"), t.finish.marks);
    s.insert(QStringLiteral("map"), t.finish.map);
    s.insert(QStringLiteral("sheet-margin"), QString::number(t.finish.sheetMarginMm));
    if (t.posterWidthCm > 0)
        s.insert(QStringLiteral("poster-width"), QString::number(t.posterWidthCm));
    if (t.posterHeightCm > 0)
        s.insert(QStringLiteral("poster-height"), QString::number(t.posterHeightCm));
}

tesserin::TileSettings tileSettingsOf(const QJsonObject &s)
{
    tesserin::TileSettings t;
    std::tie(t.columns, t.rows) = readPair(s, QStringLiteral("tile-divisions"), QLatin1Char('x'), {1, 1});
    const QString paper = s.value(QStringLiteral("paper")).toString();
    for (std::size_t i = 0; i < tesserin::kTilePaperCodes.size(); ++i)
        if (paper == QLatin1String(tesserin::kTilePaperCodes[i]))
            t.paperIndex = int(i);
    t.align = s.value(QStringLiteral("align")).toString() == QLatin1String("topleft") ? tesserin::TileAlign::TopLeft
                                                                                    : tesserin::TileAlign::Center;
    t.numberSize = s.value(QStringLiteral("no-numbers")).toBool() ? 0
                   : s.contains(QStringLiteral("numbers"))        ? s.value(QStringLiteral("numbers")).toString().toInt()
                                                                  : tesserin::kDefaultNumberSize;
    t.finish.overlapMm = s.value(QStringLiteral("overlap")).toString().toInt();
    t.finish.marks = s.value(QStringLiteral("cut-marks")).toBool();
    t.finish.map = s.value(QStringLiteral("map")).toBool();
    t.finish.sheetMarginMm = s.value(QStringLiteral("sheet-margin")).toString().toInt();
    t.posterWidthCm = s.value(QStringLiteral("poster-width")).toString().toInt();
    t.posterHeightCm = s.value(QStringLiteral("poster-height")).toString().toInt();
    return t;
}

// The moment a piece of work begins, to the second (a PDF's date holds no
// more): every PDF of the work carries it, and so does its project, so that
// the PDFs come out the same when the project is reopened.
QDateTime beginWork(std::optional<QDateTime> recorded = std::nullopt)
{
    QDateTime date = recorded && recorded->isValid() ? *recorded : QDateTime::currentDateTime();
    date = date.addMSecs(-date.time().msec());
    tesserin::setPdfCreationDate(date);
    return date;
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
                              | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::MainWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // The title carries the build's version, not whatever the layout says.
    setWindowTitle(QStringLiteral("Tesserin Ver") + tesserin::version());
    tesserin::setFontPixels(this, 12);
    tesserin::setFontPixels(m_ui->pictureSizeCaption, 15);
    tesserin::setFontPixels(m_ui->pixelColorCaption, 16);
    tesserin::centreWhenShown(this);

    // The window opens at the classic client size plus its menu bar and
    // never gets smaller than that; the layout keeps it so whatever height
    // the style gives the menu bar once it is polished.
    for (QObject *child : m_ui->clientArea->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            m_classicGeometry.append({w, w->geometry()});
    m_ui->clientArea->setMinimumSize(classicClientSize);
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    m_ui->mainMenuBar->ensurePolished();
    resize(classicClientSize.width(), classicClientSize.height() + m_ui->mainMenuBar->sizeHint().height());

    m_methodButtons = new QButtonGroup(this);
    m_methodButtons->addButton(m_ui->simpleRadio, 0);
    m_methodButtons->addButton(m_ui->diffusionRadio, 1);
    m_colorsButtons = new QButtonGroup(this);
    m_colorsButtons->addButton(m_ui->blackWhiteRadio, 0);
    m_colorsButtons->addButton(m_ui->eightColorsRadio, 1);

    m_history = new tesserin::PictureHistory(m_ws, tesserin::PictureHistory::defaultByteBudget,
                                             tesserin::PictureHistory::defaultMaxSteps, this);
    const auto showSteps = [this] {
        m_ui->undoAction->setEnabled(m_history->canUndo());
        m_ui->redoAction->setEnabled(m_history->canRedo());
    };
    connect(m_history, &tesserin::PictureHistory::changed, this, showSteps);
    showSteps();
    // Shift+Ctrl+Z redoes too, as in most programs.
    m_ui->redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    m_ui->clientArea->installEventFilter(this);
    m_ui->pictureScrollArea->viewport()->installEventFilter(this);
    new LanguageMenu(m_ui->japaneseAction, m_ui->englishAction, m_dialogs, this);

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openPicture);
    connect(m_ui->saveAsAction, &QAction::triggered, this, &MainWindow::savePictureAs);
    connect(m_ui->openProjectAction, &QAction::triggered, this, &MainWindow::openProject);
    connect(m_ui->saveProjectAction, &QAction::triggered, this, &MainWindow::saveProject);
    connect(m_ui->printAction, &QAction::triggered, this, &MainWindow::showPicturePrintWindow);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(m_ui->colorTextSettingsAction, &QAction::triggered, this, &MainWindow::showColorTextSettings);
    connect(m_ui->colorTextViewerAction, &QAction::triggered, this, &MainWindow::viewColorText);
    connect(m_ui->csvExportAction, &QAction::triggered, this, &MainWindow::exportCsv);
    connect(m_ui->oneColorBitmapAction, &QAction::triggered, this, &MainWindow::showOneColorBitmapWindow);
    connect(m_ui->compareAction, &QAction::triggered, this, &MainWindow::showCompareWindow);
    connect(m_ui->paletteAction, &QAction::triggered, this, &MainWindow::showPaletteWindow);
    connect(m_ui->resizeAction, &QAction::triggered, this, &MainWindow::showStretchWindow);
    connect(m_ui->helpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(m_ui->cropAction, &QAction::triggered, this, &MainWindow::showCropWindow);
    connect(m_ui->cellsAction, &QAction::triggered, this, &MainWindow::showCellsWindow);
    connect(m_ui->adjustmentsAction, &QAction::triggered, this, &MainWindow::showAdjustmentsWindow);
    connect(m_ui->undoAction, &QAction::triggered, this, &MainWindow::undo);
    connect(m_ui->redoAction, &QAction::triggered, this, &MainWindow::redo);
    connect(m_ui->actualSizeAction, &QAction::triggered, this, &MainWindow::showActualSize);
    connect(m_ui->fitToWindowAction, &QAction::toggled, this, &MainWindow::fitToWindow);
    connect(m_ui->zoomInAction, &QAction::triggered, this, &MainWindow::zoomIn);
    connect(m_ui->zoomOutAction, &QAction::triggered, this, &MainWindow::zoomOut);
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
    connect(&m_ws, &tesserin::Workspace::paletteChanged, this, &MainWindow::showPaletteInUse);

    // The opened width and height start at 0 in the workspace itself; the
    // views only need the (empty) pictures.
    refreshPictures();
    showPaletteInUse();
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
    for (QWidget *w : {m_helpWindow, m_settingsWindow, m_oneColorBitmapWindow, m_stretchWindow, m_viewer, m_picturePrintWindow,
                       m_compareWindow})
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
    if (m_fitToWindow)
        applyFitZoom();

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
        // Read by its content whatever entry was chosen: the entry only
        // narrows which names the dialog lists.
        tesserin::openPicture(m_ws, choice.path, std::nullopt);
        m_sourcePath = choice.path;
        m_workDate = beginWork();
        m_history->reset();
        clearInspector();
    });
}

void MainWindow::openPictureFile(const QString &path)
{
    tesserin::runCommand(this, m_dialogs, [this, path] {
        tesserin::openPicture(m_ws, path, std::nullopt);
        m_sourcePath = path;
        m_workDate = beginWork();
        m_history->reset();
        clearInspector();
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
        const auto named = formatNamedBy(choice.path);
        tesserin::savePicture(m_ws, choice.path, named ? *named : formatOf(choice.filterIndex));
    });
}

void MainWindow::saveProject()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (refuseWithoutPicture(tesserin::msg::noPictureOpen()))
            return;
        const auto choice = m_dialogs.saveFile(this, projectFilter(), 1, QStringLiteral("tesserin"), m_projectPath);
        if (!choice.accepted())
            return;
        m_projectPath = choice.path;
        // The keys are the command-line tool's options, so the tool runs
        // the same project: the steps that made the picture, then the
        // settings that shape the outputs.
        tesserin::Project project = tesserin::Project::of(m_sourcePath);
        project.replaysSteps = true;
        project.steps = m_ws.steps();
        project.created = m_workDate;
        project.settings.insert(QStringLiteral("reduce"), m_methodButtons->checkedId() == 1 ? QStringLiteral("diffusion")
                                                                                            : QStringLiteral("simple"));
        const auto *palettes = qobject_cast<PaletteWindow *>(m_paletteWindow);
        const QString palette = palettes ? palettes->paletteOption() : QString();
        if (!palette.isEmpty())
            project.settings.insert(QStringLiteral("palette"), palette);
        else
            project.settings.insert(QStringLiteral("colors"), m_colorsButtons->checkedId() == 1 ? QStringLiteral("8")
                                                                                                 : QStringLiteral("bw"));
        if (palettes) {
            project.settings.insert(QStringLiteral("metric"), palettes->metricOption());
            project.settings.insert(QStringLiteral("encoding"), palettes->encodingOption());
            tesserin::MaterialChoice material;
            palettes->putChoice(material);
            tesserin::putMaterialChoice(project.settings, material);
        }
        project.settings.insert(QStringLiteral("mode"), QString::number(m_ws.colorTextMode()));
        // The palette in use to the entry, which entries switched off or
        // corrected make other than the named one's.
        if (m_ws.palette() && m_ws.palette()->rule() == tesserin::PaletteRule::Nearest)
            project.settings.insert(QStringLiteral("palette-gpl"), QString::fromUtf8(tesserin::gplBytes(*m_ws.palette())));
        project.settings.insert(QStringLiteral("names"), m_ws.csvNaming == tesserin::EntryNaming::Code ? QStringLiteral("code")
                                                                                                      : QStringLiteral("name"));
        if (m_ws.dither.kernel != tesserin::DitherKernel::None) {
            project.settings.insert(QStringLiteral("dither"), tesserin::ditherKernelName(m_ws.dither.kernel));
            project.settings.insert(QStringLiteral("serpentine"), m_ws.dither.serpentine);
            project.settings.insert(QStringLiteral("strength"), QString::number(m_ws.dither.strength));
        }
        if (const auto *viewer = qobject_cast<const ColorTextViewer *>(m_viewer)) {
            putChartOptions(project.settings, viewer->chartOptions(), viewer->boardPreset());
            // Under a key of its own: tesserin-batch takes "bill-page" as
            // --bill-page, which needs --chart, while the box only offers
            // the list to the viewer's prints.
            if (viewer->billPageTicked())
                project.settings.insert(QStringLiteral("viewer-bill-page"), true);
        }
        if (const auto *tiles = qobject_cast<const PicturePrintWindow *>(m_picturePrintWindow))
            putTileSettings(project.settings, tiles->tileSettings());
        tesserin::AtomicFile file(choice.path);
        file.write(project.toJson());
        file.commit();
    });
}

void MainWindow::openProject()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, projectFilter(), 1, m_projectPath);
        if (!choice.accepted())
            return;
        // Read and checked first: a moved or changed picture or a step this
        // program cannot replay stops here. The steps are replayed on a
        // workspace of their own, so a failure among them changes nothing.
        const tesserin::Project project = tesserin::Project::read(choice.path);
        if (project.replaysSteps)
            tesserin::checkSteps(project.steps);
        tesserin::Workspace replayed;
        tesserin::openPicture(replayed, project.sourcePath, std::nullopt);
        {
            tesserin::CommandProgress progress(this, tesserin::msg::progressReduce(), false);
            tesserin::replaySteps(replayed, project.steps);
        }
        m_projectPath = choice.path;
        m_ws.restorePictureState(replayed.pictureState());
        m_sourcePath = project.sourcePath;
        m_workDate = beginWork(project.created);
        m_history->reset();
        clearInspector();
        const QJsonObject &s = project.settings;
        m_methodButtons->button(s.value(QStringLiteral("reduce")).toString() == QStringLiteral("diffusion") ? 1 : 0)
            ->setChecked(true);
        m_colorsButtons->button(s.value(QStringLiteral("colors")).toString() == QStringLiteral("8") ? 1 : 0)->setChecked(true);
        const int mode = s.value(QStringLiteral("mode")).toString().toInt();
        m_ws.setColorTextMode(mode >= 0 && mode <= 3 ? mode : 0);
        m_ws.csvNaming = s.value(QStringLiteral("names")).toString() == QLatin1String("code") ? tesserin::EntryNaming::Code
                                                                                              : tesserin::EntryNaming::Name;
        if (auto *viewer = qobject_cast<ColorTextViewer *>(m_viewer)) {
            viewer->useChartOptions(chartOptionsOf(s), s.value(QStringLiteral("board-preset")).toString().toInt());
            viewer->tickBillPage(s.value(QStringLiteral("viewer-bill-page")).toBool());
        }
        if (auto *tiles = qobject_cast<PicturePrintWindow *>(m_picturePrintWindow))
            tiles->useTileSettings(tileSettingsOf(s));
        tesserin::DitherSettings dither;
        dither.kernel = tesserin::ditherKernelOfName(s.value(QStringLiteral("dither")).toString());
        dither.serpentine = s.value(QStringLiteral("serpentine")).toBool();
        dither.strength = std::clamp(s.value(QStringLiteral("strength")).toString().toInt(), 0, 100);
        if (dither.kernel == tesserin::DitherKernel::None)
            dither = {};
        m_ws.dither = dither;
        if (auto *palettes = qobject_cast<PaletteWindow *>(m_paletteWindow)) {
            if (auto *widget = palettes->findChild<DitherSettingsWidget *>())
                widget->useSettings(dither);
            palettes->useOptions(s.value(QStringLiteral("palette")).toString(), s.value(QStringLiteral("metric")).toString(),
                                 s.value(QStringLiteral("encoding")).toString());
            palettes->useChoice(tesserin::materialChoiceOf(s));
        }
        // The palette in use to the entry, when it is not the named one as
        // a whole (entries were switched off or corrected).
        if (s.contains(QStringLiteral("palette-gpl"))) {
            const QByteArray text = s.value(QStringLiteral("palette-gpl")).toString().toUtf8();
            if (!m_ws.palette() || tesserin::gplBytes(*m_ws.palette()) != text)
                m_ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::parseGpl(text)));
        }
        // A plan among the steps made with the palette now in use holds, as
        // it did when the work was saved: the viewer offers its shopping list.
        if (replayed.hasPlan() && m_ws.palette() && tesserin::lastPlanUsed(project.steps, *m_ws.palette()))
            m_ws.setPlan(replayed.planStock());
    });
}

void MainWindow::restorePicture()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::restorePicture(m_ws);
    });
}

// ---- Undo ----

void MainWindow::undo()
{
    tesserin::runCommand(this, m_dialogs, [this] { m_history->undo(); });
}

void MainWindow::redo()
{
    tesserin::runCommand(this, m_dialogs, [this] { m_history->redo(); });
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

bool MainWindow::refuseWithoutPicture(const QString &message)
{
    if (!m_ws.workingPicture().isEmpty())
        return false;
    m_dialogs.message(this, message);
    return true;
}

void MainWindow::exportCsv()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (refuseWithoutPicture(tesserin::msg::noPictureOpen()))
            return;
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
        // The viewer prints the chart; with nothing opened there is nothing
        // to show or print.
        if (refuseWithoutPicture(tesserin::msg::noPictureOpen()))
            return;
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

void MainWindow::showCompareWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::showWindow(m_compareWindow); });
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
    tesserin::runCommand(this, m_dialogs, [this] {
        if (refuseWithoutPicture(tesserin::msg::noPictureToPrint()))
            return;
        tesserin::showWindow(m_picturePrintWindow);
    });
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

void MainWindow::clearInspector()
{
    for (QLabel *label : {m_ui->columnLabel, m_ui->rowLabel, m_ui->redLabel, m_ui->greenLabel, m_ui->blueLabel})
        label->clear();
    m_swatch.reset();
    m_ui->clientArea->update(swatchRect());
}

QRect MainWindow::swatchRect() const
{
    return QRect(500, 139, 55, 15).translated(m_ui->clientArea->width() - classicClientSize.width(), 0);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->clientArea && event->type() == QEvent::Paint)
        paintSwatch();
    if (watched == m_ui->clientArea && event->type() == QEvent::Resize)
        layOutClientArea();
    if (watched == m_ui->pictureScrollArea->viewport() && event->type() == QEvent::Resize && m_fitToWindow)
        applyFitZoom();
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

// ---- Window size and zoom ----

void MainWindow::layOutClientArea()
{
    const int dx = std::max(0, m_ui->clientArea->width() - classicClientSize.width());
    const int dy = std::max(0, m_ui->clientArea->height() - classicClientSize.height());
    for (const auto &[widget, classic] : m_classicGeometry) {
        if (widget == m_ui->pictureScrollArea)
            widget->setGeometry(classic.adjusted(0, 0, dx, dy));
        else if (widget == m_ui->restoreButton)
            widget->move(classic.topLeft() + QPoint(dx, dy)); // stays at the bottom
        else
            widget->move(classic.topLeft() + QPoint(dx, 0));
    }
}

double MainWindow::zoom() const { return m_ui->workingPictureView->zoom(); }

void MainWindow::setZoom(double zoom)
{
    for (PictureView *v : {m_ui->workingPictureView, m_ui->stretchedPictureView, m_ui->loadedPictureView})
        v->setZoom(zoom);
    QSize extent(0, 0);
    for (PictureView *v : {m_ui->workingPictureView, m_ui->stretchedPictureView})
        if (v->isVisibleTo(m_ui->pictureScrollContents))
            extent = extent.expandedTo(v->size());
    m_ui->pictureScrollContents->resize(extent);
}

void MainWindow::applyFitZoom()
{
    const PictureView *shown = m_ws.stretchedPictureVisible() && !m_ws.stretchedPicture().isEmpty()
                                   ? m_ui->stretchedPictureView
                                   : m_ui->workingPictureView;
    const QSize picture = shown->pictureSize();
    if (picture.isEmpty())
        return;
    // The room without scroll bars, which a fitted picture does not need.
    const QSize room = m_ui->pictureScrollArea->maximumViewportSize();
    const double zoom = std::min(double(room.width()) / picture.width(), double(room.height()) / picture.height());
    if (zoom > 0)
        setZoom(zoom);
}

void MainWindow::showActualSize()
{
    m_ui->fitToWindowAction->setChecked(false);
    setZoom(1);
}

void MainWindow::fitToWindow(bool fit)
{
    m_fitToWindow = fit;
    if (m_ui->fitToWindowAction->isChecked() != fit)
        m_ui->fitToWindowAction->setChecked(fit);
    if (fit)
        applyFitZoom();
}

void MainWindow::zoomIn()
{
    const double now = zoom();
    const auto next = std::find_if(zoomSteps.begin(), zoomSteps.end(), [now](double z) { return z > now * 1.0001; });
    m_ui->fitToWindowAction->setChecked(false);
    setZoom(next == zoomSteps.end() ? zoomSteps.back() : *next);
}

void MainWindow::zoomOut()
{
    const double now = zoom();
    const auto next = std::find_if(zoomSteps.rbegin(), zoomSteps.rend(), [now](double z) { return z < now / 1.0001; });
    m_ui->fitToWindowAction->setChecked(false);
    setZoom(next == zoomSteps.rend() ? zoomSteps.front() : *next);
}

// ---- The colors of the next reduction ----

void MainWindow::showPaletteInUse()
{
    const auto &palette = m_ws.palette();
    m_ui->blackWhiteRadio->setVisible(!palette);
    m_ui->eightColorsRadio->setVisible(!palette);
    m_ui->paletteLabel->setVisible(palette != nullptr);
    if (!palette) {
        m_ui->paletteLabel->clear();
        m_ui->paletteLabel->setToolTip(QString());
        m_ui->reduceButton->setToolTip(tr("各ピクセルの色を８色に変換し表示します"));
        return;
    }
    const QString name = palette->name().isEmpty() ? tr("パレット") : palette->name();
    const QString colors = tr("%1色").arg(palette->size());
    const QFontMetrics metrics(m_ui->paletteLabel->font());
    m_ui->paletteLabel->setText(metrics.elidedText(name, Qt::ElideRight, m_ui->paletteLabel->width()) + QLatin1Char('\n') + colors);
    m_ui->paletteLabel->setToolTip(name + QLatin1Char(' ') + colors);
    m_ui->reduceButton->setToolTip(tr("各ピクセルの色をパレット「%1」の%2色に変換し表示します").arg(name).arg(palette->size()));
}

// ---- Settings kept between starts ----

void MainWindow::saveSettings(QSettings &settings) const
{
    settings.setValue(QStringLiteral("main/method"), m_methodButtons->checkedId());
    settings.setValue(QStringLiteral("main/colors"), m_colorsButtons->checkedId());
    settings.setValue(QStringLiteral("main/fitToWindow"), m_fitToWindow);
    settings.setValue(QStringLiteral("main/openPath"), m_openPath);
    settings.setValue(QStringLiteral("main/openFilter"), m_openFilterIndex);
    settings.setValue(QStringLiteral("main/savePath"), m_savePath);
    settings.setValue(QStringLiteral("main/saveFilter"), m_saveFilterIndex);
    settings.setValue(QStringLiteral("main/csvPath"), m_csvPath);
}

void MainWindow::restoreSettings(const QSettings &settings)
{
    // Values of another version or edited by hand fall back to the start
    // state rather than pick a control that does not exist.
    if (QAbstractButton *b = m_methodButtons->button(settings.value(QStringLiteral("main/method"), 0).toInt()))
        b->setChecked(true);
    if (QAbstractButton *b = m_colorsButtons->button(settings.value(QStringLiteral("main/colors"), 0).toInt()))
        b->setChecked(true);
    fitToWindow(settings.value(QStringLiteral("main/fitToWindow"), false).toBool());
    m_openPath = settings.value(QStringLiteral("main/openPath")).toString();
    m_openFilterIndex = std::clamp(settings.value(QStringLiteral("main/openFilter"), 1).toInt(), 1, 4);
    m_savePath = settings.value(QStringLiteral("main/savePath")).toString();
    m_saveFilterIndex = std::clamp(settings.value(QStringLiteral("main/saveFilter"), 1).toInt(), 1, 3);
    m_csvPath = settings.value(QStringLiteral("main/csvPath")).toString();
}
