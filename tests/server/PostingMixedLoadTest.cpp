// Four terminals working the same products and customers at once through the real store server: sales with
// tax on top and change, sales partly on the customer's account, edits, cancels and debt payments. Every
// request gets a code a shop can meet (a refusal for work another terminal changed meanwhile, never a
// failure), every request answered 0 is in the database, and the store's invariants hold at the end.
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "PostingStore.h"
#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "objects/qzDebito.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "platform/db/Query.h"
#include "tests/support/StoreInvariants.h"

using namespace qz;

namespace {

// Thirty steps are six rounds of five (two sales, an edit, a cancel, a debt payment), so the four
// terminals send at most 120 requests, 48 of them sales.
constexpr int Terminals = 4;
constexpr int OpsPerTerminal = 30;

enum class Op { Venda, Edicao, Cancelamento, PagDebito };

// One request a terminal sent, with its answer and what finds its row.
struct Enviado {
    Op op;
    // The server's answer, or -1 when the terminal could not log in.
    int codigo;
    QString uid;     // a sale's or a debt payment's GUID
    std::int64_t id; // the transaction edited or cancelled
    QString obs;     // an edit's note
};

// Callers read field(0) straight from the returned query, so it comes back opened and on its first
// row. Where the row may be missing they test isEmpty() first.
db::Query consulta(db::Database &db, const QString &sql, const std::vector<std::pair<QString, Variant>> &p) {
    db::Query q(db, sql);
    for (const auto &[n, v] : p)
        q.setParam(n, v);
    q.open();
    return q;
}

// Sale n of terminal t: two products, the first with 1 % of tax on top; paid in cash with change, or (every
// other sale) 5.00 in cash and the rest on the customer's account.
std::unique_ptr<TqzMovEst> venda(const test::StoreSetup &loja, const std::vector<std::int64_t> &clientes,
                                 int t, int n, const QString &uid) {
    // Quantities and customer depend on t and n alone, so calling this again with the same pair
    // rebuilds the same sale; the edit step relies on that. The first quantity runs from 1 to 3,
    // the second from 1 to 2.
    const double q1 = 1 + (t + n) % 3, q2 = 1 + n % 2;
    auto me = test::makeSale({{loja.produtos[0], q1, Currency::fromString(QStringLiteral("2.49"))},
                              {loja.produtos[1], q2, Currency::fromString(QStringLiteral("3.99"))}},
                             {});
    me->SetNativeUID(Guid::parse(uid));
    me->SetCliente(std::int32_t(clientes[std::size_t(t + n) % clientes.size()]));
    TqzTaxItem &tax = *me->Itens().GetItem(0)->imTaxItens.NewItem();
    tax.tiTax_id = 7;
    tax.tiTax_nome = QStringLiteral("Tax");
    tax.tiTax_perc = 1;
    // The tax is worked out before TotalFinal() is read, because the payment, the debt and the
    // change are all derived from that total.
    me->Itens().GetItem(0)->imTaxItens.RecalcTax();
    const Currency devido = me->TotalFinal();
    TqzPagEspecie &l = *me->PagEsp().NewItem();
    l.peEspecie = test::EspecieDinheiro;
    if (n % 2 == 1) {
        l.peValor = Currency::fromInt(5);
        // An odd n sells two of the second product, so the goods come to at least 2.49 + 7.98 =
        // 10.47 and a debt is left after the 5.00 in cash.
        me->PagEsp().SetDebito(devido - l.peValor);
    } else {
        // The next whole amount above what is due, so there is change of more than 0 and at most
        // 1.00: about 6.50 due is paid with 7.00 and gives about 0.50 back.
        l.peValor = devido.truncated(0) + Currency::fromInt(1);
        l.peTroco = l.peValor - devido;
    }
    // The amount handed over, with the change still in it.
    me->SetPago(l.peValor);
    return me;
}

} // namespace

// Gives the suite its own name on top of the shared database fixture, which supplies db and
// scratch.
class PostingMixedLoad : public test::DbTest {};

