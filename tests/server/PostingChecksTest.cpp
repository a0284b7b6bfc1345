// A terminal that skips its screens: crafted sale requests from users with chosen rights, each refused with
// its code and the store left as it was, and what the server does against sockets that never log in and
// guessed passwords.
#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QtEndian>

#include "PostingFixture.h"
#include "PostingStore.h"
#include "objects/CatalogoDireitos.h"
#include "objects/RegistrosServidor.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzUsuario.h"
#include "server/RequestIds.h"
#include "server/StoreServer.h"

using namespace qz;
using qz::test::codigoDe;
using qz::test::TerminalPostagem;

namespace {

// Every right set to N except the ones given.
QString soDireitos(std::initializer_list<int> sim) {
    QStringList linhas;
    // Both bounds are included, so each right in the range gets an explicit line. That matters
    // because a right left out follows a default, and the defaults differ: "padrao", saved with an
    // empty string, may sell a quote but is refused a line discount.
    for (int d = DireitoMin; d <= DireitoMax; ++d)
        linhas << QStringLiteral("%1=%2").arg(d).arg(std::find(sim.begin(), sim.end(), d) != sim.end() ? 'S'
                                                                                                       : 'N');
    return linhas.join(QStringLiteral("\r\n"));
}

} // namespace

// Adds to the posting fixture a set of users who differ in their rights, each already logged in on
// a terminal of its own. A test builds the plain sale with vendaBase, bends one thing in it with a
// helper, sends it through t(name) and compares the answer's code and the store's dump. The
// helpers keep the totals and the payment consistent, so the bent part is what the server has to
// judge.
class PostingChecks : public qz::test::PostingServer {
protected:
    void SetUp() override {
        PostingServer::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function, so the
        // missing database is what stops this one from using a server that may not be there.
        if (!db) return;
        usuario(QStringLiteral("nenhum"), soDireitos({}));
        // These four rights and no others are enough for the plain cash sale: the accepted case of
        // the user's own name as salesperson is posted by this user.
        usuario(QStringLiteral("caixa"), soDireitos({20, 21, 59, 87}));
        usuario(QStringLiteral("padrao"), {});
        usuario(QStringLiteral("semdebito"), QStringLiteral("106=N"));
        usuario(QStringLiteral("semorc"), QStringLiteral("66=N"));
        usuario(QStringLiteral("preco"), QStringLiteral("15=S"));
        usuario(QStringLiteral("preco87"), QStringLiteral("15=S\r\n87=S"));
        // Right 5 allows discounts and the last argument caps them at 10 %. On the plain sale of
        // 10.00 a discount of 0.50 is 5 % and passes, while 2.00 is 20 % and is refused.
        usuario(QStringLiteral("desc10"), QStringLiteral("5=S"), 10);
        usuario(QStringLiteral("sem74"), QStringLiteral("74=N"));
        // The logins come after all the users are saved. A user added above must be added to this
        // list too, or t() will not find it.
        for (const char *nome :
             {"nenhum", "caixa", "padrao", "semdebito", "semorc", "preco", "preco87", "desc10", "sem74"}) {
            auto t = std::make_unique<TerminalPostagem>(server->port());
            t->entra(QString::fromLatin1(nome));
            terminais[nome] = std::move(t);
        }
    }
    void TearDown() override {
        // The terminals are clients of the base fixture's server, so they are destroyed before the
        // base tears down.
        terminais.clear();
        PostingServer::TearDown();
    }
    // The administrator's terminal saves the user through the server, as a real registration
    // would. The defaults give no discount limit and no password.
    void usuario(const QString &nome, const QString &direitos, double limiteDesc = 0,
                 const QString &senha = {}) {
        std::unique_ptr<TClasseCS> obj = admin->cliente.CriaClasseCS(tcUsuario);
        // The cast is unchecked: it holds only while the class constant asked for above is the one
        // that makes a TqzUsuario.
        auto &u = static_cast<TqzUsuario &>(*obj);
        u.SetUsername(nome);
        u.SetNome(nome.toUpper());
        u.SetDireitos(direitos);
        u.SetLimiteDesc(limiteDesc);
        u.SetSenha(senha);
        admin->cliente.SalvaAlteracoesObj(u, true);
    }
    TerminalPostagem &t(const char *nome) {
        // The administrator's terminal belongs to the base fixture and is not in the map. For any
        // other name at() throws when it is unknown, where the index operator would insert a null
        // pointer and the reference would be invalid.
        return std::string(nome) == "admin" ? *admin : *terminais.at(nome);
    }
    // 4 × 2.50 of Caneta to Ana, paid 10.00 in cash.
    void vendaBase(TqzMovEst &me) {
        // Header total, line total (4 × 2.50) and payment line all come to 10.00, so the sale is
        // acceptable as it stands and each case fails for its own change alone.
        venda(me, "10", "10");
        item(me, p10, 4, "2.5");
        linhaPag(me.PagEsp(), 1, 0, din("10"));
    }
    // The sale's Caneta at another unit price, paid in full.
    static void aoPreco(TqzMovEst &me, const char *unit, const char *total) {
        // The quantity stays at 4, so the caller must pass a total of four times the unit price: 2
        // goes with 8, and 0.0001 with 0.0004. Line, header and payment are moved together, which
        // leaves the changed price as the only thing to refuse. It needs the line and the payment
        // that vendaBase adds.
        me.Itens().GetItem(0)->imUnitario = din(unit);
        me.Itens().GetItem(0)->imTotalSemDesc = din(total);
        me.SetTotalBruto(din(total));
        me.SetPago(din(total));
        me.PagEsp().GetItem(0)->peValor = din(total);
    }
    static void comDesconto(TqzMovEst &me, const char *desconto, const char *pago) {
        // The gross total and the line stay at 10.00, so the amount paid must be 10.00 less the
        // discount: 9 with 1, 2 with 8, 0.5 with 9.5. Otherwise the difference would be a debt and
        // another check could answer.
        me.SetDescRat(din(desconto));
        me.SetPago(din(pago));
        me.PagEsp().GetItem(0)->peValor = din(pago);
    }
    // The quote's lines instead of the Caneta, paid in full.
    void doOrcamento(TqzMovEst &me) {
        // The old line is removed and the payment line is reused with a new value. Product,
        // quantity and price must stay equal to those orcamento() writes, since a sale of other
        // items may not close a quote.
        me.Itens().Limpa();
        item(me, p11, 2, "15");
        me.SetTotalBruto(din("30"));
        me.SetPago(din("30"));
        me.PagEsp().GetItem(0)->peValor = din("30");
    }
    // A quote to Ana of 2 × 15.00 of Caderno; its GUID.
    QString orcamento() {
        // The quote is written straight to the database, with no request to the server. Its GUID
        // is what a sale names in SetOrcamento.
        const Guid uid = Guid::create();
        dm->ExecQuery(
            QStringLiteral("INSERT INTO Orcamento (UID, Cliente, Total, Vendido) VALUES (:u, :c, :t, :v)"),
            {{"u", Variant(uid.toString())},
             {"c", Variant(ana)},
             {"t", Variant(din("30"))},
             {"v", Variant(false)}});
        // The line has a GUID of its own and is tied to the quote by the header's GUID in
        // Orcamento_UID. 2 × 15.00 gives the header's total of 30.00.
        dm->ExecQuery(
            QStringLiteral("INSERT INTO IOrcamento (UID, Orcamento_UID, Item, Produto, Quant, Unitario, "
                           "Total) VALUES (:i, :u, 1, :p, 2, :un, :t)"),
            {{"i", Variant(Guid::create().toString())},
             {"u", Variant(uid.toString())},
             {"p", Variant(p11)},
             {"un", Variant(din("15"))},
             {"t", Variant(din("30"))}});
        return uid.toString();
    }

