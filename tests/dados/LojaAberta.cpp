/*
 * Brings up a complete store for a test and offers short helpers to fill and query it. SetUp
 * starts the server for the backend under test, logs a data module in, opens the store, and only
 * then opens a second connection directly to the database. Helpers that add products and kit
 * components write through that second connection, while users and the cash register go through
 * the module and so through the server. Results are read back on the direct connection, which
 * keeps the checks independent of the module's own tables.
 */
#include "LojaAberta.h"

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/DialogosDados.h"

namespace qz::test {

void LojaAberta::SetUp() {
    loja = std::make_unique<Loja>();
    QString motivo;
    if (!loja->inicia(GetParam(), &motivo)) {
        // A missing Postgres is tolerated only on a developer's machine. With CI set to "true" or
        // QZ_TEST_PG given, the backend was expected to be there, so the test fails instead of
        // being skipped.
        if (GetParam() == DbKind::Postgres && qEnvironmentVariable("CI") != QLatin1String("true") &&
            qEnvironmentVariableIsEmpty("QZ_TEST_PG"))
            GTEST_SKIP() << motivo.toStdString();
        FAIL() << motivo.toStdString();
    }
    dados = loja->entra();
    ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
    db = loja->abreBanco();
}

void LojaAberta::entraNaLojaComo(std::unique_ptr<TDados> &modulo, const QString &usuario) {
    // One module per program: the old one goes first.
    modulo.reset();
    modulo = loja->entra(usuario);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(modulo->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
}

void LojaAberta::usuario(const QString &nome, const QString &direitos) {
    TqzUsuario u;
    u.SetUsername(nome);
    u.SetNome(nome);
    u.SetDireitos(direitos);
    dados->CM().SalvaAlteracoesObj(u, true);
}

// Also runs when SetUp failed or skipped, when dados may still be null; reset accepts that. The
// server and the direct connection outlive the module and go with the fixture's members.
void LojaAberta::TearDown() {
    DialogosDados() = TDialogosDados{};
    dados.reset();
}

std::int64_t LojaAberta::produto(const QString &descricao, bool naoControlaEstoque) {
    db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("Descricao")).setString(descricao);
    t.field(QStringLiteral("NaoControlaEstoque")).setBool(naoControlaEstoque);
    t.field(QStringLiteral("CustoUnitario")).setCurrency(Currency::fromString(QStringLiteral("1.37")));
    t.post();
    // The ID is never set here, so it can be read only after post.
    return t.field(QStringLiteral("ID")).asInt64();
}

std::int64_t LojaAberta::cadastra(const QString &codigo, const QString &descricao, const char *preco,
                                  const std::function<void(db::Table &)> &mais) {
    db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("UID")).setGuid(Guid::create());
    t.field(QStringLiteral("Codigo")).setString(codigo);
    t.field(QStringLiteral("Descricao")).setString(descricao);
    t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QLatin1String(preco)));
    t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
    t.field(QStringLiteral("Inativo")).setBool(false);
    // Runs after the standard fields are filled and before post, so the caller can add fields or
    // override the ones set above.
    if (mais) mais(t);
    t.post();
    return t.field(QStringLiteral("ID")).asInt64();
}

// Kit lines refer to products by UID while callers hold IDs, so both are looked up first. The
// products must therefore already be stored with a UID, as cadastra does.
void LojaAberta::componente(std::int64_t kit, std::int64_t filho, double qtd, const char *unitario) {
    const auto uid = [this](std::int64_t id) {
        return valor(QStringLiteral("SELECT UID FROM Produto WHERE ID = :i"), {{"i", Variant(id)}})
            .toString();
    };
    db::Table t(*db, QStringLiteral("ItensCombo"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("ProdutoPai")).setString(uid(kit));
    t.field(QStringLiteral("ProdutoFilho")).setString(uid(filho));
    t.field(QStringLiteral("Qtd")).setDouble(qtd);
    t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QLatin1String(unitario)));
    t.post();
}

std::int32_t LojaAberta::abreCaixa(Currency saldo) {
    dados->CM().AbrirCaixa(saldo, 0);
    // The state is refreshed before it is read, so that the returned id is that of the register
    // just opened.
    dados->RefreshCaixaAberto();
    return dados->Estado.CaixaAberto;
}

// A query without rows gives an empty Variant, so a caller can tell a missing row from a stored
// value.
Variant LojaAberta::valor(const QString &sql, const Params &params) {
    db::Query q = consulta(*db, sql, params);
    return q.isEmpty() ? Variant() : q.field(0).asVariant();
}

// There is no check for an empty result here, so the statement has to return a row, as count(*)
// does.
std::int64_t LojaAberta::conta(const QString &sql, const Params &params) {
    return consulta(*db, sql, params).field(0).asInt64();
}

Currency LojaAberta::moeda(const QString &sql, const Params &params) {
    return consulta(*db, sql, params).field(0).asCurrency();
}

void LojaAberta::executa(const QString &sql, const Params &params) {
    db::Query q(*db, sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.exec();
}

} // namespace qz::test
