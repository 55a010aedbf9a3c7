/*
 * Reduces the working picture to the entries of a palette within the stock typed for them, then
 * lists what the result uses and costs. Row i of the stock table stands for entry i of m_palette,
 * and showPalette rebuilds the rows whenever the workspace reports a new palette. The cells are
 * plain text, which becomes a StockList only when a plan runs or the stock is saved. Text is also
 * kept by code in m_typed, so it outlives the rows. putChoice and useChoice carry the same state
 * out to a MaterialChoice and back.
 */
#include "windows/MaterialPlanPanel.h"

#include "base/AtomicFile.h"
#include "base/Messages.h"
#include "colortext/ShoppingList.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/Dialogs.h"
#include "workspace/PlanCommands.h"
#include "workspace/ProjectFile.h"
#include "workspace/Workspace.h"
#include "ui_MaterialPlanPanel.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableWidgetItem>

namespace {

// The order must match the header labels and the widths set in the constructor. The last name is
// not a column but the number of them.
enum StockColumn { CodeColumn, NameColumn, CountColumn, PackColumn, PriceColumn, UsedColumn, StockColumns };
enum BillColumn { BillCode, BillName, BillCount, BillPack, BillPacks, BillCost, BillColumns };

QString stockFilter() { return MaterialPlanPanel::tr("在庫ファイル (*.csv)|*.csv|すべてのファイル (*.*)|*"); }

QTableWidgetItem *fixedItem(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align);
    return item;
}

// Editable cells take the user's stock figures; the others hold results and lose the edit flag, so
// typing cannot alter them.
QTableWidgetItem *numberItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

MaterialPlanPanel::MaterialPlanPanel(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::MaterialPlanPanel>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    m_ui->stockTable->setColumnCount(StockColumns);
    m_ui->stockTable->setHorizontalHeaderLabels(
        {tr("コード"), tr("名前"), tr("在庫"), tr("入数"), tr("価格"), tr("使用数")});
    m_ui->billTable->setColumnCount(BillColumns);
    m_ui->billTable->setHorizontalHeaderLabels({tr("コード"), tr("名前"), tr("個数"), tr("入数"), tr("袋数"), tr("金額")});
    for (QTableWidget *table : {m_ui->stockTable, m_ui->billTable}) {
        table->verticalHeader()->setVisible(false);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->horizontalHeader()->setStretchLastSection(true);
        // Room for a maker's code and name; counts and prices are short.
        const int widths[] = {70, 130, 60, 50, 60, 60};
        // One set of widths serves both tables, so both need six columns; a new column in either
        // one needs a width and a label too.
        for (int column = 0; column < 6; ++column)
            table->setColumnWidth(column, widths[column]);
    }
    m_ui->billTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_ui->loadStockButton, &QPushButton::clicked, this, &MaterialPlanPanel::loadStock);
    connect(m_ui->saveStockButton, &QPushButton::clicked, this, &MaterialPlanPanel::saveStock);
    connect(m_ui->runButton, &QPushButton::clicked, this, &MaterialPlanPanel::runPlan);
    // The signal only tells of later changes, so the call below fills the table for the palette
    // that is already there.
    connect(&m_ws, &tesserin::Workspace::paletteChanged, this, &MaterialPlanPanel::showPalette);
    showPalette();
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
MaterialPlanPanel::~MaterialPlanPanel() = default;

