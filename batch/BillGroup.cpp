#include "batch/BatchGroup.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/ShoppingList.h"
#include "workspace/ColorTextConversion.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kBill = QStringLiteral("bill");

// The shopping list of the plan: per entry used, its code, name and count
// as the viewer counts the color text, with packs and cost when the stock
// file gives them. Written in the color text's encoding.
class BillGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kBill,
                          QCoreApplication::translate("BatchTool", "Write the shopping list (code, name, count, packs, "
                                                                   "cost, totals) as a CSV file in the --encoding."),
                          QStringLiteral("OUT.csv")});
    }
    void read(const QCommandLineParser &parser) override
    {
        m_path = readOutputName(parser, kBill);
        // A project's replayed steps bring their own palette, checked when
        // the list is made.
        if (!m_path.isEmpty() && parser.value(QStringLiteral("palette")).isEmpty() && !replaysSteps(parser))
            throw UsageError(QCoreApplication::translate("BatchTool", "--%1: needs --palette").arg(kBill));
    }
    void prepare(BatchContext &settings) override { m_stock = settings.stock; }
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    void run(BatchContext &context) override
    {
        if (m_path.isEmpty())
            return;
        if (!context.ws.palette())
            throw Error(QCoreApplication::translate("BatchTool", "--%1: needs --palette").arg(kBill));
        // The counts of the color text as the viewer shows them; the packs
        // and prices of the stock file, or of the replayed plan's stock.
        convertToColorText(context.ws);
        const StockList *stock = m_stock ? m_stock.get() : context.ws.planStock().get();
        const ShoppingList list = ShoppingList::ofColorText(context.ws.colorTextGrid(), stock);
        const QString path = context.output(m_path);
        writeNamedOutput(path, [&] {
            if (isStandardStream(path)) {
                const QByteArray bytes = list.csv(context.ws.csvEncoding);
                writeToStandardOutput([&](QIODevice &out) {
                    if (out.write(bytes) != bytes.size())
                        throw Error(msg::writeFailed(out.errorString()));
                });
            } else {
                exportShoppingList(path, list, context.ws.csvEncoding);
            }
        });
    }

private:
    QString m_path;
    std::shared_ptr<const StockList> m_stock;
};

} // namespace

std::unique_ptr<BatchGroup> makeBillGroup() { return std::make_unique<BillGroup>(); }

} // namespace tesserin::batch
