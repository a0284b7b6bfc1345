#pragma once
// The table view of a data grid: a tree view whose group rows span the row, an indicator column at the left
// (owner-drawn through a hook), and incremental search: typed characters gather into a search text that
// moves the current row to the first row whose text in the search column starts with it.
#include <functional>

#include <QElapsedTimer>
#include <QTreeView>

namespace qz::widgets {

class GridHeaderView;

struct IndicatorDrawInfo {
    QPainter *painter = nullptr;
    QRect rect;
    bool header = false; // the top-left cell beside the column header
    QModelIndex index;   // the row, for row cells
    bool current = false;
};
using IndicatorPainter = std::function<bool(const IndicatorDrawInfo &)>;

class GridTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GridTreeView(QWidget *parent = nullptr);

    GridHeaderView *gridHeader() const { return m_header; }
    void setIndicatorWidth(int width);
    int indicatorWidth() const { return m_indicatorWidth; }
    void setIndicatorPainter(IndicatorPainter painter);
    // The column searched by typing (-1: none) and the search itself, as typing runs it.
    void setSearchColumn(int column) { m_searchColumn = column; }
    int searchColumn() const { return m_searchColumn; }
    bool incrementalSearch(const QString &text);
    QString searchText() const { return m_search; }
    void keyboardSearch(const QString &search) override;
    // Spans every group row of the current model over all columns.
    void spanGroupRows();

signals:
    void searchMoved(int dataRow);

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class Indicator;
    void spanChildren(const QModelIndex &parent);
    void paintIndicator(QPainter &p);

    GridHeaderView *m_header;
    Indicator *m_indicator; // child widget
    IndicatorPainter m_indicatorPainter;
    int m_indicatorWidth = 12;
    int m_searchColumn = -1;
    QString m_search;
    QElapsedTimer m_lastKey;
};

} // namespace qz::widgets
