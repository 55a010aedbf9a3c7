/*
 * Builds a window, separate even with a parent, from its generated form.
 */
#include "print/TForm6.h"

#include "app/Dialogs.h"
#include "workspace/Workspace.h"

#include "ui_TForm6.h"

TForm6::TForm6(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ws(ws), m_dialogs(dialogs), m_ui(std::make_unique<Ui::TForm6>())
{
    m_ui->setupUi(this);
}

// Defaulted here, where Ui::TForm6 is complete for unique_ptr.
TForm6::~TForm6() = default;
