#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
namespace tesserin {
class Workspace;
class Dialogs;
struct CellOptions;
} // namespace tesserin

// "セル数": makes the working picture exactly columns x rows cells, one pixel
// a cell, by area averaging; the color text, the counts and the chart then
// use it. The size can also be given in centimetres at a cell pitch (a bead
// or a tile every so many millimetres), which sets the counts.
class CellsWindow : public QWidget {
    Q_OBJECT
public:
    CellsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);

    // The choices as the command takes them.
    tesserin::CellOptions options() const;
    // 実行
    void applyCells();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void countsChanged();
    void centimetresChanged();
    void fitChanged();
    // The rows for the columns in the working picture's proportions.
    void matchPictureProportions();
    void followPicture();

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QLabel *m_pictureSizeLabel;
    QSpinBox *m_columnsSpin;
    QSpinBox *m_rowsSpin;
    QComboBox *m_fitCombo;
    QCheckBox *m_padCheck;
    QSpinBox *m_padRedSpin;
    QSpinBox *m_padGreenSpin;
    QSpinBox *m_padBlueSpin;
    QDoubleSpinBox *m_pitchSpin;
    QDoubleSpinBox *m_widthCmSpin;
    QDoubleSpinBox *m_heightCmSpin;
    QPushButton *m_matchPictureButton;
    QPushButton *m_applyButton;
    QPushButton *m_closeButton;
    bool m_updating = false;
};
