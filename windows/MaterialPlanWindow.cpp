/*
 * Keeps one table row per entry of the palette in use and turns the typed cells into a stock list
 * for saving and planning. A change of palette rebuilds the table, and row i stands for entry i
 * everywhere here, so counts and stock are matched by index alone. Loading fills the cells from a
 * file; saving and planning both read them back through the same text form, so a cell refused by
 * one is refused by the other. A plan changes the working picture first and then counts it to fill
 * the used column, the shopping list and the totals.
 */
#include "windows/MaterialPlanWindow.h"

#include "base/AtomicFile.h"
#include "base/Messages.h"
#include "colortext/ShoppingList.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "workspace/PlanCommands.h"
#include "workspace/Workspace.h"
#include "ui_MaterialPlanWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

namespace {

// The order has to match the header labels and the widths set in the constructor. The last name is
// no column but the number of them, here 6.
enum StockColumn { CodeColumn, NameColumn, CountColumn, PackColumn, PriceColumn, UsedColumn, StockColumns };
enum BillColumn { BillCode, BillName, BillCount, BillPack, BillPacks, BillCost, BillColumns };

QString stockFilter() { return MaterialPlanWindow::tr("在庫ファイル (*.csv)|*.csv|すべてのファイル (*.*)|*"); }

// An item for cells the user may read and select but not type in. The table takes ownership when
// the item is set.
QTableWidgetItem *fixedItem(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align);
    return item;
}

// A right-aligned cell, so that digits line up. The stock, pack and price cells are editable; the
// results are not.
QTableWidgetItem *numberItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Qt::Window keeps this a window of its own even with a parent, which still owns and deletes it.
MaterialPlanWindow::MaterialPlanWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::MaterialPlanWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    m_ui->stockTable->setColumnCount(StockColumns);
    m_ui->stockTable->setHorizontalHeaderLabels(
        {tr("コード"), tr("名前"), tr("在庫"), tr("入数"), tr("価格"), tr("使用数")});
    m_ui->billTable->setColumnCount(BillColumns);
    m_ui->billTable->setHorizontalHeaderLabels({tr("コード"), tr("名前"), tr("個数"), tr("入数"), tr("袋数"), tr("金額")});
    // Both tables have six columns, so one list of widths and one loop up to 6 serve both. A
    // column added to either needs a width here too.
    for (QTableWidget *table : {m_ui->stockTable, m_ui->billTable}) {
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->horizontalHeader()->setStretchLastSection(true);
        // Room for a maker's code and name; counts and prices are short.
        const int widths[] = {80, 130, 70, 60, 70, 70};
        for (int column = 0; column < 6; ++column)
            table->setColumnWidth(column, widths[column]);
    }
    m_ui->billTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_ui->loadStockButton, &QPushButton::clicked, this, &MaterialPlanWindow::loadStock);
    connect(m_ui->saveStockButton, &QPushButton::clicked, this, &MaterialPlanWindow::saveStock);
    connect(m_ui->runButton, &QPushButton::clicked, this, &MaterialPlanWindow::runPlan);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &MaterialPlanWindow::closeWindow);
    // The first fill is made by hand below, since the signal tells only of later changes.
    connect(&m_ws, &tesserin::Workspace::paletteChanged, this, &MaterialPlanWindow::showPalette);
    showPalette();
}

// Defined here, where the form's class is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
MaterialPlanWindow::~MaterialPlanWindow() = default;

QPushButton *MaterialPlanWindow::addOpenButton(QWidget *paletteWindow, tesserin::Workspace &ws, tesserin::Dialogs &dialogs)
{
    auto *button = new QPushButton(tr("材料の計画…"), paletteWindow);
    button->setObjectName(QStringLiteral("materialPlanButton"));
    button->setGeometry(12, 380, 120, 24);
    // The window is made at once but stays hidden until the button is clicked. Its parent is the
    // palette window, so it goes when that goes.
    auto *window = new MaterialPlanWindow(ws, dialogs, paletteWindow);
    // The window is also the connection's context, so the captured pointer is not used after the
    // window is gone.
    connect(button, &QPushButton::clicked, window, [window] {
        // When the window is open already but lies behind others, show alone would do nothing
        // visible; the next two calls bring it forward and give it the keyboard.
        window->show();
        window->raise();
        window->activateWindow();
    });
    return button;
}

