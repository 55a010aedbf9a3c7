#include "app/DesktopSetup.h"
#include "app/QtDialogs.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "imaging/TForm4.h"
#include "imaging/TForm5.h"
#include "print/TForm6.h"
#include "print/TForm7.h"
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

    form1.show();
    return app.exec();
}
