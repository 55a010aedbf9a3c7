/*
 * Turns the chart options of the command line into one PDF for each input. The options are checked
 * in read() and kept as members, prepare() adds the stock, and run() combines them with what
 * belongs to the input at hand: its divisions, its color text and its output name. The color text
 * has to be made before the shopping list and the pages, since both take their content from the
 * workspace's grid. Without --chart the group names no output, draws no text and its run() returns
 * at once.
 */
#include "batch/BatchGroup.h"
#include "batch/Drawing.h"

#include "base/Error.h"
#include "colortext/Palette.h"
#include "colortext/ShoppingList.h"
#include "workspace/ColorTextConversion.h"
#include "print/ChartLayout.h"
#include "print/ChartPdfOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace tesserin::batch {

namespace {

// Option names without their dashes, as QCommandLineParser takes them; the messages put the dashes
// in front.
const QString kChart = QStringLiteral("chart");
const QString kMargins = QStringLiteral("margins");
const QString kMarks = QStringLiteral("marks");
const QString kGrid = QStringLiteral("grid");
const QString kCellSize = QStringLiteral("cell-size");
const QString kChartStyle = QStringLiteral("chart-style");
const QString kBoard = QStringLiteral("board");
const QString kOverview = QStringLiteral("overview");
const QString kBillPage = QStringLiteral("bill-page");

// The color text chart: every A4 page of it in one PDF, in the order of the
// continuous print, drawn as the viewer prints it.
class ChartGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kChart,
                          QCoreApplication::translate("BatchTool", "Write every page of the color text chart (bare color names, --mode 0) "
                                         "into one PDF."),
                          QStringLiteral("OUT.pdf")});
        parser.addOption({kMargins,
                          QCoreApplication::translate("BatchTool", "Chart margins in mm, left/right and top/bottom, 0 to 100 "
                                         "(default 15,15)."),
                          QStringLiteral("LR,TB")});
        parser.addOption({kMarks, QCoreApplication::translate("BatchTool", "Print black as ■ and white as blank on the chart.")});
        parser.addOption({kGrid, QCoreApplication::translate("BatchTool", "Chart with cell lines, heavier every 10 cells, column and row "
                                                "numbers and a page map.")});
        parser.addOption({kCellSize,
                          QCoreApplication::translate("BatchTool", "Chart cells of MM millimetres, 2 to 20, on the fewest pages (instead of "
                                         "--divisions)."),
                          QStringLiteral("MM")});
        parser.addOption({kChartStyle,
                          QCoreApplication::translate("BatchTool", "Chart cells as text (the default), color (filled with their color, "
                                         "a symbol on top) or symbols (black and white symbols), with a legend "
                                         "of symbols, codes, names and counts."),
                          QStringLiteral("STYLE")});
        parser.addOption({kBoard,
                          QCoreApplication::translate("BatchTool", "Cut the chart's pages at the edges of boards of WxH cells (e.g. 29x29), "
                                         "each page titled with its board."),
                          QStringLiteral("WxH")});
        parser.addOption({kOverview, QCoreApplication::translate("BatchTool", "Begin the chart with an overview page: the picture, its boards and "
                                                    "its size.")});
        parser.addOption({kBillPage, QCoreApplication::translate("BatchTool", "End the chart with the shopping list: code, "
                                                                 "name and count of every entry used, packs and cost "
                                                                 "when the stock file gives them, and totals.")});
    }
    // Runs once, before any input is opened, so it can check only the options themselves. What
    // depends on the picture or on replayed steps is checked in run().
    void read(const QCommandLineParser &parser) override
    {
        m_path = readOutputName(parser, kChart);
        m_options.blackWhiteMarks = parser.isSet(kMarks);
        m_options.gridLines = parser.isSet(kGrid);
        // readRange() has no fallback and would refuse the value of an option that was not given,
        // hence the test first. Without --cell-size the default of ChartOptions stays.
        if (parser.isSet(kCellSize))
            m_options.cellSizeMm = readRange(parser, kCellSize, kMinCellSizeMm, kMaxCellSizeMm, QStringLiteral("mm"));
        // The position in this list is cast to the enum, so the order here must follow ChartStyle:
        // "color" gives 1, and 0, the text style, is also the fallback.
        m_options.style = ChartStyle(readChoice(parser, kChartStyle,
                                                {QStringLiteral("text"), QStringLiteral("color"), QStringLiteral("symbols")}, 0));
        m_options.overview = parser.isSet(kOverview);
        m_billPage = parser.isSet(kBillPage);
        // The other options of this group may be given without --chart: their values are still
        // checked, then go unused.
        if (m_billPage && m_path.isEmpty())
            throw UsageError(QCoreApplication::translate("BatchTool", "--bill-page: needs --chart"));
        // Replayed steps can bring a palette of their own, which is not known yet, so they pass
        // here and run() looks again.
        if (m_billPage && parser.value(QStringLiteral("palette")).isEmpty() && !replaysSteps(parser))
            throw UsageError(QCoreApplication::translate("BatchTool", "--bill-page: needs --palette"));
        if (parser.isSet(kBoard)) {
            const QString text = parser.value(kBoard);
            // Four digits at most keep toInt() from overflowing. "29x58" gives a width of 29 and a
            // height of 58; text of another form leaves both at 0, which the range test below
            // refuses with the same message.
            static const QRegularExpression boardForm(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
            const auto match = boardForm.match(text);
            const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (w < 1 || h < 1 || w > kMaxBoardCells || h > kMaxBoardCells)
                throw UsageError(QCoreApplication::translate("BatchTool", "--board: '%1' is not WxH in cells from 1 to %2")
                                     .arg(text)
                                     .arg(kMaxBoardCells));
            m_options.boardWidth = w;
            m_options.boardHeight = h;
        }
        // Returns early, so the reading of any further option belongs above this line.
        if (!parser.isSet(kMargins))
            return;
        const QString text = parser.value(kMargins);
        static const QRegularExpression form(QStringLiteral("^(\\d+),(\\d+)$"));
        const auto match = form.match(text);
        // Text that does not match gives -1 and not 0, because 0 is an allowed margin. "20,15"
        // sets 20 mm left and right, 15 mm top and bottom.
        const int lr = match.hasMatch() ? match.captured(1).toInt() : -1;
        const int tb = match.hasMatch() ? match.captured(2).toInt() : -1;
        if (lr < 0 || lr > 100 || tb < 0 || tb > 100)
            throw UsageError(QCoreApplication::translate("BatchTool", "--margins: '%1' is not LR,TB in mm from 0 to 100").arg(text));
        m_options.leftRightMargin = lr;
        m_options.topBottomMargin = tb;
    }
    // The stock's packs and prices for the shopping list, read once by the
    // plan group.
    void prepare(BatchContext &settings) override { m_stock = settings.stock; }
    // The template as typed, before it is expanded for an input.
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    bool drawsText() const override { return !m_path.isEmpty(); }
    void run(BatchContext &context) override
    {
        if (m_path.isEmpty())
            return;
        // A copy, because several inputs may run at once on their own threads and share this
        // object. The divisions and the bill are filled in for this input alone.
        ChartPdfOptions options = m_options;
        // With --divisions 3x2 the width, 3, counts the columns and the height, 2, the rows.
        options.columnDivisions = context.divisions.width();
        options.rowDivisions = context.divisions.height();
        // Like the viewer: the color text made anew from the working picture.
        // A palette's chart draws the names from the palette itself: the
        // CSV's encoding is no concern of the chart's, so a name Shift_JIS
        // cannot hold must not stop it.
        const std::shared_ptr<const Palette> &palette = context.ws.palette();
        // Without a palette, or with one of the EightColors rule, the CSV's encoding is kept.
        convertToColorText(context.ws, palette && palette->rule() != PaletteRule::EightColors ? TextEncoding::Utf8
                                                                                             : context.ws.csvEncoding);
        const Workspace &ws = context.ws;
        // The counts of the color text the chart prints: the viewer's, and
        // the bill's CSV's.
        if (m_billPage) {
            // Reached when the replayed steps left no palette, a case read() lets through.
            if (!palette)
                throw Error(QCoreApplication::translate("BatchTool", "--bill-page: needs --palette"));
            // The --stock file goes before the stock of a replayed plan; the pointer is null when
            // there is neither.
            const StockList *stock = m_stock ? m_stock.get() : ws.planStock().get();
            options.bill = std::make_shared<const ShoppingList>(ShoppingList::ofColorText(ws.colorTextGrid(), stock));
        }
        // Expanded here because the name depends on the input: "{name}.pdf" becomes "cat.pdf" for
        // "pics/cat.bmp".
        const QString path = context.output(m_path);
        // Both ways of writing run inside this call, so an error from either carries the output's
        // name.
        writeNamedOutput(path, [&] {
            if (isStandardStream(path))
                writeToStandardOutput([&](QIODevice &out) {
                    drawing().chartToDevice(out, ws.colorTextGrid(), ws.openedWidth(), ws.openedHeight(), options, {});
                });
            else
                drawing().chartToFile(path, ws.colorTextGrid(), ws.openedWidth(), ws.openedHeight(), options, {});
        });
    }

private:
    // Empty means no chart was asked for; outputs(), drawsText() and run() all go by it.
    QString m_path;
    // As read() left them, the same for every input.
    ChartOptions m_options;
    bool m_billPage = false;
    // Null unless the plan group read a stock file.
    std::shared_ptr<const StockList> m_stock;
};

} // namespace

std::unique_ptr<BatchGroup> makeChartGroup() { return std::make_unique<ChartGroup>(); }

} // namespace tesserin::batch
