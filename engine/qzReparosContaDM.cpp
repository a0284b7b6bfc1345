// The repair steps of the customer-account family: debt rows, debt-payment lines, credits and the current
// account made to agree with the transactions again. Each puts back the cursor views it changed.
#include <set>
#include <utility>
#include <vector>

#include "base/qzDebugLog.h"
#include "engine/AbertoDebito.h"
#include "engine/AuxiliaresDM.h"
#include "engine/PassosReparo.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "engine/qzDerivados.h"
#include "objects/qzBaseNumeros.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::din;
using dm::ids;
using dm::progresso;
using dm::vaiPara;
using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::db::FieldType;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// Less than this open on a debt counts as settled in acertaDebitos, and a correction smaller than
// this is not posted in CorrigeDebitoCC_SaldoMaior.
const Currency kCentavoConta = Currency::fromString(QStringLiteral("0.01"));
// The largest difference that acertaDebitos leaves alone when it is called with soDiferenca.
const Currency kMilesimo = Currency::fromString(QStringLiteral("0.001"));

// A copy of one Debito row. The type, the ID and the customer together are the key with which the
// row is found again through ITipoID; valor is what it held when the list was read.
struct RowDebito {
    int tipo;
    std::uint32_t id;
    std::int64_t cliente;
    Currency valor;
};

// Reads the whole table into memory, so that the caller can delete and edit rows while it goes
// through the list.
std::vector<RowDebito> debitos(qz::db::Database &db) {
    Query q(db, QStringLiteral("SELECT Tipo, ID, Cliente, Valor FROM Debito ORDER BY Tipo, ID, Cliente"));
    q.open();
    q.setFieldType(QStringLiteral("Valor"), FieldType::Money);
    std::vector<RowDebito> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field(0).asInt(), std::uint32_t(q.field(1).asInt64()), q.field(2).asInt64(),
                     q.field(3).asCurrency()});
    return r;
}

// The customer's code for a report line: its Codigo when it has one, else its ID.
QString codigoCli(Table &cli) {
    const QString codigo = cli.field(QStringLiteral("Codigo")).asString();
    return codigo.isEmpty() ? cli.field(QStringLiteral("ID")).asString() : codigo;
}

} // namespace

// Rebuilds the debt of every customer through refaz_itran_debcli and reports those whose figure
// changed. CorrigeErroITranDebCli does the same for a chosen few.
void TDM::ReprocessaITranDeb(const TProgressoEv &aProgresso) {
    const auto clientes = ids(FDB, QStringLiteral("SELECT ID FROM Cliente ORDER BY ID"));
    ViewGuard guarda(tCli);
    QStringList linhas;
    std::uint32_t pos = 0;
    for (const std::int64_t c : clientes) {
        progresso(aProgresso, QStringLiteral("Reprocessando débitos ..."), ++pos,
                  std::uint32_t(clientes.size()));
        if (!vaiPara(tCli, c)) continue;
        // Kept as formatted text and compared that way below, so a line is reported only when the
        // two printed amounts differ.
        const QString antes = MoedaStr(din(tCli, "Debito"));
        // Takes no argument: tCli must already stand on the customer, which is why one that
        // vaiPara does not find is skipped.
        refaz_itran_debcli();
        const QString depois = MoedaStr(din(tCli, "Debito"));
        if (antes != depois)
            linhas << QStringLiteral("%1 - %2 | Anterior: %3 | Atual: %4")
                          .arg(ZerosEsquerda(codigoCli(tCli), 5),
                               tCli.field(QStringLiteral("Nome")).asString(), antes, depois);
    }
    // Called even with no lines, when no customer's figure changed.
    GravaRelatorioDebitos(FPastaRelatorios, QStringLiteral("debitos_corrigidos.txt"), linhas);
}