    std::map<std::string, std::unique_ptr<TerminalPostagem>> terminais;
};

TEST_P(PostingChecks, RequestsTheScreensForbidAreRefusedWithTheStoreUnchanged) {
    // One quote serves both tables of cases. The refused ones must leave it unsold, or the last
    // accepted case could not sell it, so the refusals run first.
    const QString quote = orcamento();
    struct Caso {
        const char *oque;
        const char *quem;
        int codigo;
        // Receives the finished plain sale and changes it just before it is sent.
        std::function<void(TqzMovEst &)> monta;
    };
    // NaN compares false with every number, so a range check that only asks whether a value is too
    // small or too large lets it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Caso> casos = {
        {"a sale sent already cancelled", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetCancelado(true); }},
        {"a live sale that names who cancelled it", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetCanceladoPor(QStringLiteral("admin")); }},
        {"a line at -50.00 paid -50.00", "admin", ResRegistroInvalido,
         [&](TqzMovEst &me) {
             // Both lists are emptied first, so the sale holds one line of -50.00 and one payment
             // of -50.00. The sums agree, and only the sign is left to refuse.
             me.Itens().Limpa();
             me.PagEsp().ClearItems();
             item(me, p12, 1, "-50");
             me.SetTotalBruto(din("-50"));
             me.SetPago(din("-50"));
             linhaPag(me.PagEsp(), 1, 0, din("-50"));
         }},
        {"90 % off without right 5 (limit 0)", "padrao", ResSemDireito,
         [&](TqzMovEst &me) { comDesconto(me, "9", "1"); }},
        {"a line discount without right 5", "padrao", ResSemDireito,
         [](TqzMovEst &me) { me.Itens().GetItem(0)->imDescItem = din("1"); }},
        {"20 % off over a limit of 10 %", "desc10", ResSemDireito,
         [&](TqzMovEst &me) { comDesconto(me, "2", "8"); }},
        {"a price of 0.0001 without right 15", "padrao", ResSemDireito,
         [&](TqzMovEst &me) { aoPreco(me, "0.0001", "0.0004"); }},
        {"a price changed with right 87", "preco87", ResSemDireito,
         [&](TqzMovEst &me) { aoPreco(me, "2", "8"); }},
        {"a cost adjustment with no rights", "nenhum", ResSemDireito,
         [&](TqzMovEst &me) {
             // The type is changed in the header and in the line alike, and the payment is
             // dropped, so that the right is the first thing wrong with the request.
             me.SetTipo(ttAjusteCusto);
             me.PagEsp().ClearItems();
             me.SetPago({});
             me.Itens().GetItem(0)->imTipoTran = ttAjusteCusto;
         }},
        {"a cost adjustment without right 57", "padrao", ResSemDireito,
         [&](TqzMovEst &me) {
             me.SetTipo(ttAjusteCusto);
             me.PagEsp().ClearItems();
             me.SetPago({});
             me.Itens().GetItem(0)->imTipoTran = ttAjusteCusto;
         }},
        {"a debt without right 106", "semdebito", ResSemDireito,
         [&](TqzMovEst &me) {
             // With no payment line and nothing paid, the whole 10.00 becomes a debt of the
             // customer.
             me.PagEsp().ClearItems();
             me.SetPago({});
         }},
        {"a quote sold without right 66", "semorc", ResSemDireito,
         [&](TqzMovEst &me) {
             // The lines match the quote exactly, so the missing right 66 is the only obstacle.
             doOrcamento(me);
             me.SetOrcamento(quote);
         }},
        {"a quote marked sold by a sale of other items", "admin", ResRegistroInvalido,
         [&](TqzMovEst &me) { me.SetOrcamento(quote); }},
        {"a quote sold to another customer", "admin", ResRegistroInvalido,
         [&](TqzMovEst &me) {
             // The lines match the quote here as well; the difference is the customer, Ana in the
             // quote and 0 in the sale.
             doOrcamento(me);
             me.SetCliente(0);
             me.SetOrcamento(quote);
         }},
        {"another salesperson without right 74", "sem74", ResSemDireito,
         [](TqzMovEst &me) { me.SetVendedor(QStringLiteral("admin")); }},
        {"a customer that does not exist", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetCliente(std::numeric_limits<std::int32_t>::max()); }},
        {"a carrier that does not exist", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetTranspEnt(std::uint32_t(std::numeric_limits<std::int32_t>::max())); }},
        {"NaN in the discount percent", "admin", ResRegistroInvalido,
         [&](TqzMovEst &me) { me.SetDescPerc(nan); }},
        {"NaN in the carrier weight", "admin", ResRegistroInvalido,
         [&](TqzMovEst &me) { me.SetTranspPesoB(nan); }},
        {"an infinite moment", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetDataHora(DateTime(std::numeric_limits<double>::infinity())); }},
        {"a note over 64 KiB", "admin", ResRegistroInvalido,
         [](TqzMovEst &me) { me.SetObs(QString(70000, u'x')); }},
    };
    for (const Caso &c : casos) {
        // A fresh record for each case, so that no change from an earlier case is carried into the
        // next.
        TqzMovEst me;
        vendaBase(me);
        c.monta(me);
        // Taken anew for each case, so that an unwanted write is reported under the case that made
        // it and not under the ones after it.
        const QString antes = dump();
        EXPECT_EQ(codigoDe([&] { t(c.quem).cliente.SalvaMovEst(me); }), c.codigo) << c.oque;
        EXPECT_EQ(dump(), antes) << c.oque;
    }

    // What the rights allow still goes: a price changed with right 15, 5 % off within a limit of 10 %, the
    // user's own name as salesperson, and the quote sold whole to its customer.
    const std::vector<Caso> aceitos = {
        {"a price changed with right 15", "preco", ResOk, [&](TqzMovEst &me) { aoPreco(me, "2", "8"); }},
        {"5 % off within the limit", "desc10", ResOk, [&](TqzMovEst &me) { comDesconto(me, "0.5", "9.5"); }},
        {"the user's own name as salesperson", "caixa", ResOk,
         [](TqzMovEst &me) { me.SetVendedor(QStringLiteral("caixa")); }},
        {"the quote sold whole", "padrao", ResOk,
         [&](TqzMovEst &me) {
             doOrcamento(me);
             me.SetOrcamento(quote);
         }},
    };
    // These sales are really posted, one after another over the same stock. Three take 4 Caneta
    // each, 12 of the 20 there are, and the quote takes 2 of the 5 Caderno; a case added here has
    // to fit what remains.
    for (const Caso &c : aceitos) {
        TqzMovEst me;
        vendaBase(me);
        me.SetFunc(QStringLiteral("admin")); // never trusted: the session's user is the author
        c.monta(me);
        EXPECT_EQ(codigoDe([&] { t(c.quem).cliente.SalvaMovEst(me); }), ResOk) << c.oque;
        const std::int64_t id = idDe(me.UID());
        // The ID is needed for the read that follows, so a sale that was not stored ends the test
        // here.
        ASSERT_GT(id, 0) << c.oque;
        EXPECT_EQ(tranCol(id, "Func"), QString::fromLatin1(c.quem)) << c.oque;
    }
    EXPECT_TRUE(
        flag(QStringLiteral("SELECT Vendido FROM Orcamento WHERE UID = :u"), {{"u", Variant(quote)}}));
}

