/*
 * Presents the grid's ordered data rows as a flat list of cards. It keeps no copy: counts, lookups
 * and texts are read from the grid's orderedRows() on demand, and the constructor relays the
 * grid's reset and insert signals so that attached views stay in step.
 */
#include "platform/widgets/GridCardModel.h"

#include "platform/widgets/GridModel.h"

namespace qz::widgets {

GridCardModel::GridCardModel(GridModel *grid, QObject *parent) : QAbstractListModel(parent), m_grid(grid) {
    connect(grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(grid, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Rows are appended only to a flat list, whose rows are the cards in the same order.
    connect(grid, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &p, int a, int b) {
                // The range is passed on unchanged as card rows; inserts below a parent row are
                // ignored.
                if (!p.isValid()) beginInsertRows({}, a, b);
            });
    connect(grid, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &p) {
        // Must test the same condition as the handler above, since endInsertRows() needs a
        // matching beginInsertRows().
        if (!p.isValid()) endInsertRows();
    });
}

int GridCardModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_grid->orderedRows().size());
}

int GridCardModel::dataRowOf(const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= rowCount()) return -1;
    return m_grid->orderedRows()[size_t(index.row())];
}

QModelIndex GridCardModel::indexOfDataRow(int dataRow) const {
    const auto &rows = m_grid->orderedRows();
    // A linear search; a row that the filters hide is not found and gives an invalid index.
    const auto it = std::find(rows.begin(), rows.end(), dataRow);
    return it == rows.end() ? QModelIndex() : index(int(it - rows.begin()));
}

QVariant GridCardModel::data(const QModelIndex &index, int role) const {
    const int r = dataRowOf(index);
    if (r < 0) return {};
    if (role == GridModel::DataRowRole) return r;
    if (role == Qt::DisplayRole) {
        m_grid->noteShown(r);
        return m_grid->columnCount() > 0 ? m_grid->displayText(r, 0) : QString();
    }
    return {};
}

} // namespace qz::widgets
