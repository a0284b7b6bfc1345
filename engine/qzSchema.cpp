/*
 * Assembles the store's table definitions group by group into one schema, syncs a database to it,
 * then runs the fills and trigger steps, which need the synced columns in place.
 */
#include "engine/qzSchema.h"

#include "platform/db/DbError.h"

const qz::db::Schema &storeSchema() {
    static const qz::db::Schema schema = [] {
        qz::db::Schema s;
        addEngineTables(s);
        addShellTables(s);
        addSharedTables(s);
        addMaintenanceTables(s);
        addProductTables(s);
        addQuoteTables(s);
        addCustomerTables(s);
        addPayablesTables(s);
        addTaxDataTables(s);
        return s;
    }();
    return schema;
}

qz::db::SchemaSync::Report upgradeStoreDatabase(qz::db::Database &db) {
    // The session is given an address, which stays valid because the schema is a function-local
    // static, built on the first call and shared afterwards.
    db.setSchema(&storeSchema());
    const qz::db::SchemaSync::Report report = qz::db::SchemaSync::apply(db, storeSchema());
    fillProductCodeNumbers(db);
    fillProductStockOnHand(db);
    ensureStockLimitTriggers(db);
    ensureCustomerKeyTriggers(db);
    return report;
}

void checkStoreTables(qz::db::Database &db, const QStringList &tables) {
    for (const QString &t : tables)
        if (!db.tableExists(t))
            throw qz::db::Error(t + QStringLiteral(": tabela não encontrada no banco de dados"));
}