TEST_P(PostingChecks, EveryTypeNeedsItsRightOrIsRefused) {
    const QString antes = dump();
    // Covers every value the one-byte type can hold, including those that no transaction uses.
    for (int tipo = 0; tipo < 256; ++tipo) {
        TqzMovEst me;
        // The record carries no lines, customer or payment. For a type that has a right, the
        // answer must still be about the right and not about the empty content.
        me.CriaUID();
        me.SetOperacao(opTranNova);
        me.SetTipo(tipo);
        // A result of 0 means that no right governs the type, and then the type itself is expected
        // to be refused as invalid.
        const int direito = DireitoSalvaTipoTran(std::uint8_t(tipo), false);
        EXPECT_EQ(codigoDe([&] { t("nenhum").cliente.SalvaMovEst(me); }),
                  direito ? ResSemDireito : ResRegistroInvalido)
            << tipo;
    }
    EXPECT_EQ(dump(), antes);
}

// Edits: the debt limit holds on the debt the edit leaves, the stored moment and author stay, and the
// salesperson changes only with right 74.
TEST_P(PostingChecks, AnEditIsHeldToTheLimitAndKeepsTheStoredIdentity) {
    // With a limit of 10.00 the sale below is still accepted, because it is paid in full and
    // leaves no debt.
    dm->ExecQuery(QStringLiteral("UPDATE Cliente SET LimiteDebito = :l WHERE ID = :id"),
                  {{"l", Variant(din("10"))}, {"id", Variant(ana)}});
    TqzMovEst v;
    venda(v, "60", "60");
    item(v, p11, 4, "15");
    linhaPag(v.PagEsp(), 1, 0, din("60"));
    v.SetVendedor(QStringLiteral("padrao"));
    t("padrao").cliente.SalvaMovEst(v);
    const std::int64_t id = idDe(v.UID());
    ASSERT_GT(id, 0);
    // Builds an edit of the stored sale v with the same header and the given amount paid. It sends
    // no product lines, so the stock check at the end also shows that the stored lines were kept.
    const auto edicao = [&](TqzMovEst &me, const char *pago) {
        me.SetUID(v.UID());
        me.SetID(std::int32_t(id));
        me.SetOperacao(opTranAlteracao);
        me.SetTipo(ttVenda);
        me.SetCliente(std::int32_t(ana));
        me.SetTotalBruto(din("60"));
        me.SetPago(din(pago));
        // Read from the store at each call, so the edit carries the value the row holds at that
        // moment, as from a terminal that has just opened the sale.
        me.SetUpdID(tranCol(id, "UpdID"));
        me.SetCaixaPag(tranCol(id, "CaixaPag").toInt());
        me.SetVendedor(QStringLiteral("padrao"));
        // Paying nothing means having no payment line at all, not a line of 0.00.
        if (din(pago) > Currency()) linhaPag(me.PagEsp(), 1, 0, din(pago));
    };
    {
        const QString antes = dump();
        TqzMovEst me;
        // Nothing paid leaves a debt of 60.00 against the limit of 10.00.
        edicao(me, "0");
        EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(me); }), ResLimiteDebito);
        EXPECT_EQ(dump(), antes);
    }
    {
        const QString antes = dump();
        TqzMovEst me;
        // Paid in full, so the debt limit cannot answer first; the salesperson, stored as
        // "padrao", is the one change.
        edicao(me, "60");
        me.SetVendedor(QStringLiteral("admin"));
        EXPECT_EQ(codigoDe([&] { t("sem74").cliente.SalvaMovEst(me); }), ResSemDireito);
        EXPECT_EQ(dump(), antes);
    }
    // An edit whose header has no moment keeps the stored one: the stock chain holds.
    const QString dataHora = tranCol(id, "DataHora");
    // Another sale is posted in between, so v is no longer the newest transaction when it is
    // edited.
    TqzMovEst outra;
    vendaBase(outra);
    admin->cliente.SalvaMovEst(outra);
    TqzMovEst me;
    edicao(me, "60");
    me.SetDataHora(DateTime());
    // Three names are in play: "padrao" posted the sale, the administrator sends the edit and the
    // record claims "caixa". The check on Func below therefore tells which of them the server
    // kept.
    me.SetFunc(QStringLiteral("caixa"));
    admin->cliente.SalvaMovEst(me);
    EXPECT_EQ(tranCol(id, "DataHora"), dataHora);
    EXPECT_EQ(tranCol(id, "Func"), QStringLiteral("padrao"));
    EXPECT_EQ(qz::test::verificaCadeiaEstoque(*db, p11), QString());
    EXPECT_EQ(qz::test::verificaCadeiaEstoque(*db, p10), QString());
    // 5 in stock less the 4 sold: the edit neither returned nor took any.
    EXPECT_DOUBLE_EQ(estoque(p11), 1);
}

