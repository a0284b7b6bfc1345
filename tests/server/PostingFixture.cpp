/*
 * Builds a small known shop around a running server process and gives tests the means to act on it
 * and check the outcome. Data takes two roads: fixture rows go straight to the database through
 * dm, while the configuration, the card kind, users and the cash session go through the admin
 * terminal and the server. Results are read back over db, without asking the server. SetUp fills
 * the ids that the sale and query helpers rely on, so those helpers work only after it has run to
 * its end.
 */
#include "PostingFixture.h"

#include "objects/ErroVeltrin.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/PumpingWait.h"

namespace qz::test {

bool esperaEventos(const std::function<bool()> &cond, int timeoutMs) {
    return ui::waitPumping(cond, timeoutMs, 10);
}

// Only EErroVeltrin is turned into a code; an exception of another type passes through to the
// test. An error that carried code 0 would look the same as no error.
int codigoDe(const std::function<void()> &f) {
    try {
        f();
    } catch (const EErroVeltrin &e) {
        return e.CodigoErro();
    }
    return 0;
}

// The client keeps a pointer to the proxy member and the callback captures this, so a terminal
// must stay where it was built; the fixture holds its own by unique_ptr.
TerminalPostagem::TerminalPostagem(quint16 porta) {
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(porta);
    proxy.SetTimeout(30000);
    proxy.SetTimeoutConexao(3000);
    cliente.SetServidor(&proxy);
    cliente.AoDespacharMC = [this](TMensagemMC &m) {
        // A message carrying neither a stream nor a byte array, or a null stream, is still
        // recorded, with empty data.
        Evento e{m.Msg, {}};
        if (const auto *s = std::get_if<std::unique_ptr<MemoryStream>>(&m.Dado); s && *s)
            e.dados = (*s)->data();
        if (const auto *b = std::get_if<QByteArray>(&m.Dado)) e.dados = *b;
        todos.push_back(e);
    };
}

TerminalPostagem::~TerminalPostagem() {
    cliente.AoDespacharMC = nullptr;
}

void TerminalPostagem::entra(const QString &usuario, const QString &senha) {
    cliente.Username = usuario;
    cliente.Senha = senha;
    cliente.SetAtivo(true);
}

// Returns copies in the order of arrival and leaves the record itself untouched.
std::vector<TerminalPostagem::Evento> TerminalPostagem::eventos(int msg) const {
    std::vector<Evento> out;
    for (const auto &e : todos)
        if (e.msg == msg) out.push_back(e);
    return out;
}

void PostingServer::SetUp() {
    DbTest::SetUp();
    // Without a database nothing more is built, and TearDown copes because resetting an empty
    // pointer does nothing.
    if (!db) return;
    server = std::make_unique<QelservProcess>();
    ASSERT_TRUE(server->start({"--db", scratch->url()})) << server->output().toStdString();
    dm = std::make_unique<TDM>(*db);
    dm->Open(false);
    // The worked examples' kinds: the seeded cash, the payment link as kind 2, and their own card as 3
    // (below), not the cards and PIX of a new store.
    dm->ExecQuery(QStringLiteral("DELETE FROM Especie WHERE ID IN (2, 3, 4)"));
    // Runs after the delete, which has freed ID 2 for this row.
    dm->ExecQuery(QStringLiteral("UPDATE Especie SET ID = 2 WHERE Tipo = 4"));
    admin = std::make_unique<TerminalPostagem>(server->port());
    admin->entra(QStringLiteral("admin"));

    configura([](TqzConfig &c) {
        c.FidAtivo = true;
        c.FidVendaValor = Currency::fromInt(10);
        c.FidVendaPontos = 1;
        c.FidParcial = false;
    });
    // The class code decides which object is made and the cast is unchecked, so the two must name
    // the same class.
    std::unique_ptr<TClasseCS> obj = admin->cliente.CriaClasseCS(tcEspecie);
    auto &cartao = static_cast<TqzEspecie &>(*obj);
    cartao.SetID(3);
    cartao.SetTipo(1);
    cartao.SetNome(QStringLiteral("Crédito"));
    cartao.SetDiasRec(30);
    cartao.SetTaxaDesc(din("2.5"));
    admin->cliente.SalvaAlteracoesObj(cartao, true);

    // Costs are given here and selling prices set further down. Caderno costs 6 and sells at 15, a
    // margin of 9 per unit, of which its 10 % is 0.90.
    p10 = produto("Caneta", false, "1", 5, false, 20);
    p11 = produto("Caderno", false, "6", 10, true, 5);
    p12 = produto("Mochila", true, "0", -1, false, 0);
    // The three figures agree: 3 points in total less 0 redeemed leaves a balance of 3.
    ana = insere(dm->tCli, {{"Nome", "Ana"}, {"FidPontos", 3.0}, {"FidTotal", 3.0}, {"FidResg", 0.0}});
    // The prices the worked examples sell at, which a user without right 15 may not change.
    for (const auto &[id, preco] : {std::pair{p10, "2.5"}, {p11, "15"}, {p12, "5"}})
        dm->ExecQuery(QStringLiteral("UPDATE Produto SET Preco = :p WHERE ID = :id"),
                      {{"p", Variant(din(preco))}, {"id", Variant(id)}});

    caixa = admin->cliente.AbrirCaixa(Currency());
    TqzLancExtra r0;
    r0.Tipo = 9;
    r0.Total = din("50");
    admin->cliente.SalvaLancExtra(r0);
    // Drops the events recorded during the setup, so that a test does not count them as its own.
    admin->limpaEventos();
}

// Takes things down in the reverse of the order SetUp made them: the terminal leaves while its
// server still runs, and dm goes before the base class ends the test, since it was built on db.
void PostingServer::TearDown() {
    admin.reset();
    dm.reset();
    server.reset();
    DbTest::TearDown();
}

// The cached configuration is refreshed first, then changed in place, so fields that muda leaves
// alone keep their current values. The false marks a change to an existing object, where new ones
// are saved with true.
void PostingServer::configura(const std::function<void(TqzConfig &)> &muda) {
    TqzConfig &c = admin->cliente.GetConfig();
    c.AtualizaCache();
    muda(c);
    admin->cliente.SalvaAlteracoesObj(c, false);
}

void PostingServer::novoUsuario(const QString &nome, const QString &direitos) {
    std::unique_ptr<TClasseCS> obj = admin->cliente.CriaClasseCS(tcUsuario);
    auto &u = static_cast<TqzUsuario &>(*obj);
    u.SetUsername(nome);
    u.SetNome(nome.toUpper());
    u.SetDireitos(direitos);
    admin->cliente.SalvaAlteracoesObj(u, true);
}

TqzItemMovEst &PostingServer::item(TqzMovEst &me, std::int64_t prod, double quant, const char *unit) {
    return itemNovo(me, prod, quant, unit);
}

void PostingServer::linhaPag(TqzPagEspecies &pe, int especie, int tipo, Currency valor, Currency troco) {
    linhaPagamento(pe, especie, tipo, valor, troco);
}

void PostingServer::venda(TqzMovEst &me, const char *total, const char *pago) {
    me.CriaUID();
    vendaNova(me, ana, total, pago);
}

void PostingServer::pedidoW1(TqzMovEst &me) {
    me.CriaUID();
    // The qualified name is required: inside the class the plain one finds this member, which does
    // not take these arguments.
    qz::test::pedidoW1(me, ana, p10, p11);
}

void PostingServer::pedidoW2(TqzMovEst &me) {
    me.CriaUID();
    qz::test::pedidoW2(me, ana, p10);
}

void PostingServer::pedidoW4(TqzMovEst &me) {
    me.CriaUID();
    qz::test::pedidoW4(me, ana, p10, p12);
}

std::int64_t PostingServer::insere(db::Table &t, const Campos &campos) {
    return qz::test::insere(t, campos);
}

std::int64_t PostingServer::produto(const char *nome, bool naoControla, const char *custo, double comissao,
                                    bool lucro, double compra) {
    // The purchase date is set before the present, ahead of the sales a test posts now.
    return produtoComCompra(*dm, nome, naoControla, custo, comissao, lucro, compra,
                            DateTime(DateTime::now().value() - 1));
}

std::int64_t PostingServer::idDe(const QString &uid) {
    db::Query q = consulta(*db, QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(uid)}});
    return q.isEmpty() ? 0 : q.field(0).asInt64();
}

