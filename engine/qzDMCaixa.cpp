/*
 * Opens, reopens, closes and reprocesses cash sessions, corrects their opening balance and works
 * out the cash they hold. The methods that write run inside a TranCaixa scope and commit only on
 * success, so a refusal or an exception undoes their work. Opening creates the Caixa row and its
 * opening and closing transactions through the shared cursor tTran2; closing adds up the
 * transactions whose CaixaPag is the session and stores the totals in Caixa. Those stored totals
 * are what SaldoCarregado carries into the next session, so a session has to be closed before its
 * balance can be carried correctly.
 */
#include "engine/qzDMCaixa.h"

#include <exception>
#include <limits>

#include <QStringList>

#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCaixas.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"

using qz::Currency;

namespace {

// Builds one payment kind's line for PagEspValor, with its balance before and its value; lines for
// several kinds are joined with CRLF.
QString linhaPagEsp(std::int32_t aEsp, Currency aSaldoAnt, Currency aValor) {
    return QStringLiteral("%1={saldoant:%2},{valor:%3}")
        .arg(aEsp)
        .arg(MoedaToStrPonto(aSaldoAnt), MoedaToStrPonto(aValor));
}

// The history of reopenings and closings again: the old text, trimmed, then the new line.
QString historico(const QString &aAntigo, const QString &aFunc, const char *aAcao) {
    const QString linha =
        (QStringLiteral("Usuário: ") + aFunc + QLatin1Char(' ') + QString::fromUtf8(aAcao) +
         QLatin1Char(' ') + qz::DateTime::now().format(QStringLiteral("dd/mm/yyyy hh:nn:ss")))
            .trimmed();
    // With no earlier text the result begins with the line break.
    return aAntigo.trimmed() + QStringLiteral("\r\n") + linha;
}

// Rolls back on every way out but an explicit commit, when this scope began the transaction.
class TranCaixa {
public:
    // InitTran's answer decides ownership: when it is false, neither Commit nor the destructor
    // touches the transaction. If InitTran throws, the object never exists and no rollback runs.
    TranCaixa(TDM &aDM, const QStringList &aTabelas) : FDM(aDM), FIniciou(aDM.InitTran(aTabelas, true)) {}
    ~TranCaixa() {
        if (FIniciou && !FFeito) FDM.RollbackTran();
    }
    // A copy would end the same transaction a second time from its own destructor.
    TranCaixa(const TranCaixa &) = delete;
    TranCaixa &operator=(const TranCaixa &) = delete;
    void Commit() {
        if (FIniciou && !FFeito) FDM.CommitTran();
        // Set only after CommitTran returns, so a commit that throws is still rolled back by the
        // destructor.
        FFeito = true;
    }

private:
    TDM &FDM;
    bool FIniciou;
    bool FFeito = false;
};

} // namespace

TdmCaixa::TdmCaixa(TDM &aDM) : FDM(aDM) {}

// Takes the lowest ID among the active kinds with Tipo 0, where a null Inativo counts as active,
// and falls back to 1 when there is none.
std::int32_t TdmCaixa::IDEspecieDinheiro() {
    qz::db::Query q(FDM.DB(), QStringLiteral("SELECT ID FROM Especie WHERE Tipo = 0 AND (Inativo IS NULL OR "
                                             "Inativo = :f) ORDER BY ID"));
    q.setParam(QStringLiteral("f"), false);
    q.open();
    return q.isEmpty() ? 1 : q.field(0).asInt();
}

// Rebuilds the expected closing balance of the latest session below aAntesDe; a value under 1
// means the latest of all. With SaldoAnt 100, TotalFinal 250, Supr 50 and Sangria 80 it gives 320.
// The counted SaldoF is not used, so a cash difference is not carried forward.
Currency TdmCaixa::SaldoCarregado(std::int32_t aAntesDe) {
    qz::db::Query q(FDM.DB(), QStringLiteral("SELECT SaldoAnt, TotalFinal, Supr, Sangria FROM Caixa WHERE "
                                             "ID < :id ORDER BY ID DESC LIMIT 1"));
    q.setParam(QStringLiteral("id"),
               aAntesDe < 1 ? std::numeric_limits<std::int64_t>::max() : std::int64_t(aAntesDe));
    q.open();
    if (q.isEmpty()) return Currency();
    return q.field(0).asCurrency() + q.field(1).asCurrency() + q.field(2).asCurrency() -
           q.field(3).asCurrency();
}

