/*
 * Lets the user tune four tone values against a small live preview and then apply them to the
 * workspace's working picture. Two copies drive the preview: m_previewSource, the unadjusted
 * picture fitted to the preview, and m_preview, made afresh from it on every refresh so that
 * adjustments do not pile up. The number fields hold the values that count: adjustments() reads
 * them, while the sliders feed and follow them. The source is taken when the window is shown, and
 * again when the workspace reports changed pictures while the window is visible.
 */
#include "windows/AdjustmentsWindow.h"

#include "imaging/CellResize.h"
#include "picture/PictureImage.h"
#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

AdjustmentsWindow::AdjustmentsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ws(ws), m_dialogs(dialogs)
{
    setWindowTitle(tr("色調補正"));
    tesserin::setFontPixels(this, 12);
    tesserin::centreWhenShown(this);

    auto *grid = new QGridLayout;
    // A slider and a number for each, kept equal both ways.
    const auto addRow = [&](int row, const QString &caption, const char *name, QSlider *&slider, QSpinBox *&spin) {
        slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QLatin1String(name) + QStringLiteral("Slider"));
        // The same range as the number field below; a narrower one on either side would clamp the
        // value and send the clamped one back.
        slider->setRange(-tesserin::kAdjustmentLimit, tesserin::kAdjustmentLimit);
        slider->setMinimumWidth(200);
        spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(name) + QStringLiteral("Spin"));
        spin->setRange(-tesserin::kAdjustmentLimit, tesserin::kAdjustmentLimit);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(spin, row, 2);
        // The order of these connections matters: slots run in the order they were connected, so
        // the number field already has the new value when refreshPreview reads it through
        // adjustments(). The two-way link ends by itself, as setting a value that is already there
        // emits no valueChanged. A typed number reaches refreshPreview by way of the slider.
        connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        connect(slider, &QSlider::valueChanged, this, &AdjustmentsWindow::refreshPreview);
    };
    addRow(0, tr("明るさ"), "brightness", m_brightnessSlider, m_brightnessSpin);
    addRow(1, tr("コントラスト"), "contrast", m_contrastSlider, m_contrastSpin);
    addRow(2, tr("彩度"), "saturation", m_saturationSlider, m_saturationSpin);

    // Gamma in hundredths on the slider, as a decimal in the field.
    m_gammaSlider = new QSlider(Qt::Horizontal, this);
    m_gammaSlider->setObjectName(QStringLiteral("gammaSlider"));
    m_gammaSlider->setRange(tesserin::kGammaMinimum, 300);
    // Set before the connections below, so no refresh runs while m_previewLabel is still unset.
    m_gammaSlider->setValue(100);
    m_gammaSpin = new QDoubleSpinBox(this);
    m_gammaSpin->setObjectName(QStringLiteral("gammaSpin"));
    m_gammaSpin->setDecimals(2);
    m_gammaSpin->setSingleStep(0.05);
    m_gammaSpin->setRange(tesserin::kGammaMinimum / 100.0, tesserin::kGammaMaximum / 100.0);
    m_gammaSpin->setValue(1.0);
    grid->addWidget(new QLabel(tr("ガンマ"), this), 3, 0);
    grid->addWidget(m_gammaSlider, 3, 1);
    grid->addWidget(m_gammaSpin, 3, 2);
    connect(m_gammaSlider, &QSlider::valueChanged, this, [this](int hundredths) {
        // Compared in whole hundredths, so a field that already holds this value is left alone.
        // Otherwise the field takes it, and its own handler below refreshes the preview.
        if (std::lround(m_gammaSpin->value() * 100) != hundredths)
            m_gammaSpin->setValue(hundredths / 100.0);
    });
    // With its signals on, the slider would clamp a typed 4.00 to 300 and its handler would put
    // 3.00 back into the field. As the slider is silent here, the refresh is called directly.
    connect(m_gammaSpin, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // The slider stops at 3.00; a larger typed value still counts.
        m_gammaSlider->blockSignals(true);
        m_gammaSlider->setValue(static_cast<int>(std::lround(value * 100)));
        m_gammaSlider->blockSignals(false);
        refreshPreview();
    });

    m_previewLabel = new QLabel(this);
    m_previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_previewLabel->setFixedSize(kPreviewSide, kPreviewSide * 3 / 4);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    m_previewLabel->setFrameShape(QFrame::StyledPanel);
    m_applyButton = new QPushButton(tr("適用"), this);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_resetButton = new QPushButton(tr("元に戻す"), this);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_closeButton = new QPushButton(tr("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_resetButton);
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_previewLabel, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_applyButton, &QPushButton::clicked, this, &AdjustmentsWindow::applyAdjustments);
    connect(m_resetButton, &QPushButton::clicked, this, &AdjustmentsWindow::resetAdjustments);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A hidden window skips the work; showEvent takes the picture when it opens.
    connect(&m_ws, &tesserin::Workspace::picturesChanged, this, [this] {
        if (isVisible())
            takePreviewSource();
    });
}

