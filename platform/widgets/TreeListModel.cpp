/*
 * Arranges the rows of a flat snapshot as a tree by matching each row's parent key with another
 * row's key. setKeyFields and setSnapshot both run rebuild, which first settles m_parent and then
 * derives the child lists and sibling positions from it; the index methods only read these
 * vectors. Each index carries its snapshot row as internal id, so data and parent reach the row
 * without a search. The columns do not affect the tree and have a reset of their own.
 */
#include "platform/widgets/TreeListModel.h"

#include <QHash>

#include "platform/db/FieldValue.h"
#include "platform/widgets/DisplayFormat.h"

namespace qz::widgets {

TreeListModel::TreeListModel(QObject *parent) : QAbstractItemModel(parent) {}

void TreeListModel::setColumns(std::vector<GridColumn> columns) {
    for (auto &c : columns)
        if (c.name.isEmpty()) c.name = c.field;
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void TreeListModel::setKeyFields(const QString &keyField, const QString &parentField) {
    m_keyField = keyField;
    m_parentField = parentField;
    rebuild();
}

void TreeListModel::setSnapshot(GridSnapshot data) {
    m_data = std::move(data);
    rebuild();
}

void TreeListModel::rebuild() {
    beginResetModel();
    const int n = m_data.rowCount();
    const int kf = m_data.fieldIndex(m_keyField), pf = m_data.fieldIndex(m_parentField);
    m_parent.assign(size_t(n), -1);
    m_children.assign(size_t(n), {});
    m_rowInParent.assign(size_t(n), 0);
    m_roots.clear();
    // If either field is missing from the snapshot, every m_parent stays -1 and the tree is a flat
    // list of roots.
    if (kf >= 0 && pf >= 0) {
        // Keys are compared as text, so a number 7 matches a parent key held as the text "7". Of
        // several rows with the same key the last one stays in the hash and gets the children.
        QHash<QString, int> byKey;
        for (int r = 0; r < n; ++r)
            byKey.insert(m_data.value(r, kf).toString(), r);
        for (int r = 0; r < n; ++r) {
            const QVariant &pk = m_data.value(r, pf);
            if (qz::db::value::isNull(pk)) continue;
            const auto it = byKey.constFind(pk.toString());
            // A row that names itself as its parent stays a root.
            if (it != byKey.constEnd() && *it != r) m_parent[size_t(r)] = *it;
        }
        // A loop of parents: its rows become roots.
        for (int r = 0; r < n; ++r) {
            // A chain without a loop has at most n - 1 steps, so more than n proves a loop. With
            // rows 0 and 1 as each other's parent (n = 2), row 0 counts to 3 and becomes a root;
            // row 1 then ends after one step and keeps its parent.
            int steps = 0;
            for (int p = m_parent[size_t(r)]; p >= 0 && steps <= n; p = m_parent[size_t(p)])
                ++steps;
            if (steps > n) m_parent[size_t(r)] = -1;
        }
    }
    for (int r = 0; r < n; ++r) {
        auto &siblings = m_parent[size_t(r)] < 0 ? m_roots : m_children[size_t(m_parent[size_t(r)])];
        // The size before the append is the row's position among its siblings, which parent and
        // indexOfKey need to build an index.
        m_rowInParent[size_t(r)] = int(siblings.size());
        siblings.push_back(r);
    }
    endResetModel();
}

const std::vector<int> &TreeListModel::childrenOf(int dataRow) const {
    return dataRow < 0 ? m_roots : m_children[size_t(dataRow)];
}

QModelIndex TreeListModel::indexOfKey(const QVariant &key, int column) const {
    const int kf = m_data.fieldIndex(m_keyField);
    if (kf < 0) return {};
    // The search goes over the snapshot, not the tree, so a key is found at any depth.
    for (int r = 0; r < m_data.rowCount(); ++r)
        if (m_data.value(r, kf).toString() == key.toString())
            return createIndex(m_rowInParent[size_t(r)], column, quintptr(r));
    return {};
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex &parent) const {
    const auto &kids = childrenOf(parent.isValid() ? dataRowOf(parent) : -1);
    if (row < 0 || row >= int(kids.size()) || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column, quintptr(kids[size_t(row)]));
}

QModelIndex TreeListModel::parent(const QModelIndex &child) const {
    if (!child.isValid()) return {};
    const int p = m_parent[size_t(dataRowOf(child))];
    if (p < 0) return {};
    // A parent index is in column 0, in step with rowCount, which gives children to that column
    // only.
    return createIndex(m_rowInParent[size_t(p)], 0, quintptr(p));
}

int TreeListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return int(childrenOf(parent.isValid() ? dataRowOf(parent) : -1).size());
}

int TreeListModel::columnCount(const QModelIndex &) const {
    return int(m_columns.size());
}

QVariant TreeListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const int r = dataRowOf(index);
    const GridColumn &c = m_columns[size_t(index.column())];
    const int f = m_data.fieldIndex(c.field);
    switch (role) {
    case Qt::DisplayRole:
        // A column whose field is not in the snapshot shows an empty text.
        return f < 0 ? QString()
                     : DisplayFormat::text(m_data.value(r, f), m_data.fields()[size_t(f)].type,
                                           c.displayFormat);
    case DataRowRole:
        return r;
    case KeyRole: {
        const int kf = m_data.fieldIndex(m_keyField);
        return kf < 0 ? QVariant() : m_data.value(r, kf);
    }
    case Qt::ForegroundRole:
        return c.fontColor.isValid() ? QVariant(c.fontColor) : QVariant();
    default:
        return {};
    }
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[size_t(section)].caption;
    return {};
}

} // namespace qz::widgets
