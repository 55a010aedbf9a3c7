#pragma once

#include <QWidget>
#include <memory>

class QButtonGroup;
class QLineEdit;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class StretchWindow;
}

// The resize window "拡大率の指定": stretches the working picture to a typed
// width and height and shows the result as the stretched view, or goes back
// to the working picture. Its mode group is the workspace's resize mode: a
// change from either side (the user here, the main window setting it back to
// 0) runs enableSizeFieldsForMode. With the aspect lock on, typing one side
// fills in the other, neither above the lock's limit (tesserin::lockAspect).
// Closing only hides it.
class StretchWindow : public QWidget {
    Q_OBJECT
public:
    StretchWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~StretchWindow() override;

    // Each time the window goes from hidden to shown: at actual size the
    // fields show the working picture's size and cannot be typed in.
    void showWorkingSize();
    // The size fields can be typed in only in the resize mode.
    void enableSizeFieldsForMode();
    // A typed width or height: with the lock on, the other side follows.
    void keepAspectFromWidth();
    void keepAspectFromHeight();
    // 拡大・縮小: stretches to the typed size, or back to actual size.
    void applySize();

    // Whether the next change of a size field is processed (false: the next
    // change notification only re-arms it).
    bool syncArmed() const { return m_syncArmed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sizeFieldChanged(QLineEdit *own, QLineEdit *partner, int ownSide, int otherSide);
    void followResizeMode(int mode);

    std::unique_ptr<Ui::StretchWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QButtonGroup *m_modeButtons = nullptr;
    bool m_syncArmed = false;
};
