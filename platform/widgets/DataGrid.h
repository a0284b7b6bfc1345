#pragma once
// A data grid over a dataset: a snapshot of the dataset's rows (store table, memory table or query result)
// shown through columns with captions, display formats and widths, as a table view or a card view, with
// sorting, incremental search on a column, grouping (group-by box) with group summaries, a footer with
// summaries, column filter drop-downs, owner-draw hooks (header, indicator, cells, padding), cells merged
// over rows of one key, a text field previewed under each row, layouts saved and restored as bytes, exports
// of every row to XLSX, HTML and text, and printing. The grid does not follow its dataset: refresh() takes a
// new snapshot from the source it was given.
#include <functional>
#include <vector>

#include <QByteArray>
#include <QWidget>

#include "platform/widgets/ColumnFilter.h"
#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/GridTreeView.h"
#include "platform/widgets/qzGridPadding.h"

class QListView;
class QPrinter;
class QStackedWidget;

namespace qz::widgets {

class GridCardDelegate;
class GridCardModel;
class GridFooter;
class GridGroupBox;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class ViewKind { Table, Card };
    using Source = std::function<GridSnapshot()>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Columns. A name the grid lacks throws WidgetError ("Coluna <name> não encontrada no grid <grid>").
    void setColumns(std::vector<GridColumn> columns);
    void addColumn(const GridColumn &column);
    const std::vector<GridColumn> &columns() const { return m_model->columns(); }
    int columnIndex(const QString &name) const; // -1 when absent
    const GridColumn &column(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);
    void setColumnFormat(const QString &name, const QString &displayFormat);
    void setColumnVisible(const QString &name, bool visible);
    bool columnVisible(const QString &name) const;
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    void setColumnFontColor(const QString &name, const QColor &color);
    // Visible columns, left to right.
    std::vector<int> visibleColumns() const;
    void moveColumn(const QString &name, int visualPosition);

    // Data. The load functions take a snapshot now and remember nothing; setSource remembers how to take
    // one, and refresh() takes it again, keeping the current row's position.
    void setSnapshot(GridSnapshot snapshot);
    void load(qz::db::Table &table);
    void load(qz::db::MemTable &table);
    void load(qz::db::Query &query);
    void setSource(Source source);
    void refresh();

    void sortBy(const QString &name, Qt::SortOrder order = Qt::AscendingOrder, bool add = false);
    void clearSort();
    void groupBy(const QString &name, int position = -1);
    void ungroup(const QString &name);
    void setGrouping(const QStringList &names);
    QStringList grouping() const;
    void setGroupsExpanded(bool expanded);
    void expandAll();
    void collapseAll();
    void setGroupBoxVisible(bool visible);
    bool groupBoxVisible() const;
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    void setFooterSummary(const QString &name, SummaryKind kind);
    void setGroupSummary(const QString &name, SummaryKind kind);
    QString footerText(const QString &name) const;
    void setColumnFilter(const QString &name, const ColumnFilter &filter);
    const ColumnFilter &columnFilter(const QString &name) const;
    void clearFilters();
    // Opens the column's filter drop-down at a screen position (as its header button does).
    void showFilterMenu(const QString &name, const QPoint &globalPos);

    void setSearchColumn(const QString &name); // empty: no incremental search
    QString searchColumn() const;
    bool incrementalSearch(const QString &text);

    void setViewKind(ViewKind kind);
    ViewKind viewKind() const { return m_kind; }
    void setCardWidth(int width);
    int cardWidth() const;
    void setRowHeight(int height); // 0: from the font and the padding
    int rowHeight() const { return m_rowHeight; }

    // Best fit: the widest text of the column (header included) plus the padding rule of TqzGridPadding.
    int bestFitWidth(const QString &name) const;
    void bestFit(const QString &name);
    void bestFitAll();

    void setHeaderPainter(HeaderPainter painter);
    void setIndicatorPainter(IndicatorPainter painter);
    void setCellPainter(CellPainter painter);
    void setCellHook(GridModel::CellHook hook);
    // Cells of the columns canEdit accepts open an editor on a double click or F2 and the writer stores what
    // is typed; an empty writer makes the grid read-only again.
    void setCellWriter(std::function<bool(int column)> canEdit, GridModel::CellWriter write);
    void setPadding(int padding, TqzGridPaddingItem::GetPadding handler = {});

    // Consecutive rows with the same value in keyField (e.g. the transaction of item lines) show the cells
    // of these columns as one. Empty columns: nothing merges. A column the grid lacks throws WidgetError.
    void setMergedCells(const QString &keyField, const QStringList &columns);
    // The field shown as a line of text under each row (it need not be a column), at most maxLines lines;
    // shown while previewVisible. Exports and prints leave it out.
    void setPreview(const QString &field, int maxLines = 3);
    void setPreviewVisible(bool visible);
    bool previewVisible() const;

    QByteArray saveLayout() const;
    // False (and nothing changed) when the bytes are not a layout.
    bool restoreLayout(const QByteArray &bytes);

    int currentDataRow() const; // -1 when none
    void setCurrentDataRow(int dataRow);
    // The value of a field in the current row (Null when none).
    QVariant currentValue(const QString &field) const;

    // Every row that passes the filters, groups expanded; each returns the file written, whose extension
    // is always the exporter's (".xlsx", ".html", ".txt").
    QString exportToXlsx(const QString &path, const QString &sheetName = QStringLiteral("Planilha1")) const;
    QString exportToHtml(const QString &path, const QString &title = {}) const;
    QString exportToText(const QString &path) const;
    void print(QPrinter &printer, const QString &title = {}) const;
    // The modal preview "Visualização de Impressão".
    void printPreview(const QString &title = {});

    GridModel *model() const { return m_model; }
    GridTreeView *tableView() const { return m_table; }
    QListView *cardView() const { return m_cards; }
    GridHeaderView *header() const { return m_table->gridHeader(); }
    GridFooter *footer() const { return m_footer; }
    GridGroupBox *groupBox() const { return m_groupBox; }

signals:
    void currentRowChanged(int dataRow);
    void rowActivated(int dataRow);
    void layoutApplied();

private:
    int require(const QString &name) const;
    void afterRebuild();
    void applyColumnState();
    void updateGroupBox();
    void updateFooterVisibility();
    void headerMenu(const QPoint &pos);
    void footerMenu(int column, const QPoint &globalPos);
    void onSectionClicked(int logical);

    GridModel *m_model;
    GridTreeView *m_table;
    GridDelegate *m_delegate;
    QListView *m_cards;
    GridCardModel *m_cardModel;
    GridCardDelegate *m_cardDelegate;
    QStackedWidget *m_stack;
    GridGroupBox *m_groupBox;
    GridFooter *m_footer;
    Source m_source;
    ViewKind m_kind = ViewKind::Table;
    bool m_expanded = true;
    bool m_footerShown = true;
    bool m_groupBoxShown = true;
    int m_rowHeight = 0;
    QString m_mergeKey;
    QStringList m_mergeColumns;
};

} // namespace qz::widgets
