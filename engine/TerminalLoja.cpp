/*
 * Finds or assigns the number in one locked transaction: a positive number held by this row alone
 * is kept, anything else is replaced by the highest number plus one. The lock is taken before the
 * first read, so two terminals starting together cannot both compute the same next number.
 */
#include "engine/TerminalLoja.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

namespace {

std::int64_t umValor(qz::db::Database &db, const QString &sql, const QString &param = {},
                     std::int64_t v = 0) {
    qz::db::Query q(db, sql);
    if (!param.isEmpty()) q.setParam(param, v);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt64();
}

} // namespace

std::uint16_t NumeroDoTerminal(qz::db::Database &aDb, const QString &aTermID) {
    qz::db::TransactionGuard tr(aDb, {QStringLiteral("Terminal")});
    qz::db::Table t(aDb, QStringLiteral("Terminal"), QStringLiteral("ITermID"));
    tr.watch(t);
    t.open();
    // The range holds only this identity's row, so isEmpty below means that this terminal has no
    // row, not that the table is empty.
    t.setRange({aTermID}, {aTermID});
    t.first();
    const std::int64_t atual = t.isEmpty() ? 0 : t.field(QStringLiteral("Numero")).asInt64();
    // A row copied from another PC, or written before numbers existed, gets a number of its own.
    const bool repetido =
        atual > 0 && umValor(aDb, QStringLiteral("SELECT COUNT(*) FROM Terminal WHERE Numero = :n"),
                             QStringLiteral("n"), atual) > 1;
    // The count includes this row itself, so 1 means unique.
    if (atual > 0 && !repetido) {
        tr.commit();
        return std::uint16_t(atual);
    }
    // With 7 as the highest number the next is 8; gaps are not refilled. Of two rows sharing a
    // number, the first to ask moves away and the other then keeps it.
    const std::int64_t proximo = umValor(aDb, QStringLiteral("SELECT MAX(Numero) FROM Terminal")) + 1;
    if (proximo > 65535) throw qz::db::Error(QStringLiteral("A loja já tem 65535 terminais numerados"));
    if (t.isEmpty()) {
        t.insert();
        t.field(QStringLiteral("TermID")).setString(aTermID);
    } else {
        t.edit();
    }
    t.field(QStringLiteral("Numero")).setInt64(proximo);
    t.post();
    tr.commit();
    return std::uint16_t(proximo);
}
