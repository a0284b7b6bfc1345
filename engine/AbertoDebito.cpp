/*
 * Works out an open debt by reading the stored amounts of an item or a freight and subtracting
 * what later rows took off. AbertoDebito first reads the owed row, returning zero early when it
 * does not count, then lets soma add up the returns and the debt payments in separate queries.
 * GravaRelatorioDebitos is independent of that and replaces a sorted text report in one step.
 */
#include "engine/AbertoDebito.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "base/qzDebugLog.h"
#include "platform/db/Query.h"

using qz::Currency;
using qz::db::FieldType;
using qz::db::Query;

namespace {

// A money sum of live rows (":nao" is false) of the owed thing ":id".
Currency soma(qz::db::Database &db, const QString &sql, std::int64_t id, std::optional<int> tipo = {}) {
    Query q(db, sql);
    q.setParam(QStringLiteral("id"), id);
    // Bound only when given, since the query over returns has no such parameter.
    if (tipo) q.setParam(QStringLiteral("tipo"), *tipo);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    q.setFieldType(QStringLiteral("S"), FieldType::Money);
    return q.isEmpty() ? Currency() : q.field(0).asCurrency();
}

// What live debt payments took off the owed thing.
Currency pagoEmDebitos(qz::db::Database &db, int tipo, std::int64_t id) {
    // A payment counts only while neither its item nor its transaction is cancelled. COALESCE
    // keeps a null Pago or Desconto from voiding the other amount in the row.
    return soma(db,
                QStringLiteral(
                    "SELECT SUM(COALESCE(I.Pago, 0) + COALESCE(I.Desconto, 0)) AS S FROM ITran I JOIN Tran T "
                    "ON T.ID = I.Tran WHERE I.TipoItem = :tipo AND I.ItemID = :id AND I.TipoTran = 8 AND "
                    "I.Cancelado = :nao AND T.Cancelado = :nao"),
                id, tipo);
}

// Expects Cancelado at coluna and PagPend right after it, so both SELECT lists must keep the two
// adjacent.
bool vendaViva(Query &q, int coluna) {
    return !q.field(coluna).asBool() && !q.field(coluna + 1).asBool();
}

} // namespace

Currency AbertoDebito(qz::db::Database &aDB, int aTipo, std::uint32_t aID) {
    const auto id = std::int64_t(aID);
    Currency aberto;
    if (aTipo == 1) {
        Query q(aDB,
                QStringLiteral(
                    "SELECT M.TotalFinal, M.Pago, M.ComboFilho, T.Cancelado, T.PagPend, M.Cancelado FROM "
                    "MovEst M JOIN Tran T ON T.ID = M.Tran WHERE M.ID = :id"));
        q.setParam(QStringLiteral("id"), id);
        q.open();
        q.setFieldType(QStringLiteral("TotalFinal"), FieldType::Money);
        q.setFieldType(QStringLiteral("Pago"), FieldType::Money);
        for (const char *c : {"ComboFilho", "Cancelado", "PagPend"})
            q.setFieldType(QString::fromLatin1(c), FieldType::Bool);
        // Cancelado occurs twice in this query: position 3 is the sale's and 5 the item's.
        // Position 2, ComboFilho, also ends with zero.
        if (q.isEmpty() || !vendaViva(q, 3) || q.field(5).asBool() || q.field(2).asBool()) return {};
        aberto = q.field(0).asCurrency() - q.field(1).asCurrency();
        // With 100 final, 30 paid and 20 lowered by returns, 50 is left; a debt payment of 25 with
        // 5 of discount then leaves 20.
        aberto -= soma(
            aDB,
            QStringLiteral("SELECT SUM(DebDev) AS S FROM MovEst WHERE ID_ref = :id AND TipoTran = 18 AND "
                           "Cancelado = :nao"),
            id);
    } else if (aTipo == 6) {
        Query q(aDB, QStringLiteral(
                         "SELECT Frete, Pago, CreditoUsado, Cancelado, PagPend FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), id);
        q.open();
        for (const char *c : {"Frete", "Pago", "CreditoUsado"})
            q.setFieldType(QString::fromLatin1(c), FieldType::Money);
        q.setFieldType(QStringLiteral("Cancelado"), FieldType::Bool);
        q.setFieldType(QStringLiteral("PagPend"), FieldType::Bool);
        if (q.isEmpty() || !vendaViva(q, 3)) return {};
        const Currency recebido = q.field(1).asCurrency() + q.field(2).asCurrency();
        // A freight of 15 with 10 paid and 2 of credit leaves 3. When the sale received more than
        // the freight, the open value stays zero instead of going negative.
        if (q.field(0).asCurrency() > recebido) aberto = q.field(0).asCurrency() - recebido;
    } else {
        return {};
    }
    return aberto - pagoEmDebitos(aDB, aTipo, id);
}

void GravaRelatorioDebitos(const QString &aPasta, const QString &aArquivo, QStringList aLinhas) {
    if (aLinhas.isEmpty()) return;
    aLinhas.sort();
    const QString pasta = aPasta.isEmpty() ? DebugLogFolder() : aPasta;
    QDir().mkpath(pasta);
    // Names and debts of customers: readable by the store's own account only.
    QSaveFile f(QDir(pasta).filePath(aArquivo));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        WriteDebugLog(QStringLiteral("Relatório %1 não gravado: %2").arg(aArquivo, f.errorString()), true);
        return;
    }
    // Restricted before the first byte is written, so the names are not exposed while the file is
    // being filled.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((aLinhas.join(u'\n') + u'\n').toUtf8());
    // commit also fails after an earlier write error, so this one check covers the write above.
    if (!f.commit())
        WriteDebugLog(QStringLiteral("Relatório %1 não gravado: %2").arg(aArquivo, f.errorString()), true);
    QFile::setPermissions(QDir(pasta).filePath(aArquivo), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
