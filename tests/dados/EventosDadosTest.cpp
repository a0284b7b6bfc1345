// The main data module keeps its lists current when another terminal changes the store: users, payment
// means and carriers, through the real store server's events.
#include <gtest/gtest.h>

#include "DadosFixture.h"
#include "TerminalObjetos.h"
#include "objects/RequestIds.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"

namespace qz::test {
namespace {

// Another terminal of the store, logged in as the administrator.
struct OutroTerminal {
    // The handle stays 0 when the connection cannot be opened, so the fixture's check for a
    // non-zero handle covers both a failed connection and a failed login.
    explicit OutroTerminal(quint16 porta) {
        if (canal.openTcp(porta)) handle = LoginAdmin(canal);
    }
    int salva(TqzClasse &obj, bool novo) { return SalvaObjeto(canal, handle, obj, novo); }
    EventClient canal;
    std::int32_t handle = 0;
};

class EventosDados : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override {
        if (!iniciaLoja(loja, GetParam())) return;
        // The first terminal logs in and opens its lists before the second one connects, so
        // whatever the second saves later can be seen here only if the open lists are updated.
        dados = loja.entra();
        ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
        b = std::make_unique<OutroTerminal>(loja.servidor().port());
        ASSERT_NE(b->handle, 0);
    }

    // Members are destroyed in reverse order: both terminals go before the store they are
    // connected to, and the program environment goes last.
    ProgramaAdmin programa;
    Loja loja;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<OutroTerminal> b;
};

TEST_P(EventosDados, UsersAndPaymentMeansSavedElsewhereReachTheLists) {
    db::MemTable &usuarios = dados->mtUsuario();
    // Each call searches again and moves the table's current row, so a polling wait sees fresh
    // data. The marker for a missing row differs from every expected name, so absence can't pass
    // as a match.
    const auto nomeDe = [&](const QString &username) {
        return usuarios.locate(QStringLiteral("Username"), {username}, true)
                   ? usuarios.field(QStringLiteral("Nome")).asString()
                   : QStringLiteral("<nenhum>");
    };
    TqzUsuario u;
    u.SetUsername(QStringLiteral("maria"));
    u.SetNome(QStringLiteral("Maria"));
    ASSERT_EQ(b->salva(u, true), 0);
    EXPECT_TRUE(espera([&] { return nomeDe(QStringLiteral("maria")) == QLatin1String("Maria"); }));
    u.AtualizaCache();
    u.SetNome(QStringLiteral("Maria Souza"));
    // Saved as an existing record, so the wait below passes only when maria's name in the list has
    // changed.
    ASSERT_EQ(b->salva(u, false), 0);
    EXPECT_TRUE(espera([&] { return nomeDe(QStringLiteral("maria")) == QLatin1String("Maria Souza"); }));

    // A payment means that A's list did not have yet is added, with its picture.
    db::MemTable &esp = dados->mtEsp();
    TqzEspecie e;
    // One past the number the module proposes: if it returned 7, this record would take 8.
    e.SetID(std::uint16_t(dados->ProxIDEspecie() + 1));
    e.SetNome(QStringLiteral("Vale Presente"));
    e.SetImg(6);
    ASSERT_EQ(b->salva(e, true), 0);
    // Must stop the test on failure, because the next check reads the row this search leaves
    // current.
    ASSERT_TRUE(espera([&] { return esp.locate(QStringLiteral("ID"), {int(e.ID())}); }));
    EXPECT_EQ(esp.field(QStringLiteral("Nome")).asString(), QStringLiteral("Vale Presente"));
    const auto &itens = dados->erImgEsp();
    const auto item = std::find_if(itens.begin(), itens.end(),
                                   [&](const TDados::TItemImagem &i) { return i.Valor.toInt() == e.ID(); });
    ASSERT_NE(item, itens.end());
    EXPECT_EQ(item->Descricao, QStringLiteral("Vale Presente"));
    EXPECT_EQ(item->Imagem, 6);
}

TEST_P(EventosDados, ACarriersEventReloadsTheCarrierList) {
    // The row is written straight to the database, bypassing the server's requests, so the list
    // must still lack it until the second terminal announces a table update.
    auto db = loja.abreBanco();
    db::Table cli(*db, QStringLiteral("Cliente"));
    cli.open();
    cli.append();
    cli.field(QStringLiteral("Nome")).setString(QStringLiteral("Rápido Fretes"));
    cli.field(QStringLiteral("Fornecedor")).setBool(true);
    cli.field(QStringLiteral("TranspEnt")).setBool(true);
    cli.field(QStringLiteral("TipoFor")).setInt(1);
    cli.post();
    db::MemTable &mt = dados->mtTransp();
    EXPECT_FALSE(mt.locate(QStringLiteral("Nome"), {QStringLiteral("Rápido Fretes")}));

    // Tables 1 and 2 refresh only a list that is shown; with no main window nothing happens.
    for (const char t : {'\x01', '\x02', '\x03'})
        ASSERT_EQ(b->canal.request(ReqTableUpdated, QByteArray(1, t)).result, 0);
    // The reload is asynchronous to the request's reply, hence the wait rather than a single look.
    EXPECT_TRUE(espera([&] { return mt.locate(QStringLiteral("Nome"), {QStringLiteral("Rápido Fretes")}); }));
}

INSTANTIATE_TEST_SUITE_P(Backends, EventosDados, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
