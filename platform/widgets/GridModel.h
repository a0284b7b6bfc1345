#pragma once
// The item model of a data grid: a snapshot of a dataset's rows shown through columns, sorted, filtered per
// column, grouped by columns into a tree of group rows, with footer and group summaries. Group rows are the
// parents of their subgroups or data rows; without grouping every data row is a top-level row. Every change
// of sort, grouping, filter or data rebuilds the tree at once (a model reset). A windowed snapshot stays
// windowed while the rows keep its order unfiltered and ungrouped; footers are computed when first asked
// for, a windowed source's with one aggregate read where it can.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QColor>

#include "platform/widgets/ColumnFilter.h"
#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/GridSummary.h"

namespace qz::widgets {

// Colours of one data cell, as a cell hook leaves them (invalid: the column's or the view's).
struct CellStyle {
    QColor foreground;
    QColor background;
    bool bold = false;
    bool strikeOut = false;
};

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // canonical value of a data cell
        DataRowRole,                     // snapshot row of a data row, -1 on a group row
        IsGroupRole,
        GroupLevelRole, // 0 for the outermost groups
        BoldRole,
        StrikeOutRole,
    };
    struct SortKey {
        int column = 0;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey &) const = default;
    };
    using CellHook = std::function<void(const GridModel &, int dataRow, int column, CellStyle &)>;
    // Stores the text typed in a data row's cell and gives the value the cell shows from then on; empty when
    // the text was refused (the writer tells why), and the cell keeps its value.
    using CellWriter = std::function<std::optional<QVariant>(int dataRow, int column, const QString &text)>;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int c) const { return m_columns[size_t(c)]; }
    // By column name, case-insensitive; -1 when absent.
    int columnIndex(const QString &name) const;
    // Changes captions, formats, colours or summaries of a column (not its field).
    void updateColumn(int c, const GridColumn &column);

    void setSnapshot(GridSnapshot data);
    const GridSnapshot &snapshot() const { return m_data; }

    void setSortKeys(std::vector<SortKey> keys);
    const std::vector<SortKey> &sortKeys() const { return m_sort; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setGroupColumns(std::vector<int> columns);
    const std::vector<int> &groupColumns() const { return m_groups; }
    void setFilter(int column, const ColumnFilter &filter);
    const ColumnFilter &filter(int column) const { return m_filters[size_t(column)]; }
    void clearFilters();
    // Columns' summaries, sort, grouping and filters at once (one rebuild), as a layout restores them.
    void applyState(std::vector<GridColumn> columns, std::vector<SortKey> keys, std::vector<int> groups,
                    std::vector<ColumnFilter> filters);
    void setCellHook(CellHook hook);
    // Cells of the columns canEdit accepts take edits, which the writer stores; without a writer (the
    // default) every cell is read-only.
    void setCellWriter(std::function<bool(int column)> canEdit, CellWriter write);
    bool hasCellWriter() const { return bool(m_write); }

    // Data rows that pass the filters, in display order (groups first, then the sort keys).
    const std::vector<int> &orderedRows() const { return m_ordered; }
    SummaryValue footerValue(int column) const;
    QString footerText(int column) const;
    QString displayText(int dataRow, int column) const;
    QVariant rawValue(int dataRow, int column) const;
    qz::db::FieldType columnType(int column) const;
    CellStyle cellStyle(int dataRow, int column) const;
    // Display texts of a column over every row, in value order, each once (the filter drop-down).
    QStringList distinctTexts(int column) const;
    // The first position in orderedRows() at or after "from" whose text in the column starts with the prefix
    // (without case); -1 when none.
    int findIncremental(int column, const QString &prefix, int from = 0) const;

    int dataRowOf(const QModelIndex &index) const;
    bool isGroup(const QModelIndex &index) const;
    QModelIndex indexOfDataRow(int dataRow, int column = 0) const;
    // Group rows and the data rows under them, depth first, as the exports walk them.
    struct Line {
        bool group = false;
        int level = 0;     // group nesting (data rows: the number of grouped columns)
        int dataRow = -1;  // data rows
        QString groupText; // group rows
    };
    std::vector<Line> lines() const;

    // A windowed snapshot counted only so far: the rows after are counted on, as rows appended to the list,
    // when a row near the end of those counted is shown, or at once up to a row or to the end (-1).
    void fetchUpTo(int rows);
    void noteShown(int dataRow) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void rebuilt();

private:
    struct Node;
    int fieldOf(int column) const { return m_fieldOf[size_t(column)]; }
    void mapFields();
    void rebuild();
    bool needsEveryRow() const;
    void computeFooters() const;
    void sortRows(std::vector<int> &rows) const;
    void buildGroups(Node &node, int level);
    QString groupText(const Node &node) const;
    Node *nodeOf(const QModelIndex &parent) const;
    void addLines(const Node &node, std::vector<Line> &out) const;

    std::vector<GridColumn> m_columns;
    std::vector<int> m_fieldOf; // snapshot field of each column, -1 when the dataset lacks it
    GridSnapshot m_data;
    std::vector<SortKey> m_sort;
    std::vector<int> m_groups;
    std::vector<ColumnFilter> m_filters;
    CellHook m_cellHook;
    std::function<bool(int)> m_canEdit;
    CellWriter m_write;
    std::vector<int> m_ordered;
    std::unique_ptr<Node> m_root;
    mutable std::vector<std::optional<SummaryValue>> m_footer;
    std::vector<std::pair<const Node *, int>> m_rowPlace; // data row → (leaf node, row in it)
    mutable bool m_counting = false;                      // counting on is queued
};

} // namespace qz::widgets