void MaterialPlanPanel::showPalette()
{
    // What was typed, by code: switching an entry off and on again, or
    // correcting another, must not lose it.
    QHash<QString, QStringList> &typed = m_typed;
    // This must come before m_palette is replaced, since the rows still belong to the old palette.
    // If 500 is typed as the count of an entry and the next palette lacks it, m_typed keeps 500
    // under its code, and the row shows it again once the entry returns.
    if (m_palette) {
        for (int i = 0; i < m_ui->stockTable->rowCount() && i < m_palette->size(); ++i) {
            QStringList cells;
            for (int column : {CountColumn, PackColumn, PriceColumn})
                cells << m_ui->stockTable->item(i, column)->text();
            typed.insert(m_palette->entry(i).codeOrName(), cells);
        }
    }
    m_palette = m_ws.palette();
    // The panel works only with a palette whose rule is Nearest. For another rule, or for none,
    // the tables are emptied and the buttons disabled, while m_typed keeps what was typed.
    const bool usable = m_palette && m_palette->rule() == tesserin::PaletteRule::Nearest;
    m_ui->runButton->setEnabled(usable);
    m_ui->loadStockButton->setEnabled(usable);
    m_ui->saveStockButton->setEnabled(usable);
    m_ui->stockTable->setRowCount(usable ? m_palette->size() : 0);
    // The bill was worked out for the earlier palette, so it goes with it.
    m_ui->billTable->setRowCount(0);
    m_ui->billTotalLabel->clear();
    m_ui->planStateLabel->setText(usable ? QString() : tesserin::msg::planNeedsPalette());
    if (!usable)
        return;
    for (int i = 0; i < m_palette->size(); ++i) {
        const tesserin::PaletteEntry &e = m_palette->entry(i);
        QTableWidgetItem *code = fixedItem(e.codeOrName());
        code->setBackground(QColor(e.rgb.r, e.rgb.g, e.rgb.b));
        // White text on dark colors, black on light ones. The weights add up to 1000, so the limit
        // is a brightness of 128 out of 255: pure red gives 255 * 299 = 76245 and gets white, pure
        // green gives 255 * 587 = 149685 and gets black.
        code->setForeground(e.rgb.r * 299 + e.rgb.g * 587 + e.rgb.b * 114 < 128000 ? Qt::white : Qt::black);
        m_ui->stockTable->setItem(i, CodeColumn, code);
        m_ui->stockTable->setItem(i, NameColumn, fixedItem(e.name));
        // The default has three empty strings because the cells are read by index below.
        const QStringList cells = typed.value(e.codeOrName(), {QString(), QString(), QString()});
        m_ui->stockTable->setItem(i, CountColumn, numberItem(cells[0], true));
        m_ui->stockTable->setItem(i, PackColumn, numberItem(cells[1], true));
        m_ui->stockTable->setItem(i, PriceColumn, numberItem(cells[2], true));
        // Starts blank, as the counts of an earlier run do not apply to this palette; showCounts
        // fills it after a run.
        m_ui->stockTable->setItem(i, UsedColumn, numberItem(QString(), false));
    }
    // Rows are hidden by position, and the entries may have moved, so the filter is applied again.
    filter(m_filter);
}

// Hides the rows whose code and name both lack the text, ignoring case; an empty text shows every
// row. Hidden rows keep their cells and still count when the stock is read, so filtering never
// changes a plan.
void MaterialPlanPanel::filter(const QString &text)
{
    m_filter = text;
    for (int i = 0; m_palette && i < m_ui->stockTable->rowCount() && i < m_palette->size(); ++i) {
        const tesserin::PaletteEntry &e = m_palette->entry(i);
        const bool found = text.isEmpty() || e.code.contains(text, Qt::CaseInsensitive)
                           || e.name.contains(text, Qt::CaseInsensitive);
        m_ui->stockTable->setRowHidden(i, !found);
    }
}

// One row per palette entry, in palette order and with blank rows included, so that a row's
// position still tells its entry. Without a palette the list is empty.
std::vector<tesserin::StockRow> MaterialPlanPanel::typedRows() const
{
    std::vector<tesserin::StockRow> rows;
    for (int i = 0; m_palette && i < m_ui->stockTable->rowCount() && i < m_palette->size(); ++i) {
        const auto cell = [&](int column) {
            const QTableWidgetItem *item = m_ui->stockTable->item(i, column);
            return item ? item->text().trimmed() : QString();
        };
        rows.push_back({m_palette->entry(i).codeOrName(), cell(CountColumn), cell(PackColumn), cell(PriceColumn)});
    }
    return rows;
}

// Needs a palette: callers check m_palette first.
tesserin::StockList MaterialPlanPanel::stockFromTable() const
{
    // The table's rows as the lines of a stock file, so that a bad cell is
    // refused with the file's own rules and words (its row is the line).
    return tesserin::StockList::parse(tesserin::stockCsvOf(typedRows()), *m_palette);
}

