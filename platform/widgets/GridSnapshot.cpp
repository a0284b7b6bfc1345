#include "platform/widgets/GridSnapshot.h"

#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace qz::widgets {

GridSnapshot::GridSnapshot(std::vector<qz::db::ColumnDef> fields, std::vector<Row> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

std::vector<qz::db::ColumnDef> GridSnapshot::fieldsOf(const qz::db::Dataset &dataset) {
    std::vector<qz::db::ColumnDef> out;
    out.reserve(size_t(dataset.fieldCount()));
    for (int i = 0; i < dataset.fieldCount(); ++i)
        out.push_back(dataset.fieldDef(i));
    return out;
}

GridSnapshot::Row GridSnapshot::rowOf(qz::db::Dataset &dataset) {
    Row row;
    row.reserve(size_t(dataset.fieldCount()));
    for (int i = 0; i < dataset.fieldCount(); ++i)
        row.push_back(dataset.value(i));
    return row;
}

GridSnapshot GridSnapshot::of(qz::db::Table &table) {
    GridSnapshot s;
    s.m_fields = fieldsOf(table);
    const std::int64_t at = table.rowId(); // 0: no current row
    for (table.first(); !table.eof(); table.next())
        s.m_rows.push_back(rowOf(table));
    if (at != 0) table.gotoRowId(at);
    return s;
}

GridSnapshot GridSnapshot::of(qz::db::MemTable &table) {
    GridSnapshot s;
    s.m_fields = fieldsOf(table);
    for (table.first(); !table.eof(); table.next())
        s.m_rows.push_back(rowOf(table));
    table.first();
    return s;
}

GridSnapshot GridSnapshot::of(qz::db::Query &query) {
    GridSnapshot s;
    s.m_fields = fieldsOf(query);
    s.m_rows.reserve(size_t(query.recordCount()));
    for (query.first(); !query.eof(); query.next())
        s.m_rows.push_back(rowOf(query));
    query.first();
    return s;
}

int GridSnapshot::fieldIndex(const QString &name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace qz::widgets
