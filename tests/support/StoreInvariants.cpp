/*
 * Recomputes a store's derived amounts from its rows and collects one line of text for each
 * disagreement. Four independent checks append to the same list: stock per product, cash per
 * paying session, balances per customer, and the arithmetic of each sale. The two chain checks
 * walk rows in date order with a running balance and compare each row's stored "before" value with
 * it. Cash and sales share one summary of the payment lines, which also tells a transaction whose
 * lines are all cancelled from one that never had a line.
 */
#include "StoreInvariants.h"

#include <cmath>
#include <map>
#include <set>

#include "objects/TipoTran.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/Currency.h"
#include "platform/db/Query.h"
#include "tests/support/Consulta.h"

namespace qz::test {

namespace {

Currency dinheiro(db::Query &q, const char *campo) {
    return q.field(QString::fromLatin1(campo)).asCurrency();
}
bool sim(db::Query &q, const char *campo) {
    return q.field(QString::fromLatin1(campo)).asBool();
}
// Looks the column up by name, so the query passed in must select DataHora. A zero date counts the
// same as a null one.
bool semData(db::Query &q) {
    const db::Field f = q.field(QStringLiteral("DataHora"));
    return f.isNull() || f.asDateTime().isZero();
}

const Variant Nao(false);
const Variant Sim(true);

// Walks each product's movements from a zero balance, then compares the end of the chain with
// EstoqueAtual. With dated rows of 10 at factor +1 and 3 at factor -1, and an undated live row of
// 2, saldo is 7, pend is 2 and EstoqueAtual must be 5.
void cadeiaEstoque(db::Database &db, QStringList &quebras) {
    db::Query p = consulta(db,
                           QStringLiteral("SELECT ID, EstoqueAtual FROM Produto WHERE NaoControlaEstoque "
                                          "IS NULL OR NaoControlaEstoque = :nao ORDER BY ID"),
                           {{QStringLiteral("nao"), Nao}});
    for (p.first(); !p.eof(); p.next()) {
        const std::int64_t prod = p.field(0).asInt64();
        db::Query m = consulta(db,
                               QStringLiteral("SELECT ID, TipoTran, Quant, EstoqueAnt, Cancelado, "
                                              "NaoControlaEstoque, DataHora FROM MovEst WHERE Produto = :p "
                                              "ORDER BY DataHora, ID"),
                               {{QStringLiteral("p"), Variant(prod)}});
        double saldo = 0, pend = 0;
        bool quebrou = false;
        for (m.first(); !m.eof(); m.next()) {
            const bool cancelado = sim(m, "Cancelado");
            const double quant = m.field(2).asDouble();
            // Undated rows are outside the chain: their EstoqueAnt is not checked, and the live
            // ones only add their plain quantity to pend, with no factor. Skipping them here also
            // makes it irrelevant that SQLite sorts nulls first and PostgreSQL last.
            if (semData(m)) {
                if (!cancelado) pend += quant;
                continue;
            }
            // Runs before the cancelled test below, so a cancelled row must still carry the right
            // balance before it. Only the first break of a product is reported, since one missing
            // movement would show again on the rows after it.
            if (!quebrou && std::abs(m.field(3).asDouble() - saldo) > 1e-6) {
                quebras << QStringLiteral("Produto %1: MovEst %2 com EstoqueAnt %3, a cadeia dá %4")
                               .arg(prod)
                               .arg(m.field(0).asInt64())
                               .arg(m.field(3).asDouble())
                               .arg(saldo);
                quebrou = true;
            }
            // Cancelled rows and rows marked as not controlling stock leave the balance as it was;
            // the next row is expected to start from the same figure.
            if (!cancelado && !sim(m, "NaoControlaEstoque"))
                saldo += FatorEstoqueTran(std::uint8_t(m.field(1).asInt64())) * quant;
        }
        if (std::abs(p.field(1).asDouble() - (saldo - pend)) > 1e-6)
            quebras << QStringLiteral("Produto %1: EstoqueAtual %2, a cadeia dá %3 menos %4 pendentes")
                           .arg(prod)
                           .arg(p.field(1).asDouble())
                           .arg(saldo)
                           .arg(pend);
    }
}

// Per transaction and kind, its live payment lines net of change.
std::map<std::int64_t, std::map<int, Currency>> linhasPorTran(db::Database &db,
                                                              std::set<std::int64_t> *comLinhas) {
    std::map<std::int64_t, std::map<int, Currency>> linhas;
    db::Query q =
        consulta(db, QStringLiteral("SELECT Tran, Especie, Valor, Troco, Cancelado FROM PagEspecies"));
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t tran = q.field(0).asInt64();
        // Recorded before the cancelled test on purpose: a transaction whose lines are all
        // cancelled is in this set but absent from the map, and the callers then expect its net to
        // be zero instead of skipping the comparison.
        comLinhas->insert(tran);
        if (sim(q, "Cancelado")) continue;
        // A line with Valor 50 and Troco 20 adds 30 to its kind; several lines of one kind add up.
        linhas[tran][int(q.field(1).asInt64())] += q.field(2).asCurrency() - q.field(3).asCurrency();
    }
    return linhas;
}

// Follows one balance per payment kind through the rows of each CaixaPag. If a kind stands at 100
// and a row moves 30, that row must store 100 as its balance before, and the next row 130.
void cadeiaCaixa(db::Database &db, QStringList &quebras) {
    std::set<std::int64_t> comLinhas;
    const auto linhas = linhasPorTran(db, &comLinhas);
    const Params filtro = {{QStringLiteral("sim"), Sim}, {QStringLiteral("nao"), Nao}};
    // Shared by both queries so that the sessions listed and the rows walked follow the same rule.
    // Cancelled rows are not filtered out: their balance before is still checked below.
    const QString naCadeia = QStringLiteral("MovValor = :sim AND (PagPend IS NULL OR PagPend = :nao) AND "
                                            "(FechamentoCX IS NULL OR FechamentoCX = :nao)");
    db::Query c =
        consulta(db, QStringLiteral("SELECT DISTINCT CaixaPag FROM Tran WHERE ") + naCadeia, filtro);
    for (c.first(); !c.eof(); c.next()) {
        const std::int64_t caixa = c.field(0).asInt64();
        Params p = filtro;
        p.push_back({QStringLiteral("cx"), Variant(caixa)});
        db::Query t =
            consulta(db,
                     QStringLiteral("SELECT ID, PagEspValor, Cancelado FROM Tran WHERE CaixaPag = :cx AND ") +
                         naCadeia + QStringLiteral(" ORDER BY DataHora, ID"),
                     p);
        std::map<int, Currency> saldo;
        for (t.first(); !t.eof(); t.next()) {
            const std::int64_t id = t.field(0).asInt64();
            TListEsp l;
            l.SetAsString(t.field(1).asString());
            // The union of the kinds seen so far and the kinds in this row. A kind the row leaves
            // out reads as zero, so dropping one that has a balance in the chain is reported too.
            std::set<int> especies;
            for (const auto &[e, v] : saldo)
                especies.insert(e);
            for (int i = 0; i < l.Count(); ++i)
                especies.insert(l.Itens(i)->ID);
            bool quebrou = false;
            for (int e : especies) {
                const TSaldoEsp *s = l.SaldoPorID(e, false);
                const Currency antes = s ? s->SaldoAnt : Currency();
                if (antes != saldo[e] && !quebrou) {
                    quebras << QStringLiteral(
                                   "Caixa %1, Tran %2, espécie %3: saldo anterior %4, a cadeia dá %5")
                                   .arg(caixa)
                                   .arg(id)
                                   .arg(e)
                                   .arg(antes.toString(), saldo[e].toString());
                    quebrou = true;
                }
            }
            // A cancelled row moves nothing, so neither its movement nor its lines are looked at.
            if (sim(t, "Cancelado")) continue;
            const auto it = linhas.find(id);
            for (int e : especies) {
                const TSaldoEsp *s = l.SaldoPorID(e, false);
                const Currency mov = s ? s->Valor : Currency();
                // Transactions without any payment line skip this comparison, but their movement
                // still enters the balance.
                if (comLinhas.count(id)) {
                    const Currency deLinhas =
                        it == linhas.end() || !it->second.count(e) ? Currency() : it->second.at(e);
                    if (mov != deLinhas)
                        quebras << QStringLiteral("Caixa %1, Tran %2, espécie %3: movimento %4, linhas %5")
                                       .arg(caixa)
                                       .arg(id)
                                       .arg(e)
                                       .arg(mov.toString(), deLinhas.toString());
                }
                // Advances by the movement stored in the row, not by the payment lines, so a
                // disagreement between the two is reported at this row and does not spread to the
                // later ones.
                saldo[e] += mov;
            }
        }
    }
}

void clientes(db::Database &db, QStringList &quebras) {
    db::Query c = consulta(db, QStringLiteral("SELECT ID, Debito, ValorCred FROM Cliente ORDER BY ID"));
    for (c.first(); !c.eof(); c.next()) {
        const Variant cli(c.field(0).asInt64());
        // The sum is read without a call to first(), which relies on consulta returning the query
        // already on its row. For a customer with no debt rows SUM gives null, and the comparison
        // counts on that reading as zero.
        const Currency debitos =
            consulta(db, QStringLiteral("SELECT SUM(Valor) FROM Debito WHERE Cliente = :c"),
                     {{QStringLiteral("c"), cli}})
                .field(0)
                .asCurrency();
        if (debitos != c.field(1).asCurrency())
            quebras << QStringLiteral("Cliente %1: Debito %2, linhas de débito %3")
                           .arg(cli.toInt64())
                           .arg(c.field(1).asCurrency().toString(), debitos.toString());
        Currency credito;
        db::Query t =
            consulta(db,
                     QStringLiteral("SELECT Tipo, OpDevValor, Total, Credito, CreditoUsado FROM Tran "
                                    "WHERE Cliente = :c AND (Cancelado IS NULL OR Cancelado = :nao) AND "
                                    "(PagPend IS NULL OR PagPend = :nao)"),
                     {{QStringLiteral("c"), cli}, {QStringLiteral("nao"), Nao}});
        for (t.first(); !t.eof(); t.next()) {
            credito += dinheiro(t, "Credito") - dinheiro(t, "CreditoUsado");
            // For type 18 with OpDevValor 0 the whole Total counts as credit as well. A sale that
            // keeps 5, such a row with Total 20 and a later sale that spends 8 must leave
            // ValorCred at 17.
            if (t.field(0).asInt64() == 18 && t.field(1).asInt64() == 0) credito += dinheiro(t, "Total");
        }
        if (credito != c.field(2).asCurrency())
            quebras << QStringLiteral("Cliente %1: ValorCred %2, créditos menos usados %3")
                           .arg(cli.toInt64())
                           .arg(c.field(2).asCurrency().toString(), credito.toString());
    }
}

void vendas(db::Database &db, QStringList &quebras) {
    std::set<std::int64_t> comLinhas;
    const auto linhas = linhasPorTran(db, &comLinhas);
    const Currency centavo = Currency::fromString(QStringLiteral("0.01"));
    db::Query t =
        consulta(db,
                 QStringLiteral("SELECT ID, Total, Desconto, Frete, OutDesp, tax_incluir, tax_isento, "
                                "Pago, Troco, Credito, CreditoUsado, Sessao, FidResgate FROM Tran "
                                "WHERE Tipo = 4 AND (Cancelado IS NULL OR Cancelado = :nao) AND "
                                "(PagPend IS NULL OR PagPend = :nao) ORDER BY ID"),
                 {{QStringLiteral("nao"), Nao}});
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t id = t.field(0).asInt64();
        const Variant tran(id);
        const auto falha = [&](const QString &o, Currency a, Currency b) {
            quebras << QStringLiteral("Venda %1: %2 %3 contra %4").arg(id).arg(o, a.toString(), b.toString());
        };
        Currency total, tax, pagoItens;
        db::Query m =
            consulta(db,
                     QStringLiteral("SELECT m.Total, m.tax_incluir, m.Pago, i.ComboFilho FROM MovEst m "
                                    "LEFT JOIN ITran i ON i.ID = m.ITran WHERE m.Tran = :t"),
                     {{QStringLiteral("t"), tran}});
        for (m.first(); !m.eof(); m.next()) {
            // Items flagged ComboFilho stay out of all three sums. The LEFT JOIN keeps movements
            // that have no ITran row, and those do count.
            if (m.field(3).asBool()) continue;
            total += m.field(0).asCurrency();
            tax += m.field(1).asCurrency();
            pagoItens += m.field(2).asCurrency();
        }
        if (total != dinheiro(t, "Total")) falha(QStringLiteral("Total"), dinheiro(t, "Total"), total);
        if (!sim(t, "tax_isento") && tax != dinheiro(t, "tax_incluir"))
            falha(QStringLiteral("tax_incluir"), dinheiro(t, "tax_incluir"), tax);

        // Total 100, Desconto 10, Frete 5 and tax 8 give 103. For an exempt sale the stored tax is
        // left out here, just as it is not compared above.
        const Currency totalFinal = dinheiro(t, "Total") - dinheiro(t, "Desconto") + dinheiro(t, "Frete") +
                                    dinheiro(t, "OutDesp") +
                                    (sim(t, "tax_isento") ? Currency() : dinheiro(t, "tax_incluir"));
        const Currency recebido = dinheiro(t, "Pago") + dinheiro(t, "CreditoUsado");
        Currency aberto = totalFinal - recebido;
        // An overpaid sale has nothing open; the excess must appear as Troco or Credito, which the
        // check of fica verifies.
        if (aberto < Currency()) aberto = Currency();
        if (comLinhas.count(id)) {
            Currency net;
            if (const auto it = linhas.find(id); it != linhas.end())
                for (const auto &[e, v] : it->second)
                    net += v;
            // CreditoUsado is not part of this comparison: the lines have to match Pago less Troco
            // alone.
            if (net != dinheiro(t, "Pago") - dinheiro(t, "Troco"))
                falha(QStringLiteral("linhas líquidas"), net, dinheiro(t, "Pago") - dinheiro(t, "Troco"));
        }
        // With a final total of 103, receiving 120 with Troco 12 and Credito 5 keeps 103 and
        // leaves 0 open. Receiving 60 keeps 60 and leaves 43 open, and 103 - 43 is 60 again.
        const Currency fica = recebido - dinheiro(t, "Troco") - dinheiro(t, "Credito");
        if (fica != totalFinal - aberto) falha(QStringLiteral("o que ficou"), fica, totalFinal - aberto);
        const Currency frete = dinheiro(t, "Frete");
        // Freight is covered first and the items get the rest, up to the total without freight.
        // With freight 5 and a final total of 103, receiving 60 gives the items 55, while
        // receiving 120 gives 115, cut to 98.
        Currency paraItens = recebido > frete ? recebido - frete : Currency();
        if (paraItens > totalFinal - frete) paraItens = totalFinal - frete;
        if (pagoItens != paraItens) falha(QStringLiteral("Pago dos itens"), pagoItens, paraItens);

        // A sale of a session or paid with points leaves no debt rows.
        if (t.field(QStringLiteral("Sessao")).asInt64() != 0 || sim(t, "FidResgate")) continue;
        const Params p = {{QStringLiteral("t"), tran}, {QStringLiteral("nao"), Nao}};
        // Debt rows point to a sale in two ways: type 1 holds the ID of one of its movements, type
        // 6 the ID of the sale itself. The ID must be matched together with the type, as the two
        // come from different tables.
        const Currency linhasDeb =
            consulta(db,
                     QStringLiteral(
                         "SELECT SUM(Valor) FROM Debito WHERE (Tipo = 1 AND ID IN (SELECT ID FROM MovEst "
                         "WHERE Tran = :t)) OR (Tipo = 6 AND ID = :t)"),
                     {{QStringLiteral("t"), tran}})
                .field(0)
                .asCurrency();
        // A discount given when the debt is paid settles it just as money does. With 43 open, a
        // later payment of 20 with a discount of 3 must leave 20 in debt rows.
        const Currency pagoDepois =
            consulta(db,
                     QStringLiteral(
                         "SELECT SUM(l.Pago) + SUM(l.Desconto) FROM ITran l JOIN Tran p ON p.ID = l.Tran "
                         "WHERE p.Tipo = 8 AND (p.Cancelado IS NULL OR p.Cancelado = :nao) AND "
                         "((l.TipoItem = 1 AND l.ItemID IN (SELECT ID FROM MovEst WHERE Tran = :t)) OR "
                         "(l.TipoItem = 6 AND l.ItemID = :t))"),
                     p)
                .field(0)
                .asCurrency();
        // Differences below one cent pass here, unlike in the exact comparisons above.
        if ((linhasDeb + pagoDepois - aberto).abs() >= centavo)
            falha(QStringLiteral("débitos mais pagos depois"), linhasDeb + pagoDepois, aberto);
    }
}

} // namespace

// No check stops the others, so one run lists the breaks of all four. No transaction is opened
// here: rows posted between two of the queries could show up as breaks.
QStringList storeInvariantBreaks(qz::db::Database &db) {
    QStringList quebras;
    cadeiaEstoque(db, quebras);
    cadeiaCaixa(db, quebras);
    clientes(db, quebras);
    vendas(db, quebras);
    return quebras;
}

} // namespace qz::test
