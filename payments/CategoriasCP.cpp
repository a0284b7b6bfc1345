/*
 * Looks up and maintains payables categories and suppliers. Lookups run as queries with bound
 * values, while changes go through Table with an append or edit followed by post. Category changes
 * first collect the matching IDs with idsDe and then pass them to poeInativo, which sets the flag
 * row by row.
 */
#include "payments/CategoriasCP.h"

#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <vector>

namespace qz::payments {

namespace {

// Opens a query whose parameters are already set and reads its first column; sorting here, not in
// SQL, makes the order ignore case.
QStringList nomes(qz::db::Query &q) {
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString();
    r.sort(Qt::CaseInsensitive);
    return r;
}

} // namespace

QStringList CategoriasAtivas(qz::db::Database &aDb) {
    // A null Inativo counts as active, so both forms have to be accepted.
    qz::db::Query q(
        aDb, QStringLiteral("SELECT Descricao FROM CategoriaCP WHERE Inativo IS NULL OR Inativo = :n"));
    q.setParam(QStringLiteral("n"), false);
    return nomes(q);
}

QStringList NomesFornecedores(qz::db::Database &aDb) {
    qz::db::Query q(aDb,
                    QStringLiteral("SELECT Nome FROM Cliente WHERE Fornecedor = :s AND Nome IS NOT NULL"));
    q.setParam(QStringLiteral("s"), true);
    return nomes(q);
}

// A column name cannot be bound as a parameter, so aCampo becomes part of the SQL text and must be
// a fixed column name chosen by the calling code; aValor is bound. With several matches the lowest
// ID wins.
std::int64_t AchaFornecedor(qz::db::Database &aDb, const char *aCampo, const QString &aValor) {
    qz::db::Query q(aDb,
                    QStringLiteral("SELECT ID FROM Cliente WHERE %1 = :v AND Fornecedor = :s ORDER BY ID")
                        .arg(QLatin1String(aCampo)));
    q.setParam(QStringLiteral("v"), aValor);
    q.setParam(QStringLiteral("s"), true);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt64();
}

std::int64_t NovoFornecedor(qz::db::Database &aDb, const QString &aNome, const QString &aCodigo) {
    qz::db::Table c(aDb, QStringLiteral("Cliente"), QStringLiteral("IID"));
    c.open();
    c.append();
    c.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    c.field(QStringLiteral("Nome")).setString(aNome);
    c.field(QStringLiteral("Codigo")).setString(aCodigo);
    // The one code given fills both columns; with the default argument both are set from an empty
    // string.
    c.field(QStringLiteral("Cedente")).setString(aCodigo);
    c.field(QStringLiteral("Fornecedor")).setBool(true);
    c.post();
    // Read from the row after the post, so the caller gets the ID of the stored supplier.
    return c.field(QStringLiteral("ID")).asInt64();
}

namespace {

std::vector<std::int64_t> idsDe(qz::db::Database &aDb, const QString &aDescricao) {
    qz::db::Query q(aDb, QStringLiteral("SELECT ID FROM CategoriaCP WHERE Descricao = :d ORDER BY ID"));
    q.setParam(QStringLiteral("d"), aDescricao);
    q.open();
    std::vector<std::int64_t> r;
    for (; !q.eof(); q.next())
        r.push_back(q.field(0).asInt64());
    return r;
}

// Through the table, so that the row's version follows the change.
void poeInativo(qz::db::Database &aDb, const std::vector<std::int64_t> &aIDs, bool aInativo) {
    qz::db::Table t(aDb, QStringLiteral("CategoriaCP"), QStringLiteral("IID"));
    t.open();
    for (std::int64_t id : aIDs) {
        // An ID whose row is no longer found is skipped, and the remaining ones are still changed.
        if (!t.findKey({qz::Variant(id)})) continue;
        t.edit();
        t.field(QStringLiteral("Inativo")).setBool(aInativo);
        t.post();
    }
}

} // namespace

std::int64_t AchaIncluiCategoria(qz::db::Database &aDb, const QString &aDescricao) {
    const std::vector<std::int64_t> ids = idsDe(aDb, aDescricao);
    if (!ids.empty()) {
        // Only the row with the lowest ID is made active, and its ID is the one returned; others
        // with the same description keep their state. RemoveCategoria, in contrast, changes them
        // all.
        poeInativo(aDb, {ids.front()}, false);
        return ids.front();
    }
    qz::db::Table t(aDb, QStringLiteral("CategoriaCP"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("Descricao")).setString(aDescricao);
    t.field(QStringLiteral("Inativo")).setBool(false);
    t.post();
    return t.field(QStringLiteral("ID")).asInt64();
}

void RemoveCategoria(qz::db::Database &aDb, const QString &aDescricao) {
    // With no matching row the list is empty and nothing changes, without an error.
    poeInativo(aDb, idsDe(aDb, aDescricao), true);
}

} // namespace qz::payments
