/*
 * Reads the store's GUID, or creates it on first need. LeIdentidadeLoja writes nothing and gives
 * an empty text when table, row or value is missing; GaranteIdentidadeLoja adds a row if there is
 * none.
 */
#include "engine/StoreIdentity.h"

#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {
const QString Tabela = QStringLiteral("store_identity");
const QString Campo = QStringLiteral("StoreID");
} // namespace

QString LeIdentidadeLoja(qz::db::Database &db) {
    // Read before the session knows the store's schema (the admin program checks before it opens a table).
    if (!db.tableExists(Tabela)) return {};
    // The quoted alias keeps the column's case on PostgreSQL, which folds unquoted names to lower
    // case.
    qz::db::Query q(db, QStringLiteral("SELECT StoreID AS \"StoreID\" FROM store_identity"));
    q.open();
    if (q.isEmpty()) return {};
    q.setFieldType(Campo, qz::db::FieldType::Guid);
    const qz::Guid id = q.field(Campo).asGuid();
    return id.isEmpty() ? QString() : id.toString();
}

QString GaranteIdentidadeLoja(qz::db::Database &db) {
    qz::db::Table t(db, Tabela);
    // Begun before the emptiness test, so that test and insert belong to one transaction.
    db.beginTransaction({Tabela});
    try {
        t.open();
        t.first();
        if (t.isEmpty()) {
            t.append();
            t.field(Campo).setGuid(qz::Guid::create());
            t.post();
        }
        const QString id = t.field(Campo).asGuid().toString();
        db.commit();
        return id;
    } catch (...) {
        // A failed commit may already have ended the transaction.
        if (db.inTransaction()) db.rollback();
        throw;
    }
}
