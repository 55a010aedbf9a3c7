#pragma once

#include <QWidget>
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class TForm2;
}

// The help window "せつめい": a fixed text and a close button. Closing it,
// by the button or by its close box, only hides it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm2() override;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TForm2> m_ui;
    tesserin::Dialogs &m_dialogs;
};
