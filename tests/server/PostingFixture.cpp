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

int codigoDe(const std::function<void()> &f) {
    try {
        f();
    } catch (const EErroVeltrin &e) {
        return e.CodigoErro();
    }
    return 0;
}

TerminalPostagem::TerminalPostagem(quint16 porta) {
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(porta);
    proxy.SetTimeout(30000);
    proxy.SetTimeoutConexao(3000);
    cliente.SetServidor(&proxy);
    cliente.AoDespacharMC = [this](TMensagemMC &m) {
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

std::vector<TerminalPostagem::Evento> TerminalPostagem::eventos(int msg) const {
    std::vector<Evento> out;
    for (const auto &e : todos)
        if (e.msg == msg) out.push_back(e);
    return out;
}

void PostingServer::SetUp() {
    DbTest::SetUp();
    if (!db) return;
    server = std::make_unique<QelservProcess>();
    ASSERT_TRUE(server->start({"--db", scratch->url()})) << server->output().toStdString();
    dm = std::make_unique<TDM>(*db);
    dm->Open(false);
    admin = std::make_unique<TerminalPostagem>(server->port());
    admin->entra(QStringLiteral("admin"));

    configura([](TqzConfig &c) {
        c.FidAtivo = true;
        c.FidVendaValor = Currency::fromInt(10);
        c.FidVendaPontos = 1;
        c.FidParcial = false;
    });
    std::unique_ptr<TClasseCS> obj = admin->cliente.CriaClasseCS(tcEspecie);
    auto &cartao = static_cast<TqzEspecie &>(*obj);
    cartao.SetID(3);
    cartao.SetTipo(1);
    cartao.SetNome(QStringLiteral("Crédito"));
    cartao.SetDiasRec(30);
    cartao.SetTaxaDesc(din("2.5"));
    admin->cliente.SalvaAlteracoesObj(cartao, true);

    p10 = produto("Caneta", false, "1", 5, false, 20);
    p11 = produto("Caderno", false, "6", 10, true, 5);
    p12 = produto("Mochila", true, "0", -1, false, 0);
    ana = insere(dm->tCli, {{"Nome", "Ana"}, {"FidPontos", 3.0}, {"FidTotal", 3.0}, {"FidResg", 0.0}});

    caixa = admin->cliente.AbrirCaixa(Currency());
    TqzLancExtra r0;
    r0.Tipo = 9;
    r0.Total = din("50");
    admin->cliente.SalvaLancExtra(r0);
    admin->limpaEventos();
}

void PostingServer::TearDown() {
    admin.reset();
    dm.reset();
    server.reset();
    DbTest::TearDown();
}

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
    TqzItemMovEst &im = *me.NewIME();
    im.imProduto = std::uint32_t(prod);
    im.imQuant = quant;
    im.imUnitario = din(unit);
    im.imTotalSemDesc = Currency::fromDouble(quant * din(unit).toDouble());
    im.imItem = std::uint16_t(me.Itens().Count());
    im._Operacao = opItemNovo;
    return im;
}

void PostingServer::linhaPag(TqzPagEspecies &pe, int especie, int tipo, Currency valor, Currency troco) {
    TqzPagEspecie &l = *pe.NewItem();
    l.peEspecie = std::uint16_t(especie);
    l.peTipo = std::uint8_t(tipo);
    l.peValor = valor;
    l.peTroco = troco;
}

void PostingServer::venda(TqzMovEst &me, const char *total, const char *pago) {
    me.CriaUID();
    me.SetOperacao(1);
    me.SetTipo(4);
    me.SetCliente(std::int32_t(ana));
    me.SetFunc(QStringLiteral("maria"));
    me.SetTotalBruto(din(total));
    me.SetPago(din(pago));
}

std::int64_t PostingServer::insere(db::Table &t, const CamposLinha &campos) {
    t.append();
    for (const auto &[nome, v] : campos)
        t.field(QString::fromLatin1(nome)).setVariant(v);
    t.post();
    const QString ai = t.def().autoIncColumn();
    return ai.isEmpty() ? 0 : t.field(ai).asInt64();
}

std::int64_t PostingServer::produto(const char *nome, bool naoControla, const char *custo, double comissao,
                                    bool lucro, double compra) {
    CamposLinha c = {{"Descricao", nome},
                     {"NaoControlaEstoque", naoControla},
                     {"CustoUnitario", din(custo)},
                     {"ComissaoLucro", lucro}};
    if (comissao >= 0) c.push_back({"ComissaoPerc", comissao});
    const std::int64_t id = insere(dm->tProduto, c);
    const DateTime ontem(DateTime::now().value() - 1);
    if (compra > 0) {
        const std::int64_t m = insere(dm->tMovEst, {{"Produto", id},
                                                    {"NaoControlaEstoque", naoControla},
                                                    {"TipoTran", 5},
                                                    {"Quant", compra},
                                                    {"Entrada", true},
                                                    {"EstoqueAnt", 0.0},
                                                    {"CustoU", din(custo)},
                                                    {"Cancelado", false},
                                                    {"DataHora", ontem}});
        dm->AjustaSaldoPost(std::int32_t(id), ontem, std::int32_t(m), compra, false);
    }
    return id;
}

namespace {

db::Query consulta(db::Database &db, const QString &sql, const CamposLinha &params) {
    db::Query q(db, sql);
    for (const auto &[n, v] : params)
        q.setParam(QString::fromLatin1(n), v);
    q.open();
    return q;
}

} // namespace

std::int64_t PostingServer::idDe(const QString &uid) {
    db::Query q = consulta(*db, QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(uid)}});
    return q.isEmpty() ? 0 : q.field(0).asInt64();
}

QString PostingServer::valor(const QString &sql, const CamposLinha &params) {
    db::Query q = consulta(*db, sql, params);
    if (q.isEmpty()) return QStringLiteral("<none>");
    return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
}

Currency PostingServer::moeda(const QString &sql, const CamposLinha &params) {
    db::Query q = consulta(*db, sql, params);
    return q.isEmpty() ? Currency() : q.field(0).asCurrency();
}

double PostingServer::real(const QString &sql, const CamposLinha &params) {
    db::Query q = consulta(*db, sql, params);
    return q.isEmpty() ? -999999 : q.field(0).asDouble();
}

bool PostingServer::flag(const QString &sql, const CamposLinha &params) {
    db::Query q = consulta(*db, sql, params);
    return !q.isEmpty() && q.field(0).asBool();
}

bool PostingServer::tranBool(std::int64_t id, const char *col) {
    return flag(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                {{"id", Variant(id)}});
}

QString PostingServer::tranCol(std::int64_t id, const char *col) {
    return valor(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                 {{"id", Variant(id)}});
}

Currency PostingServer::tranDin(std::int64_t id, const char *col) {
    return moeda(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                 {{"id", Variant(id)}});
}

double PostingServer::estoque(std::int64_t prod, const char *col) {
    return real(QStringLiteral("SELECT %1 FROM Produto WHERE ID = :id").arg(QLatin1String(col)),
                {{"id", Variant(prod)}});
}

double PostingServer::cli(const char *col) {
    return real(QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :id").arg(QLatin1String(col)),
                {{"id", Variant(ana)}});
}

Currency PostingServer::cliDin(const char *col) {
    return moeda(QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :id").arg(QLatin1String(col)),
                 {{"id", Variant(ana)}});
}

QString PostingServer::dump() {
    QStringList tabelas = db->tableNames();
    tabelas.sort(Qt::CaseInsensitive);
    return dumpTables(*db, tabelas);
}

} // namespace qz::test
