#include "platform/widgets/ScrollKeeper.h"

#include <QAbstractItemView>
#include <QScrollBar>

#include "platform/widgets/DataGrid.h"

namespace qz::widgets {

ScrollKeeper::ScrollKeeper(QWidget &root) {
    for (DataGrid *g : root.findChildren<DataGrid *>()) {
        QAbstractScrollArea *a = g->tableView();
        if (a) m_positions.push_back({a, a->verticalScrollBar()->value(), a->horizontalScrollBar()->value()});
    }
}

ScrollKeeper::~ScrollKeeper() {
    for (const Position &p : m_positions) {
        if (!p.area) continue;
        // The rows are laid out now, so that the range holds them; a list that got shorter stops at its end.
        if (auto *v = qobject_cast<QAbstractItemView *>(p.area.data())) v->doItemsLayout();
        p.area->verticalScrollBar()->setValue(p.vertical);
        p.area->horizontalScrollBar()->setValue(p.horizontal);
    }
}

} // namespace qz::widgets
