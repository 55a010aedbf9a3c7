#include "windows/StretchWindow.h"

#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "imaging/IntegerText.h"
#include "imaging/Stretch.h"
#include "workspace/ImagingCommands.h"
#include "ui_StretchWindow.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QShowEvent>

StretchWindow::StretchWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::StretchWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    tesserin::setUpFixedWindow(this, QSize(250, 205));
    tesserin::setFontPixels(m_ui->widthCaption, 15);
    tesserin::setFontPixels(m_ui->heightCaption, 15);

    m_modeButtons = new QButtonGroup(this);
    m_modeButtons->addButton(m_ui->actualSizeRadio, 0);
    m_modeButtons->addButton(m_ui->resizeRadio, 1);
    if (QAbstractButton *b = m_modeButtons->button(m_ws.resizeMode()))
        b->setChecked(true);

    // The group is only a view of resize mode: the user's choice goes to the
    // workspace, and every real change of the mode comes back through its
    // signal, the same way as the main window's reset to 0.
    connect(m_modeButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            tesserin::runCommand(this, m_dialogs, [this, id] { m_ws.setResizeMode(id); });
    });
    connect(&m_ws, &tesserin::Workspace::resizeModeChanged, this, &StretchWindow::followResizeMode);
    connect(m_ui->widthEdit, &QLineEdit::textChanged, this, &StretchWindow::keepAspectFromWidth);
    connect(m_ui->heightEdit, &QLineEdit::textChanged, this, &StretchWindow::keepAspectFromHeight);
    connect(m_ui->resizeButton, &QPushButton::clicked, this, &StretchWindow::applySize);
}

StretchWindow::~StretchWindow() = default;

void StretchWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        showWorkingSize();
}

void StretchWindow::followResizeMode(int mode)
{
    if (QAbstractButton *b = m_modeButtons->button(mode); b && !b->isChecked())
        b->setChecked(true);
    enableSizeFieldsForMode();
}

void StretchWindow::showWorkingSize()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (m_ws.resizeMode() == 0) {
            m_ui->widthEdit->setText(QString::number(m_ws.workingPicture().width()));
            m_ui->heightEdit->setText(QString::number(m_ws.workingPicture().height()));
            m_ui->widthEdit->setEnabled(false);
            m_ui->heightEdit->setEnabled(false);
        }
    });
}

void StretchWindow::enableSizeFieldsForMode()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const bool enabled = m_ws.resizeMode() != 0;
        m_ui->widthEdit->setEnabled(enabled);
        m_ui->heightEdit->setEnabled(enabled);
    });
}

void StretchWindow::keepAspectFromWidth()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const tesserin::Picture &picture = m_ws.workingPicture();
        sizeFieldChanged(m_ui->widthEdit, m_ui->heightEdit, picture.width(), picture.height());
    });
}

void StretchWindow::keepAspectFromHeight()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const tesserin::Picture &picture = m_ws.workingPicture();
        sizeFieldChanged(m_ui->heightEdit, m_ui->widthEdit, picture.height(), picture.width());
    });
}

// The numbers come from lockAspect; what is left here is how they reach the
// fields. Setting a field from here raises its change notification at once,
// inside this call. SyncArmed decides whether that nested notification is
// processed (to chain on past the limit) or swallowed (a plain partner
// update). A clamped side is written alone and its own notification runs
// the lock again from the limit, so a field that already holds the limit
// (no notification) stops the chain where it is, as it always has.
void StretchWindow::sizeFieldChanged(QLineEdit *own, QLineEdit *partner, int ownSide, int otherSide)
{
    if (!m_syncArmed) {
        m_syncArmed = true;
        return;
    }
    if (m_ws.resizeMode() == 0 || !m_ui->keepAspectCheck->isChecked())
        return;
    if (own->text().isEmpty()) {
        m_syncArmed = false;
        partner->setText(QString());
        return;
    }
    const int v = tesserin::integerFromText(own->text());
    // Checked before the lock is asked: the field takes the limit even
    // without a picture, and the division error comes from the chained
    // notification.
    if (v > tesserin::kAspectLockLimit) {
        m_syncArmed = true;
        own->setText(QString::number(tesserin::kAspectLockLimit));
        return;
    }
    const tesserin::LockedSize locked = tesserin::lockAspect(v, ownSide, otherSide);
    if (locked.typed != v) {
        // The partner was clamped: it takes the limit, and its notification
        // brings this field down to follow it.
        m_syncArmed = true;
        partner->setText(QString::number(locked.partner));
        return;
    }
    m_syncArmed = false;
    partner->setText(QString::number(locked.partner));
}

void StretchWindow::applySize()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (m_ui->widthEdit->text().isEmpty() || m_ui->heightEdit->text().isEmpty())
            return;
        if (m_ws.resizeMode() == 0) {
            tesserin::showActualSize(m_ws);
            m_ui->widthEdit->setText(QString::number(m_ws.workingPicture().width()));
            m_ui->heightEdit->setText(QString::number(m_ws.workingPicture().height()));
        } else {
            const int w = tesserin::integerFromText(m_ui->widthEdit->text());
            const int h = tesserin::integerFromText(m_ui->heightEdit->text());
            tesserin::runStretch(m_ws, w, h);
        }
        hide();
    });
}
