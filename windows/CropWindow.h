#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class PictureView;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin

// "切り抜き": the rectangle to keep, dragged on the main window's picture
// or typed as numbers, optionally in a fixed proportion. While the window
// is shown the picture takes drags as a selection; 切り抜く crops the
// working picture to it.
class CropWindow : public QWidget {
    Q_OBJECT
public:
    CropWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, PictureView *view, QWidget *parent = nullptr);

    // The rectangle in the fields.
    QRect rectangle() const;
    void setRectangle(const QRect &rect);
    // 切り抜く
    void cropPicture();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The fields' ranges follow the working picture; the whole picture is
    // the starting rectangle.
    void followPicture();
    void placeBesideMainWindow();
    void fieldsChanged();
    void widthTyped();
    void heightTyped();
    void aspectChanged();

    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    PictureView *m_view;
    QLabel *m_pictureSizeLabel;
    QSpinBox *m_leftSpin;
    QSpinBox *m_topSpin;
    QSpinBox *m_widthSpin;
    QSpinBox *m_heightSpin;
    QCheckBox *m_fixedAspectCheck;
    QSpinBox *m_aspectWidthSpin;
    QSpinBox *m_aspectHeightSpin;
    QPushButton *m_cropButton;
    QPushButton *m_closeButton;
    // Set while the window itself writes the fields, so that its own writes
    // do not run the fields' handlers again.
    bool m_updating = false;
};