// Changes SaldoAnt in the session row, then the value in its opening transaction, then passes the
// change on through updateSaldoAnt. Returns false for an unknown session. A session without an
// opening transaction gets only the first change and still returns true.
bool TdmCaixa::EditaSaldoInicial(std::int32_t aNumCx, Currency aSaldo) {
    // A sale posted from another terminal waits for the whole rewrite, so the chain never breaks half-way.
    TranCaixa tr(FDM, {QStringLiteral("Caixa"), QStringLiteral("Tran"), QStringLiteral("PagEspecies")});
    qz::db::Query cx(FDM.DB(), QStringLiteral("SELECT ID FROM Caixa WHERE ID = :id"));
    cx.setParam(QStringLiteral("id"), std::int64_t(aNumCx));
    cx.open();
    if (cx.isEmpty()) return false;
    cx.close();
    FDM.ExecQuery(QStringLiteral("UPDATE Caixa SET SaldoAnt = :saldo WHERE ID = :id"),
                  {{QStringLiteral("saldo"), qz::Variant(aSaldo)},
                   {QStringLiteral("id"), qz::Variant(std::int64_t(aNumCx))}});
    qz::db::Query ab(FDM.DB(), QStringLiteral("SELECT ID FROM Tran WHERE Tipo = :tipo AND Caixa = :cx ORDER "
                                              "BY ID LIMIT 1"));
    ab.setParam(QStringLiteral("tipo"), ttAberturaCaixa);
    ab.setParam(QStringLiteral("cx"), std::int64_t(aNumCx));
    ab.open();
    if (!ab.isEmpty()) {
        const auto id = std::uint32_t(ab.field(0).asInt64());
        ab.close();
        qz::db::Table &t = FDM.tTran2;
        qz::db::ViewGuard guarda(t);
        t.setIndex(QStringLiteral("IID"));
        if (t.findKey({qz::Variant(std::int64_t(id))})) {
            // The key values are copied out first because both balance calls need the same ones,
            // before and after the row is posted.
            const auto caixaPag = std::uint32_t(t.field(QStringLiteral("CaixaPag")).asInt64());
            const qz::DateTime dataHora = t.field(QStringLiteral("DataHora")).asDateTime();
            TListEsp lista;
            lista.setValor(IDEspecieDinheiro(), aSaldo);
            FDM.getSaldoAntEsp(id, caixaPag, dataHora, lista);
            t.edit();
            try {
                t.field(QStringLiteral("PagEspValor")).setString(lista.AsString());
                t.post();
            } catch (...) {
                // Takes the shared cursor out of edit before the guard restores it; the rethrow
                // then lets TranCaixa roll back.
                t.cancel();
                throw;
            }
            // Runs after the post, so the opening row already holds its new values when the change
            // is passed on.
            FDM.updateSaldoAnt(id, caixaPag, dataHora, lista);
        }
    }
    tr.Commit();
    return true;
}

// aNumCx works both ways: 1 or more reopens that session, anything lower opens a new one and
// receives its ID. The ID is assigned before the remaining inserts, so after a 500 it may name a
// session that was rolled back; check the result first.
int TdmCaixa::AbreCaixa(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, Currency aSaldo) {
    // The transaction's own start raises to the caller; what follows answers 500.
    TranCaixa tr(FDM, {QStringLiteral("Caixa"), QStringLiteral("Tran"), QStringLiteral("ITran"),
                       QStringLiteral("Especie"), QStringLiteral("Config")});
    try {
        const int r = abre(aFunc, aManterSaldo, aNumCx, aSaldo);
        // Refusals such as 3 or 41 leave without a commit, and the scope rolls back.
        if (r == 0) tr.Commit();
        return r;
    } catch (const std::exception &e) {
        LogDebugClassEx(QStringLiteral("TdmCaixa"), QString::fromUtf8(e.what()), true);
        return 500;
    }
}

