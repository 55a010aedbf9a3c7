#include "windows/DesktopSetup.h"
#include "windows/QtDialogs.h"
#include "windows/TForm1.h"
#include "windows/TForm2.h"
#include "windows/TForm3.h"
#include "windows/TForm4.h"
#include "windows/TForm5.h"
#include "windows/TForm6.h"
#include "windows/TForm7.h"
#include "windows/PaletteWindow.h"
#include "workspace/Workspace.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fonts and texts before any window is built, so every window picks
    // them up.
    tesserin::setUpDesktop(app);

    tesserin::Workspace ws;
    tesserin::QtDialogs dialogs;

    // All seven windows live from start to exit, created in this order; only
    // the main window is shown.
    TForm1 form1(ws, dialogs);
    TForm2 form2(ws, dialogs);
    TForm3 form3(ws, dialogs);
    TForm4 form4(ws, dialogs);
    TForm5 form5(ws, dialogs);
    TForm6 form6(ws, dialogs);
    TForm7 form7(ws, dialogs);
    form1.setWindows(&form2, &form3, &form4, &form5, &form6, &form7);
    PaletteWindow paletteWindow(ws, dialogs);
    form1.setPaletteWindow(&paletteWindow);

    form1.show();
    return app.exec();
}