void MaterialPlanPanel::putChoice(tesserin::MaterialChoice &choice) const
{
    choice.maxColors = m_ui->maxColorsSpin->value();
    choice.minRegion = m_ui->minRegionSpin->value();
    // Index 1 of the combo box is Diffusion and every other index is Simple; useChoice and runPlan
    // rely on the same order.
    choice.planMethod = m_ui->methodCombo->currentIndex() == 1 ? tesserin::ReductionMethod::Diffusion
                                                                 : tesserin::ReductionMethod::Simple;
    // The rows shown in palette order, then what was typed for entries out
    // of it, by code so that the file is the same for the same work.
    choice.stock.clear();
    QSet<QString> shown;
    for (const tesserin::StockRow &row : typedRows()) {
        // Blank rows are noted as well: a cell the user has just cleared may still have its old
        // text in m_typed, and that text must not be written as a waiting entry.
        shown.insert(row.code);
        if (!row.isEmpty())
            choice.stock.push_back(row);
    }
    QStringList waiting;
    for (auto it = m_typed.begin(); it != m_typed.end(); ++it)
        if (!shown.contains(it.key()) && !it.value().join(QString()).isEmpty())
            waiting << it.key();
    // QHash has no fixed order, so the codes are sorted before they are written.
    waiting.sort();
    for (const QString &code : waiting) {
        const QStringList &cells = m_typed[code];
        choice.stock.push_back({code, cells.value(0), cells.value(1), cells.value(2)});
    }
}

void MaterialPlanPanel::useChoice(const tesserin::MaterialChoice &choice)
{
    m_ui->maxColorsSpin->setValue(choice.maxColors);
    m_ui->minRegionSpin->setValue(choice.minRegion);
    m_ui->methodCombo->setCurrentIndex(choice.planMethod == tesserin::ReductionMethod::Diffusion ? 1 : 0);
    // The choice replaces everything typed before. Its rows for codes outside the present palette
    // wait in m_typed until showPalette meets them.
    m_typed.clear();
    for (const tesserin::StockRow &row : choice.stock)
        m_typed.insert(row.code, {row.count, row.pack, row.price});
    for (int i = 0; m_palette && i < m_ui->stockTable->rowCount() && i < m_palette->size(); ++i) {
        // A code the choice does not name gets three blanks, which clears what its row held.
        const QStringList cells = m_typed.value(m_palette->entry(i).codeOrName(), {QString(), QString(), QString()});
        m_ui->stockTable->item(i, CountColumn)->setText(cells[0]);
        m_ui->stockTable->item(i, PackColumn)->setText(cells[1]);
        m_ui->stockTable->item(i, PriceColumn)->setText(cells[2]);
    }
}

// Item i of the stock goes to row i, so the list must have been made for the palette on show.
void MaterialPlanPanel::showStock(const tesserin::StockList &stock)
{
    for (int i = 0; i < stock.size() && i < m_ui->stockTable->rowCount(); ++i) {
        const tesserin::StockItem &item = stock.item(i);
        // A blank count stands for no limit, which differs from a typed 0.
        m_ui->stockTable->item(i, CountColumn)
            ->setText(item.count == tesserin::StockItem::noLimit ? QString() : QString::number(item.count));
        // Pack and price are shown together or not at all. A price of 0 still counts as sold, a
        // pack of 0 does not.
        const bool sold = item.pack > 0 && item.price >= 0;
        m_ui->stockTable->item(i, PackColumn)->setText(sold ? QString::number(item.pack) : QString());
        m_ui->stockTable->item(i, PriceColumn)->setText(sold ? stock.priceText(item.price) : QString());
    }
}

void MaterialPlanPanel::loadStock()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette)
            return;
        const auto choice = m_dialogs.openFile(this, stockFilter(), 1, m_stockPath);
        if (!choice.accepted())
            return;
        // The file is read in full before any cell changes, so a load that throws leaves both the
        // table and the remembered path as they were.
        showStock(tesserin::StockList::load(choice.path, *m_palette));
        m_stockPath = choice.path;
    });
}

void MaterialPlanPanel::saveStock()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette)
            return;
        // The cells are parsed before the dialog opens, so a bad one is refused before a file name
        // is asked for.
        const tesserin::StockList stock = stockFromTable();
        const auto choice = m_dialogs.saveFile(this, stockFilter(), 1, QStringLiteral("csv"), m_stockPath);
        if (!choice.accepted())
            return;
        tesserin::AtomicFile file(choice.path);
        file.write(stock.toCsv(*m_palette));
        file.commit();
        // Reached only after the commit, so a failed save does not change the path offered next
        // time.
        m_stockPath = choice.path;
    });
}

