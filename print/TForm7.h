#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TForm7;
}
namespace tesserin {
class Workspace;
class Dialogs;
}

// The picture print window: divides the working picture into tiles and
// previews or prints them one tile per sheet.
class TForm7 : public QWidget {
    Q_OBJECT
public:
    TForm7(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm7() override;

private:
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::unique_ptr<Ui::TForm7> m_ui;
};
