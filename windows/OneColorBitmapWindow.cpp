/*
 * Reads three numbers from the fields, keeps them as the current color, previews it in a swatch
 * and writes it as a bitmap. Making a color and saving are separate steps joined by the stored
 * numbers: saving does not look at the fields again. The swatch is kept apart from the numbers and
 * changes only when all three are in range.
 */
#include "windows/OneColorBitmapWindow.h"

#include "base/Messages.h"
#include "imaging/IntegerText.h"
#include "imaging/OneColorBitmap.h"
#include "ui_OneColorBitmapWindow.h"
#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "workspace/Workspace.h"

#include <QPainter>
#include <QShowEvent>

OneColorBitmapWindow::OneColorBitmapWindow(tesserin::Workspace &, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::OneColorBitmapWindow>()), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    tesserin::setUpFixedWindow(this, QSize(338, 223));

    connect(m_ui->makeColorButton, &QPushButton::clicked, this, &OneColorBitmapWindow::makeColor);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &OneColorBitmapWindow::saveBitmap);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &OneColorBitmapWindow::hideWindow);
}

OneColorBitmapWindow::~OneColorBitmapWindow() = default;

void OneColorBitmapWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; the typed values then stay.
    if (!event->spontaneous())
        clearFields();
}

void OneColorBitmapWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Until a first color is made there is no swatch, not even its frame.
    if (!m_swatch)
        return;
    QPainter painter(this);
    const QRect r = swatchRect();
    painter.fillRect(r, Qt::black);
    // Leaves a black frame one pixel wide: of the 30 × 19 pixels, the inner 28 × 17 get the color.
    painter.fillRect(r.adjusted(1, 1, -1, -1), *m_swatch);
}

void OneColorBitmapWindow::clearFields()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        m_ui->redEdit->setFocus();
        m_ui->redEdit->clear();
        m_ui->greenEdit->clear();
        m_ui->blueEdit->clear();
    });
}

void OneColorBitmapWindow::makeColor()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // Each value is kept as soon as it is read, before any check, so a
        // later field that is not a number leaves the earlier ones stored.
        m_colorR = tesserin::integerFromText(m_ui->redEdit->text());
        m_colorG = tesserin::integerFromText(m_ui->greenEdit->text());
        m_colorB = tesserin::integerFromText(m_ui->blueEdit->text());
        // Both 0 and 255 are allowed. A value outside ends the command with the old swatch still
        // showing, though the new numbers stay stored.
        for (int v : {m_colorR, m_colorG, m_colorB}) {
            if (v < 0 || v > 255) {
                m_dialogs.message(this, tesserin::msg::rgbOutOfRange());
                return;
            }
        }
        m_swatch = QColor(m_colorR, m_colorG, m_colorB);
        // Asks for a repaint of the swatch alone; paintEvent does the drawing.
        update(swatchRect());
    });
}

void OneColorBitmapWindow::saveBitmap()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // Before any color is made the stored numbers are 0, 0, 0, which is black.
        const QImage picture = tesserin::oneColorPicture(m_colorR, m_colorG, m_colorB);
        const auto choice = m_dialogs.saveFile(this, tr("ビットマップ (*.bmp)|*.bmp"), 1,
                                               QStringLiteral("bmp"), QString());
        if (!choice.accepted())
            return;
        tesserin::writeOneColorBmp(picture, choice.path);
    });
}

void OneColorBitmapWindow::hideWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { hide(); });
}
