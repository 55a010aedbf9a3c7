/*
 * Shows the workspace's color text mode as four radio buttons and writes a new choice straight
 * back to it. The button ids are the mode numbers, so the window keeps no copy of the setting.
 * Showing the window moves the focus to OK, which closes it.
 */
#include "windows/ColorTextSettingsWindow.h"

#include "windows/Command.h"
#include "windows/WindowSetup.h"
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
    tesserin::setUpFixedWindow(this, QSize(261, 210));

    // These ids go to setColorTextMode as they are, so renumbering them changes the stored
    // meaning.
    m_textFormButtons = new QButtonGroup(this);
    m_textFormButtons->addButton(m_ui->kanjiRadio, 0);
    m_textFormButtons->addButton(m_ui->kanjiWithCoordinatesRadio, 1);
    m_textFormButtons->addButton(m_ui->rgbRadio, 2);
    m_textFormButtons->addButton(m_ui->rgbWithCoordinatesRadio, 3);
    // A mode outside 0 to 3 has no button and checks none here. This runs before the connection
    // below, so the first check is not written back.
    if (QAbstractButton *b = m_textFormButtons->button(m_ws.colorTextMode()))
        b->setChecked(true);

    // The workspace holds the selected item itself: the conversion reads it
    // whenever it runs, so the selection counts from the moment it is made.
    connect(m_textFormButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change toggles two buttons, the old one off and the new one on; just the latter
        // carries the new mode.
        if (checked)
            m_ws.setColorTextMode(id);
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &ColorTextSettingsWindow::closeWindow);
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the full type
// to delete it.
ColorTextSettingsWindow::~ColorTextSettingsWindow() = default;

void ColorTextSettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        focusOkButton();
}

void ColorTextSettingsWindow::focusOkButton()
{
    tesserin::runCommand(this, m_dialogs, [this] { m_ui->okButton->setFocus(); });
}

void ColorTextSettingsWindow::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}
