#include "windows/HelpWindow.h"

#include "windows/Command.h"
#include "windows/WindowPlacement.h"
#include "ui_HelpWindow.h"

#include <QShowEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

HelpWindow::HelpWindow(tesserin::Workspace &, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::HelpWindow>()), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(461, 296);

    // The text was laid out for lines 13 pixels apart; the IPA face's own
    // line spacing is wider and would push the last lines out of the box,
    // which has no scroll bars.
    QTextCursor all(m_ui->Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(13, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(spacing);
    m_ui->Memo1->document()->setDocumentMargin(2);
    connect(m_ui->Button1, &QPushButton::clicked, this, &HelpWindow::Button1Click);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system (restoring a
    // minimized window); only our own show is a change from hidden to shown.
    if (!event->spontaneous())
        FormShow();
}

void HelpWindow::FormShow()
{
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::centreOnScreen(this); });
}

void HelpWindow::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}
