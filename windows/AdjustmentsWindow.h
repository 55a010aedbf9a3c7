#pragma once

#include "imaging/Adjustments.h"
#include "picture/Picture.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin

// "色調補正": brightness, contrast, saturation and gamma on sliders, with a
// preview that follows every move. The preview is the working picture
// shrunk once when the window is shown, adjusted by the very rule that 適用
// then applies to the working picture itself.
class AdjustmentsWindow : public QWidget {
    Q_OBJECT
public:
    AdjustmentsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);

    tesserin::Adjustments adjustments() const;
    void setAdjustments(const tesserin::Adjustments &adjustments);
    // The preview as it is shown now.
    const tesserin::Picture &preview() const { return m_preview; }

    // 適用: adjusts the working picture and sets the sliders back to neutral.
    void applyAdjustments();
    // 元に戻す: the sliders back to neutral.
    void resetAdjustments();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The largest side of the preview, in pixels.
    static constexpr int kPreviewSide = 320;

    void takePreviewSource();
    void refreshPreview();

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QSlider *m_brightnessSlider;
    QSlider *m_contrastSlider;
    QSlider *m_saturationSlider;
    QSlider *m_gammaSlider;
    QSpinBox *m_brightnessSpin;
    QSpinBox *m_contrastSpin;
    QSpinBox *m_saturationSpin;
    QDoubleSpinBox *m_gammaSpin;
    QLabel *m_previewLabel;
    QPushButton *m_applyButton;
    QPushButton *m_resetButton;
    QPushButton *m_closeButton;
    tesserin::Picture m_previewSource;
    tesserin::Picture m_preview;
};
