#pragma once
// The table view of a data grid: a tree view whose group rows span the row, an indicator column at the left
// (owner-drawn through a hook), and incremental search: typed characters gather into a search text that
// moves the current row to the first row whose text in the search column starts with it. Cells of chosen
// columns merge over consecutive rows that share a key value, and a text field may show as a preview line
// under each data row.
#include <functional>

#include <QElapsedTimer>
#include <QSet>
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

    // Data rows next to each other under one parent whose key field holds the same value (not null) show
    // the cells of these columns as one cell. Selection stays per row. An empty key merges nothing.
    void setMergedCells(const QString &keyField, const QSet<int> &columns);
    bool isMergedColumn(int column) const {
        return !m_mergeKey.isEmpty() && m_mergedColumns.contains(column);
    }
    // Whether the row below continues the merged cells of the row above.
    bool mergesWithBelow(const QModelIndex &above, const QModelIndex &below) const;
    // The visible part of the merged cell holding the index (viewport coordinates); the cell's own
    // rectangle when it is not merged.
    QRect mergedRect(const QModelIndex &index) const;
    bool inMergedRun(const QModelIndex &index) const;

    // The preview: a text field drawn under each data row across the grid, one line per line of text, at
    // most maxLines (the last one marked "..." when cut). A row whose text is empty has no preview line.
    // Merged cells go on over a preview line; its text starts beside the merged cells that lead the row.
    // A long list (read a page at a time, or longer than the rows a list counts at once) keeps rows of one
    // height: every row has one preview line, which shows the text's lines one after the other; measuring
    // each row would read every row of the list.
    void setPreview(const QString &field, int maxLines = 3);
    QString previewField() const { return m_previewField; }
    void setPreviewVisible(bool visible);
    bool previewVisible() const { return m_previewShown; }
    QStringList previewLines(const QModelIndex &index) const;
    int previewHeight(const QModelIndex &index) const; // 0 without a preview line
    // Whether every row has the same height now.
    bool uniformPreview() const { return m_previewShown && m_previewUniform; }

    void setModel(QAbstractItemModel *model) override;

signals:
    void searchMoved(int dataRow);

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    class Indicator;
    void spanChildren(const QModelIndex &parent);
    void paintIndicator(QPainter &p);
    void paintMergedCells(QPainter &p);
    QVariant fieldValue(const QModelIndex &index, const QString &field) const;
    void adjustRowHeights();

    GridHeaderView *m_header;
    Indicator *m_indicator; // child widget
    IndicatorPainter m_indicatorPainter;
    int m_indicatorWidth = 12;
    int m_searchColumn = -1;
    QString m_search;
    QElapsedTimer m_lastKey;
    QString m_mergeKey;
    QSet<int> m_mergedColumns;
    QString m_previewField;
    int m_previewMaxLines = 3;
    bool m_previewShown = false;
    bool m_previewUniform = false;
};

} // namespace qz::widgets
