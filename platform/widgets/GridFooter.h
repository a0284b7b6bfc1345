#pragma once
// The footer row of a data grid: each column's summary text under its header section, following section
// sizes, moves and horizontal scrolling.
#include <QWidget>

class QHeaderView;

namespace qz::widgets {

class GridModel;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QHeaderView *header, GridModel *model, QWidget *parent = nullptr);
    void setLeftOffset(int px); // the indicator column's width
    QSize sizeHint() const override;
    int columnAt(int x) const; // logical column under an x position, -1 when none

signals:
    void summaryMenuRequested(int column, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QHeaderView *m_header;
    GridModel *m_model;
    int m_left = 0;
};

} // namespace qz::widgets