// A customer without a limit of its own follows the store's default, where 0 means no debts at all: the
// server holds the same line the sale editor holds.
TEST_P(PostingChecks, ACustomerWithoutALimitFollowsTheStoreDefault) {
    struct Caso {
        const char *nome;
        const char *padrao;
        bool limiteZero; // the customer's own limit 0 ("Não permitir débitos")
        bool aceita;
    };
    const Caso casos[] = {
        {"default 0: no debts", "0", false, false},
        {"default 100.00 holds 59.99", "100", false, true},
        {"default 50.00 refuses 59.99", "50", false, false},
        {"own limit 0 over a default of 100.00", "100", true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The setting is a floating-point number, while the limits and debts in the customer's row
        // are bound as currency.
        configura([&](TqzConfig &cfg) { cfg.LimitePadraoDebito = din(c.padrao).toDouble(); });
        // Null means that the customer has no limit of its own, which is not the same as a limit
        // of 0. The debt goes back to zero because the accepted case leaves 59.99 that would count
        // in the cases after it.
        dm->ExecQuery(QStringLiteral("UPDATE Cliente SET LimiteDebito = :l, Debito = :d WHERE ID = :id"),
                      {{"l", c.limiteZero ? Variant(din("0")) : Variant()},
                       {"d", Variant(din("0"))},
                       {"id", Variant(ana)}});
        TqzMovEst me;
        // Nothing is paid, so the sale's whole 59.99 is the debt to be measured.
        venda(me, "59.99", "0");
        item(me, p11, 1, "59.99");
        // Taken after the setting and the customer's row were changed, so those changes are not
        // mistaken for a write by the refused sale.
        const QString antes = dump();
        const int codigo = codigoDe([&] { admin->cliente.SalvaMovEst(me); });
        if (c.aceita) {
            EXPECT_EQ(codigo, 0);
            EXPECT_GT(idDe(me.UID()), 0);
            // The debt was reset for this case, so it must equal this sale alone.
            EXPECT_EQ(
                moeda(QStringLiteral("SELECT Debito FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}}),
                din("59.99"));
        } else {
            EXPECT_EQ(codigo, ResLimiteDebito);
            EXPECT_EQ(dump(), antes);
        }
    }
}

TEST_P(PostingChecks, ACashEntryOfNothingIsRefused) {
    const QString antes = dump();
    TqzLancExtra le; // no type named (a withdrawal) and no amount
    EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaLancExtra(le); }), ResRegistroInvalido);
    EXPECT_EQ(dump(), antes);
}

