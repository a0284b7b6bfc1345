/*
 * A tree view with a TreeListModel of its own, which it hands the columns, key fields and rows.
 * The current row is reported and set by key rather than by index, since indexes do not outlive a
 * model reset.
 */
#include "platform/widgets/TreeList.h"

#include <QHeaderView>

namespace qz::widgets {

TreeList::TreeList(QWidget *parent) : QTreeView(parent), m_model(new TreeListModel(this)) {
    setModel(m_model);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // setModel creates the selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit currentKeyChanged(currentKey()); });
}

void TreeList::setColumns(std::vector<GridColumn> columns) {
    m_model->setColumns(std::move(columns));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        header()->resizeSection(c, m_model->columns()[size_t(c)].width);
        header()->setSectionHidden(c, !m_model->columns()[size_t(c)].visible);
    }
}

void TreeList::setKeyFields(const QString &keyField, const QString &parentField) {
    m_model->setKeyFields(keyField, parentField);
    // The model was reset, which leaves every node collapsed.
    expandAll();
}

void TreeList::setSnapshot(GridSnapshot snapshot) {
    m_model->setSnapshot(std::move(snapshot));
    expandAll();
}

QVariant TreeList::currentKey() const {
    return currentIndex().data(TreeListModel::KeyRole);
}

// An unknown key gives false and leaves the current row where it was.
bool TreeList::setCurrentKey(const QVariant &key) {
    const QModelIndex i = m_model->indexOfKey(key);
    if (!i.isValid()) return false;
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}

} // namespace qz::widgets
