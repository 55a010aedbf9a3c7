#pragma once

#include "colortext/Palette.h"
#include "colortext/StockList.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
struct ShoppingList;
struct MaterialChoice;
} // namespace tesserin
namespace Ui {
class MaterialPlanPanel;
}

// The palette window's tab "材料の計画": for the palette in use, how many of
// its colors to use at most, each entry's stock, pack size and price
// (loaded from and saved to a stock file), and the clean-up of small
// regions; "計画を実行" plans the working picture with them, showing its
// progress with "中止" to stop (the picture then stays as it was), and fills
// in the counts per entry and the shopping list with its totals.
class MaterialPlanPanel : public QWidget {
    Q_OBJECT
public:
    MaterialPlanPanel(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~MaterialPlanPanel() override;

    void loadStock(); // 在庫を読み込む
    void saveStock(); // 在庫を保存
    void runPlan();   // 計画を実行
    // Shows only the entries whose code or name holds the text (the palette
    // window's search).
    void filter(const QString &text);
    // The tab's fields and the stock typed per entry (with that of entries
    // out of the palette in use) as a project keeps them, and the same put
    // back: rows of codes the palette in use lacks wait for their entry.
    void putChoice(tesserin::MaterialChoice &choice) const;
    void useChoice(const tesserin::MaterialChoice &choice);

private:
    // The table for the palette in use; the stock typed for an entry of the
    // same code stays.
    void showPalette();
    // The stock, pack and price typed in each row of the table.
    std::vector<tesserin::StockRow> typedRows() const;
    // The stock as the table holds it; a bad cell throws tesserin::Error
    // naming its row.
    tesserin::StockList stockFromTable() const;
    void showStock(const tesserin::StockList &stock);
    void showCounts(const std::vector<std::int64_t> &counts);
    void showBill(const tesserin::ShoppingList &list);

    std::unique_ptr<Ui::MaterialPlanPanel> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    std::shared_ptr<const tesserin::Palette> m_palette; // the one the table shows
    QString m_stockPath;
    QString m_filter;
    // The stock, pack and price cells typed for each code, kept while its
    // entry is out of the palette in use.
    QHash<QString, QStringList> m_typed;
};
