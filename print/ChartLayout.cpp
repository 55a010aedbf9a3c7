#include "print/ChartLayout.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/EightColorPalette.h"

#include <QStringDecoder>
#include <algorithm>
#include <cfloat>

namespace tesserin {

// The cell sides are computed in x87 extended precision; double would round
// some of them one higher.
static_assert(LDBL_MANT_DIG == 64, "the page arithmetic needs 64-bit significands");

namespace {

int pagesFor(int size, int perPage)
{
    return size / perPage + (size % perPage != 0 ? 1 : 0);
}

// The names in the order of the counts, from the palette.
const std::array<QByteArray, 8> kNames = [] {
    std::array<QByteArray, 8> names;
    for (int i = 0; i < 8; ++i)
        names[static_cast<std::size_t>(i)] = EightColorPalette::inCountOrder(i).sjisName();
    return names;
}();

} // namespace

int clampDivisions(int divisions, int size)
{
    return std::clamp(divisions, 1, std::max(size, 1));
}

ChartSplit chartSplit(int width, int height, int columnDivisions, int rowDivisions)
{
    ChartSplit s;
    if (width <= 0 || height <= 0)
        return s;
    s.columnsPerPage = width / clampDivisions(columnDivisions, width);
    s.rowsPerPage = height / clampDivisions(rowDivisions, height);
    s.pageColumnCount = pagesFor(width, s.columnsPerPage);
    s.pageRowCount = pagesFor(height, s.rowsPerPage);
    return s;
}

namespace {

// The side of a cell on a page of boards: the cell size asked for, made
// smaller only where one board would not fit between the margins, so that
// a page always holds at least one whole board.
int boardPitch(const ChartOptions &options)
{
    const int fitAcross = (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin) / options.boardWidth;
    const int fitDown = (ChartPageGeometry::sheetHeight - 20 * options.topBottomMargin) / options.boardHeight;
    const int fit = std::max(std::min(fitAcross, fitDown), 0);
    return options.cellSizeMm > 0 ? std::min(10 * options.cellSizeMm, fit) : fit;
}

// Pages cut at board edges: with a cell size as many whole boards as fit,
// else one board a page.
ChartSplit boardSplit(int width, int height, const ChartOptions &options)
{
    ChartSplit s;
    if (options.cellSizeMm != 0 && (options.cellSizeMm < kMinCellSizeMm || options.cellSizeMm > kMaxCellSizeMm))
        throw Error(msg::cellSizeRange());
    const int pitch = boardPitch(options);
    if (pitch < 1)
        throw Error(msg::chartPageTooDense());
    s.columnsPerPage = options.boardWidth;
    s.rowsPerPage = options.boardHeight;
    if (options.cellSizeMm > 0) {
        const int boardsAcross = (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin)
                                 / (pitch * options.boardWidth);
        const int boardsDown = (ChartPageGeometry::sheetHeight - 20 * options.topBottomMargin)
                               / (pitch * options.boardHeight);
        // No more boards a page than the picture has.
        const int pictureBoardsAcross = pagesFor(std::max(width, 1), options.boardWidth);
        const int pictureBoardsDown = pagesFor(std::max(height, 1), options.boardHeight);
        s.columnsPerPage *= std::clamp(boardsAcross, 1, pictureBoardsAcross);
        s.rowsPerPage *= std::clamp(boardsDown, 1, pictureBoardsDown);
    }
    if (width <= 0 || height <= 0)
        return s;
    s.pageColumnCount = pagesFor(width, s.columnsPerPage);
    s.pageRowCount = pagesFor(height, s.rowsPerPage);
    return s;
}

} // namespace

ChartSplit chartSplit(int width, int height, const ChartOptions &options)
{
    if (options.hasBoards())
        return boardSplit(width, height, options);
    if (options.cellSizeMm == 0)
        return chartSplit(width, height, options.columnDivisions, options.rowDivisions);
    if (options.cellSizeMm < kMinCellSizeMm || options.cellSizeMm > kMaxCellSizeMm)
        throw Error(msg::cellSizeRange());
    // As many whole cells of the chosen side as fit between the margins: the
    // fewest pages, every page but the last in each direction full.
    const int pitch = 10 * options.cellSizeMm;
    const int across = (ChartPageGeometry::sheetWidth - 20 * options.leftRightMargin) / pitch;
    const int down = (ChartPageGeometry::sheetHeight - 20 * options.topBottomMargin) / pitch;
    if (across < 1 || down < 1)
        throw Error(msg::cellSizeTooLarge());
    ChartSplit s;
    if (width <= 0 || height <= 0)
        return s;
    s.columnsPerPage = std::min(across, width);
    s.rowsPerPage = std::min(down, height);
    s.pageColumnCount = pagesFor(width, s.columnsPerPage);
    s.pageRowCount = pagesFor(height, s.rowsPerPage);
    return s;
}

// What every chart page shares once its cells per page and pitch are known:
// where this page starts in the picture, the margins, the legend's place,
// the page counts and how many cells the page shows (fewer on the last).
static void placePage(ChartPageGeometry &g, int w, int h, const ChartSettings &settings,
                      const ChartPageGrid &pageGrid, const ChartSplit &split)
{
    g.firstColumn = (settings.pageColumn - 1) * g.columnsPerPage + 1;
    g.firstRow = (settings.pageRow - 1) * g.rowsPerPage + 1;
    g.left = 10 * settings.leftRightMargin;
    g.top = -10 * settings.topBottomMargin;
    g.legendX = 10 * settings.leftRightMargin;
    // The legend's top lies 0.4 x the top margin below the sheet's edge.
    g.legendY = -4 * settings.topBottomMargin;

    const int columnMax = pageGrid.columns > 0 ? pageGrid.columns : split.pageColumnCount;
    const int rowMax = pageGrid.rows > 0 ? pageGrid.rows : split.pageRowCount;
    g.pageColumn = settings.pageColumn;
    g.pageRow = settings.pageRow;
    g.pageColumnCount = columnMax;
    g.pageRowCount = rowMax;
    g.shownColumns = settings.pageColumn == columnMax && w % g.columnsPerPage != 0 ? w % g.columnsPerPage
                                                                                     : g.columnsPerPage;
    g.shownRows = settings.pageRow == rowMax && h % g.rowsPerPage != 0 ? h % g.rowsPerPage : g.rowsPerPage;
}

// A page of a chart split by a cell size (or by whole boards): every cell
// has exactly the side cellPitch.
static ChartPageGeometry pitchGeometry(int width, int height, const ChartSettings &settings,
                                       const ChartPageGrid &pageGrid, int cellPitch)
{
    ChartPageGeometry g;
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const ChartSplit split = chartSplit(w, h, settings);
    g.columnsPerPage = split.columnsPerPage;
    g.rowsPerPage = split.rowsPerPage;
    g.printableWidth = 21000 - 200 * settings.leftRightMargin;
    g.printableHeight = 29700 - 200 * settings.topBottomMargin;
    g.cellPitch = cellPitch;
    g.candidateWidth = g.candidateHeight = 10 * g.cellPitch;
    placePage(g, w, h, settings, pageGrid, split);
    return g;
}

ChartPageGeometry chartPageGeometry(int width, int height, const ChartSettings &settings,
                                    const ChartPageGrid &pageGrid)
{
    if (settings.hasBoards())
        return pitchGeometry(width, height, settings, pageGrid, boardPitch(settings));
    if (settings.cellSizeMm != 0)
        return pitchGeometry(width, height, settings, pageGrid, 10 * settings.cellSizeMm);
    ChartPageGeometry g;
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const int columnDivisions = clampDivisions(settings.columnDivisions, w);
    const int rowDivisions = clampDivisions(settings.rowDivisions, h);
    const ChartSplit split = chartSplit(w, h, columnDivisions, rowDivisions);
    g.columnsPerPage = split.columnsPerPage;
    g.rowsPerPage = split.rowsPerPage;

    g.printableWidth = 21000 - 200 * settings.leftRightMargin;
    g.printableHeight = 29700 - 200 * settings.topBottomMargin;
    // W / ColumnDivisions stays a real number here; only the pitch below uses
    // the whole counts per page.
    const long double pw = g.printableWidth;
    const long double ph = g.printableHeight;
    g.candidateWidth = static_cast<int>(pw / (static_cast<long double>(w) / columnDivisions));
    g.candidateHeight = static_cast<int>(ph / (static_cast<long double>(h) / rowDivisions));
    const int widthPitch = static_cast<int>(pw / g.columnsPerPage / 10);
    const int heightPitch = static_cast<int>(ph / g.rowsPerPage / 10);
    g.cellPitch = g.candidateWidth <= g.candidateHeight ? widthPitch : heightPitch;
    // The sides compare W / ColumnDivisions and H / RowDivisions as real
    // numbers, but a page holds whole columns and rows: a choice made on the
    // fractions can give a pitch whose whole rows (or columns) run off the
    // sheet. Only then the pitch shrinks to what fits both ways.
    if (g.columnsPerPage * g.cellPitch > g.printableWidth / 10 || g.rowsPerPage * g.cellPitch > g.printableHeight / 10)
        g.cellPitch = std::min(widthPitch, heightPitch);

    placePage(g, w, h, settings, pageGrid, split);
    return g;
}

int chartNameIndex(const QByteArray &text)
{
    for (int i = 0; i < 8; ++i)
        if (text == kNames[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

QString chartBlackWhiteMark(const QString &mark)
{
    if (mark == QStringLiteral("黒"))
        return QStringLiteral("■");
    if (mark == QStringLiteral("白"))
        return QStringLiteral("　");
    return mark;
}

QString chartCellPrint(const QByteArray &text, bool blackWhiteMarks)
{
    const QString printed = QStringDecoder("CP932").decode(text.left(2));
    return blackWhiteMarks ? chartBlackWhiteMark(printed) : printed;
}

QString chartPageLabel(int pageColumn, int pageRow)
{
    return QStringLiteral("page") + QString::number(pageColumn) + QLatin1Char('-') + QString::number(pageRow);
}

QString chartLegend(const std::array<int, 8> &counts, int pageColumn, int pageRow)
{
    QString legend;
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            legend += QLatin1Char(' ');
        legend += QLatin1String(EightColorPalette::inCountOrder(i).english) + QLatin1Char('=')
                  + QString::number(counts[static_cast<std::size_t>(i)]);
    }
    return legend + kChartPageLabelGap + chartPageLabel(pageColumn, pageRow);
}

} // namespace tesserin