int TdmCaixa::abre(const QString &aFunc, bool aManterSaldo, std::int32_t &aNumCx, Currency aSaldo) {
    auto &db = FDM.DB();
    // Checked before both paths, so a session can be neither opened nor reopened while another is
    // open.
    if (FDM.NumCaixaAberto() != 0) return 41;
    const auto agora = qz::DateTime::now();

    if (aNumCx >= 1) {
        LogDebugClass(QStringLiteral("TdmCaixa"), QStringLiteral("Reabertura de Caixa"));
        qz::db::Query h(db, QStringLiteral("SELECT HistoricoReabertura FROM Caixa WHERE ID = :id"));
        h.setParam(QStringLiteral("id"), std::int64_t(aNumCx));
        h.open();
        // A session that does not exist changes nothing and says so, as closing does.
        if (h.isEmpty()) return 3;
        // Fechamento is left in place on purpose of the later closing: fecha sees it and adds a
        // history line instead of a new closing time. No transactions are inserted, since the
        // session has them from its opening.
        FDM.ExecQuery(
            QStringLiteral(
                "UPDATE Caixa SET Aberto = :t, EstSyncOk = :f, HistoricoReabertura = :hist WHERE ID = :id"),
            {{QStringLiteral("t"), qz::Variant(true)},
             {QStringLiteral("f"), qz::Variant(false)},
             {QStringLiteral("hist"),
              qz::Variant(historico(h.field(0).asString(), aFunc, "reabriu o caixa em"))},
             {QStringLiteral("id"), qz::Variant(std::int64_t(aNumCx))}});
        return 0;
    }

    LogDebugClass(QStringLiteral("TdmCaixa"), QStringLiteral("Abertura de Caixa"));
    const Currency saldoAnt = aManterSaldo ? SaldoCarregado(0) : aSaldo;
    // SaldoAnt stays null when the balance is neither kept nor asked for, which sets it apart from
    // a balance of zero.
    const bool gravaSaldo = aManterSaldo || ConfigGlobal().PedirSaldoI;
    FDM.ExecQuery(QStringLiteral("INSERT INTO Caixa (UID, Aberto, Usuario, Abertura, EstSyncOk, SaldoAnt) "
                                 "VALUES (:uid, :t, :func, :agora, :f, :saldo)"),
                  {{QStringLiteral("uid"), qz::Variant(qz::Guid::create().toString())},
                   {QStringLiteral("t"), qz::Variant(true)},
                   {QStringLiteral("func"), qz::Variant(aFunc.left(20))},
                   {QStringLiteral("agora"), qz::Variant(agora)},
                   {QStringLiteral("f"), qz::Variant(false)},
                   {QStringLiteral("saldo"), gravaSaldo ? qz::Variant(saldoAnt) : qz::Variant()}});
    {
        // Relies on no other session being inserted since the statement above; Caixa is among the
        // tables AbreCaixa names when it starts the transaction.
        qz::db::Query q(db, QStringLiteral("SELECT MAX(ID) FROM Caixa"));
        q.open();
        aNumCx = q.field(0).asInt();
    }
    {
        // The cash statement may be shown from now on.
        qz::db::Query c(db, QStringLiteral("SELECT COUNT(*) FROM Config"));
        c.open();
        // Config may still be empty, and an UPDATE would then change nothing, so the first row is
        // inserted instead.
        FDM.ExecQuery(c.field(0).asInt64() > 0
                          ? QStringLiteral("UPDATE Config SET ExtratoCaixaOk = :t")
                          : QStringLiteral("INSERT INTO Config (ExtratoCaixaOk) VALUES (:t)"),
                      {{QStringLiteral("t"), qz::Variant(true)}});
    }

    const std::int32_t dinheiro = IDEspecieDinheiro();
    // Every active kind gets a line, with cash first and the only one holding a value. With cash
    // as kind 1, an opening balance of 100 and kinds 2 and 3 active, the values are 100, 0 and 0.
    QStringList linhas{linhaPagEsp(dinheiro, Currency(), aSaldo)};
    {
        qz::db::Query q(db, QStringLiteral("SELECT ID FROM Especie WHERE ID <> :din AND (Inativo IS NULL OR "
                                           "Inativo = :f) ORDER BY ID"));
        q.setParam(QStringLiteral("din"), std::int64_t(dinheiro));
        q.setParam(QStringLiteral("f"), false);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linhas << linhaPagEsp(q.field(0).asInt(), Currency(), Currency());
    }
    insereTranCaixa(aNumCx, ttAberturaCaixa, aFunc, dinheiro, aSaldo, linhas.join(QStringLiteral("\r\n")));
    // The closing transaction is created already at opening, with the balance as its previous
    // amount and a value of zero. fecha updates only the Caixa row and adds no transaction.
    insereTranCaixa(aNumCx, ttFechamentoCaixa, aFunc, dinheiro, aSaldo,
                    linhaPagEsp(dinheiro, aSaldo, Currency()));
    return 0;
}