// Each debt row set to what is still open on its owed thing; rows with nothing open go.
static bool acertaDebitos(TDM &dm, const TProgressoEv &aProgresso, const QString &tarefa, bool soDiferenca) {
    // The list is a snapshot, since the loop deletes from the same table. The result tells the
    // caller whether a row was deleted; changed amounts alone do not set it.
    const auto rows = debitos(dm.DB());
    ViewGuard guarda(dm.tDebito);
    // The three-part key given to findKey below follows this index, so it has to be chosen first;
    // the guard puts the former view back.
    dm.tDebito.setIndex(QStringLiteral("ITipoID"));
    bool apagou = false;
    std::uint32_t pos = 0;
    for (const RowDebito &r : rows) {
        progresso(aProgresso, tarefa, ++pos, std::uint32_t(rows.size()));
        const Currency aberto = AbertoDebito(dm.DB(), r.tipo, r.id);
        dm.tDebito.refresh();
        // A row that has gone since the list was read is passed over.
        if (!dm.tDebito.findKey({Variant(r.tipo), chave(r.id), chave(r.cliente)})) continue;
        // Negative amounts fall here too, so nothing below one cent stays as a debt. Otherwise a
        // stored 50.00 with 30.00 open becomes 30.00. With soDiferenca, a stored 30.000 with
        // 30.001 open is left alone, because the gap is not above kMilesimo; without it, the row
        // is rewritten.
        if (aberto < kCentavoConta) {
            dm.tDebito.deleteRecord();
            apagou = true;
        } else if (aberto != r.valor && (!soDiferenca || (aberto - r.valor).abs() > kMilesimo)) {
            dm.tDebito.edit();
            dm.tDebito.field(QStringLiteral("Valor")).setCurrency(aberto);
            dm.tDebito.post();
        }
    }
    return apagou;
}

// ReprocessaDebitos follows only when a row was deleted. If amounts merely changed, it is not
// called here, unlike in ResomaITranDebitos, which calls it in either case.
void TDM::RemoveDebitosDevolvidos(const TProgressoEv &aProgresso) {
    if (acertaDebitos(*this, aProgresso,
                      QStringLiteral("Reprocessando débitos de produtos devolvidos 1/2 ..."), false))
        ReprocessaDebitos();
}

void TDM::ResomaITranDebitos(const TProgressoEv &aProgresso) {
    acertaDebitos(*this, aProgresso, QStringLiteral("Resomando descontos e pagamentos de débitos"), false);
    ReprocessaDebitos();
}

// Works in three steps: the missing dates of the lines, then the debt rows, then ReprocessaDebitos
// over the result.
void TDM::CorrigeDataITran(const TProgressoEv &aProgresso) {
    // A date of zero or less counts as missing, like null. Lines whose transaction has no date
    // either are left out, as there is nothing to copy.
    const auto linhas =
        ids(FDB, QStringLiteral("SELECT I.ID FROM ITran I JOIN Tran T ON T.ID = I.Tran WHERE (I.DataHora "
                                "IS NULL OR I.DataHora <= 0) AND T.DataHora IS NOT NULL ORDER BY I.ID"));
    {
        // The block ends both guards here, so the two auxiliary cursors are back in their former
        // views before the debts are processed.
        ViewGuard gi(tAuxITran), gt(tAuxTran);
        std::uint32_t pos = 0;
        for (const std::int64_t id : linhas) {
            progresso(aProgresso, QStringLiteral("Verificando data e hora dos itens das transações"), ++pos,
                      std::uint32_t(linhas.size()));
            // The second move depends on the first: the transaction is read from the line the
            // cursor has just reached, and is not looked up when the line was not found.
            if (!vaiPara(tAuxITran, id) ||
                !vaiPara(tAuxTran, tAuxITran.field(QStringLiteral("Tran")).asInt64()))
                continue;
            tAuxITran.edit();
            tAuxITran.field(QStringLiteral("DataHora"))
                .setDateTime(tAuxTran.field(QStringLiteral("DataHora")).asDateTime());
            tAuxITran.post();
        }
    }
    // Passes true for soDiferenca, so differences of up to a thousandth cause no write.
    acertaDebitos(*this, aProgresso, QStringLiteral("Verificando débito dos clientes"), true);
    ReprocessaDebitos();
}