// Before a login: a frame bigger than the login record's kind is refused at its header, silent sockets give
// their place to a terminal, and the user list carries no password flags.
TEST_P(PostingChecks, SocketsThatNeverLogInCannotHoldMemoryOrSlots) {
    // The baseline for the memory check below, read before any of the large frames is sent.
    const long rssAntes = server->rssKb();
    std::vector<std::unique_ptr<QTcpSocket>> grandes;
    QByteArray cabecalho(13, '\0');
    // The first four bytes announce a length of 64 MiB, in little-endian order whatever the
    // machine's own order is.
    qToLittleEndian<std::uint32_t>(64u * 1024 * 1024, cabecalho.data());
    cabecalho[4] = 1;
    const QByteArray bloco(1024 * 1024, 'x');
    // Eight sockets announce 512 MiB between them and try to send 64 MiB. Keeping either amount
    // would go well past the 16 MiB of growth allowed below.
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        ASSERT_TRUE(s->waitForConnected(5000));
        s->write(cabecalho);
        for (int k = 0; k < 8; ++k)
            s->write(bloco);
        s->flush();
        // Kept open in the list, so that all eight press on the server at the same time.
        grandes.push_back(std::move(s));
    }
    for (auto &s : grandes) {
        s->waitForBytesWritten(2000);
        // The server may already have closed the socket while the bytes were being written, and Qt
        // only warns and returns false when asked to wait on an unconnected one.
        if (s->state() == QAbstractSocket::ConnectedState) s->waitForDisconnected(5000);
        EXPECT_NE(s->state(), QAbstractSocket::ConnectedState);
    }
    // Resident memory is counted in kB, so the bound is 16 MiB.
    EXPECT_LT(server->rssKb() - rssAntes, 16 * 1024);

    std::vector<std::unique_ptr<QTcpSocket>> mudos;
    for (int i = 0; i < 300; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        // The result is deliberately left unchecked: a connection the server turns away does not
        // spoil the test, which only needs the crowd.
        s->waitForConnected(2000);
        mudos.push_back(std::move(s));
    }
    const auto inicio = std::chrono::steady_clock::now();
    TerminalPostagem novo(server->port());
    novo.entra(QStringLiteral("padrao"));
    // The terminal must get in while the silent sockets are still held open on this side, so it
    // cannot be waiting for the client to let them go.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(12));
    EXPECT_TRUE(novo.cliente.Ativo());
    QString ver, conta, usuarios;
    TqzNXServRemoto anonimo;
    anonimo.SetServerName(QStringLiteral("127.0.0.1"));
    anonimo.SetPorta(server->port());
    anonimo.SetAtivo(true);
    // Asked with no login on this connection, so the answer is what anyone who can connect gets to
    // see.
    ASSERT_EQ(anonimo.GetLoginData(ver, conta, usuarios), 0);
    EXPECT_TRUE(usuarios.contains(QStringLiteral("padrao=")));
    EXPECT_FALSE(usuarios.contains(QStringLiteral("=1")));
    // A silent socket goes after the pre-login window.
    ASSERT_FALSE(mudos.empty());
    // The last socket opened is the one whose waiting time ends last. It may already have lost its
    // place to the terminal, hence the check of its state before waiting.
    QTcpSocket &ultimo = *mudos.back();
    if (ultimo.state() == QAbstractSocket::ConnectedState)
        ultimo.waitForDisconnected(server::StoreServer::PreLoginIdleMs + 3000);
    EXPECT_NE(ultimo.state(), QAbstractSocket::ConnectedState);
}

