#pragma once
// Hot-tracking over a data grid's table: while the mouse is over a cell that the caller calls active (an
// item list that can open, say), that cell's row is "hot", the cursor is a pointing hand and the grid is
// redrawn; releasing the mouse button there reports the hot id. Anywhere else the id is 0.
#include <cstdint>
#include <functional>

#include <QObject>

class QWidget;

namespace qz::widgets {

class DataGrid;
class GridTreeView;

class GridHotTracker : public QObject {
    Q_OBJECT
public:
    // The hot id of a data row's cell (column index of the grid), 0 when the cell is not active.
    using HotId = std::function<std::int64_t(int dataRow, int column)>;

    GridHotTracker(DataGrid *grid, HotId hotId);

    std::int64_t hotId() const { return m_hot; }
    // Clears the hot row (the rows changed under the mouse).
    void reset();

signals:
    void hotChanged(std::int64_t id);
    void released(std::int64_t id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHot(std::int64_t id);

    // The grid's view and its viewport, kept from the start: the viewport still sends events while the grid
    // is being destroyed, when the grid itself may no longer be called.
    GridTreeView *m_view;
    QWidget *m_viewport;
    HotId m_hotId;
    std::int64_t m_hot = 0;
};

} // namespace qz::widgets