// Looks for transactions that are no longer pending, are not cancelled and have a customer, but
// still have lines marked as pending. It clears the mark on those lines and gives each product
// line its debt row.
void TDM::CorrigeDebPagPend(const TProgressoEv &aProgresso) {
    const auto trans =
        ids(FDB,
            QStringLiteral("SELECT ID FROM Tran WHERE Cancelado = :nao AND PagPend = :nao AND Cliente "
                           "<> 0 ORDER BY ID"),
            {{QStringLiteral("nao"), Variant(false)}});
    ViewGuard gt(tAuxTran), gi(tAuxITran), gd(tDebito);
    tDebito.setIndex(QStringLiteral("ITipoID"));
    std::uint32_t pos = 0;
    for (const std::int64_t t : trans) {
        progresso(aProgresso, QStringLiteral("Verificando débito dos clientes"), ++pos,
                  std::uint32_t(trans.size()));
        // A transaction with nothing left open is skipped whole, so its lines keep their mark.
        if (!vaiPara(tAuxTran, t) || ValorAbertoTran(tAuxTran) <= Currency()) continue;
        const std::int64_t cli = tAuxTran.field(QStringLiteral("Cliente")).asInt64();
        const auto linhas =
            ids(FDB, QStringLiteral("SELECT ID FROM ITran WHERE Tran = :t AND PagPend = :sim ORDER BY ID"),
                {{QStringLiteral("t"), Variant(t)}, {QStringLiteral("sim"), Variant(true)}});
        for (const std::int64_t l : linhas) {
            if (!vaiPara(tAuxITran, l)) continue;
            tAuxITran.edit();
            tAuxITran.field(QStringLiteral("PagPend")).setBool(false);
            tAuxITran.post();
            // The mark is cleared for every kind of line, but only lines of TipoItem 1 go on to a
            // debt row.
            if (tAuxITran.field(QStringLiteral("TipoItem")).asInt() != 1) continue;
            const auto item = std::uint32_t(tAuxITran.field(QStringLiteral("ItemID")).asInt64());
            const Currency aberto = AbertoDebito(FDB, 1, item);
            // With nothing open on the item no row is created, and one that exists is not touched
            // here.
            if (aberto <= Currency()) continue;
            tDebito.refresh();
            // A row the item has already is set, not doubled.
            if (tDebito.findKey({Variant(1), chave(item), chave(cli)})) {
                tDebito.edit();
            } else {
                // A new row needs its three key fields; an existing row already has them. The date
                // and the amount after this branch are written in both cases.
                tDebito.insert();
                tDebito.field(QStringLiteral("Cliente")).setInt64(cli);
                tDebito.field(QStringLiteral("Tipo")).setInt(1);
                tDebito.field(QStringLiteral("ID")).setInt64(item);
            }
            tDebito.field(QStringLiteral("Data"))
                .setVariant(tAuxITran.field(QStringLiteral("DataHora")).asVariant());
            tDebito.field(QStringLiteral("Valor")).setCurrency(aberto);
            tDebito.post();
        }
    }
    // Called once after all the transactions, not for each of them.
    ReprocessaDebitos();
}

void TDM::CorrigeTranDeb(const TProgressoEv &aProgresso) {
    // The Debito of a transaction is the open amount computed on every read: nothing stored is wrong, and
    // rewriting every row would only send them all to the cloud again.
    progresso(aProgresso, QStringLiteral("Tran: Corrigindo informação de débito"), 1, 1);
}