// Writes one opening or closing row for the session. The guard covers tTran2 because other engine
// code works through the same cursor.
void TdmCaixa::insereTranCaixa(std::int32_t aCaixa, int aTipo, const QString &aFunc, std::int32_t aEsp,
                               Currency aSaldo, const QString &aPagEspValor) {
    // Through the engine's cursor, so that the row carries its derived columns and the opening row starts
    // the session's cash chain.
    const auto agora = qz::DateTime::now();
    qz::db::Table &t = FDM.tTran2;
    qz::db::ViewGuard guarda(t);
    t.insert();
    t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("Tipo")).setInt(aTipo);
    t.field(QStringLiteral("Caixa")).setInt64(aCaixa);
    // fecha selects by CaixaPag, while EditaSaldoInicial finds the opening row by Caixa, so both
    // need the session's number.
    t.field(QStringLiteral("CaixaPag")).setInt64(aCaixa);
    t.field(QStringLiteral("DataHora")).setDateTime(agora);
    t.field(QStringLiteral("IncluidoEm")).setDateTime(agora);
    // Only the date is kept here, without the time of day.
    t.field(QStringLiteral("DataNF")).setDateTime(qz::DateTime::fromDate(agora.date()));
    t.field(QStringLiteral("Func")).setString(aFunc.left(20));
    t.field(QStringLiteral("PagEsp")).setInt(aEsp);
    t.field(QStringLiteral("PagPend")).setBool(false);
    t.field(QStringLiteral("Cancelado")).setBool(false);
    t.field(QStringLiteral("Total")).setCurrency(aSaldo);
    t.field(QStringLiteral("PagEspValor")).setString(aPagEspValor);
    t.post();
}

int TdmCaixa::FechaCaixa(const QString &aFunc, std::int32_t aNumCx, Currency aSaldo) {
    return FechaCaixa(aFunc, aNumCx, false, aSaldo);
}

// Closes the session, or with aReproc recomputes one that is already closed. A refusal comes back
// as a code with FUltimoErro empty; an exception gives 501 and leaves its text there.
int TdmCaixa::FechaCaixa(const QString &aFunc, std::int32_t aNumCx, bool aReproc, Currency aSaldo) {
    TranCaixa tr(FDM, {QStringLiteral("Caixa")});
    FUltimoErro.clear();
    try {
        const int r = fecha(aFunc, aNumCx, aReproc, aSaldo);
        if (r == 0) tr.Commit();
        return r;
    } catch (const std::exception &e) {
        FUltimoErro = QString::fromUtf8(e.what());
        LogDebugClassEx(QStringLiteral("TdmCaixa"),
                        QStringLiteral("TdmCaixa.FechaCaixa - Exception: ") + FUltimoErro, true);
        return 501;
    }
}

