#pragma once
// A tree list over a dataset: the rows of a snapshot arranged by key and parent-key fields, with columns like
// the data grid's.
#include <QTreeView>

#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/TreeListModel.h"

namespace qz::widgets {

class TreeList : public QTreeView {
    Q_OBJECT
public:
    explicit TreeList(QWidget *parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    void setKeyFields(const QString &keyField, const QString &parentField);
    void setSnapshot(GridSnapshot snapshot);
    void load(qz::db::Table &table) { setSnapshot(GridSnapshot::of(table)); }
    void load(qz::db::MemTable &table) { setSnapshot(GridSnapshot::of(table)); }
    void load(qz::db::Query &query) { setSnapshot(GridSnapshot::of(query)); }

    TreeListModel *treeModel() const { return m_model; }
    QVariant currentKey() const;
    bool setCurrentKey(const QVariant &key);

signals:
    void currentKeyChanged(const QVariant &key);

private:
    TreeListModel *m_model;
};

} // namespace qz::widgets