// Makes the credit fields of transactions of types 2 and 3 agree with their Credito row.
void TDM::AjustaCreditos_Tran(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Reprocessando ajustes de creditos."), 0, 0);
    Query q(FDB, QStringLiteral(
                     "SELECT T.ID, C.Adicionar, C.Valor FROM Tran T JOIN Credito C ON C.Tran = T.ID WHERE "
                     "T.Tipo IN (2, 3) ORDER BY T.ID, C.ID"));
    q.open();
    q.setFieldType(QStringLiteral("Adicionar"), FieldType::Bool);
    q.setFieldType(QStringLiteral("Valor"), FieldType::Money);
    ViewGuard guarda(tTran2);
    // The query is sorted by transaction and then by credit ID, so the first row met for a
    // transaction is its lowest credit ID; the set turns down the later ones.
    std::set<std::int64_t> feitas;
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t id = q.field(0).asInt64();
        // The transaction's own credit row is its first one.
        if (!feitas.insert(id).second || !vaiPara(tTran2, id)) continue;
        // Adicionar chooses the field: true compares and writes Credito, false CreditoUsado. The
        // other field is left as it is.
        const char *campo = q.field(1).asBool() ? "Credito" : "CreditoUsado";
        if (din(tTran2, campo) == q.field(2).asCurrency()) continue;
        tTran2.edit();
        tTran2.field(QString::fromLatin1(campo)).setCurrency(q.field(2).asCurrency());
        tTran2.post();
    }
}

// Works out each customer's credit balance again from the transactions that are not cancelled.
// Rows flagged as suppliers are left out, while a null flag counts as a customer.
void TDM::CorrigeCreditos(const TProgressoEv &aProgresso) {
    const auto clientes =
        ids(FDB,
            QStringLiteral("SELECT ID FROM Cliente WHERE Fornecedor IS NULL OR Fornecedor = :nao "
                           "ORDER BY ID"),
            {{QStringLiteral("nao"), Variant(false)}});
    ViewGuard guarda(tAuxCli);
    std::uint32_t pos = 0;
    for (const std::int64_t c : clientes) {
        progresso(aProgresso, QStringLiteral("Corrigindo Creditos do clientes"), ++pos,
                  std::uint32_t(clientes.size()));
        // The subquery takes one Credito row for each transaction, the one with the lowest ID, and
        // delivers it as column 5; types 2 and 3 read their amount from there.
        Query q(
            FDB,
            QStringLiteral(
                "SELECT T.Tipo, T.CreditoUsado, T.Credito, T.OpDevValor, T.Total, (SELECT C.Valor "
                "FROM Credito C WHERE C.Tran = T.ID ORDER BY C.ID LIMIT 1) AS VC FROM Tran T WHERE "
                "T.Cliente = :c AND (T.Cancelado IS NULL OR T.Cancelado = :nao) ORDER BY T.DataHora, T.ID"));
        q.setParam(QStringLiteral("c"), c);
        q.setParam(QStringLiteral("nao"), false);
        q.open();
        // OpDevValor is not in this list because it is read below as an integer, not as money.
        for (const char *col : {"CreditoUsado", "Credito", "Total", "VC"})
            q.setFieldType(QString::fromLatin1(col), FieldType::Money);
        // K gathers what was granted and U what was used, both from zero for each customer. A type
        // 2 of 50.00 followed by a type 4 with 20.00 in CreditoUsado gives K = 50.00, U = 20.00
        // and a balance of 30.00.
        Currency K, U;
        for (q.first(); !q.eof(); q.next()) {
            switch (q.field(0).asInt()) {
            // A credit change adds to or takes from the balance, as the credit request posts it.
            case 2:
                K += q.field(5).asCurrency();
                break;
            case 3:
                U += q.field(5).asCurrency();
                break;
            // One transaction of type 4 can both use credit and grant some, so the two fields are
            // tested separately.
            case 4:
                if (q.field(1).asCurrency() > Currency()) U += q.field(1).asCurrency();
                if (q.field(2).asCurrency() > Currency()) K += q.field(2).asCurrency();
                break;
            // A transaction of type 18 adds its Total to the credit only when its OpDevValor is 0;
            // other values leave the balance unchanged.
            case 18:
                if (q.field(3).asInt() == 0) K += q.field(4).asCurrency();
                break;
            default:
                break;
            }
        }
        // Only a positive balance that differs from the stored one is written. The cursor is moved
        // after the first test, and the stored value can be read only once it stands on the
        // customer.
        if (K - U <= Currency() || !vaiPara(tAuxCli, c) || din(tAuxCli, "ValorCred") == K - U) continue;
        tAuxCli.edit();
        tAuxCli.field(QStringLiteral("ValorCred")).setCurrency(K - U);
        tAuxCli.post();
    }
}

