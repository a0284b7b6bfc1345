/*
 * Fills a store database with enough rows to sell from, and later recomputes what the sales should
 * have left there. prepareStore comes first: the product and session IDs it returns feed the sale
 * lines and the checking functions. makeSale builds a request in memory, and entraComoAdmin logs a
 * proxy in to a server on this machine. The verifica functions walk the stored rows in time order
 * from a zero balance and compare the stored balances with their own sum, stopping at the first
 * mismatch. The functions share no state except the database passed in.
 */
#include "PostingStore.h"

#include <cmath>

#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "server/ServerLog.h"
#include "server/StoreDatabase.h"
#include "tests/support/Consulta.h"

namespace qz::test {

namespace {

// The ID is read back from the current row after post. A table without an auto-increment column
// gives 0, so a caller must not take 0 for a row's ID.
std::int64_t insereLinha(db::Table &t, const std::vector<std::pair<const char *, Variant>> &campos) {
    t.append();
    for (const auto &[nome, valor] : campos)
        t.field(QString::fromLatin1(nome)).setVariant(valor);
    t.post();
    const QString ai = t.def().autoIncColumn();
    return ai.isEmpty() ? 0 : t.field(ai).asInt64();
}

} // namespace

StoreSetup prepareStore(db::Database &db, int products, double stock) {
    {
        server::ServerLog log(QString(), false);
        server::prepareStoreDatabase(db, log);
    }
    StoreSetup s;
    TDM dm(db);
    dm.Open(false);
    // Dating the purchases one day back sorts them ahead of sales made now, so the starting stock
    // is the first link when verificaCadeiaEstoque orders by DataHora.
    const DateTime compra = DateTime::now().addDays(-1);
    // The fixture's card takes the place of the seeded kind of its number.
    dm.ExecQuery(QStringLiteral("DELETE FROM Especie WHERE ID = :id"), {{"id", Variant(EspecieCartao)}});
    // The ID is set explicitly because sales name the card by the constant EspecieCartao. Tipo 1
    // is also what makeSale puts in peTipo for a payment that is not cash.
    insereLinha(dm.tEspecie, {{"ID", EspecieCartao},
                              {"Tipo", 1},
                              {"DiasRec", 30},
                              {"TaxaDesc", Currency::fromInt(2)},
                              {"Nome", "Cartão"}});
    for (int i = 0; i < products; ++i) {
        const std::int64_t id =
            insereLinha(dm.tProduto, {{"Descricao", QStringLiteral("Produto %1").arg(i + 1)},
                                      {"NaoControlaEstoque", false},
                                      {"CustoUnitario", Currency::fromInt(1)}});
        // The starting stock is a purchase row, so that the sales chain on it as on any product.
        const std::int64_t m = insereLinha(dm.tMovEst, {{"Produto", id},
                                                        {"NaoControlaEstoque", false},
                                                        {"TipoTran", 5},
                                                        {"Quant", stock},
                                                        {"Entrada", true},
                                                        {"EstoqueAnt", 0.0},
                                                        {"CustoU", Currency::fromInt(1)},
                                                        {"Cancelado", false},
                                                        {"DataHora", compra}});
        // The product was inserted without an EstoqueAtual, yet verificaCadeiaEstoque compares
        // that column with the end of the chain. The call has to follow the MovEst insert, whose
        // ID it takes.
        dm.AjustaSaldoPost(std::int32_t(id), compra, std::int32_t(m), stock, false);
        s.produtos.push_back(id);
    }
    // No opening Tran row is written here for the session, so its cash chain starts from an empty
    // balance unless a test adds one.
    s.caixa = insereLinha(
        dm.tCaixa,
        {{"Aberto", true}, {"Usuario", "admin"}, {"Abertura", compra}, {"UID", Guid::create().toString()}});
    return s;
}

// Item total and amount paid are summed separately and not compared, so the caller decides whether
// they agree. Two units at 3 with a payment of 10 give a gross total of 6 and a paid amount of 10;
// no change is worked out here.
std::unique_ptr<TqzMovEst> makeSale(const std::vector<SaleLine> &itens,
                                    const std::vector<SalePayment> &pagamentos) {
    auto me = std::make_unique<TqzMovEst>();
    me->SetOperacao(opTranNova);
    me->SetTipo(4);
    me->SetFunc(QStringLiteral("admin"));
    me->CriaUID();
    Currency total, pago;
    for (const SaleLine &l : itens) {
        TqzItemMovEst &im = *me->NewIME();
        im.imProduto = std::uint32_t(l.produto);
        im.imQuant = l.quant;
        im.imUnitario = l.unitario;
        im.imTotalSemDesc = l.unitario * l.quant;
        // The count is read after NewIME has run, so item numbers follow the order of itens.
        im.imItem = std::uint16_t(me->Itens().Count());
        im._Operacao = opItemNovo;
        total += im.imTotalSemDesc;
    }
    for (const SalePayment &p : pagamentos) {
        TqzPagEspecie &pe = *me->PagEsp().NewItem();
        pe.peEspecie = std::uint16_t(p.especie);
        pe.peTipo = std::uint8_t(p.especie == EspecieDinheiro ? 0 : 1);
        pe.peValor = p.valor;
        pago += p.valor;
    }
    me->SetTotalBruto(total);
    me->SetPago(pago);
    return me;
}

// Address, port and timeouts are set before the proxy is made active, and the login comes last.
// The handle stays local: a caller gets the result code alone.
int entraComoAdmin(TqzNXServRemoto &proxy, quint16 port) {
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(port);
    proxy.SetTimeout(30000);
    proxy.SetTimeoutConexao(3000);
    proxy.SetAtivo(true);
    std::int32_t handle = 0;
    return proxy.Login(QStringLiteral("admin"), QString(), true, false, 0, 0, 0, 0, QString(), handle);
}

// An unknown product gives NaN, which compares unequal to every number, so it cannot pass for a
// product whose stock is 0.
double estoqueAtual(db::Database &db, std::int64_t produto) {
    db::Query q = consulta(db, QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :id"),
                           {{QStringLiteral("id"), Variant(produto)}});
    return q.isEmpty() ? NAN : q.field(0).asDouble();
}

// A NULL in Cancelado counts as not cancelled. Change is taken off the amount handed over: Valor
// 50 with Troco 12 adds 38. A kind without live lines is absent from the map instead of being
// present with zero.
std::map<int, Currency> somaLinhasPorEspecie(db::Database &db, std::int64_t caixa) {
    db::Query q =
        consulta(db,
                 QStringLiteral("SELECT Especie, Valor, Troco FROM PagEspecies WHERE Caixa = :cx AND "
                                "(Cancelado IS NULL OR Cancelado = :nao)"),
                 {{QStringLiteral("cx"), Variant(caixa)}, {QStringLiteral("nao"), Variant(false)}});
    std::map<int, Currency> soma;
    for (q.first(); !q.eof(); q.next())
        soma[int(q.field(0).asInt64())] += q.field(1).asCurrency() - q.field(2).asCurrency();
    return soma;
}

std::string texto(const std::map<int, Currency> &porEspecie) {
    QStringList s;
    for (const auto &[e, v] : porEspecie)
        s << QStringLiteral("%1=%2").arg(e).arg(v.toString());
    return s.join(u' ').toStdString();
}

// The payment lines are grouped by Tran first, then the Tran rows are walked against them. On a
// mismatch the function returns at once and leaves saldoFinal untouched.
QString verificaCadeiaCaixa(db::Database &db, std::int64_t caixa, std::map<int, Currency> *saldoFinal) {
    // Each row's own lines, per kind.
    std::map<std::int64_t, std::map<int, Currency>> linhas;
    {
        db::Query q =
            consulta(db,
                     QStringLiteral("SELECT Tran, Especie, Valor, Troco FROM PagEspecies WHERE Caixa = "
                                    ":cx AND (Cancelado IS NULL OR Cancelado = :nao)"),
                     {{QStringLiteral("cx"), Variant(caixa)}, {QStringLiteral("nao"), Variant(false)}});
        for (q.first(); !q.eof(); q.next())
            linhas[q.field(0).asInt64()][int(q.field(1).asInt64())] +=
                q.field(2).asCurrency() - q.field(3).asCurrency();
    }
    // ID breaks ties between rows with the same DataHora, which keeps the walk in a fixed order.
    // Lines belonging to a Tran filtered out here stay in linhas but do not enter saldo.
    db::Query q =
        consulta(db,
                 QStringLiteral("SELECT ID, PagEspValor, Tipo, PagEsp, Total FROM Tran WHERE Caixa = :cx AND "
                                "MovValor = :sim AND (PagPend IS NULL OR PagPend = :nao) AND "
                                "(FechamentoCX IS NULL OR FechamentoCX = :nao) AND "
                                "(Cancelado IS NULL OR Cancelado = :nao) ORDER BY DataHora, ID"),
                 {{QStringLiteral("cx"), Variant(caixa)},
                  {QStringLiteral("sim"), Variant(true)},
                  {QStringLiteral("nao"), Variant(false)}});
    std::map<int, Currency> saldo;
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t id = q.field(0).asInt64();
        // The opening row brings the drawer's balance in on the cash kind, with no payment line.
        if (q.field(2).asInt() == ttAberturaCaixa)
            linhas[id][int(q.field(3).asInt64())] = q.field(4).asCurrency();
        TListEsp l;
        l.SetAsString(q.field(1).asString());
        // A kind joins saldo with its first movement, and from then on later rows must state its
        // balance even if they do not touch it. After a cash sale of 50, a card sale must still
        // show 50 as the previous cash balance.
        for (const auto &[especie, antes] : saldo)
            if (l.SaldoPorID(especie, true)->SaldoAnt != antes)
                return QStringLiteral("Tran %1, espécie %2: saldo anterior %3, esperado %4")
                    .arg(id)
                    .arg(especie)
                    .arg(l.SaldoPorID(especie, true)->SaldoAnt.toString(), antes.toString());
        Currency totalLinhas;
        for (const auto &[especie, valor] : linhas[id])
            totalLinhas += valor;
        if (l.ValorTotal() != totalLinhas)
            return QStringLiteral("Tran %1: movimento total %2, linhas %3")
                .arg(id)
                .arg(l.ValorTotal().toString(), totalLinhas.toString());
        for (const auto &[especie, valor] : linhas[id]) {
            if (l.Valor(especie) != valor)
                return QStringLiteral("Tran %1, espécie %2: movimento %3, linhas %4")
                    .arg(id)
                    .arg(especie)
                    .arg(l.Valor(especie).toString(), valor.toString());
            // The balance grows by the payment lines, not by the row's own figures, so the next
            // row is checked against an independent sum.
            saldo[especie] += valor;
        }
    }
    if (saldoFinal) *saldoFinal = saldo;
    return {};
}