QString PostingServer::valor(const QString &sql, const Parametros &params) {
    return qz::test::valor(*db, sql, params);
}

Currency PostingServer::moeda(const QString &sql, const Parametros &params) {
    return qz::test::moeda(*db, sql, params);
}

double PostingServer::real(const QString &sql, const Parametros &params) {
    return qz::test::real(*db, sql, params);
}

// A query without rows also gives false, so a test expecting false cannot tell a missing row from
// a cleared flag.
bool PostingServer::flag(const QString &sql, const Parametros &params) {
    db::Query q = consulta(*db, sql, params);
    return !q.isEmpty() && q.field(0).asBool();
}

bool PostingServer::tranBool(std::int64_t id, const char *col) {
    // A query parameter can stand for a value but not for a column, so the name is put into the
    // SQL text itself and must be a real column of Tran.
    return flag(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                {{"id", Variant(id)}});
}

QString PostingServer::tranCol(std::int64_t id, const char *col) {
    return qz::test::tranCol(*db, id, col);
}

Currency PostingServer::tranDin(std::int64_t id, const char *col) {
    return qz::test::tranDin(*db, id, col);
}

double PostingServer::estoque(std::int64_t prod, const char *col) {
    return qz::test::estoque(*db, prod, col);
}

double PostingServer::cli(const char *col) {
    return qz::test::cli(*db, col, ana);
}

Currency PostingServer::cliDin(const char *col) {
    return qz::test::cliDin(*db, col, ana);
}

QString PostingServer::dump() {
    QStringList tabelas = db->tableNames();
    // Sorting the names makes the text independent of the order in which the backend lists its
    // tables, so dumps taken before and after an action can be compared directly.
    tabelas.sort(Qt::CaseInsensitive);
    return dumpTables(*db, tabelas);
}

} // namespace qz::test