TEST_P(PostingChecks, GuessedPasswordsSlowDown) {
    // The other users of this fixture have no password, so this test makes one that does. The
    // guesses run from 1000 to 1006 and never reach it.
    usuario(QStringLiteral("pin"), {}, 0, QStringLiteral("4821"));
    qz::test::EventClient c;
    ASSERT_TRUE(c.openTcp(server->port()));
    const auto inicio = std::chrono::steady_clock::now();
    // Five free tries, then 1 s and 2 s.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(
            c.request(ReqLogin, RegLogin(QStringLiteral("pin"), QStringLiteral("%1").arg(1000 + i), false, 0))
                .result,
            ResUsuarioSenhaInvalida);
    // The two waits add up to 3 s; 100 ms are left for the imprecision of the timers.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2900));
    // The password with a zero after it is not the password.
    QString comZero = QStringLiteral("4821");
    // A comparison that stops at the first zero character would see just "4821" here and let the
    // login through.
    comZero.append(QChar(0)).append(QStringLiteral("99"));
    // The wait grows with each failure, so the request is given 30 s; a short limit would end it
    // on the client before the server answers.
    EXPECT_EQ(c.request(ReqLogin, RegLogin(QStringLiteral("pin"), comZero, false, 0), 30000).result,
              ResUsuarioSenhaInvalida);
    // The right password still gets in after all the failures: they delay the next try but do not
    // lock the user out.
    EXPECT_EQ(
        c.request(ReqLogin, RegLogin(QStringLiteral("pin"), QStringLiteral("4821"), false, 0), 30000).result,
        ResOk);
    EXPECT_TRUE(server->logText().contains(QStringLiteral("cada nova tentativa aguarda")));
}

