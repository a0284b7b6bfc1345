#pragma once
// Paints the cells of a data grid: group rows bold on a light band, data cells with the padding of their
// view (TqzGridPadding) and the colours of the model's cell style, and an optional owner-draw hook that may
// paint a cell itself. A cell merged with its neighbours (see GridTreeView) is drawn once, over all of them.
#include <functional>

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace qz::widgets {

struct CellDrawInfo {
    QPainter *painter = nullptr;
    QRect rect;        // the whole cell
    QRect contentRect; // inside the padding
    QModelIndex index;
    QString text;
    bool selected = false;
};
// Returns true when it painted the cell.
using CellPainter = std::function<bool(const CellDrawInfo &)>;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(QAbstractItemView *view, QObject *parent = nullptr);

    void setCellPainter(CellPainter painter) { m_painter = std::move(painter); }
    void setRowHeight(int height) { m_rowHeight = height; } // 0: from the font and padding

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Paints a merged cell over the rectangle of the option (its rows' cells together).
    void paintMerged(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // Width of a cell's text without padding, as the view's best fit measures it.
    int textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    QAbstractItemView *m_view;
    CellPainter m_painter;
    int m_rowHeight = 0;
    mutable bool m_mergedPass = false;
};

} // namespace qz::widgets
