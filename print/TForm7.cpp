/*
 * Fills its own window from the generated form.
 */
#include "print/TForm7.h"

#include "ui_TForm7.h"

TForm7::TForm7(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ws(ws), m_dialogs(dialogs), m_ui(std::make_unique<Ui::TForm7>())
{
    m_ui->setupUi(this);
}

// Deleting Ui::TForm7 needs its full definition, included here.
TForm7::~TForm7() = default;