// The threads only send requests and record the answers; the expectations run on the test's own
// thread once the terminals have been joined.
TEST_P(PostingMixedLoad, FourTerminalsSellingEditingCancellingAndPayingDebtsKeepTheStoreWhole) {
    // The 48 sales take at most 3 of a product each, 144 in all, so the starting stock cannot run
    // out.
    const test::StoreSetup loja = test::prepareStore(*db, 2, 100000);
    std::vector<std::int64_t> clientes;
    for (const char *nome : {"Ana", "Bia"}) {
        // Each with a limit the run's debts stay under: without one, a store default of 0 allows none.
        db::Query q(*db, QStringLiteral("INSERT INTO Cliente (Nome, LimiteDebito) VALUES (:n, :l)"));
        q.setParam(QStringLiteral("n"), Variant(QString::fromLatin1(nome)));
        q.setParam(QStringLiteral("l"), Variant(Currency::fromInt(1000000)));
        q.exec();
        // Nothing else writes to the database yet, so the highest ID is the row just inserted.
        clientes.push_back(
            consulta(*db, QStringLiteral("SELECT MAX(ID) FROM Cliente"), {}).field(0).asInt64());
    }
    // The test gives up its own connection while the server works on the database and opens a new
    // one for the checks.
    db.reset();
    test::QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();

    std::vector<Enviado> enviados;
    std::mutex mutex;
    std::vector<std::thread> terminais;
    for (int t = 0; t < Terminals; ++t)
        terminais.emplace_back([&, t] {
            std::vector<Enviado> meus;
            // Each thread has its own connection and its own proxy. The connection reads IDs and
            // versions directly from the database; the changes go through the server.
            std::unique_ptr<db::Database> leitura = scratch->open();
            TqzNXServRemoto proxy;
            if (test::entraComoAdmin(proxy, server.port()) != 0) {
                // A sale may be answered with 0 only, so this entry makes the check on the main
                // thread fail.
                meus.push_back({Op::Venda, -1, {}, 0, {}});
            } else {
                std::vector<std::pair<QString, int>> vendas; // uid, seed
                for (int n = 0; n < OpsPerTerminal; ++n) {
                    // The order within a round matters: the two sales come first, so the edit
                    // finds a last entry in vendas and the cancel finds one before it.
                    switch (n % 5) {
                    case 0:
                    case 1: {
                        const QString uid = Guid::create().toString();
                        auto me = venda(loja, clientes, t, n, uid);
                        meus.push_back({Op::Venda, proxy.SalvaMovEst(*me), uid, 0, {}});
                        // Noted whatever the answer was; if the sale was refused, the later steps
                        // find no row for it and are skipped.
                        vendas.emplace_back(uid, n);
                        break;
                    }
                    case 2: {
                        // The last sale again, as a terminal holding it sends it with a note.
                        const auto &[uid, seed] = vendas.back();
                        db::Query s =
                            consulta(*leitura, QStringLiteral("SELECT ID, UpdID FROM Tran WHERE UID = :u"),
                                     {{QStringLiteral("u"), Variant(uid)}});
                        if (s.isEmpty()) break;
                        const std::int64_t id = s.field(0).asInt64();
                        // Built from the seed of the original sale, so products, quantities and
                        // payment stay the same and just the note differs.
                        auto me = venda(loja, clientes, t, seed, uid);
                        me->SetOperacao(2);
                        me->SetID(std::int32_t(id));
                        me->SetNativeUpdID(s.field(1).asGuid());
                        // Terminal and step make the note unique. A sale is edited at most once in
                        // the run, so the note must still be there at the end.
                        const QString obs = QStringLiteral("alterada %1 %2").arg(t).arg(n);
                        me->SetObs(obs);
                        // Ordered by Item so that row i belongs to line i of the rebuilt sale,
                        // which then carries the IDs of the stored rows instead of looking like
                        // new lines.
                        db::Query m = consulta(
                            *leitura,
                            QStringLiteral("SELECT ID, ITran FROM MovEst WHERE Tran = :t ORDER BY Item"),
                            {{QStringLiteral("t"), Variant(id)}});
                        int i = 0;
                        for (m.first(); !m.eof() && i < me->Itens().Count(); m.next(), ++i) {
                            TqzItemMovEst &im = *me->Itens().GetItem(i);
                            im.imID = std::int32_t(m.field(0).asInt64());
                            im.imITran = std::int32_t(m.field(1).asInt64());
                            im._Operacao = opItemNenhuma;
                        }
                        meus.push_back({Op::Edicao, proxy.SalvaMovEst(*me), uid, id, obs});
                        break;
                    }
                    case 3: {
                        // The round's first sale, while the edit took the second, so a terminal
                        // does not cancel the sale it has just edited.
                        db::Query s =
                            consulta(*leitura, QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"),
                                     {{QStringLiteral("u"), Variant(vendas[vendas.size() - 2].first)}});
                        if (s.isEmpty()) break;
                        const auto id = std::int32_t(s.field(0).asInt64());
                        meus.push_back({Op::Cancelamento,
                                        proxy.CancelaTran(id, QString(), QStringLiteral("carga")),
                                        {},
                                        id,
                                        {}});
                        break;
                    }
                    default: {
                        // The customer alternates by round and by terminal: in the first round
                        // terminals 0 and 2 pay for Ana, 1 and 3 for Bia. Two terminals thus go
                        // for the same oldest debt at once.
                        const std::int64_t cli = clientes[std::size_t(n / 5 + t) % clientes.size()];
                        db::Query d =
                            consulta(*leitura,
                                     QStringLiteral("SELECT ID, Valor FROM Debito WHERE Cliente = :c AND "
                                                    "Tipo = 1 ORDER BY ID"),
                                     {{QStringLiteral("c"), Variant(cli)}});
                        if (d.isEmpty()) break;
                        const Currency valor = d.field(1).asCurrency();
                        // Small payments keep a debt alive over several requests: 3.00 is paid as
                        // 1.37, 1.37 and 0.26. The minimum keeps the payment within the amount
                        // just read.
                        const Currency paga = std::min(valor, Currency::fromString(QStringLiteral("1.37")));
                        TqzDebito deb;
                        deb.Cliente = std::int32_t(cli);
                        TqzItemDebito &l = *deb.Itens().NewItem();
                        l.idTipoItem = 1;
                        l.idItemID = std::uint32_t(d.field(0).asInt64());
                        l.idTotal = paga;
                        deb.Total = paga;
                        deb.Pago = paga;
                        deb.CreateGuid();
                        TqzPagEspecie &pe = *deb.PagEsp().NewItem();
                        pe.peEspecie = test::EspecieDinheiro;
                        pe.peValor = paga;
                        meus.push_back({Op::PagDebito, proxy.SalvaDebito(deb), deb.UID(), 0, {}});
                    }
                    }
                }
            }
            // Taken once per terminal, at the end, so the lock does not slow the requests down
            // while they compete.
            std::lock_guard lock(mutex);
            enviados.insert(enviados.end(), meus.begin(), meus.end());
        });
    for (auto &t : terminais)
        t.join();

    db = scratch->open();
    // The codes a shop meets when another terminal got there first: 39 (a later payment or the sale already
    // cancelled), 69 (changed meanwhile, or a debt paid beyond what is left), 3 (the debt is gone).
    const std::map<Op, std::set<int>> aceitos = {{Op::Venda, {0}},
                                                 {Op::Edicao, {0, 39, 69}},
                                                 {Op::Cancelamento, {0, 39}},
                                                 {Op::PagDebito, {0, 3, 69}}};
    int respondidos0 = 0;
    for (const Enviado &e : enviados) {
        SCOPED_TRACE(e.uid.toStdString() + " " + std::to_string(e.id));
        EXPECT_TRUE(aceitos.at(e.op).count(e.codigo)) << "code " << e.codigo << "\n"
                                                      << server.logText().right(3000).toStdString();
        // A refused request has no effect of its own to look up.
        if (e.codigo != 0) continue;
        ++respondidos0;
        switch (e.op) {
        case Op::Venda:
        case Op::PagDebito:
            // Exactly one row, so a request stored twice would fail as well. A cancelled sale
            // still counts, since its row stays and is flagged.
            EXPECT_EQ(consulta(*db, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UID = :u"),
                               {{QStringLiteral("u"), Variant(e.uid)}})
                          .field(0)
                          .asInt64(),
                      1);
            break;
        case Op::Edicao:
            EXPECT_EQ(consulta(*db, QStringLiteral("SELECT Obs FROM Tran WHERE ID = :id"),
                               {{QStringLiteral("id"), Variant(e.id)}})
                          .field(0)
                          .asString(),
                      e.obs);
            break;
        case Op::Cancelamento:
            EXPECT_TRUE(consulta(*db, QStringLiteral("SELECT Cancelado FROM Tran WHERE ID = :id"),
                                 {{QStringLiteral("id"), Variant(e.id)}})
                            .field(0)
                            .asBool());
            break;
        }
    }
    // More than 60 answers of 0. The 48 sales alone do not reach that, so a run whose edits,
    // cancels and payments were nearly all refused or skipped fails here.
    EXPECT_GT(respondidos0, Terminals * OpsPerTerminal / 2);
    const QStringList quebras = test::storeInvariantBreaks(*db);
    EXPECT_TRUE(quebras.isEmpty()) << quebras.join(QLatin1Char('\n')).toStdString();
}

QZ_DB_BACKENDS(PostingMixedLoad);
