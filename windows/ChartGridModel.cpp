/*
 * Serves color text cells to a table view, decoding a cell's text when it is asked for. setGrid
 * and setPlaceholder replace the whole state within a model reset, and the other methods just read
 * it. data() gets its text through cellText, which checks the bounds.
 */
#include "windows/ChartGridModel.h"

#include <QBrush>
#include <QColor>

namespace tesserin {

ChartGridModel::ChartGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void ChartGridModel::setGrid(const ColorTextGrid &grid, int width, int height)
{
    if (width <= 0 || height <= 0) {
        setPlaceholder();
        return;
    }
    // The grid, the counts and the flag change together between begin and end, so a view does not
    // meet new counts with an old grid.
    beginResetModel();
    m_grid = grid;
    m_columns = width;
    m_rows = height;
    m_hasPicture = true;
    endResetModel();
}

void ChartGridModel::setPlaceholder()
{
    beginResetModel();
    m_grid = ColorTextGrid();
    m_columns = placeholderColumns;
    m_rows = placeholderRows;
    m_hasPicture = false;
    endResetModel();
}

QByteArray ChartGridModel::cellText(int x, int y) const
{
    // Without a picture the placeholder's 4 x 15 cells are within the counts, so the flag has to
    // be checked too.
    if (!m_hasPicture || x < 0 || y < 0 || x >= m_columns || y >= m_rows)
        return {};
    return m_grid.cell(x, y);
}

int ChartGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int ChartGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ChartGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QByteArray text = cellText(index.column(), index.row());
        if (text.isEmpty())
            return QString();
        // A grid made for a UTF-8 CSV holds its names in UTF-8.
        if (m_grid.encoding() == TextEncoding::Utf8)
            return QString::fromUtf8(text);
        // One decoder serves all these cells and remembers an unfinished character. Without the
        // reset, a cell ending in half a character would spoil the next one decoded.
        m_decoder.resetState();
        return QString(m_decoder.decode(text));
    }
    case Qt::BackgroundRole:
        return QBrush(QColor(255, 251, 240)); // cream
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ChartGridModel::headerData(int section, Qt::Orientation, int role) const
{
    // Columns and rows are numbered alike, from 1: section 0 reads "1".
    if (role == Qt::DisplayRole)
        return QString::number(section + 1);
    return {};
}

Qt::ItemFlags ChartGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace tesserin
