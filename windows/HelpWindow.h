#pragma once

#include <QWidget>
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class HelpWindow;
}

// The help window "せつめい": a fixed text and a close button. Closing it,
// by the button or by its close box, only hides it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~HelpWindow() override;

    // 閉じる: only hides the window.
    void closeWindow();

private:
    std::unique_ptr<Ui::HelpWindow> m_ui;
    tesserin::Dialogs &m_dialogs;
};
