/*
 * Compares a schema definition with the live catalog and runs the DDL that closes the gap. The SQL
 * builders only return text; running it, the transaction and the report belong to apply(). That
 * method walks the tables twice: first to create or extend each table and then its indexes, then
 * to give word-index tables their triggers. Names are compared in lower case, so a difference of
 * case alone does not make a table, column or index count as missing.
 */
#include "platform/db/SchemaSync.h"

#include <QSet>

#include "platform/db/DbError.h"
#include "platform/db/SqlAccess.h"
#include "platform/db/WordIndex.h"
#include "platform/db/WordKeyTriggers.h"

namespace qz::db {

namespace {

// Names that differ only by case collapse into one entry; callers must look up with a lower-cased
// name.
QSet<QString> lowerSet(const QStringList &names) {
    QSet<QString> s;
    for (const QString &n : names)
        s.insert(n.toLower());
    return s;
}

} // namespace

// A hidden row key goes ahead of the declared columns and takes its definition from the dialect,
// not from a ColumnDef.
QString SchemaSync::createTableSql(const Dialect &d, const TableDef &table) {
    QStringList cols;
    if (table.hasHiddenRowKey())
        cols << d.quote(table.rowKeyColumn()) + QLatin1Char(' ') + d.hiddenRowKeyDefinition();
    for (const ColumnDef &c : table.columns())
        cols << d.quote(c.name) + QLatin1Char(' ') + d.columnDefinition(c);
    return QStringLiteral("CREATE TABLE ") + d.quote(table.name()) + QStringLiteral(" (") +
           cols.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString SchemaSync::createIndexSql(const Dialect &d, const TableDef &table, const IndexDef &index) {
    QStringList cols;
    bool hasRowKey = false;
    for (const IndexColumn &c : index.columns) {
        if (d.isPostgres())
            cols << d.orderTerm(d.quote(c.name), c.descending, false);
        else
            cols << d.quote(c.name) + (c.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
        // Ignores case, so a row key already listed in another spelling is not appended a second
        // time below.
        hasRowKey = hasRowKey || c.name.compare(table.rowKeyColumn(), Qt::CaseInsensitive) == 0;
    }
    // The datasets order ties by the row key; SQLite indexes carry it already, PostgreSQL's need it spelled
    // out. A unique key has no ties, and the row key would make every key unique.
    if (d.isPostgres() && !hasRowKey && !index.unique)
        cols << d.quote(table.rowKeyColumn()) + QStringLiteral(" ASC");
    return (index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) +
           d.indexName(table.name(), index.name) + QStringLiteral(" ON ") + d.quote(table.name()) +
           QStringLiteral(" (") + cols.join(QLatin1String(", ")) + QLatin1Char(')');
}

// A table that does not exist gives an empty list on both backends, not an error.
QStringList SchemaSync::columnNames(Database &db, const QString &table) {
    QStringList names;
    QSqlQuery q = SqlAccess::newQuery(db);
    bool ok;
    if (db.backend() == Backend::Sqlite) {
        ok = q.exec(QStringLiteral("PRAGMA table_info(") + db.dialect().quote(table) + QLatin1Char(')'));
        if (ok)
            while (q.next())
                names << q.value(1).toString();
    } else {
        ok = q.prepare(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                           "current_schema() AND table_name = ?"));
        // The comparison in SQL is exact, so this finds tables whose stored name is in lower case.
        q.addBindValue(table.toLower());
        ok = ok && q.exec();
        if (ok)
            while (q.next())
                names << q.value(0).toString();
    }
    if (!ok) SqlAccess::fail(db, q.lastError(), table);
    return names;
}

// Returns names as the catalog stores them, which on SQLite includes the indexes it makes itself
// for UNIQUE constraints.
QStringList SchemaSync::indexNames(Database &db, const QString &table) {
    QStringList names;
    QSqlQuery q = SqlAccess::newQuery(db);
    const bool pg = db.backend() == Backend::Postgres;
    bool ok = q.prepare(
        pg ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                            "AND tablename = ?")
           : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) "
                            "= lower(?)"));
    q.addBindValue(pg ? table.toLower() : table);
    ok = ok && q.exec();
    if (!ok) SqlAccess::fail(db, q.lastError(), table);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Changes nothing in the database; the result keeps the schema's order and spelling.
QStringList SchemaSync::missingTables(Database &db, const Schema &schema) {
    const QSet<QString> existing = lowerSet(db.tableNames());
    QStringList missing;
    for (const auto &t : schema.tables())
        if (!existing.contains(t->name().toLower())) missing << t->name();
    return missing;
}

SchemaSync::Report SchemaSync::apply(Database &db, const Schema &schema) {
    Report report;
    const Dialect &d = db.dialect();
    // Inside a caller's transaction this joins it and leaves both commit and rollback to the
    // caller. DDL is transactional on SQLite and PostgreSQL, so a rollback also undoes the tables
    // created here.
    const bool own = !db.inTransaction();
    if (own) db.beginTransaction();
    try {
        const QSet<QString> existing = lowerSet(db.tableNames());
        for (const auto &tp : schema.tables()) {
            const TableDef &t = *tp;
            if (!existing.contains(t.name().toLower())) {
                db.execute(createTableSql(d, t));
                report.tables << t.name();
            } else {
                const QSet<QString> cols = lowerSet(columnNames(db, t.name()));
                // A table without its row key is not repaired: the error ends the whole run before
                // any column is added to that table.
                if (!cols.contains(t.rowKeyColumn().toLower()))
                    throw Error(QStringLiteral("%1: a tabela existente não tem a coluna de identificação %2")
                                    .arg(t.name(), t.rowKeyColumn()));
                for (const ColumnDef &c : t.columns()) {
                    if (cols.contains(c.name.toLower())) continue;
                    // A copy, so that dropping the default for SQLite leaves the schema's own
                    // definition intact.
                    ColumnDef added = c;
                    if (db.backend() == Backend::Sqlite)
                        added.defaultValue =
                            ColumnDef::Default::None; // SQLite adds columns with constant defaults only
                    db.execute(QStringLiteral("ALTER TABLE ") + d.quote(t.name()) +
                               QStringLiteral(" ADD COLUMN ") + d.quote(c.name) + QLatin1Char(' ') +
                               d.columnDefinition(added));
                    report.columns << t.name() + QLatin1Char('.') + c.name;
                }
            }
            // Runs for a table created just above as well, since createTableSql writes no CREATE
            // INDEX.
            const QSet<QString> idx = lowerSet(indexNames(db, t.name()));
            for (const IndexDef &i : t.indexes()) {
                // Index "ByName" of table "Item" is looked up as "item_byname". This has to agree
                // with what Dialect::indexName produces in createIndexSql, or an existing index
                // would be taken for missing.
                if (idx.contains((t.name() + QLatin1Char('_') + i.name).toLower())) continue;
                db.execute(createIndexSql(d, t, i));
                report.indexes << t.name() + QLatin1Char('.') + i.name;
            }
        }
        // Once every table is there: the keys' triggers name their source and side tables.
        for (const auto &tp : schema.tables()) {
            // Null for a table that is no word index, which is then skipped. The last argument of
            // ensure() tells it whether this run created the table.
            const TableDef *source = WordIndex::sourceOf(schema, *tp);
            if (source && WordKeyTriggers::ensure(db, *tp, *source, report.tables.contains(tp->name())))
                report.keys << tp->name();
        }
        if (own) db.commit();
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only if still
        // open.
        if (own && db.inTransaction()) db.rollback();
        db.forgetCatalog();
        throw;
    }
    db.forgetCatalog();
    return report;
}

} // namespace qz::db
