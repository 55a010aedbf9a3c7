#include "windows/StretchWindow.h"

#include "windows/Command.h"
#include "windows/WindowPlacement.h"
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
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    QFont labelFont = f;
    labelFont.setPixelSize(15);
    m_ui->Label1->setFont(labelFont);
    m_ui->Label2->setFont(labelFont);
    setFixedSize(250, 205);

    m_mode = new QButtonGroup(this);
    m_mode->addButton(m_ui->RadioGroup1Item0, 0);
    m_mode->addButton(m_ui->RadioGroup1Item1, 1);
    if (QAbstractButton *b = m_mode->button(m_ws.resizeMode()))
        b->setChecked(true);

    // The group is only a view of resize mode: the user's choice goes to the
    // workspace, and every real change of the mode comes back through its
    // signal, the same way as the main window's reset to 0.
    connect(m_mode, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            tesserin::runCommand(this, m_dialogs, [this, id] { m_ws.setResizeMode(id); });
    });
    connect(&m_ws, &tesserin::Workspace::resizeModeChanged, this, &StretchWindow::followResizeMode);
    connect(m_ui->Edit1, &QLineEdit::textChanged, this, &StretchWindow::Edit1Change);
    connect(m_ui->Edit2, &QLineEdit::textChanged, this, &StretchWindow::Edit2Change);
    connect(m_ui->Button1, &QPushButton::clicked, this, &StretchWindow::Button1Click);
}

StretchWindow::~StretchWindow() = default;

void StretchWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void StretchWindow::followResizeMode(int mode)
{
    if (QAbstractButton *b = m_mode->button(mode); b && !b->isChecked())
        b->setChecked(true);
    RadioGroup1Click();
}

void StretchWindow::FormShow()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        tesserin::centreOnScreen(this);
        if (m_ws.resizeMode() == 0) {
            m_ui->Edit1->setText(QString::number(m_ws.workingPicture().width()));
            m_ui->Edit2->setText(QString::number(m_ws.workingPicture().height()));
            m_ui->Edit1->setEnabled(false);
            m_ui->Edit2->setEnabled(false);
        }
    });
}

void StretchWindow::RadioGroup1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const bool enabled = m_ws.resizeMode() != 0;
        m_ui->Edit1->setEnabled(enabled);
        m_ui->Edit2->setEnabled(enabled);
    });
}

void StretchWindow::Edit1Change()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        sizeFieldChanged(m_ui->Edit1, m_ui->Edit2, m_ws.workingPicture().width(), m_ws.workingPicture().height());
    });
}

void StretchWindow::Edit2Change()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        sizeFieldChanged(m_ui->Edit2, m_ui->Edit1, m_ws.workingPicture().height(), m_ws.workingPicture().width());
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
    if (m_ws.resizeMode() == 0 || !m_ui->CheckBox1->isChecked())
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

void StretchWindow::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (m_ui->Edit1->text().isEmpty() || m_ui->Edit2->text().isEmpty())
            return;
        if (m_ws.resizeMode() == 0) {
            tesserin::showActualSize(m_ws);
            m_ui->Edit1->setText(QString::number(m_ws.workingPicture().width()));
            m_ui->Edit2->setText(QString::number(m_ws.workingPicture().height()));
        } else {
            const int w = tesserin::integerFromText(m_ui->Edit1->text());
            const int h = tesserin::integerFromText(m_ui->Edit2->text());
            tesserin::runStretch(m_ws, w, h);
        }
        hide();
    });
}