// Starts the table afresh for the workspace's palette. The stock, pack and price cells come back
// empty, so what was typed for the palette before is not carried over.
void MaterialPlanWindow::showPalette()
{
    // The shared pointer keeps this palette alive while the table shows it, even after the
    // workspace has moved on to another.
    m_palette = m_ws.palette();
    // Planning and stock need a palette of the Nearest rule. With none, or one of another rule,
    // the buttons go gray, the table is emptied and the total's label tells why.
    const bool usable = m_palette && m_palette->rule() == tesserin::PaletteRule::Nearest;
    m_ui->runButton->setEnabled(usable);
    m_ui->loadStockButton->setEnabled(usable);
    m_ui->saveStockButton->setEnabled(usable);
    m_ui->stockTable->setRowCount(usable ? m_palette->size() : 0);
    // The old shopping list belonged to the earlier palette and would mislead beside the new rows.
    m_ui->billTable->setRowCount(0);
    m_ui->billTotalLabel->setText(usable ? QString() : tesserin::msg::planNeedsPalette());
    if (!usable)
        return;
    for (int i = 0; i < m_palette->size(); ++i) {
        const tesserin::PaletteEntry &e = m_palette->entry(i);
        QTableWidgetItem *code = fixedItem(e.codeOrName());
        code->setBackground(QColor(e.rgb.r, e.rgb.g, e.rgb.b));
        // Picks readable text for the background by its brightness, on a scale of 0 to 255000.
        // Pure red gives 255 * 299 = 76245, below 128000, so white text; yellow gives 225930, so
        // black.
        code->setForeground(e.rgb.r * 299 + e.rgb.g * 587 + e.rgb.b * 114 < 128000 ? Qt::white : Qt::black);
        m_ui->stockTable->setItem(i, CodeColumn, code);
        m_ui->stockTable->setItem(i, NameColumn, fixedItem(e.name));
        for (int column : {CountColumn, PackColumn, PriceColumn})
            m_ui->stockTable->setItem(i, column, numberItem(QString(), true));
        m_ui->stockTable->setItem(i, UsedColumn, numberItem(QString(), false));
    }
}

tesserin::StockList MaterialPlanWindow::stockFromTable() const
{
    // The table's rows as the lines of a stock file, so that a bad cell is
    // refused with the file's own rules and words (its row is the line).
    QByteArray csv;
    for (int i = 0; i < m_ui->stockTable->rowCount(); ++i) {
        const auto cell = [&](int column) {
            const QTableWidgetItem *item = m_ui->stockTable->item(i, column);
            return item ? item->text().trimmed() : QString();
        };
        const QString count = cell(CountColumn), pack = cell(PackColumn), price = cell(PriceColumn);
        // The code comes from the palette, not from the cell, so row and entry cannot drift apart.
        QString line = m_palette->entry(i).codeOrName() + QLatin1Char(',') + count;
        // Pack and price go in together or not at all: a count of 50 alone gives "A1,50", with a
        // price of 300 but no pack "A1,50,,300". The half-filled pair thus reaches the parser
        // instead of being dropped.
        if (!pack.isEmpty() || !price.isEmpty())
            line += QLatin1Char(',') + pack + QLatin1Char(',') + price;
        csv += line.toUtf8() + '\n';
    }
    return tesserin::StockList::parse(csv, *m_palette);
}

// Writes item i of the list into row i, so the list must have been read for the palette the table
// shows.
void MaterialPlanWindow::showStock(const tesserin::StockList &stock)
{
    for (int i = 0; i < stock.size() && i < m_ui->stockTable->rowCount(); ++i) {
        const tesserin::StockItem &item = stock.item(i);
        // No limit is shown as an empty cell, not as a number.
        m_ui->stockTable->item(i, CountColumn)
            ->setText(item.count == tesserin::StockItem::noLimit ? QString() : QString::number(item.count));
        // A price of 0 still counts as sold, a pack of 0 does not. Unless both hold, both cells
        // are left empty.
        const bool sold = item.pack > 0 && item.price >= 0;
        m_ui->stockTable->item(i, PackColumn)->setText(sold ? QString::number(item.pack) : QString());
        m_ui->stockTable->item(i, PriceColumn)->setText(sold ? stock.priceText(item.price) : QString());
    }
}

