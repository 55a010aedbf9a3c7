/*
 * Keeps a crop rectangle in step between number fields and a selection dragged on the picture
 * view, and crops the working picture to it. Drags arrive through setRectangle, typed numbers
 * through widthTyped, heightTyped and fieldsChanged; these paths end by sending the fields'
 * rectangle back to the view. The fields hold the rectangle that cropPicture uses. m_updating is
 * raised while code writes the fields, so that the handlers do not answer their own changes.
 * Showing the window switches selecting on in the view, and hiding it switches it off.
 */
#include "windows/CropWindow.h"

#include "windows/Command.h"
#include "windows/PictureView.h"
#include "windows/WindowSetup.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// The view is used without a null check here and in the handlers, so it must be given, and like
// the workspace and the dialogs it must outlive the window.
CropWindow::CropWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, PictureView *view, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ws(ws), m_dialogs(dialogs), m_view(view)
{
    setWindowTitle(tr("切り抜き"));
    tesserin::setFontPixels(this, 12);

    m_pictureSizeLabel = new QLabel(this);
    m_pictureSizeLabel->setObjectName(QStringLiteral("pictureSizeLabel"));
    // The fields start with the range 0 to 0; followPicture gives them real limits when the window
    // is shown.
    const auto spin = [this](const char *name) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 0);
        return s;
    };
    m_leftSpin = spin("leftSpin");
    m_topSpin = spin("topSpin");
    m_widthSpin = spin("widthSpin");
    m_heightSpin = spin("heightSpin");
    m_fixedAspectCheck = new QCheckBox(tr("縦横比を固定"), this);
    m_fixedAspectCheck->setObjectName(QStringLiteral("fixedAspectCheck"));
    m_aspectWidthSpin = spin("aspectWidthSpin");
    m_aspectHeightSpin = spin("aspectHeightSpin");
    // The minimum of 1 matters: widthTyped and heightTyped divide by these values.
    for (QSpinBox *s : {m_aspectWidthSpin, m_aspectHeightSpin}) {
        s->setRange(1, 999);
        s->setValue(1);
        s->setEnabled(false);
    }
    m_cropButton = new QPushButton(tr("切り抜く"), this);
    m_cropButton->setObjectName(QStringLiteral("cropButton"));
    m_closeButton = new QPushButton(tr("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *hint = new QLabel(tr("画像の上をドラッグして範囲を選ぶか、数値で指定します（ピクセル）。"), this);
    hint->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(tr("画像の大きさ:"), m_pictureSizeLabel);
    form->addRow(tr("左 (X):"), m_leftSpin);
    form->addRow(tr("上 (Y):"), m_topSpin);
    form->addRow(tr("幅:"), m_widthSpin);
    form->addRow(tr("高さ:"), m_heightSpin);
    auto *aspectRow = new QHBoxLayout;
    aspectRow->addWidget(m_fixedAspectCheck);
    aspectRow->addWidget(m_aspectWidthSpin);
    aspectRow->addWidget(new QLabel(QStringLiteral(":"), this));
    aspectRow->addWidget(m_aspectHeightSpin);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cropButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(aspectRow);
    layout->addLayout(buttons);

    for (QSpinBox *s : {m_leftSpin, m_topSpin})
        connect(s, &QSpinBox::valueChanged, this, &CropWindow::fieldsChanged);
    // Width and height have handlers of their own because, in a fixed proportion, a change to one
    // has to move the other before fieldsChanged runs.
    connect(m_widthSpin, &QSpinBox::valueChanged, this, &CropWindow::widthTyped);
    connect(m_heightSpin, &QSpinBox::valueChanged, this, &CropWindow::heightTyped);
    connect(m_fixedAspectCheck, &QCheckBox::toggled, this, &CropWindow::aspectChanged);
    connect(m_aspectWidthSpin, &QSpinBox::valueChanged, this, &CropWindow::aspectChanged);
    connect(m_aspectHeightSpin, &QSpinBox::valueChanged, this, &CropWindow::aspectChanged);
    connect(m_cropButton, &QPushButton::clicked, this, &CropWindow::cropPicture);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_view, &PictureView::selectionChanged, this, &CropWindow::setRectangle);
    // A hidden window ignores picture changes; showEvent catches up by calling followPicture
    // itself.
    connect(&m_ws, &tesserin::Workspace::picturesChanged, this, [this] {
        if (isVisible())
            followPicture();
    });
}

QRect CropWindow::rectangle() const
{
    return {m_leftSpin->value(), m_topSpin->value(), m_widthSpin->value(), m_heightSpin->value()};
}

// Writes a rectangle into the fields, whose ranges limit it to the picture. An empty rectangle is
// ignored and the fields stay as they are.
void CropWindow::setRectangle(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    m_updating = true;
    // Size first: the offsets' ranges follow it.
    m_widthSpin->setValue(rect.width());
    m_heightSpin->setValue(rect.height());
    // The maxima must be set before the values. After the whole picture was selected the left
    // maximum is 0, and x = 70 would be cut to 0; for a 30 wide rectangle in a 100 wide picture it
    // first becomes 70.
    m_leftSpin->setMaximum(std::max(0, m_ws.workingPicture().width() - rect.width()));
    m_topSpin->setMaximum(std::max(0, m_ws.workingPicture().height() - rect.height()));
    m_leftSpin->setValue(rect.x());
    m_topSpin->setValue(rect.y());
    m_updating = false;
    // Read back from the fields rather than passed on from rect, so the view shows the values
    // after the ranges have limited them.
    m_view->setSelection(rectangle());
}

void CropWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the position and the rectangle are then left alone.
    if (event->spontaneous())
        return;
    placeBesideMainWindow();
    m_view->setSelectionEnabled(true);
    // Runs before followPicture because it may recompute the height from the width; followPicture
    // then sets the starting rectangle last.
    aspectChanged();
    followPicture();
}

void CropWindow::placeBesideMainWindow()
{
    // Not centred like the other windows: it would cover the picture that
    // the rectangle is dragged on. Right of the main window, kept on screen.
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = main ? main->screen() : this->screen();
    if (!main || !screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // topRight() is the last pixel inside the frame, hence the one pixel step to the right.
    QPoint place = main->frameGeometry().topRight() + QPoint(1, 0);
    // right() is the last column inside, so + 1 gives the edge: on a screen of 1920 from 0, a 300
    // wide window goes no further than x = 1620. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires, and puts a window wider than the screen at
    // its left edge.
    place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
    place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    move(place);
}

void CropWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_view->setSelectionEnabled(false);
}

void CropWindow::followPicture()
{
    const int w = m_ws.workingPicture().width();
    const int h = m_ws.workingPicture().height();
    m_pictureSizeLabel->setText(QString::number(w) + QStringLiteral("×") + QString::number(h));
    // Changing a range can change the value and so call the handlers while the other field still
    // has its old limits.
    m_updating = true;
    m_widthSpin->setRange(w > 0 ? 1 : 0, w);
    m_heightSpin->setRange(h > 0 ? 1 : 0, h);
    m_updating = false;
    m_cropButton->setEnabled(w > 0 && h > 0);
    // Called after m_updating is lowered, since setRectangle raises and lowers the flag itself and
    // does not restore an earlier state.
    setRectangle(QRect(0, 0, w, h));
}

// Lets the offsets give way to the size: with a 100 wide picture and left at 40, a width of 80
// lowers the left maximum to 20 and pulls left back to 20.
void CropWindow::fieldsChanged()
{
    if (m_updating)
        return;
    m_leftSpin->setMaximum(std::max(0, m_ws.workingPicture().width() - m_widthSpin->value()));
    m_topSpin->setMaximum(std::max(0, m_ws.workingPicture().height() - m_heightSpin->value()));
    m_view->setSelection(rectangle());
}

// In a fixed proportion the height is computed in whole numbers: width 5 at 2:1 gives (2*5*1 + 2)
// / (2*2) = 3, which is 2.5 rounded up.
void CropWindow::widthTyped()
{
    if (m_updating)
        return;
    if (m_fixedAspectCheck->isChecked()) {
        // The partner side follows, rounded half up, inside the picture.
        const int h = (2 * m_widthSpin->value() * m_aspectHeightSpin->value() + m_aspectWidthSpin->value())
            / (2 * m_aspectWidthSpin->value());
        // Without the flag heightTyped would answer and overwrite the width being typed: the 3
        // computed from width 5 at 2:1 would turn it into 6.
        m_updating = true;
        m_heightSpin->setValue(std::max(1, h));
        m_updating = false;
    }
    // The guarded write kept the partner's handler silent, so this one call updates the offsets
    // and the view for both sides.
    fieldsChanged();
}

void CropWindow::heightTyped()
{
    if (m_updating)
        return;
    if (m_fixedAspectCheck->isChecked()) {
        // The same rounding with the sides exchanged: height 5 at 3:2 gives (2*5*3 + 2) / (2*2) =
        // 8, from 7.5.
        const int w = (2 * m_heightSpin->value() * m_aspectWidthSpin->value() + m_aspectHeightSpin->value())
            / (2 * m_aspectHeightSpin->value());
        m_updating = true;
        m_widthSpin->setValue(std::max(1, w));
        m_updating = false;
    }
    fieldsChanged();
}

// Switching the proportion on, or changing it, keeps the width and recomputes the height.
// Switching it off passes 0, 0 to the view and leaves the rectangle as it is.
void CropWindow::aspectChanged()
{
    const bool fixed = m_fixedAspectCheck->isChecked();
    m_aspectWidthSpin->setEnabled(fixed);
    m_aspectHeightSpin->setEnabled(fixed);
    if (fixed) {
        m_view->setSelectionAspect(m_aspectWidthSpin->value(), m_aspectHeightSpin->value());
        widthTyped();
    } else {
        m_view->setSelectionAspect(0, 0);
    }
}

// Reads the rectangle from the fields at the moment of the click, inside runCommand, so an error
// in the crop is shown as a message.
void CropWindow::cropPicture()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const QRect r = rectangle();
        tesserin::runCrop(m_ws, {r.x(), r.y(), r.width(), r.height()});
    });
}
