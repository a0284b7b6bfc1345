/*
 * Filters the events of the grid's viewport: each mouse move or release looks up the cell under
 * the pointer and asks the callback for its id, setHot stores it and reports only changes, and
 * leaving the viewport sets it to 0.
 */
#include "platform/widgets/GridHotTracker.h"

#include <QMouseEvent>

#include "platform/widgets/DataGrid.h"

namespace qz::widgets {

GridHotTracker::GridHotTracker(DataGrid *grid, HotId hotId)
    : QObject(grid), m_view(grid->tableView()), m_viewport(m_view->viewport()), m_hotId(std::move(hotId)) {
    m_viewport->setMouseTracking(true);
    m_viewport->installEventFilter(this);
}

void GridHotTracker::reset() {
    setHot(0);
}

void GridHotTracker::setHot(std::int64_t id) {
    if (id == m_hot) return;
    m_hot = id;
    if (id)
        m_viewport->setCursor(Qt::PointingHandCursor);
    else
        m_viewport->unsetCursor();
    m_viewport->update();
    emit hotChanged(id);
}

bool GridHotTracker::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_viewport) return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *m = static_cast<QMouseEvent *>(event);
        const QModelIndex i = m_view->indexAt(m->position().toPoint());
        // GridModel answers -1 for group rows, so they are never hot.
        const int row = i.isValid() ? i.data(GridModel::DataRowRole).toInt() : -1;
        setHot(row >= 0 && m_hotId ? m_hotId(row, i.column()) : 0);
        // setHot has just run for this position, so the release reports the cell under the pointer
        // now, not the one last moved over.
        if (event->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && m_hot)
            emit released(m_hot);
        break;
    }
    case QEvent::Leave:
        setHot(0);
        break;
    default:
        break;
    }
    return false;
}

} // namespace qz::widgets
