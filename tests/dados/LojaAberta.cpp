#include "LojaAberta.h"

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/DialogosDados.h"

namespace qz::test {

void LojaAberta::SetUp() {
    loja = std::make_unique<Loja>();
    QString motivo;
    if (!loja->inicia(GetParam(), &motivo)) {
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
    ASSERT_TRUE(modulo->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
}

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
    return t.field(QStringLiteral("ID")).asInt64();
}

std::int32_t LojaAberta::abreCaixa(Currency saldo) {
    dados->CM().AbrirCaixa(saldo, 0);
    dados->RefreshCaixaAberto();
    return dados->Estado.CaixaAberto;
}

Variant LojaAberta::valor(const QString &sql, const Params &params) {
    db::Query q = consulta(*db, sql, params);
    return q.isEmpty() ? Variant() : q.field(0).asVariant();
}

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