// Returns 0 when nothing stands in the way of closing. The 67 conditions are tested first, so 67
// is the answer when 68 applies too.
int TdmCaixa::checaFiscal() {
    // The two flags tell which of :f and :t the statement contains, so only parameters it really
    // has are bound.
    auto existe = [this](const QString &sql, bool aF, bool aT) {
        qz::db::Query q(FDM.DB(), sql);
        if (aF) q.setParam(QStringLiteral("f"), false);
        if (aT) q.setParam(QStringLiteral("t"), true);
        q.open();
        return !q.isEmpty() && q.field(0).asInt64() > 0;
    };
    if (existe(QStringLiteral("SELECT COUNT(*) FROM NFE WHERE Status IN (1, 2)"), false, false) ||
        existe(QStringLiteral(
                   "SELECT COUNT(*) FROM Tran WHERE (Cancelado IS NULL OR Cancelado = :f) AND StatusNFE "
                   "IN (2, 20, 50)"),
               true, false) ||
        existe(QStringLiteral("SELECT COUNT(*) FROM nfe_inut WHERE RejErro = :t"), false, true))
        return 67;
    if (existe(QStringLiteral(
                   "SELECT COUNT(*) FROM Tran WHERE (Cancelado IS NULL OR Cancelado = :f) AND TipoNFE "
                   "IN (1, 3) AND AmbNFe = 2"),
               true, false))
        return 68;
    return 0;
}

