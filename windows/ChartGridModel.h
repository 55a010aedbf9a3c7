#pragma once

#include "colortext/ColorTextGrid.h"

#include <QAbstractTableModel>
#include <QStringDecoder>

namespace tesserin {

// The viewer's grid as a table over a color text snapshot: every cell's text
// is made when the view asks for it, so a 5001 x 5001 picture costs its
// pixels, not 25 million strings. Columns and rows of the model are the
// picture's; the view's headers carry the numbers 1.. of the fixed row and
// column. Without a picture it holds the empty placeholder layout of 4
// columns and 15 rows.
class ChartGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChartGridModel(QObject *parent = nullptr);

    // The grid of width x height cells from the snapshot (cells beyond the
    // snapshot read as empty). A width or height of 0 gives the placeholder.
    void setGrid(const ColorTextGrid &grid, int width, int height);
    void setPlaceholder();

    bool hasPicture() const { return m_hasPicture; }
    const ColorTextGrid &grid() const { return m_grid; }

    // The Shift_JIS text of picture cell (x, y), from 0; empty outside.
    QByteArray cellText(int x, int y) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static constexpr int placeholderColumns = 4;
    static constexpr int placeholderRows = 15;

private:
    ColorTextGrid m_grid;
    int m_columns = placeholderColumns;
    int m_rows = placeholderRows;
    bool m_hasPicture = false;
    mutable QStringDecoder m_decoder{"CP932"};
};

} // namespace tesserin
