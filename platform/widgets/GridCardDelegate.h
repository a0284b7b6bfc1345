#pragma once
// Paints one card of the card view: a "Caption: value" line per visible column, in the grid's column order.
#include <functional>
#include <vector>

#include <QStyledItemDelegate>

namespace qz::widgets {

class GridModel;

class GridCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridCardDelegate(GridModel *grid, std::function<std::vector<int>()> columns, QObject *parent = nullptr);

    void setCardWidth(int width) { m_width = width; }
    int cardWidth() const { return m_width; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    GridModel *m_grid;
    std::function<std::vector<int>()> m_columns;
    int m_width = 240;
};

} // namespace qz::widgets
