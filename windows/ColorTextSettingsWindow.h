#pragma once

#include <QWidget>
#include <memory>

class QButtonGroup;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class ColorTextSettingsWindow;
}

// The color text setting "色変換設定": four forms of the color text. A
// selection takes effect at once (there is nothing to confirm or cancel);
// "OK" and the close box only hide the window.
class ColorTextSettingsWindow : public QWidget {
    Q_OBJECT
public:
    ColorTextSettingsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~ColorTextSettingsWindow() override;

    // Each time the window goes from hidden to shown, "OK" takes the focus.
    void focusOkButton();
    // OK: only hides the window.
    void closeWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::ColorTextSettingsWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QButtonGroup *m_textFormButtons = nullptr;
};
