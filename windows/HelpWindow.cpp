#include "windows/HelpWindow.h"

#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "ui_HelpWindow.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

HelpWindow::HelpWindow(tesserin::Workspace &, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::HelpWindow>()), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    tesserin::setUpFixedWindow(this, QSize(461, 296));

    // The text was laid out for lines 13 pixels apart; the IPA face's own
    // line spacing is wider and would push the last lines out of the box,
    // which has no scroll bars.
    QTextCursor all(m_ui->helpText->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(13, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(spacing);
    m_ui->helpText->document()->setDocumentMargin(2);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &HelpWindow::closeWindow);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}
