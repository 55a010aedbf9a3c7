#include "base/FileName.h"
#include "windows/DesktopSetup.h"
#include "windows/QtDialogs.h"
#include "windows/MainWindow.h"
#include "windows/HelpWindow.h"
#include "windows/ColorTextSettingsWindow.h"
#include "windows/OneColorBitmapWindow.h"
#include "windows/StretchWindow.h"
#include "windows/ColorTextViewer.h"
#include "windows/PicturePrintWindow.h"
#include "windows/PaletteWindow.h"
#include "windows/CompareWindow.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fonts and texts before any window is built, so every window picks
    // them up.
    tesserin::setUpDesktop(app);

    tesserin::Workspace ws;
    tesserin::QtDialogs dialogs;
    // The last run's choices: the settings window reads the color text mode
    // when it is built, the other windows are told below.
    QSettings settings;
    const int colorTextMode = settings.value(QStringLiteral("colorText/mode"), 0).toInt();
    if (colorTextMode >= 0 && colorTextMode <= 3)
        ws.setColorTextMode(colorTextMode);

    // All seven windows live from start to exit, created in this order; only
    // the main window is shown.
    MainWindow mainWindow(ws, dialogs);
    HelpWindow helpWindow(ws, dialogs);
    ColorTextSettingsWindow settingsWindow(ws, dialogs);
    OneColorBitmapWindow oneColorBitmapWindow(ws, dialogs);
    StretchWindow stretchWindow(ws, dialogs);
    ColorTextViewer viewer(ws, dialogs);
    PicturePrintWindow picturePrintWindow(ws, dialogs);
    mainWindow.setWindows(&helpWindow, &settingsWindow, &oneColorBitmapWindow, &stretchWindow, &viewer, &picturePrintWindow);
    PaletteWindow paletteWindow(ws, dialogs);
    mainWindow.setPaletteWindow(&paletteWindow);
    CompareWindow compareWindow(ws, dialogs);
    mainWindow.setCompareWindow(&compareWindow);
    paletteWindow.restoreSettings(settings);
    mainWindow.restoreSettings(settings);

    mainWindow.show();
    // A picture named on the command line, as a file manager's "open with"
    // passes it, is opened once the window is up, so an error box about it
    // has the window behind it. The name keeps its exact bytes.
    const QStringList arguments = tesserin::argumentsFromArgv(argc, argv);
    if (arguments.size() > 1)
        QTimer::singleShot(0, &mainWindow, [&mainWindow, path = arguments.at(1)] { mainWindow.openPictureFile(path); });
    const int result = app.exec();
    settings.setValue(QStringLiteral("colorText/mode"), ws.colorTextMode());
    paletteWindow.saveSettings(settings);
    mainWindow.saveSettings(settings);
    return result;
}
