// Corrections of the store's balances that a supervisor asks for: a customer's loyalty points (request 9412)
// or every customer's, and zeroing the stock of every product (request 9433), each in one table-locked
// database transaction.
#include <cmath>
#include <vector>

#include "base/qzDebugLog.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "platform/db/Query.h"

using qz::Variant;

namespace {

// Points as the store writes them in a text: "5" or "2,5".
QString pontosStr(double aPontos) {
    // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 gives "0,3".
    return QString::number(aPontos, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Posts one loyalty line under the transaction aTran. The amount is passed without a sign and
// aFator carries the direction, so both callers hand over zero or more points.
void linhaFid(TDM &dm, std::int64_t aTran, std::int32_t aCaixa, qz::DateTime aDataHora, std::int64_t aCliente,
              int aFator, double aPontos) {
    qz::db::Table &t = dm.tITran;
    t.insert();
    t.field(QStringLiteral("Caixa")).setInt64(aCaixa);
    t.field(QStringLiteral("CaixaPag")).setInt64(aCaixa);
    t.field(QStringLiteral("Tran")).setInt64(aTran);
    t.field(QStringLiteral("TipoTran")).setInt(ttCorrecaoFid);
    t.field(QStringLiteral("TipoItem")).setInt(5);
    t.field(QStringLiteral("DataHora")).setDateTime(aDataHora);
    t.field(QStringLiteral("ItemPos")).setInt(1);
    t.field(QStringLiteral("FidFator")).setInt(aFator);
    t.field(QStringLiteral("FidMov")).setBool(true);
    t.field(QStringLiteral("FidPontos")).setDouble(aPontos);
    t.field(QStringLiteral("Cliente")).setInt64(aCliente);
    t.field(QStringLiteral("PagPend")).setBool(false);
    t.field(QStringLiteral("Cancelado")).setBool(false);
    t.post();
}

struct PontosCli {
    std::int64_t id = 0;
    double pontos = 0;
};

} // namespace

std::int32_t TDM::AjustaPontosFid(const QString &aFunc, std::int32_t aCliente, std::int16_t aFator,
                                  double aPontos, const QString &aObs) {
    // The guard comes before the checks, so each early return leaves through its destructor, which
    // cancels pending edits and, if this guard began the transaction, rolls it back.
    TTranDM tr(*this, {&tCaixa, &tTran, &tITran, &tCli});
    const std::int32_t caixa = NumCaixaAberto();
    if (caixa == 0) return 26;
    // The factor only adds (1) or takes (-1) the points; anything else would multiply them.
    if (aFator < -1 || aFator > 1 || !std::isfinite(aPontos) || aPontos < 0) return 1;
    // Everyone is meant only when both are zero; customer 0 with factor 1 goes on to the lookup of
    // ID 0. In this mode aPontos and aObs are not written anywhere.
    const bool todos = aCliente == 0 && aFator == 0;
    const qz::DateTime agora = qz::DateTime::now();

    tTran.insert();
    if (!todos) {
        // findKey searches the current index, so the cursor must stand on the ID index first.
        if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
        tCli.refresh();
        // The ID travels as a signed 32-bit number but is meant unsigned: -2147483648 stands for
        // 2147483648. Widening it directly would search for a negative ID. On this return the row
        // begun in tTran is still unposted, and the guard cancels it.
        if (!tCli.findKey({Variant(std::int64_t(std::uint32_t(aCliente)))})) return 3;
        tTran.field(QStringLiteral("Cliente")).setInt64(std::uint32_t(aCliente));
        tTran.field(QStringLiteral("NomeCliente")).setString(tCli.field(QStringLiteral("Nome")).asString());
        // For example, 2.5 with factor 1 gives "2,5 pontos adicionados".
        tTran.field(QStringLiteral("Descricao"))
            .setString(
                pontosStr(aPontos) + QLatin1Char(' ') +
                (aFator == 1 ? QStringLiteral("pontos adicionados") : QStringLiteral("pontos removidos")));
        tTran.field(QStringLiteral("Obs")).setString(aObs);
    } else {
        tTran.field(QStringLiteral("Cliente")).setNull();
        tTran.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("Zerou pontos de todos os clientes"));
        tTran.field(QStringLiteral("NomeCliente")).setString(QStringLiteral("Todos"));
    }
    tTran.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    tTran.field(QStringLiteral("Func")).setString(aFunc);
    tTran.field(QStringLiteral("DataHora")).setDateTime(agora);
    tTran.field(QStringLiteral("Tipo")).setInt(ttCorrecaoFid);
    tTran.field(QStringLiteral("Caixa")).setInt64(caixa);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    tTran.post();
    // Read after the post, since the code does not set the ID itself and the lines below need it.
    const std::int64_t tranID = tTran.field(QStringLiteral("ID")).asInt64();

    if (!todos) {
        linhaFid(*this, tranID, caixa, agora, std::uint32_t(aCliente), aFator, aPontos);
        // Only to queue the customer for the automatic award: a correction may take points below zero.
        FidControl.CanCommit(false);
    } else {
        // The balances are collected first, so the query is closed before the loop edits the same
        // table. Balances within 0.0001 of zero are taken for rounding remainders and left alone.
        std::vector<PontosCli> clientes;
        {
            qz::db::Query q(FDB, QStringLiteral("SELECT ID, FidPontos FROM Cliente ORDER BY ID"));
            q.open();
            for (q.first(); !q.eof(); q.next())
                // Loyalty points are a double column.
                if (std::fabs(q.field(1).asDouble()) > 0.0001)
                    clientes.push_back({q.field(0).asInt64(), q.field(1).asDouble()});
        }
        {
            // With the handlers off, the loop writes each balance itself; the single-customer
            // branch above writes no balance here. The inner block ends this state before the code
            // goes on.
            THandlersFidDesligados desligados(*this);
            if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
            tCli.refresh();
            for (const PontosCli &c : clientes) {
                // The line is the exact opposite of the balance: 7.5 points give factor -1 with
                // 7.5, and -4 points give factor 1 with 4.
                linhaFid(*this, tranID, caixa, agora, c.id, c.pontos < 0 ? 1 : -1, std::fabs(c.pontos));
                if (!tCli.findKey({Variant(c.id)})) continue;
                tCli.edit();
                tCli.field(QStringLiteral("FidPontos")).setDouble(0);
                tCli.post();
            }
        }
        FidControl.Clear();
    }
    tr.Commit();
    return 0;
}

void TDM::ZerarEstoque(const QString &aFunc) {
    TTranDM tr(*this, {&tTran, &tProduto, &tMovEst, &tCaixa});
    // Observa only adds the cursor to those whose pending edits are cancelled; it takes no further
    // lock.
    tr.Observa(tAuxME);
    // One moment serves the whole run: the balances are asked for at it, and the rows written are
    // dated with it.
    const qz::DateTime agora = qz::DateTime::now();
    const std::int32_t caixa = NumCaixaAberto();
    tTran.insert();
    tTran.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    tTran.field(QStringLiteral("Tipo")).setInt(ttZerarEstoque);
    tTran.field(QStringLiteral("Func")).setString(aFunc);
    tTran.field(QStringLiteral("DataHora")).setDateTime(agora);
    tTran.field(QStringLiteral("Descricao")).setString(QStringLiteral("Zerar estoque todos produtos"));
    tTran.field(QStringLiteral("Caixa")).setInt64(caixa);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    tTran.post();
    const std::int64_t tranID = tTran.field(QStringLiteral("ID")).asInt64();

    std::vector<std::int32_t> produtos;
    {
        // An unset flag counts as stock controlled, so those products are zeroed too. The list is
        // complete before the first stock row is written.
        qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Produto WHERE NaoControlaEstoque IS NULL OR "
                                            "NaoControlaEstoque = :nao ORDER BY ID"));
        q.setParam(QStringLiteral("nao"), Variant(false));
        q.open();
        for (q.first(); !q.eof(); q.next())
            produtos.push_back(q.field(0).asInt());
    }
    for (const std::int32_t p : produtos) {
        // The zeroing row sits on the stock chain: it starts from the chain's balance and takes away what
        // the product holds net of its pending orders, so that a later re-chain still ends at zero.
        const double saldoAnt = ObtemSaldoAnt(p, 0, agora);
        // With a chain balance of 10 and 4 pending, 6 is taken away and the chain stands at 4,
        // which is what the pending orders account for.
        const double atual = Trunc3(saldoAnt - QuantPend(std::uint32_t(p), 0));
        // A product already at zero gets no row, so below this line atual is either above or below
        // zero.
        if (atual == 0) continue;
        tMovEst.insert();
        tMovEst.field(QStringLiteral("Produto")).setInt64(p);
        tMovEst.field(QStringLiteral("Tran")).setInt64(tranID);
        tMovEst.field(QStringLiteral("Caixa")).setInt64(caixa);
        tMovEst.field(QStringLiteral("DataHora")).setDateTime(agora);
        // Type and direction must agree, because one calculated balance takes its sign from
        // Entrada and another from TipoTran. A net of -3 becomes type 6, an entry of 3; a net of 6
        // becomes type 7, an exit of 6.
        tMovEst.field(QStringLiteral("TipoTran")).setInt(atual <= 0 ? 6 : 7);
        tMovEst.field(QStringLiteral("Entrada")).setBool(atual <= 0);
        tMovEst.field(QStringLiteral("Quant")).setDouble(std::fabs(atual));
        tMovEst.field(QStringLiteral("EstoqueAnt")).setDouble(saldoAnt);
        tMovEst.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
        tMovEst.field(QStringLiteral("Cancelado")).setBool(false);
        tMovEst.post();
        // Needs the posted row's ID, so it follows the post. The balance passed is the one after
        // this row: 10 - 6 = 4 in the example above.
        AjustaSaldoPost(p, agora, std::int32_t(tMovEst.field(QStringLiteral("ID")).asInt64()),
                        saldoAnt - atual, false);
    }
    tr.Commit();
}
