#pragma once
// A store table's view (index order, range, filter) as a grid's row source: a cursor of its own on the same
// view, so that the table moves on while the grid shows it; the count with one read; each page one indexed
// read with a limit, the next page by key after the last row read; footer summaries of stored number
// columns with one aggregate read over the view. The shape gives the grid's fields and fills each row.
#include <functional>
#include <map>
#include <memory>

#include "platform/db/RowWindow.h"
#include "platform/widgets/GridRowSource.h"
#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Table;
}

namespace qz::widgets {

class TableRowSource : public GridRowSource {
public:
    struct Shape {
        // The grid's fields from the table's (none: the table's). A field the shape keeps with its name
        // and type keeps its values, so its summaries come from the table.
        std::function<std::vector<qz::db::ColumnDef>(std::vector<qz::db::ColumnDef>)> fields;
        // A row with every field of the table in order, made into the grid's.
        std::function<void(Row &)> row;
    };

    explicit TableRowSource(qz::db::Table &table, Shape shape = {});
    ~TableRowSource() override;

    // A windowed snapshot of the table's view as it is now.
    static GridSnapshot snapshot(qz::db::Table &table, Shape shape = {});

    const std::vector<qz::db::ColumnDef> &fields() const override { return m_fields; }
    int rowCount(int bound = -1) override;
    std::vector<Row> rows(int first, int count) override;
    std::optional<SummaryValue> summary(SummaryKind kind, int field) override;

private:
    bool keepsStored(int field) const;

    std::unique_ptr<qz::db::Table> m_cursor;
    Shape m_shape;
    std::vector<qz::db::ColumnDef> m_fields;
    // The last row of each page read, by its position: the page after it is read from its key.
    std::map<int, qz::db::TableRow> m_after;
};

} // namespace qz::widgets
