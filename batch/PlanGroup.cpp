#include "batch/BatchGroup.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/Palette.h"
#include "colortext/StockList.h"
#include "workspace/PlanCommands.h"
#include "workspace/ProjectFile.h"

#include <QJsonDocument>

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kMaxColors = QStringLiteral("max-colors");
const QString kStock = QStringLiteral("stock");
const QString kMinRegion = QStringLiteral("min-region");
// A project's "stock-table", as --project hands it over: never typed by a user.
const QString kStockTable = QStringLiteral("stock-table");

// A plan for a real material: the best N entries of the palette, the
// stock's limits, the clean-up of small regions. It reduces in place of
// the reduce group when it changes the reduction (that group leaves the
// picture to it), so it reads the reduce group's method and metric.
class PlanGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kMaxColors,
                          QCoreApplication::translate("BatchTool", "Use at most N entries of the palette: the N that "
                                                                   "reduce the picture best."),
                          QStringLiteral("N")});
        parser.addOption({kStock,
                          QCoreApplication::translate("BatchTool", "Never use an entry more often than the stock file "
                                                                   "allows (lines CODE,COUNT[,PACK,PRICE])."),
                          QStringLiteral("FILE.csv")});
        parser.addOption({kMinRegion,
                          QCoreApplication::translate("BatchTool", "After the reduction, give regions of fewer than N "
                                                                   "cells the color of their largest neighbour."),
                          QStringLiteral("N")});
        QCommandLineOption table(kStockTable, QString(), QStringLiteral("JSON"));
        table.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(table);
    }
    void read(const QCommandLineParser &parser) override
    {
        m_plan = MaterialPlan();
        m_stockPath = parser.value(kStock);
        m_stockTable = parser.isSet(kStockTable)
                           ? stockTableOf(QJsonDocument::fromJson(parser.value(kStockTable).toUtf8()).array())
                           : std::vector<StockRow>();
        if (parser.isSet(kMaxColors))
            m_plan.maxColors = readRange(parser, kMaxColors, 1, 1024, QCoreApplication::translate("BatchTool", "colors"));
        if (parser.isSet(kMinRegion))
            m_plan.minRegion = readRange(parser, kMinRegion, 1, 1000000, QCoreApplication::translate("BatchTool", "cells"));
        if (parser.isSet(kStock) && m_stockPath.isEmpty())
            throw UsageError(QCoreApplication::translate("BatchTool", "--%1: the file name is empty").arg(kStock));
        for (const QString &option : {kMaxColors, kStock}) {
            if (parser.isSet(option) && parser.value(QStringLiteral("palette")).isEmpty())
                throw UsageError(QCoreApplication::translate("BatchTool", "--%1: needs --palette").arg(option));
        }
        m_method = parser.value(QStringLiteral("reduce")) == QLatin1String("diffusion") ? ReductionMethod::Diffusion
                                                                                        : ReductionMethod::Simple;
        m_metric = parser.value(QStringLiteral("metric")) == QLatin1String("ciede2000") ? ColorMetric::Ciede2000
                                                                                        : ColorMetric::Rgb;
    }
    // The stock file is read once, before the first input, and a bad one
    // stops the run before any output is written.
    void prepare(BatchContext &settings) override
    {
        const std::shared_ptr<const Palette> &palette = settings.ws.palette();
        if ((m_plan.maxColors > 0 || !m_stockPath.isEmpty()) && palette && palette->rule() != PaletteRule::Nearest)
            throw Error(msg::planNeedsPalette());
        if (!m_stockPath.isEmpty() && palette)
            m_plan.stock = std::make_shared<const StockList>(StockList::load(m_stockPath, *palette));
        settings.stock = m_plan.stock;
        // A project's stock table gives the shopping list its packs and
        // prices; the plan's limits stay those of --stock.
        if (!m_stockTable.empty() && palette)
            settings.stock = std::make_shared<const StockList>(StockList::parse(stockCsvOf(m_stockTable), *palette));
    }
    QStringList inputs() const override { return m_stockPath.isEmpty() ? QStringList{} : QStringList{m_stockPath}; }
    void run(BatchContext &context) override
    {
        const std::shared_ptr<const Palette> &palette = context.ws.palette();
        if (palette && (m_plan.maxColors > 0 || m_plan.stock))
            runPlannedReduction(context.ws, m_method, *palette, m_metric, m_plan);
        else if (m_plan.minRegion > 1)
            runRegionCleanup(context.ws, m_plan.minRegion);
    }

private:
    MaterialPlan m_plan;
    QString m_stockPath;
    std::vector<StockRow> m_stockTable;
    ReductionMethod m_method = ReductionMethod::Simple;
    ColorMetric m_metric = ColorMetric::Rgb;
};

} // namespace

std::unique_ptr<BatchGroup> makePlanGroup() { return std::make_unique<PlanGroup>(); }

} // namespace tesserin::batch