// For transactions of type 18 that are not cancelled, compares DebitoPago with the sum of DebDev
// over their MovEst rows and raises it when the sum is larger.
void TDM::CorrigeDebitoCC_DevAnt(const TProgressoEv &aProgresso) {
    Query q(
        FDB,
        QStringLiteral(
            "SELECT T.ID, T.DebitoPago, (SELECT SUM(M.DebDev) FROM MovEst M WHERE M.Tran = T.ID) AS S "
            "FROM Tran T WHERE T.Tipo = 18 AND (T.Cancelado IS NULL OR T.Cancelado = :nao) ORDER BY T.ID"));
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    q.setFieldType(QStringLiteral("DebitoPago"), FieldType::Money);
    q.setFieldType(QStringLiteral("S"), FieldType::Money);
    ViewGuard guarda(tTran2);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrigindo Saldos / Débitos CC 3"), ++pos, total);
        const Currency s = q.field(2).asCurrency();
        // The amount only goes up: a sum of 40.00 against 25.00 writes 40.00, while 25.00 against
        // 40.00 changes nothing. The cursor move comes last, so it is made only for rows that need
        // the change.
        if (s <= Currency() || s <= q.field(1).asCurrency() || !vaiPara(tTran2, q.field(0).asInt64()))
            continue;
        tTran2.edit();
        // The three fields are set to the same sum, so they agree with one another afterwards.
        for (const char *c : {"Total", "Pago", "DebitoPago"})
            tTran2.field(QString::fromLatin1(c)).setCurrency(s);
        tTran2.post();
    }
}

// Posts a transaction of type 37 to a customer whose used credit exceeds the credit granted, for
// the part that earlier transactions of that type do not cover.
void TDM::CorrigeDebitoCC_SaldoMaior(const TProgressoEv &aProgresso) {
    // Corrections already posted stay in the account's history: only what is still missing is posted, so a
    // second run posts nothing.
    Query q(
        FDB,
        QStringLiteral(
            "SELECT C.ID, C.Nome, (SELECT SUM(COALESCE(T.Credito, 0) - "
            "COALESCE(T.CreditoUsado, 0)) FROM Tran T "
            "WHERE T.Cliente = C.ID AND (T.Cancelado IS NULL OR T.Cancelado = :nao) AND T.Tipo <> 37) AS S, "
            "(SELECT SUM(T.Pago) FROM Tran T WHERE T.Cliente = C.ID AND (T.Cancelado IS "
            "NULL OR T.Cancelado = :nao) AND T.Tipo = 37) AS E FROM "
            "Cliente C ORDER BY C.ID"));
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    q.setFieldType(QStringLiteral("S"), FieldType::Money);
    q.setFieldType(QStringLiteral("E"), FieldType::Money);
    ViewGuard guarda(tTran2);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrigindo Saldos / Débitos CC 2"), ++pos, total);
        // S leaves out type 37, so posted corrections do not change the need they are measured
        // against. With S = -30.00 and 10.00 already posted, preciso is 30.00 and falta 20.00. The
        // next run finds 30.00 posted and falta 0. If S later rises to 5.00, preciso is 0 and
        // falta -30.00, which takes the corrections back.
        const Currency s = q.field(2).asCurrency();
        const Currency preciso = s < Currency() ? -s : Currency();
        const Currency falta = preciso - q.field(3).asCurrency();
        if (falta.abs() < kCentavoConta) continue;
        const std::int64_t cli = q.field(0).asInt64();
        // The SaldoCC of the customer's transaction with the highest ID, cancelled or not; it
        // stays zero when there is none.
        Currency saldoAnt;
        {
            Query u(FDB,
                    QStringLiteral("SELECT SaldoCC FROM Tran WHERE Cliente = :c ORDER BY ID DESC LIMIT 1"));
            u.setParam(QStringLiteral("c"), cli);
            u.open();
            u.setFieldType(QStringLiteral("SaldoCC"), FieldType::Money);
            if (!u.isEmpty()) saldoAnt = u.field(0).asCurrency();
        }
        tTran2.insert();
        tTran2.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        tTran2.field(QStringLiteral("Tipo")).setInt(37);
        tTran2.field(QStringLiteral("Cliente")).setInt64(cli);
        // Pago has to carry the amount, because the query above sums that field over type 37 to
        // learn what has already been posted.
        for (const char *c : {"Total", "Pago", "DebitoPago"})
            tTran2.field(QString::fromLatin1(c)).setCurrency(falta);
        tTran2.field(QStringLiteral("NomeCliente")).setString(q.field(1).asString());
        tTran2.field(QStringLiteral("Descricao")).setString(QStringLiteral("Correção de Debito / Credito"));
        tTran2.field(QStringLiteral("trancx")).setBool(false);
        tTran2.field(QStringLiteral("Cancelado")).setBool(false);
        tTran2.field(QStringLiteral("PagPend")).setBool(false);
        tTran2.field(QStringLiteral("SaldoAntCC")).setCurrency(saldoAnt);
        tTran2.field(QStringLiteral("DataHora")).setDateTime(DateTime::now());
        tTran2.post();
    }
}

