#pragma once
// What a query result needs to be edited in place: the store table it reads, when the statement is a plain
// select of columns from that one table and its result carries the table's row key. Each edit is written to
// that row by key, through a table cursor (bound values, the row's version raised), on either backend. Any
// other result (joins, expressions, groups, unions, a table outside the schema) has no EditableResult.
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/SchemaDef.h"

namespace qz::db {

class Database;
class Query;

class EditableResult {
public:
    // Empty when the open query's result cannot be written back.
    static std::optional<EditableResult> of(Database &db, const Query &query);
    // The table a select text reads when it is one that could be written back (empty otherwise).
    static QString singleTable(const QString &sql);

    const QString &table() const { return m_table; }
    // A result column that maps to a stored column other than the row key.
    bool editable(int field) const;
    // Writes the typed text to the column of the row whose result values are given, and returns the
    // column's new value in the result's form. Money is typed as it is stored (the count of 1/10000), as the
    // result shows it; an empty text clears a column that is not text. Throws when the row is gone.
    QVariant write(const std::vector<QVariant> &row, int field, const QString &text);

private:
    EditableResult(Database &db, const TableDef &def) : m_db(&db), m_def(&def), m_table(def.name()) {}

    Database *m_db;
    const TableDef *m_def;
    QString m_table;
    int m_keyField = -1;
    std::vector<ColumnDef> m_resultFields;
    std::vector<int> m_column; // stored column of each result field, -1 when none
};

} // namespace qz::db
