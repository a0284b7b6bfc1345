/*
 * Keeps the font colours of grid columns as table rows, one per column entry, under the pair of
 * form and grid name. save() replaces the whole set of such a pair in one transaction, load()
 * reads it back in ID order, and applyTo() puts it on a grid. The constructor refuses a table
 * definition that lacks a field written here.
 */
#include "platform/widgets/CoresGridStore.h"

#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/WidgetError.h"

namespace qz::widgets {

CoresGridStore::CoresGridStore(qz::db::Database &db, const qz::db::TableDef &def)
    : m_db(db), m_table(def.name()) {
    for (const char *c : {"UID", "Form", "Grid", "Coluna", "Cor"})
        if (!def.column(QString::fromLatin1(c)))
            throw WidgetError(
                QStringLiteral("A tabela %1 não tem o campo %2").arg(def.name(), QString::fromLatin1(c)));
}

std::vector<CoresGridStore::Entry> CoresGridStore::load(const QString &form, const QString &grid) {
    // A parameter cannot stand for a table name, so the name goes into the text, while form and
    // grid are bound as values.
    qz::db::Query q(
        m_db, QStringLiteral("SELECT Coluna, Cor FROM %1 WHERE Form = :form AND Grid = :grid ORDER BY ID")
                  .arg(m_table));
    q.setParam(QStringLiteral("form"), form);
    q.setParam(QStringLiteral("grid"), grid);
    q.open();
    std::vector<Entry> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back(
            {q.field(QStringLiteral("Coluna")).asString(), q.field(QStringLiteral("Cor")).asString()});
    return out;
}

// An empty list leaves the pair without rows. If a step throws before commit(), the guard rolls
// back and the former rows remain.
void CoresGridStore::save(const QString &form, const QString &grid, const std::vector<Entry> &entries) {
    // Made before the guard: its rollback cancels the cursor's pending edit, so the cursor must outlive it.
    qz::db::Table t(m_db, m_table);
    qz::db::TransactionGuard tx(m_db, {m_table});
    qz::db::Query del(m_db,
                      QStringLiteral("DELETE FROM %1 WHERE Form = :form AND Grid = :grid").arg(m_table));
    del.setParam(QStringLiteral("form"), form);
    del.setParam(QStringLiteral("grid"), grid);
    del.exec();
    // Registered before the first insert(), so that a failure between insert() and post() finds
    // the cursor known to the guard.
    tx.watch(t);
    t.open();
    for (const Entry &e : entries) {
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Form")).setString(form);
        t.field(QStringLiteral("Grid")).setString(grid);
        t.field(QStringLiteral("Coluna")).setString(e.coluna);
        t.field(QStringLiteral("Cor")).setString(e.cor);
        t.post();
    }
    tx.commit();
}

void CoresGridStore::applyTo(DataGrid &grid, const QString &form, const QString &gridName) {
    for (const Entry &e : load(form, gridName)) {
        // An entry names a column by its exact caption or by its name in any case. The loop does
        // not stop at a match, so columns that share a caption all take the colour, and of two
        // entries for one column the later wins. An entry that fits no column is passed over.
        for (const GridColumn &c : grid.columns())
            if (c.caption == e.coluna || c.name.compare(e.coluna, Qt::CaseInsensitive) == 0)
                grid.setColumnFontColor(c.name, e.cor.isEmpty() ? QColor() : QColor(e.cor));
    }
}

} // namespace qz::widgets