// Repairs debt payments, type 8, whose line discounts do not fit the discount of the payment. It
// spreads discount and payment over the lines again, remembers the items touched, then sets the
// Debito rows of those items, products first and type 6 after them. The whole runs in one
// transaction.
void TDM::CorrigePgDebitoDesc(const TProgressoEv &aProgresso) {
    QStringList linhas;
    try {
        ViewGuard gt(tAuxTran), gi(tITran), gd(tDebito), gc(tAuxCli);
        TTranDM tr(*this, {&tTran, &tCli, &tDebito, &tITran, &tMovEst});
        for (Table *t : {&tAuxTran, &tTran2, &tTranAux, &tAuxCli, &tAuxITran})
            tr.Observa(*t);
        const auto pagamentos =
            ids(FDB,
                QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 8 AND Cancelado = :nao AND Desconto > "
                               "0 ORDER BY DataHora, ID"),
                {{QStringLiteral("nao"), Variant(false)}});
        // The list keeps the items in the order they were first met, and the set beside it keeps
        // an item paid by several payments from being processed twice.
        std::vector<std::pair<int, std::uint32_t>> lembrados;
        std::set<std::pair<int, std::uint32_t>> vistos;
        std::set<std::int64_t> clientesVistos;
        std::uint32_t pos = 0;
        for (const std::int64_t p : pagamentos) {
            progresso(aProgresso, QStringLiteral("Corrigindo débitos parte 1 / 3"), ++pos,
                      std::uint32_t(pagamentos.size()));
            if (!vaiPara(tAuxTran, p)) continue;
            const Currency desc = din(tAuxTran, "Desconto");
            const auto linhasPag =
                ids(FDB, QStringLiteral("SELECT ID FROM ITran WHERE Tran = :t ORDER BY ID"),
                    {{QStringLiteral("t"), Variant(p)}});
            // A payment is redone when a line has a discount below minus one cent, or when the
            // running sum passes the payment's discount. With a discount of 10.00 and lines of
            // 6.00 and 6.00, the second line brings the sum to 12.00 and sets refaz. A sum that
            // falls short is not a reason.
            Currency soma;
            bool refaz = false;
            for (const std::int64_t l : linhasPag) {
                if (!vaiPara(tITran, l)) continue;
                const Currency d = din(tITran, "Desconto");
                soma += d;
                if (d < -kCentavoConta || soma > desc) {
                    refaz = true;
                    break;
                }
            }
            if (!refaz) continue;
            // D and P are what is left to hand out, in line ID order. With D = 10.00, P = 50.00
            // and lines of 8.00 and 60.00, the first line gets a discount of 8.00 and nothing to
            // pay; the second gets the other 2.00 and, of its net 58.00, the 50.00 paid.
            Currency D = desc;
            Currency P = din(tAuxTran, "Pago") + din(tAuxTran, "CreditoUsado");
            const Currency frete = din(tAuxTran, "Frete");
            // Freight is covered first, so only the rest goes to the lines; when it takes all of
            // the payment, P is zero and not negative.
            if (frete > Currency()) P = P > frete ? P - frete : Currency();
            for (const std::int64_t l : linhasPag) {
                if (!vaiPara(tITran, l)) continue;
                const Currency total = din(tITran, "Total");
                const Currency d = D >= total ? total : D;
                D -= d;
                // The line's own discount comes off before the payment is applied, so discount and
                // payment together do not exceed its total.
                const Currency liquido = total - d;
                const Currency pago = P >= liquido ? liquido : P;
                P -= pago;
                tITran.edit();
                tITran.field(QStringLiteral("Desconto")).setCurrency(d);
                tITran.field(QStringLiteral("Pago")).setCurrency(pago);
                tITran.post();
                // Item types are folded into two: 6 stays 6 and any other becomes 1, to match the
                // two passes over the debts below.
                const std::pair<int, std::uint32_t> k{
                    tITran.field(QStringLiteral("TipoItem")).asInt() == 6 ? 6 : 1,
                    std::uint32_t(tITran.field(QStringLiteral("ItemID")).asInt64())};
                if (vistos.insert(k).second) lembrados.push_back(k);
            }
            const std::int64_t cli = tAuxTran.field(QStringLiteral("Cliente")).asInt64();
            // Listed once, at the customer's first redone payment. The report therefore names
            // customers whose payments were spread again, whether or not their debt changed.
            if (clientesVistos.insert(cli).second && vaiPara(tAuxCli, cli))
                linhas << QStringLiteral("%1 - %2").arg(ZerosEsquerda(codigoCli(tAuxCli), 4),
                                                        tAuxCli.field(QStringLiteral("Nome")).asString());
        }
        tDebito.setIndex(QStringLiteral("ITipoID"));
        for (const int tipo : {1, 6}) {
            pos = 0;
            for (const auto &[t, item] : lembrados) {
                if (t != tipo) continue;
                progresso(aProgresso,
                          tipo == 1 ? QStringLiteral("Corrigindo débitos parte 2 / 3")
                                    : QStringLiteral("Corrigindo débitos parte 3 / 3"),
                          ++pos, std::uint32_t(lembrados.size()));
                const Currency aberto = AbertoDebito(FDB, tipo, item);
                // The newest line of the item that is not from a debt payment; it supplies the
                // date and, if need be, the customer of a new debt row.
                Query q(FDB, QStringLiteral(
                                 "SELECT I.Cliente, I.DataHora FROM ITran I WHERE I.TipoItem = :tipo AND "
                                 "I.ItemID = :id AND I.TipoTran <> 8 ORDER BY I.DataHora DESC, I.ID DESC"));
                q.setParam(QStringLiteral("tipo"), tipo);
                q.setParam(QStringLiteral("id"), std::int64_t(item));
                q.open();
                q.setFieldType(QStringLiteral("DataHora"), FieldType::DateTime);
                Query qd(FDB, QStringLiteral("SELECT Cliente FROM Debito WHERE Tipo = :tipo AND ID = :id"));
                qd.setParam(QStringLiteral("tipo"), tipo);
                qd.setParam(QStringLiteral("id"), std::int64_t(item));
                qd.open();
                // An existing debt row decides the customer, so that the search below finds that
                // row. Without one the newest line does, and with neither it is 0.
                const std::int64_t cli =
                    !qd.isEmpty() ? qd.field(0).asInt64() : (q.isEmpty() ? 0 : q.field(0).asInt64());
                tDebito.refresh();
                const bool existe = tDebito.findKey({Variant(tipo), chave(item), chave(cli)});
                // One cent open keeps or creates the row; 0.009 or less deletes it if it exists.
                if (aberto > Currency::fromString(QStringLiteral("0.009"))) {
                    if (existe) {
                        tDebito.edit();
                    } else {
                        tDebito.insert();
                        tDebito.field(QStringLiteral("Tipo")).setInt(tipo);
                        tDebito.field(QStringLiteral("ID")).setInt64(item);
                        tDebito.field(QStringLiteral("Cliente")).setInt64(cli);
                        // The date is set on a new row only, so an existing debt keeps its own.
                        if (!q.isEmpty())
                            tDebito.field(QStringLiteral("Data")).setDateTime(q.field(1).asDateTime());
                    }
                    tDebito.field(QStringLiteral("Valor")).setCurrency(aberto);
                    tDebito.post();
                } else if (existe) {
                    tDebito.deleteRecord();
                }
            }
        }
        // Called before the commit, so that its changes stand or fall with the corrected lines and
        // debts.
        ReprocessaDebitos();
        tr.Commit();
    } catch (const std::exception &e) {
        // The locals of the try block are already destroyed here, so the cursor views have been
        // put back. The error is logged and not passed on, and the return skips the report, which
        // would otherwise list corrections that were not kept.
        RollbackTran();
        WriteDebugLog(QStringLiteral("TDM.CorrigePgDebitoDesc - Exception: ") + QString::fromUtf8(e.what()),
                      true);
        return;
    }
    GravaRelatorioDebitos(FPastaRelatorios, QStringLiteral("debitos_corrigidos.txt"), linhas);
}