tesserin::Adjustments AdjustmentsWindow::adjustments() const
{
    // Rounded, not cut: 1.15 * 100 comes out just below 115 in floating point, and a plain cast
    // would give 114.
    return {m_brightnessSpin->value(), m_contrastSpin->value(), m_saturationSpin->value(),
            static_cast<int>(std::lround(m_gammaSpin->value() * 100))};
}

// Goes through the number fields, which clamp to their ranges and carry the sliders along. A field
// that changes refreshes the preview itself; the call at the end covers the case where none of
// them changes.
void AdjustmentsWindow::setAdjustments(const tesserin::Adjustments &a)
{
    m_brightnessSpin->setValue(a.brightness);
    m_contrastSpin->setValue(a.contrast);
    m_saturationSpin->setValue(a.saturation);
    m_gammaSpin->setValue(a.gamma / 100.0);
    refreshPreview();
}

void AdjustmentsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // the source already taken still serves then.
    if (!event->spontaneous())
        takePreviewSource();
}

// Up to 320 x 240 the picture is taken as it is; 320 x 241 already goes through the resize.
// Without a picture the source is emptied, so that no old preview lingers, and 適用 is disabled.
void AdjustmentsWindow::takePreviewSource()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const tesserin::Picture &working = m_ws.workingPicture();
        m_applyButton->setEnabled(!working.isEmpty());
        if (working.isEmpty()) {
            m_previewSource = tesserin::Picture();
        } else if (working.width() <= kPreviewSide && working.height() <= kPreviewSide * 3 / 4) {
            m_previewSource = working;
        } else {
            // Shrunk by area averaging, so the preview's tones are the
            // picture's own and not a sample of its noise.
            tesserin::CellOptions fit{kPreviewSide, kPreviewSide * 3 / 4, tesserin::CellFit::Contain, false};
            m_previewSource = tesserin::resizeToCells(working, fit, 2);
        }
        refreshPreview();
    });
}

// Starts from m_previewSource again each time, because the adjustment changes m_preview in place.
// For a 58 x 58 picture in the 320 x 240 label the factor is min(320 / 58, 240 / 58) = min(5, 4) =
// 4, which gives 232 x 232 pixels.
void AdjustmentsWindow::refreshPreview()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        m_preview = m_previewSource;
        tesserin::applyAdjustments(m_preview, adjustments());
        if (m_preview.isEmpty()) {
            m_previewLabel->setPixmap(QPixmap());
            return;
        }
        // A small picture (a few dozen cells) is enlarged by a whole factor,
        // each cell a sharp square, so its colors can be judged. The pixmap
        // is a copy: the label keeps it while m_preview changes.
        const int factor = std::max(1, std::min(m_previewLabel->width() / m_preview.width(),
                                                m_previewLabel->height() / m_preview.height()));
        const QImage image = tesserin::imageOfPicture(m_preview);
        m_previewLabel->setPixmap(QPixmap::fromImage(
            image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    });
}

void AdjustmentsWindow::applyAdjustments()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // The values must be read before the reset clears them. Should this call throw, the reset
        // is skipped and the user's values stay. After the reset, a second click does not repeat
        // the change on the picture already adjusted.
        tesserin::runAdjustments(m_ws, adjustments());
        resetAdjustments();
    });
}

// A default-made Adjustments stands for neutral, so those values are not repeated here.
void AdjustmentsWindow::resetAdjustments() { setAdjustments({}); }
