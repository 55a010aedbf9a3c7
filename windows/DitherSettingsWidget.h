#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tesserin {
class Workspace;
struct DitherSettings;
}

// The dithering of the palette reduction: the kernel of error diffusion
// (誤差拡散の方式; "なし" leaves the main window's method in charge), serpentine
// rows (蛇行走査) and the strength (強さ, percent). Every change goes straight
// into the workspace, where the main window's reduction takes it.
class DitherSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit DitherSettingsWidget(tesserin::Workspace &ws, QWidget *parent = nullptr);
    // Shows these settings, which go into the workspace as the user's own
    // choice would (a project reopened).
    void useSettings(const tesserin::DitherSettings &settings);

private:
    void storeSettings();
    void enableControls();

    tesserin::Workspace &m_ws;
    QComboBox *m_kernelCombo;
    QCheckBox *m_serpentineCheck;
    QSpinBox *m_strengthSpin;
};
