#pragma once
// A tree over a snapshot: each row has a key field and a parent-key field; a row whose parent key matches no
// row is a root, and a loop of parents is broken at its first row, which becomes a root. Children keep the
// snapshot's order.
#include <vector>

#include <QAbstractItemModel>

#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridSnapshot.h"

namespace qz::widgets {

class TreeListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { DataRowRole = Qt::UserRole + 1, KeyRole };

    explicit TreeListModel(QObject *parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    void setKeyFields(const QString &keyField, const QString &parentField);
    void setSnapshot(GridSnapshot data);
    const GridSnapshot &snapshot() const { return m_data; }

    int dataRowOf(const QModelIndex &index) const { return index.isValid() ? int(index.internalId()) : -1; }
    QModelIndex indexOfKey(const QVariant &key, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    const std::vector<int> &childrenOf(int dataRow) const; // -1: the roots

    std::vector<GridColumn> m_columns;
    QString m_keyField, m_parentField;
    GridSnapshot m_data;
    std::vector<int> m_parent;                // data row → parent data row, -1 for roots
    std::vector<int> m_rowInParent;           // data row → position among its siblings
    std::vector<std::vector<int>> m_children; // data row → its children
    std::vector<int> m_roots;
};

} // namespace qz::widgets