// Files sent to the server need the configuration right and fit the bounds of a file and of the folder.
TEST_P(PostingChecks, UploadsNeedTheRightAndFitTheirBounds) {
    // Each upload uses a new connection and login, so one that fails cannot disturb the next. The
    // checks inside are EXPECT and not ASSERT because a lambda that returns a value cannot use
    // ASSERT, which returns void.
    const auto envia = [&](const char *usuario, const QString &nome, qsizetype tamanho) {
        qz::test::EventClient c;
        EXPECT_TRUE(c.openTcp(server->port()));
        EXPECT_EQ(c.request(ReqLogin, RegLogin(QString::fromLatin1(usuario), {}, false, 0)).result, ResOk);
        return c.request(ReqUploadArq, RegUpload(nome, QByteArray(tamanho, 'a')), 60000).result;
    };
    // Ten bytes fit any bound, so only the missing right can refuse this one.
    EXPECT_EQ(envia("padrao", QStringLiteral("a.bin"), 10), ResSemDireito);
    // One byte over 16 MiB, from a user who has the right: the size alone decides.
    EXPECT_EQ(envia("admin", QStringLiteral("grande.bin"), 16 * 1024 * 1024 + 1), ResFalhaTransferencia);
    EXPECT_EQ(envia("admin", QStringLiteral("ok.bin"), 1000), ResOk);
    EXPECT_TRUE(server->logText().contains(QStringLiteral("excede o limite")));
}

// The TEST_P bodies above run only when they are instantiated with a parameter, which is left to
// this macro.
QZ_DB_BACKENDS(PostingChecks);
