#pragma once

#include "workspace/ReductionComparison.h"

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin

// The compare window "減色の比較": the working picture reduced by four
// settings side by side (method, colors or the picked palette, metric,
// dithering kernel, serpentine rows, strength and the number of colors),
// each with the colors it uses and its mean CIEDE2000 difference from the
// working picture. "これを使う" makes one of them the working picture, as
// 実行 would (so 元に戻す takes it back). Closing it only hides it.
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelCount = 4;

    CompareWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);

    void compare();          // 比較する
    void useResult(int panel); // これを使う

    // The setting panel i is set to now.
    tesserin::ReductionSetting setting(int panel) const;
    // What the last comparison gave panel i, if it ran.
    const std::optional<tesserin::ReductionResult> &result(int panel) const { return m_panels[panel].result; }

private:
    // Fills the colors choice with 白黒, ８色 and the picked palette, if any.
    void offerColors();
    // Enables each control only where it changes the panel's reduction.
    void enableControls(int panel);

    struct Panel {
        QComboBox *method = nullptr;
        QComboBox *colors = nullptr;
        QComboBox *metric = nullptr;
        QComboBox *kernel = nullptr;
        QCheckBox *serpentine = nullptr;
        QSpinBox *strength = nullptr;
        QSpinBox *maxColors = nullptr;
        QLabel *picture = nullptr;
        QLabel *figures = nullptr;
        QPushButton *use = nullptr;
        std::optional<tesserin::ReductionResult> result;
    };

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::array<Panel, panelCount> m_panels;
};