// Answers 3 for an unknown session and 42 for one already closed. Everything is computed before
// the single UPDATE at the end, so an early return has written nothing.
int TdmCaixa::fecha(const QString &aFunc, std::int32_t aNumCx, bool aReproc, Currency aSaldo) {
    auto &db = FDM.DB();
    qz::db::Query cx(db,
                     QStringLiteral("SELECT Aberto, Fechamento, SaldoAnt, SaldoF, HistoricoReabertura FROM "
                                    "Caixa WHERE ID = :id"));
    cx.setParam(QStringLiteral("id"), std::int64_t(aNumCx));
    cx.open();
    if (cx.isEmpty()) return 3;
    const bool aberto = cx.field(0).asBool();
    if (aReproc && aberto)
        throw EVeltrin(QStringLiteral(
            "O reprocessamento de caixa só pode ser realizado em caixas que já foram fechados"));
    if (!aReproc && !aberto) return 42;
    if (!aReproc) {
        // Reprocessing skips this check because the session has already been closed.
        if (const int r = checaFiscal()) return r;
    }
    // A zero date counts as never closed, just like null.
    const bool semFechamento = cx.field(1).isNull() || cx.field(1).asDateTime().isZero();
    Currency saldoAnt = cx.field(2).asCurrency();
    const Currency saldoFGuardado = cx.field(3).asCurrency();
    const QString historicoAntes = cx.field(4).asString();
    // The carried balance comes from the previous session's stored totals, so several sessions
    // should be reprocessed from the oldest to the newest; otherwise a later one starts from
    // outdated figures.
    if (aReproc && ConfigGlobal().ManterSaldoCaixa) saldoAnt = SaldoCarregado(aNumCx);

    // Returns count only when their value went back in money.
    qz::db::Query qf(
        db, QStringLiteral("SELECT Cancelado, Tipo, SUM(Total), SUM(Desconto), SUM(Pago), SUM(Troco) "
                           "FROM Tran WHERE CaixaPag = :cx AND (Tipo <> 18 OR OpDevValor = 1) "
                           "GROUP BY Cancelado, Tipo"));
    qf.setParam(QStringLiteral("cx"), std::int64_t(aNumCx));
    qf.open();
    Currency cancelamentos, descontos, totalFinal, sangria, supr;
    for (qf.first(); !qf.eof(); qf.next()) {
        const Currency total = qf.field(2).asCurrency();
        // Added before the cancelled test and the switch, so discounts count for every group,
        // whatever its type.
        descontos += qf.field(3).asCurrency();
        if (qf.field(0).asBool()) {
            cancelamentos += total;
            continue;
        }
        switch (qf.field(1).asInt()) {
        // These types leave the session's money totals alone. Type 13, for one, is what
        // CorrigeDataCaixa writes to record a change of dates.
        case 5:
        case 6:
        case 7:
        case 13:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 27:
        case 28:
        case 30:
        case 31:
        case 32:
            break;
        // Types 9 and 10 are kept out of totalFinal because Supr and Sangria enter the expected
        // balance as terms of their own; adding them here would count them twice.
        case 9:
            supr += total;
            break;
        case 10:
            sangria += total;
            break;
        case 18:
        case 36:
            // Money that went out lowers the total by the full Total, not by Pago less Troco.
            totalFinal -= total;
            break;
        default:
            // What stays is the payment less the change: 50 paid with 8 given back adds 42.
            totalFinal += qf.field(4).asCurrency() - qf.field(5).asCurrency();
        }
    }
    qz::db::Query qt(db, QStringLiteral("SELECT COUNT(*), SUM(TotLiq) FROM Tran WHERE CaixaPag = :cx AND "
                                        "Tipo = 4 AND (Cancelado IS NULL OR Cancelado = :f)"));
    qt.setParam(QStringLiteral("cx"), std::int64_t(aNumCx));
    qt.setParam(QStringLiteral("f"), false);
    qt.open();
    // The count guards the division: without sales both revenue and average are zero. Three sales
    // adding up to 90 give an average of 30.
    const std::int64_t qtd = qt.isEmpty() ? 0 : qt.field(0).asInt64();
    const Currency faturamento = qtd > 0 ? qt.field(1).asCurrency() : Currency();
    const Currency ticket = qtd > 0 ? faturamento / qtd : Currency();

    const bool pedeSaldoF = !aReproc && ConfigGlobal().PedirSaldoF;
    // The amount passed in counts only on a normal closing with PedirSaldoF on; otherwise the
    // stored SaldoF is compared.
    const Currency saldoF = pedeSaldoF ? aSaldo : saldoFGuardado;
    // Counted less expected, so a shortage is negative. With 100 carried in, 250 taken, 50 added
    // and 80 withdrawn, 320 is expected; a count of 315 gives -5.
    const Currency quebra = saldoF - (saldoAnt + totalFinal + supr - sangria);
    const auto agora = qz::DateTime::now();
    QString sql =
        QStringLiteral("UPDATE Caixa SET Aberto = :f, EstSyncOk = :t, Cancelamentos = :canc, "
                       "Descontos = :desc, TotalFinal = :tf, Sangria = :sang, Supr = :supr, "
                       "Quebra = :quebra, QtdVendas = :qtd, Faturamento = :fat, TicketMedio = :ticket, "
                       "UsuarioFech = :func");
    // Each optional column below adds its SQL text and its parameter together, and the two must
    // stay matched. The id belongs to the WHERE clause, which is appended last.
    TParamsSQL p{{QStringLiteral("f"), qz::Variant(false)},
                 {QStringLiteral("t"), qz::Variant(true)},
                 {QStringLiteral("canc"), qz::Variant(cancelamentos)},
                 {QStringLiteral("desc"), qz::Variant(descontos)},
                 {QStringLiteral("tf"), qz::Variant(totalFinal)},
                 {QStringLiteral("sang"), qz::Variant(sangria)},
                 {QStringLiteral("supr"), qz::Variant(supr)},
                 {QStringLiteral("quebra"), qz::Variant(quebra)},
                 {QStringLiteral("qtd"), qz::Variant(qtd)},
                 {QStringLiteral("fat"), qz::Variant(faturamento)},
                 {QStringLiteral("ticket"), qz::Variant(ticket)},
                 {QStringLiteral("func"), qz::Variant(aFunc.left(20))},
                 {QStringLiteral("id"), qz::Variant(std::int64_t(aNumCx))}};
    // A reprocessing is stamped in Reproc and keeps the original Fechamento. SaldoAnt is written
    // back because it may have been taken anew from the previous session.
    if (aReproc) {
        sql += QStringLiteral(", Reproc = :agora, SaldoAnt = :saldoant");
        p.push_back({QStringLiteral("agora"), qz::Variant(agora)});
        p.push_back({QStringLiteral("saldoant"), qz::Variant(saldoAnt)});
    } else if (semFechamento) {
        sql += QStringLiteral(", Fechamento = :agora");
        p.push_back({QStringLiteral("agora"), qz::Variant(agora)});
    } else {
        // Closed before and reopened: the first closing time stays, the history says who closed it again.
        sql += QStringLiteral(", HistoricoReabertura = :hist");
        p.push_back(
            {QStringLiteral("hist"), qz::Variant(historico(historicoAntes, aFunc, "fechou o caixa em"))});
    }
    // When no amount was asked for, SaldoF keeps its stored value instead of being overwritten by
    // aSaldo.
    if (pedeSaldoF) {
        sql += QStringLiteral(", SaldoF = :saldof");
        p.push_back({QStringLiteral("saldof"), qz::Variant(aSaldo)});
    }
    FDM.ExecQuery(sql + QStringLiteral(" WHERE ID = :id"), p);
    return 0;
}