void MaterialPlanWindow::loadStock()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette)
            return;
        const auto choice = m_dialogs.openFile(this, stockFilter(), 1, m_stockPath);
        if (!choice.accepted())
            return;
        // The file is read in full before a cell is touched. If that throws, the table and the
        // remembered path stay as they were.
        showStock(tesserin::StockList::load(choice.path, *m_palette));
        m_stockPath = choice.path;
    });
}

void MaterialPlanWindow::saveStock()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette)
            return;
        // The table is read before the dialog opens, so a bad cell stops the command before a file
        // name is asked for.
        const tesserin::StockList stock = stockFromTable();
        const auto choice = m_dialogs.saveFile(this, stockFilter(), 1, QStringLiteral("csv"), m_stockPath);
        if (!choice.accepted())
            return;
        tesserin::AtomicFile file(choice.path);
        file.write(stock.toCsv(*m_palette));
        file.commit();
        m_stockPath = choice.path;
    });
}

void MaterialPlanWindow::runPlan()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette || m_ws.workingPicture().isEmpty())
            return;
        tesserin::MaterialPlan plan;
        plan.maxColors = m_ui->maxColorsSpin->value();
        plan.minRegion = m_ui->minRegionSpin->value();
        // Built before the picture is touched: a bad cell throws here and nothing has been reduced
        // yet. The plan shares the list, which is used again below for the bill.
        plan.stock = std::make_shared<const tesserin::StockList>(stockFromTable());
        const tesserin::ReductionMethod method = m_ui->methodCombo->currentIndex() == 1
                                                     ? tesserin::ReductionMethod::Diffusion
                                                     : tesserin::ReductionMethod::Simple;
        {
            // Stopping ends the search for the best colors with the best
            // found so far; the reduction itself then runs to its end.
            tesserin::CommandProgress progress(this, tesserin::msg::progressPlan(), true);
            tesserin::runPlannedReduction(m_ws, method, *m_palette, m_ws.paletteMetric, plan, progress.callback());
        }
        // The counts the color text viewer shows: over the opened size.
        showCounts(m_palette->count(m_ws.workingPicture(), m_ws.openedWidth(), m_ws.openedHeight()));
        m_priceDecimals = plan.stock->priceDecimals();
        const tesserin::ShoppingList list =
            tesserin::ShoppingList::make(*m_palette, m_palette->count(m_ws.workingPicture(), m_ws.openedWidth(),
                                                                      m_ws.openedHeight()),
                                         plan.stock.get());
        // Rows follow the list's lines, not the palette's entries, so a row here need not be the
        // same row in the stock table.
        m_ui->billTable->setRowCount(static_cast<int>(list.lines.size()));
        for (int row = 0; row < static_cast<int>(list.lines.size()); ++row) {
            const tesserin::ShoppingLine &line = list.lines[static_cast<std::size_t>(row)];
            m_ui->billTable->setItem(row, BillCode, fixedItem(line.code));
            m_ui->billTable->setItem(row, BillName, fixedItem(line.name));
            m_ui->billTable->setItem(row, BillCount, numberItem(QString::number(line.count), false));
            // Pack size, packs and cost are blank for a line that is not sold, since there is
            // nothing to reckon them from.
            m_ui->billTable->setItem(row, BillPack, numberItem(line.sold ? QString::number(line.pack) : QString(), false));
            m_ui->billTable->setItem(row, BillPacks, numberItem(line.sold ? QString::number(line.packs) : QString(), false));
            m_ui->billTable->setItem(row, BillCost, numberItem(line.sold ? list.priceText(line.cost) : QString(), false));
        }
        QString total = tr("合計 %1 色、%2 個").arg(list.lines.size()).arg(list.totalCount);
        // Packs and money are added to the total only if some line has them.
        if (list.anySold)
            total += tr("、%1 袋、%2").arg(list.totalPacks).arg(list.priceText(list.totalCost));
        m_ui->billTotalLabel->setText(total);
    });
}

// The counts are in entry order. The double bound keeps to the rows and counts that both exist.
void MaterialPlanWindow::showCounts(const std::vector<std::int64_t> &counts)
{
    for (int i = 0; i < m_ui->stockTable->rowCount() && i < static_cast<int>(counts.size()); ++i)
        m_ui->stockTable->item(i, UsedColumn)->setText(QString::number(counts[static_cast<std::size_t>(i)]));
}

void MaterialPlanWindow::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}