// Finds the customers with a debt payment that has a product line larger than the item's net
// amount, and rebuilds the debt of those alone. An item of 100.00 with a discount of 10.00 has a
// net of 90.00, so a line of 95.00 selects the customer and one of 90.00 does not.
void TDM::CorrigeErroITranDebCli(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral(
                     "SELECT T.ID, T.Cliente, (SELECT COUNT(*) FROM ITran I JOIN MovEst M ON M.ID = I.ItemID "
                     "WHERE I.Tran = T.ID AND I.TipoItem = 1 AND I.Total > COALESCE(M.Total, 0) - "
                     "COALESCE(M.Desconto, 0)) AS N FROM Tran T WHERE T.Tipo = 8 ORDER BY T.DataHora, T.ID"));
    q.open();
    // Customers are kept in the order of their first such payment, each one once; the set does the
    // checking.
    std::vector<std::int64_t> clientes;
    std::set<std::int64_t> vistos;
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Totalizando débitos ..."), ++pos, total);
        if (q.field(2).asInt64() > 0 && vistos.insert(q.field(1).asInt64()).second)
            clientes.push_back(q.field(1).asInt64());
    }
    ViewGuard guarda(tCli);
    QStringList linhas;
    for (const std::int64_t c : clientes) {
        if (!vaiPara(tCli, c)) continue;
        const Currency antes = din(tCli, "Debito");
        refaz_itran_debcli();
        // Amounts are compared here, not printed text as in ReprocessaITranDeb, and the report
        // goes to a file of its own.
        if (din(tCli, "Debito") != antes)
            linhas << QStringLiteral("%1 - %2").arg(ZerosEsquerda(codigoCli(tCli), 4),
                                                    tCli.field(QStringLiteral("Nome")).asString());
    }
    GravaRelatorioDebitos(FPastaRelatorios, QStringLiteral("debitos_corrigidos2.txt"), linhas);
}