// Parses the stock, reduces the picture, then counts the result for the used column and the bill.
// With no palette or no picture it ends without a message.
void MaterialPlanPanel::runPlan()
{
    m_ui->planStateLabel->clear();
    tesserin::runCommand(this, m_dialogs, [this] {
        if (!m_palette || m_ws.workingPicture().isEmpty())
            return;
        tesserin::MaterialPlan plan;
        plan.maxColors = m_ui->maxColorsSpin->value();
        plan.minRegion = m_ui->minRegionSpin->value();
        // A bad cell throws here, before the picture is touched. The plan shares the list, and the
        // shopping list below reads the same one.
        plan.stock = std::make_shared<const tesserin::StockList>(stockFromTable());
        const tesserin::ReductionMethod method = m_ui->methodCombo->currentIndex() == 1
                                                     ? tesserin::ReductionMethod::Diffusion
                                                     : tesserin::ReductionMethod::Simple;
        {
            // 中止 stops every step: the choice of colors, the reduction
            // with the stock and the clean-up; the picture then stays.
            tesserin::CommandProgress progress(this, tesserin::msg::progressPlan(), true, tr("中止"));
            try {
                tesserin::runPlannedReduction(m_ws, method, *m_palette, m_ws.paletteMetric, plan, progress.callback());
            } catch (const tesserin::Stopped &) {
                m_ui->planStateLabel->setText(tr("中止しました。画像は元のままです"));
                // Leaves the whole command, so the used column and the bill keep their earlier
                // contents.
                return;
            }
        }
        // The counts the color text viewer shows: over the opened size.
        const std::vector<std::int64_t> counts =
            m_palette->count(m_ws.workingPicture(), m_ws.openedWidth(), m_ws.openedHeight());
        showCounts(counts);
        const tesserin::ShoppingList list = tesserin::ShoppingList::make(*m_palette, counts, plan.stock.get());
        showBill(list);
        m_ui->planStateLabel->setText(tr("%1 色を使いました").arg(list.lines.size()));
    });
}

// An entry that is not sold leaves pack, packs and cost blank rather than 0. The total always
// gives colors and pieces, and adds packs and cost only if something is sold: 3 lines with 250
// pieces give "合計 3 色、250 個", and 4 packs add "、4 袋、" and the price.
void MaterialPlanPanel::showBill(const tesserin::ShoppingList &list)
{
    m_ui->billTable->setRowCount(static_cast<int>(list.lines.size()));
    for (int row = 0; row < static_cast<int>(list.lines.size()); ++row) {
        const tesserin::ShoppingLine &line = list.lines[static_cast<std::size_t>(row)];
        QTableWidgetItem *code = fixedItem(line.code);
        code->setBackground(QColor(line.color.r, line.color.g, line.color.b));
        code->setForeground(line.color.r * 299 + line.color.g * 587 + line.color.b * 114 < 128000 ? Qt::white : Qt::black);
        m_ui->billTable->setItem(row, BillCode, code);
        m_ui->billTable->setItem(row, BillName, fixedItem(line.name));
        m_ui->billTable->setItem(row, BillCount, numberItem(QString::number(line.count), false));
        m_ui->billTable->setItem(row, BillPack, numberItem(line.sold ? QString::number(line.pack) : QString(), false));
        m_ui->billTable->setItem(row, BillPacks, numberItem(line.sold ? QString::number(line.packs) : QString(), false));
        m_ui->billTable->setItem(row, BillCost, numberItem(line.sold ? list.priceText(line.cost) : QString(), false));
    }
    QString total = tr("合計 %1 色、%2 個").arg(list.lines.size()).arg(list.totalCount);
    if (list.anySold)
        total += tr("、%1 袋、%2").arg(list.totalPacks).arg(list.priceText(list.totalCost));
    m_ui->billTotalLabel->setText(total);
}

// The counts are in palette order, so count i belongs to row i. The cells exist already, because
// showPalette creates them with the row.
void MaterialPlanPanel::showCounts(const std::vector<std::int64_t> &counts)
{
    for (int i = 0; i < m_ui->stockTable->rowCount() && i < static_cast<int>(counts.size()); ++i)
        m_ui->stockTable->item(i, UsedColumn)->setText(QString::number(counts[static_cast<std::size_t>(i)]));
}