// Works out the cash in one session or in a range: opening balances plus cash received, less
// change and returns. An aID of 1 or more wins over the range; with neither, the condition is
// empty and the result is zero.
Currency TdmCaixa::getDinheiroCaixa(std::int32_t aID, const TqzCaixas *aCXRange) {
    TqzCaixas faixa;
    if (aID >= 1)
        faixa.AddCaixa(std::uint32_t(aID));
    else if (aCXRange)
        faixa.Assign(*aCXRange);
    // The condition holds only the range numbers.
    const QString cond = faixa.SQL(QStringLiteral("Caixa"));
    if (cond.isEmpty()) return {};
    auto &db = FDM.DB();
    QString sqlSaldo = QStringLiteral(" select sum(saldoAnt) as saldoAnt from caixa where %1 ").arg(cond);
    // The replacement is case-sensitive: it turns the condition's column Caixa into Id but leaves
    // the lower-case table name caixa alone. Writing the table name with a capital would break the
    // statement.
    sqlSaldo.replace(QStringLiteral("Caixa"), QStringLiteral("Id"));
    qz::db::Query s(db, sqlSaldo);
    s.open();
    const Currency saldoAnt = s.isEmpty() ? Currency() : s.field(0).asCurrency();
    // Cash paid back by returns left the drawer, whichever sign its lines were stored with.
    qz::db::Query d(db,
                    QStringLiteral("select Sum(case when tipoTran = 18 then 0 else Valor end), Sum(case when "
                                   "tipoTran = 18 then 0 else Troco end), Sum(case when tipoTran = 18 then "
                                   "Abs(Valor) - Troco else 0 end) from PagEspecies where %1 and ((Cancelado "
                                   "is Null) or (Cancelado = :f)) and tipo = 0")
                        .arg(cond));
    d.setParam(QStringLiteral("f"), false);
    d.open();
    const Currency valor = d.isEmpty() ? Currency() : d.field(0).asCurrency();
    const Currency troco = d.isEmpty() ? Currency() : d.field(1).asCurrency();
    // Abs makes a return stored as -30 or as 30 count as 30 paid back, less its Troco. The other
    // two sums count type 18 as zero, so a return is not taken twice.
    const Currency devolvido = d.isEmpty() ? Currency() : d.field(2).asCurrency();
    // With neither cash received nor an opening balance the answer is zero, so returns alone do
    // not produce a negative amount.
    if (valor <= Currency() && saldoAnt <= Currency()) return {};
    // For example, 200 received, 20 in change, 30 returned and an opening balance of 100 leave
    // 250.
    return valor - troco - devolvido + saldoAnt;
}

std::int32_t TdmCaixa::getUltCaixa() {
    LogDebug(QStringLiteral("Exporta GetCaixa"));
    // Takes the highest ID whether that session is open or closed.
    qz::db::Query q(FDM.DB(), QStringLiteral("SELECT MAX(ID) FROM Caixa"));
    q.open();
    LogDebug(QStringLiteral("Exporta GetCaixa 2"));
    const std::int32_t n = q.isEmpty() ? 0 : q.field(0).asInt();
    LogDebug(QStringLiteral("Exporta GetCaixa 3"));
    return n;
}
