#include "windows/ColorTextSettingsWindow.h"

#include "windows/Command.h"
#include "windows/WindowPlacement.h"
#include "ui_ColorTextSettingsWindow.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QShowEvent>

ColorTextSettingsWindow::ColorTextSettingsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::ColorTextSettingsWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(261, 210);

    m_items = new QButtonGroup(this);
    m_items->addButton(m_ui->RadioGroup1Item0, 0);
    m_items->addButton(m_ui->RadioGroup1Item1, 1);
    m_items->addButton(m_ui->RadioGroup1Item2, 2);
    m_items->addButton(m_ui->RadioGroup1Item3, 3);
    if (QAbstractButton *b = m_items->button(m_ws.colorTextMode()))
        b->setChecked(true);

    // The workspace holds the selected item itself: the conversion reads it
    // whenever it runs, so the selection counts from the moment it is made.
    connect(m_items, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_ws.setColorTextMode(id);
    });
    connect(m_ui->Button1, &QPushButton::clicked, this, &ColorTextSettingsWindow::Button1Click);
}

ColorTextSettingsWindow::~ColorTextSettingsWindow() = default;

void ColorTextSettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void ColorTextSettingsWindow::FormShow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::centreOnScreen(this);
        m_ui->Button1->setFocus();
    });
}

void ColorTextSettingsWindow::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}
