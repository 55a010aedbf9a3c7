#pragma once

#include "colortext/Palette.h"
#include "colortext/StockList.h"

#include <QWidget>
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class MaterialPlanWindow;
}
class QPushButton;

// The window "材料の計画": for the palette in use, how many of its colors to
// use at most, each entry's stock, pack size and price (loaded from and
// saved to a stock file), and the clean-up of small regions; "実行" plans
// the working picture with them and shows the counts per entry and the
// shopping list with its totals. Closing it only hides it.
class MaterialPlanWindow : public QWidget {
    Q_OBJECT
public:
    MaterialPlanWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~MaterialPlanWindow() override;

    // A button on the palette window that opens this window, made with it.
    static QPushButton *addOpenButton(QWidget *paletteWindow, tesserin::Workspace &ws, tesserin::Dialogs &dialogs);

    void loadStock();   // 在庫を読み込む
    void saveStock();   // 在庫を保存
    void runPlan();     // 実行
    void closeWindow(); // 閉じる

private:
    void showPalette();
    // The stock as the table holds it; a bad cell throws tesserin::Error
    // naming its row.
    tesserin::StockList stockFromTable() const;
    void showStock(const tesserin::StockList &stock);
    void showCounts(const std::vector<std::int64_t> &counts);

    std::unique_ptr<Ui::MaterialPlanWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::shared_ptr<const tesserin::Palette> m_palette; // the one the table shows
    int m_priceDecimals = 0;
    QString m_stockPath;
};