QString verificaCadeiaEstoque(db::Database &db, std::int64_t produto) {
    db::Query q =
        consulta(db,
                 QStringLiteral("SELECT ID, TipoTran, Quant, EstoqueAnt FROM MovEst WHERE Produto = :p AND "
                                "(Cancelado IS NULL OR Cancelado = :nao) ORDER BY DataHora, ID"),
                 {{QStringLiteral("p"), Variant(produto)}, {QStringLiteral("nao"), Variant(false)}});
    double saldo = 0;
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t id = q.field(0).asInt64();
        const int tipo = int(q.field(1).asInt64());
        // Quantities are doubles, so sums of fractions such as 0.1 pick up rounding error; an
        // exact comparison could reject a correct chain.
        if (std::abs(q.field(3).asDouble() - saldo) > 1e-6)
            return QStringLiteral("MovEst %1: estoque anterior %2, esperado %3")
                .arg(id)
                .arg(q.field(3).asDouble())
                .arg(saldo);
        // This store holds only the starting purchases (5) and sales (4).
        if (tipo != 4 && tipo != 5) return QStringLiteral("MovEst %1: tipo %2 inesperado").arg(id).arg(tipo);
        // Quant is stored without a sign and the type gives the direction. A purchase of 100 and a
        // sale of 3 must show EstoqueAnt 0 and 100, and leave 97.
        saldo += (tipo == 5 ? 1 : -1) * q.field(2).asDouble();
    }
    if (std::abs(estoqueAtual(db, produto) - saldo) > 1e-6)
        return QStringLiteral("Produto %1: EstoqueAtual %2, fim da cadeia %3")
            .arg(produto)
            .arg(estoqueAtual(db, produto))
            .arg(saldo);
    return {};
}

} // namespace qz::test
