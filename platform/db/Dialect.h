#pragma once
// What differs between the two store databases: identifier spelling, column types, stored forms of values,
// and the statements that start, lock and end transactions.
//
// Stored forms (one per backend, hidden from callers):
//   integers      SQLite INTEGER; PostgreSQL INTEGER up to 16 bits and signed 32, BIGINT for unsigned 32 and
//   64 money         BIGINT of the raw count of 1/10000 (Currency::raw) double        REAL / DOUBLE PRECISION
//   date-time     REAL / DOUBLE PRECISION day count since 1899-12-30 (a date keeps whole days)
//   boolean       INTEGER 0/1 / BOOLEAN
//   GUID          TEXT, the 38-character braced upper-case form
//   texts         TEXT (PostgreSQL with COLLATE "C", so both order by code point)
//   blobs         BLOB / BYTEA
// PostgreSQL identifiers are lower-case, so hand-written unquoted SQL reaches the same tables on both.
#include <QString>
#include <QVariant>

#include "platform/db/SchemaDef.h"

namespace qz::db {

enum class Backend { Sqlite, Postgres };

class Dialect {
public:
    explicit Dialect(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    bool isPostgres() const { return m_backend == Backend::Postgres; }

    QString quote(const QString &identifier) const;
    // Column definition after its name: type, key and default.
    QString columnDefinition(const ColumnDef &column) const;
    QString hiddenRowKeyDefinition() const;
    // Index name in the database, unique across the database: table + "_" + index.
    QString indexName(const QString &table, const QString &index) const;
    // "ASC NULLS FIRST" for an ascending column; "reverse" walks the index backwards.
    QString orderTerm(const QString &quotedColumn, bool descending, bool reverse) const;
    QString nowExpression() const;
    // The value bound for a canonical value of a column type.
    QVariant toStorage(FieldType type, const QVariant &canonical) const;

private:
    Backend m_backend;
};

} // namespace qz::db
