#pragma once
// The group-by box above a data grid: the hint text while nothing is grouped, else one chip per grouped
// column in grouping order. A column header dropped on it groups by that column; a chip dragged out or
// double-clicked stops grouping by it.
#include <functional>

#include <QStringList>
#include <QWidget>

namespace qz::widgets {

class GridGroupBox : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupBox(QWidget *parent = nullptr);

    // Captions of the grouped columns, in order.
    void setGroups(const QStringList &names, const QStringList &captions);
    QSize sizeHint() const override;

signals:
    void groupRequested(const QString &columnName, int position);
    void ungroupRequested(const QString &columnName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QRect chipRect(int i) const;
    int chipAt(const QPoint &pos) const;

    QStringList m_names, m_captions;
};

} // namespace qz::widgets
