#pragma once
// The card view's list: one item per data row that passes the grid's filters, in the grid's order, without
// group rows. It follows every rebuild of the grid model and the rows a windowed list counts on.
#include <QAbstractListModel>

namespace qz::widgets {

class GridModel;

class GridCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit GridCardModel(GridModel *grid, QObject *parent = nullptr);

    GridModel *grid() const { return m_grid; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int dataRowOf(const QModelIndex &index) const;
    QModelIndex indexOfDataRow(int dataRow) const;

private:
    GridModel *m_grid;
};

} // namespace qz::widgets
