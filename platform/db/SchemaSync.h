#pragma once
// Brings a database up to a schema: creates the missing tables, adds the missing columns and creates the
// missing indexes, in one transaction. It never drops or rewrites anything.
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/SchemaDef.h"

namespace qz::db {

class SchemaSync {
public:
    struct Report {
        QStringList tables;  // created
        QStringList columns; // "table.column" added
        QStringList indexes; // "table.index" created
        QStringList keys;    // word-index side tables whose keys were rebuilt by new triggers
        bool changed() const {
            return !tables.isEmpty() || !columns.isEmpty() || !indexes.isEmpty() || !keys.isEmpty();
        }
    };

    static Report apply(Database &db, const Schema &schema);
    // The schema's tables that the database lacks.
    static QStringList missingTables(Database &db, const Schema &schema);
    static QString createTableSql(const Dialect &dialect, const TableDef &table);
    static QString createIndexSql(const Dialect &dialect, const TableDef &table, const IndexDef &index);

private:
    static QStringList columnNames(Database &db, const QString &table);
    static QStringList indexNames(Database &db, const QString &table);
};

} // namespace qz::db
