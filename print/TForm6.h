#pragma once

#include <QWidget>
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin

namespace Ui {
class TForm6;
}

// The color text viewer: the grid of the color text, the per-name counts and
// the page settings by which the chart is previewed and printed.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm6() override;

private:
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::TForm6> m_ui;
};
