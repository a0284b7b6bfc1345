// The client component against the real store server: activation on a new store, object saves reaching
// every terminal as events, the rights the server enforces, and the password check of the dialogs.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>

#include "LinkFixture.h"
#include "TestDatabases.h"
#include "objects/ErroVeltrin.h"
#include "objects/RequestIds.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzMovEst.h"
#include "objects/qzTipoTran.h"
#include "platform/core/ByteStream.h"
#include "platform/core/ScopedHook.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

using namespace qz;
using qz::test::espera;
using qz::test::QelservProcess;
using qz::test::Terminal;

namespace {

// Turns a refusal into a number a test can compare: the code of an EErroVeltrin, or 0 when f
// returns normally. Another exception type is not caught and fails the test.
int codigoDe(const std::function<void()> &f) {
    try {
        f();
    } catch (const EErroVeltrin &e) {
        return e.CodigoErro();
    }
    return 0;
}

// The object comes from the component's own factory and is unsaved until SalvaAlteracoesObj gets
// it with true. The cast relies on tcUsuario making a TqzUsuario; release() hands the ownership
// over to the returned pointer. The display name is the login in capitals, so "joao" is shown as
// "JOAO".
std::unique_ptr<TqzUsuario> novoUsuario(TClienteVeltrin &c, const QString &nome, const QString &senha = {},
                                        bool admin = false) {
    std::unique_ptr<TClasseCS> obj = c.CriaClasseCS(tcUsuario);
    std::unique_ptr<TqzUsuario> u(static_cast<TqzUsuario *>(obj.release()));
    u->SetUsername(nome);
    u->SetNome(nome.toUpper());
    u->SetSenha(senha);
    u->SetAdmin(admin);
    return u;
}

// Saves a changed copy of the cached user, as an editor does.
void alteraUsuario(TClienteVeltrin &c, const QString &nome, const std::function<void(TqzUsuario &)> &muda) {
    TqzUsuario *u = c.Usuarios().GetUsuarioPorUsername(nome);
    // A fatal assertion leaves only this helper. The calling test goes on with the failure
    // recorded, and a codigoDe around the call gives 0.
    ASSERT_NE(u, nullptr) << nome.toStdString();
    TqzUsuario copia;
    copia.Assign(*u);
    // Makes the copied values the baseline that changes are measured against. Without it the save
    // could name more properties than the ones muda sets, and the tests compare that list exactly.
    copia.AtualizaCache();
    muda(copia);
    c.SalvaAlteracoesObj(copia, false);
}

} // namespace

class ClienteVeltrin : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so every test has its own server process.
    // When the start fails, the assertion keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.output().toStdString(); }
    // A member of the fixture, so it outlives the terminals, which are locals of the test bodies.
    QelservProcess server;
};

TEST_F(ClienteVeltrin, ActivationOnANewStoreLoadsItsSeedRowsAndTheServerFolder) {
    Terminal a(server.port());
    bool ativou = false;
    a.cliente.AoAtivar = [&] { ativou = true; };
    a.entra("admin");
    ASSERT_TRUE(a.cliente.Ativo());
    EXPECT_TRUE(ativou);
    EXPECT_GT(a.cliente.Handle(), 0);
    ASSERT_EQ(a.cliente.Usuarios().Count(), 1);
    TqzUsuario *admin = a.cliente.Usuarios().GetUsuarioPorUsername("admin");
    ASSERT_NE(admin, nullptr);
    EXPECT_TRUE(admin->Admin());
    EXPECT_EQ(admin->Senha(), "");
    EXPECT_EQ(a.cliente.UsuarioAtual().Username(), "admin");
    EXPECT_TRUE(a.cliente.UsuarioAtual().Admin());
    // The kinds of a new store: cash, both cards, PIX and the payment link.
    ASSERT_EQ(gEspecies().Count(), 5);
    EXPECT_EQ(gEspecies().GetEspecie(0)->ID(), 1);
    EXPECT_EQ(gEspecies().GetEspecie(0)->Nome(), "Dinheiro");
    EXPECT_EQ(gEspecies().GetEspecie(1)->Nome(), "Cartão de Crédito");
    EXPECT_EQ(gEspecies().GetEspecie(4)->Nome(), "Link de Pagamento");
    EXPECT_EQ(gEspecies().IDDinheiro(), 1);
    ASSERT_NE(gListaTipoTran().GetPorTipo(4), nullptr);
    EXPECT_EQ(gListaTipoTran().GetPorTipo(4)->Nome, "Venda");
    // Both paths are resolved first, so a symbolic link or a different spelling of the same folder
    // makes no difference.
    EXPECT_EQ(QDir(a.cliente.PastaServ()).canonicalPath(), QDir(server.home()).canonicalPath());
    EXPECT_EQ(a.proxy.Clientes().Count(), 1);

    bool desativou = false;
    a.cliente.AoDesativar = [&] { desativou = true; };
    // Switching off has to empty the program-wide lists as well as the component's own users, and
    // put the current user back to a nameless one without rights.
    a.cliente.SetAtivo(false);
    EXPECT_TRUE(desativou);
    EXPECT_EQ(a.cliente.Handle(), 0);
    EXPECT_EQ(a.cliente.Usuarios().Count(), 0);
    EXPECT_EQ(gEspecies().Count(), 0);
    EXPECT_EQ(a.cliente.UsuarioAtual().Username(), "");
    EXPECT_FALSE(a.cliente.UsuarioAtual().Admin());
}

TEST_F(ClienteVeltrin, AClientOutlivingANewerOneStillFillsTheGlobalLists) {
    // Built before b but activated only after b is gone. At that moment the global lists were last
    // filled for a component that no longer exists, and a must still be able to fill them.
    auto a = std::make_unique<Terminal>(server.port());
    {
        Terminal b(server.port());
        b.entra("admin");
        ASSERT_EQ(gEspecies().Count(), 5);
    }
    a->entra("admin");
    ASSERT_EQ(gEspecies().Count(), 5) << "the older client took the lists over";
    EXPECT_EQ(gEspecies().GetEspecie(0)->Nome(), "Dinheiro");
    ASSERT_NE(gListaTipoTran().GetPorTipo(4), nullptr);
    a.reset();
}

// A wrong password and an unknown user give the same code 5. Only the login is refused: the proxy
// keeps its connection, so the third attempt succeeds on the same terminal.
TEST_F(ClienteVeltrin, AWrongLoginRaisesFiveAndLeavesTheProxyConnected) {
    Terminal a(server.port());
    EXPECT_EQ(codigoDe([&] { a.entra("admin", "x"); }), 5);
    EXPECT_FALSE(a.cliente.Ativo());
    EXPECT_TRUE(a.proxy.Ativo());
    EXPECT_EQ(codigoDe([&] { a.entra("ninguem"); }), 5);
    a.entra("admin");
    EXPECT_TRUE(a.cliente.Ativo());
}

TEST_F(ClienteVeltrin, AUserChangeOfOneTerminalReachesTheOtherWithExactlyThatProperty) {
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    std::vector<QString> atualizadosEmB;
    // Set after both logins, so the list holds only what the saves below cause.
    b.cliente.AoAtualizarUsuario = [&](TqzUsuario &u) { atualizadosEmB.push_back(u.Username()); };

    auto joao = novoUsuario(a.cliente, "joao");
    a.cliente.SalvaAlteracoesObj(*joao, true);
    // Waiting for b alone would not do: alteraUsuario looks the user up in a's cache, which gets
    // "joao" from a's own event.
    ASSERT_TRUE(espera([&] { return !b.eventos(qzmc_NovoObj).empty() && !a.eventos(qzmc_NovoObj).empty(); }))
        << "the new user reaches both, the sender too";
    ASSERT_NE(b.cliente.Usuarios().GetUsuarioPorUsername("joao"), nullptr);
    EXPECT_EQ(b.cliente.Usuarios().GetUsuarioPorUsername("joao")->Nome(), "JOAO");

    alteraUsuario(a.cliente, "joao", [](TqzUsuario &u) { u.SetInativo(true); });
    ASSERT_TRUE(espera([&] { return !b.eventos(qzmc_AtualizaObj).empty(); }));
    const auto ev = test::leEventoObj(b.eventos(qzmc_AtualizaObj).front().dados);
    EXPECT_EQ(ev.tipo, tcUsuario);
    EXPECT_EQ(ev.chave, "joao");
    // The list is compared whole: one more name would mean that the save sent properties nobody
    // had changed.
    EXPECT_EQ(ev.propriedades, QStringList({"Inativo"}));
    EXPECT_TRUE(b.cliente.Usuarios().GetUsuarioPorUsername("joao")->Inativo());
    // Two calls for two events: the creation of the user reports through the same handler as the
    // later change.
    EXPECT_EQ(atualizadosEmB, std::vector<QString>({"joao", "joao"}));
    // The sender's copy must show the change too before the delete below starts from that cached
    // object.
    ASSERT_TRUE(espera([&] { return a.cliente.Usuarios().GetUsuarioPorUsername("joao")->Inativo(); }));

    a.cliente.ApagaObj(*a.cliente.Usuarios().GetUsuarioPorUsername("joao"));
    ASSERT_TRUE(espera([&] { return b.cliente.Usuarios().GetUsuarioPorUsername("joao") == nullptr; }));
    EXPECT_EQ(b.cliente.Usuarios().Count(), 1);
}

TEST_F(ClienteVeltrin, TableUpdatedReachesBothTerminalsAndTheirWindows) {
    std::vector<std::pair<int, std::uintptr_t>> janelas;
    // Both terminals live in this process, so this one hook sees the window messages of both. That
    // is why the expected list holds the same pair twice, with the table number 3 as its second
    // value.
    qz::ScopedHook posta(SetPostaTodasJanelas,
                         [&](int msg, std::uintptr_t w) { janelas.emplace_back(msg, w); });
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    std::vector<int> tabelasA, tabelasB;
    a.cliente.AoAtualizarTabela = [&](std::uint8_t t) { tabelasA.push_back(t); };
    b.cliente.AoAtualizarTabela = [&](std::uint8_t t) { tabelasB.push_back(t); };
    a.cliente.TableUpdated(3);
    EXPECT_TRUE(espera([&] { return tabelasA.size() == 1 && tabelasB.size() == 1; }));
    // The real posting function is back before the results are compared, so nothing is added to
    // janelas any more.
    posta.restore();
    EXPECT_EQ(tabelasA, std::vector<int>({3}));
    EXPECT_EQ(tabelasB, std::vector<int>({3}));
    const std::vector<std::pair<int, std::uintptr_t>> esperado = {{1127, 3}, {1127, 3}};
    EXPECT_EQ(janelas, esperado);
}

TEST_F(ClienteVeltrin, PasswordsAreStoredHashedAndNeverSentToAnyClient) {
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    auto maria = novoUsuario(a.cliente, "maria", "s3nha");
    a.cliente.SalvaAlteracoesObj(*maria, true);
    ASSERT_TRUE(espera([&] { return !b.eventos(qzmc_NovoObj).empty() && !a.eventos(qzmc_NovoObj).empty(); }));
    ASSERT_NE(b.cliente.Usuarios().GetUsuarioPorUsername("maria"), nullptr);
    EXPECT_EQ(b.cliente.Usuarios().GetUsuarioPorUsername("maria")->Senha(), "");
    // Searches the raw bytes and not just the decoded user, so the password would be found under
    // any property name.
    EXPECT_FALSE(b.eventos(qzmc_NovoObj).front().dados.contains("s3nha"));

    MemoryStream lista;
    // The full list is a second way for a password to leave the server, separate from the events,
    // so it gets the same two checks: the raw bytes and each decoded user.
    ASSERT_EQ(a.proxy.ObtemStreamListaObj(a.cliente.Handle(), tcUsuario, lista), 0);
    EXPECT_FALSE(lista.data().contains("s3nha"));
    // Rewound so that the decoding starts at the first byte.
    lista.setPosition(0);
    TqzListaUsuarios lidos;
    lidos.LeStream(lista);
    // The seeded administrator and maria.
    ASSERT_EQ(lidos.Count(), 2);
    for (int i = 0; i < lidos.Count(); ++i)
        EXPECT_EQ(lidos.GetUsuario(i)->Senha(), "") << lidos.GetUsuario(i)->Username().toStdString();

    // A change of the password alone is told (screens show whether a user has one), with no property in it.
    const size_t antes = b.todos.size();
    alteraUsuario(a.cliente, "maria", [](TqzUsuario &u) { u.SetSenha("outra"); });
    ASSERT_TRUE(espera([&] { return b.eventos(qzmc_AtualizaObj).size() == 1; }));
    // Counts events of every kind, not just updates: the password change must cause one message on
    // the other terminal and nothing beside it.
    EXPECT_EQ(b.todos.size(), antes + 1);
    EXPECT_FALSE(b.eventos(qzmc_AtualizaObj).front().dados.contains("outra"));

    // Reads the store file directly, because no client is ever given the stored value to look at.
    auto db = db::Database::open("sqlite:" + server.home() + "/data/qel.db");
    db->setSchema(nullptr);
    qz::db::StatementRun q(db->statement("SELECT Senha FROM Usuario WHERE Username = ?"),
                           {QVariant(QStringLiteral("maria"))});
    ASSERT_TRUE(q->next());
    const QString senha = q->value(0, qz::db::FieldType::String).toString();
    // Only the prefix is compared here. That the rest belongs to the right password is shown by
    // the two checks below, where "outra" passes and the replaced "s3nha" no longer does.
    EXPECT_TRUE(senha.startsWith("pbkdf2_sha256$")) << senha.toStdString();
    EXPECT_TRUE(a.cliente.Verifica("maria", "outra"));
    EXPECT_FALSE(a.cliente.Verifica("maria", "s3nha"));
}

TEST_F(ClienteVeltrin, ANonAdministratorMayChangeOnlyTheirOwnPassword) {
    Terminal a(server.port());
    a.entra("admin");
    // The temporary user lives until the end of the whole statement, so the reference given to the
    // save stays valid during the call.
    a.cliente.SalvaAlteracoesObj(*novoUsuario(a.cliente, "maria", "a1"), true);
    a.cliente.SalvaAlteracoesObj(*novoUsuario(a.cliente, "joao"), true);
    Terminal m(server.port());
    m.entra("maria", "a1");
    ASSERT_TRUE(m.cliente.Ativo());
    EXPECT_FALSE(m.cliente.UsuarioAtual().Admin());

    // alteraUsuario edits a copy, so a refused save leaves the cached user as it was, and each
    // attempt carries only its own change.
    EXPECT_EQ(codigoDe([&] { alteraUsuario(m.cliente, "joao", [](TqzUsuario &u) { u.SetSenha("x"); }); }),
              22);
    EXPECT_EQ(codigoDe([&] { alteraUsuario(m.cliente, "maria", [](TqzUsuario &u) { u.SetAdmin(true); }); }),
              22);
    // A permitted change together with a forbidden one: the new password alone would pass, but the
    // rights beside it get the whole save refused.
    EXPECT_EQ(codigoDe([&] {
                  alteraUsuario(m.cliente, "maria", [](TqzUsuario &u) {
                      u.SetSenha("b2");
                      u.SetDireitos("22=S");
                  });
              }),
              22);
    EXPECT_EQ(codigoDe([&] { m.cliente.SalvaAlteracoesObj(*novoUsuario(m.cliente, "novo"), true); }), 22);
    EXPECT_EQ(codigoDe([&] { m.cliente.ApagaObj(*m.cliente.Usuarios().GetUsuarioPorUsername("joao")); }), 22);
    // This is the component's own configuration and not a copy as in alteraUsuario. The refused
    // edit would stay in it, hence the Reverte after the check.
    TqzConfig &config = m.cliente.GetConfig();
    config.AtualizaCache();
    config.Conta = "m@loja";
    EXPECT_EQ(codigoDe([&] { m.cliente.SalvaAlteracoesObj(config, false); }), 22) << "right 22 is needed";
    config.Reverte();

    // The same password as in the refused save, now without the rights, is accepted.
    alteraUsuario(m.cliente, "maria", [](TqzUsuario &u) { u.SetSenha("b2"); });
    EXPECT_TRUE(m.cliente.Verifica("maria", "b2"));
    EXPECT_FALSE(m.cliente.Verifica("maria", "a1"));
    EXPECT_TRUE(m.cliente.Ativo()) << "a refusal is no lost link";
}

// Three ways of losing the only administrator are tried: switching the user off, taking the admin
// right away and deleting the user. The server refuses each with 22.
TEST_F(ClienteVeltrin, TheLastActiveAdministratorCannotBeSwitchedOffOrDeleted) {
    Terminal a(server.port());
    a.entra("admin");
    EXPECT_EQ(codigoDe([&] { alteraUsuario(a.cliente, "admin", [](TqzUsuario &u) { u.SetInativo(true); }); }),
              22);
    EXPECT_EQ(codigoDe([&] { alteraUsuario(a.cliente, "admin", [](TqzUsuario &u) { u.SetAdmin(false); }); }),
              22);
    EXPECT_EQ(codigoDe([&] { a.cliente.ApagaObj(*a.cliente.Usuarios().GetUsuarioPorUsername("admin")); }),
              22);

    // A second administrator is not enough by itself; it has to be active. The steps below switch
    // "chefe" off, see the delete of "admin" still refused, switch it on again and then see
    // "admin" let go.
    a.cliente.SalvaAlteracoesObj(*novoUsuario(a.cliente, "chefe", "", true), true);
    // The next change looks "chefe" up in the cache, which is filled by the event and so needs the
    // wait.
    ASSERT_TRUE(espera([&] { return a.cliente.Usuarios().GetUsuarioPorUsername("chefe") != nullptr; }));
    alteraUsuario(a.cliente, "chefe", [](TqzUsuario &u) { u.SetInativo(true); });
    ASSERT_TRUE(espera([&] { return a.cliente.Usuarios().GetUsuarioPorUsername("chefe")->Inativo(); }));
    EXPECT_EQ(codigoDe([&] { a.cliente.ApagaObj(*a.cliente.Usuarios().GetUsuarioPorUsername("admin")); }), 22)
        << "an inactive administrator does not count";
    alteraUsuario(a.cliente, "chefe", [](TqzUsuario &u) { u.SetInativo(false); });
    ASSERT_TRUE(espera([&] { return !a.cliente.Usuarios().GetUsuarioPorUsername("chefe")->Inativo(); }));
    // 0 means that the save went through: "chefe" is active again, so "admin" is no longer the
    // last one. The same call gave 22 at the start of the test.
    EXPECT_EQ(codigoDe([&] { alteraUsuario(a.cliente, "admin", [](TqzUsuario &u) { u.SetInativo(true); }); }),
              0);
}

TEST_F(ClienteVeltrin, AConfigurationSaveReachesTheOthersWithoutTheUrlsItCarried) {
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    TqzConfig &config = a.cliente.GetConfig();
    // Sets the baseline before the edits, so that Conta and the URLs are the only differences the
    // save can carry.
    config.AtualizaCache();
    config.Conta = "loja@exemplo";
    config.SetUrls("chave=http://127.0.0.1:1/x");
    a.cliente.SalvaAlteracoesObj(config, false);
    ASSERT_TRUE(espera([&] { return !b.eventos(qzmc_AtualizaObj).empty(); }));
    const auto ev = test::leEventoObj(b.eventos(qzmc_AtualizaObj).front().dados);
    EXPECT_EQ(ev.tipo, tcConfig);
    // The URLs were changed in the same save, yet only Conta is named to the other terminal.
    EXPECT_EQ(ev.propriedades, QStringList({"Conta"}));

    // Asks the server for its full configuration, since the event shows only what was announced.
    // The account must be there and the URLs must not.
    MemoryStream s;
    ASSERT_EQ(a.proxy.ObtemStreamConfig(s), 0);
    TqzConfig lida;
    lida.LeStream(s);
    EXPECT_EQ(lida.Conta, "loja@exemplo");
    EXPECT_EQ(lida.GetUrls(), "");
    QString ver, conta, users;
    // The login data, read through the other terminal's proxy, must show the new account too.
    ASSERT_EQ(b.proxy.GetLoginData(ver, conta, users), 0);
    EXPECT_EQ(conta, "loja@exemplo");
    config.SetUrls(QString());
}

// A terminal that changes the configuration again right after a save (the account flags do, one answer after
// another) must not have that change undone by the notice of the earlier save.
TEST_F(ClienteVeltrin, AConfigurationSaveReturnsWithItsNoticeAppliedSoNoneComesLaterOverANewerChange) {
    Terminal a(server.port());
    a.entra("admin");
    TqzConfig &config = a.cliente.GetConfig();
    config.AtualizaCache();
    config.SetFlags("ativou_nfce=1\r\n");
    a.cliente.SalvaAlteracoesObj(config, false);
    // Dispatched before the save returned, with no event loop run in between.
    ASSERT_EQ(a.eventos(qzmc_AtualizaObj).size(), 1u);
    EXPECT_EQ(test::leEventoObj(a.eventos(qzmc_AtualizaObj).front().dados).propriedades,
              QStringList({"Flags"}));

    // The saved flags become the baseline. The flag set next is then a local change not yet saved,
    // just what a late notice of the first save would overwrite.
    config.AtualizaCache();
    config.ListaFlags().setValue("emitiu_nfce_prod", "1");
    // Whatever the server had sent by now comes before this reply, and then has every chance to arrive.
    ASSERT_EQ(a.proxy.KeepAlive(), 0);
    // The condition is never true, so this handles incoming events for the full 300 ms.
    espera([] { return false; }, 300);
    EXPECT_EQ(a.eventos(qzmc_AtualizaObj).size(), 1u);
    EXPECT_EQ(config.ListaFlags().value("emitiu_nfce_prod"), "1") << config.GetFlags().toStdString();

    // Neither this flag nor emitiu_nfce_prod has been saved yet, so the second save has to bring
    // both of them to the store beside ativou_nfce.
    config.ListaFlags().setValue("ativou_sat", "1");
    a.cliente.SalvaAlteracoesObj(config, false);
    // One more than before, again without any wait: the second save also returns with its own
    // notice already handled.
    EXPECT_EQ(a.eventos(qzmc_AtualizaObj).size(), 2u);
    auto db = db::Database::open("sqlite:" + server.home() + "/data/qel.db");
    db->setSchema(nullptr);
    qz::db::StatementRun q(db->statement("SELECT Flags FROM Config"), {});
    ASSERT_TRUE(q->next());
    const QString gravadas = q->value(0, qz::db::FieldType::String).toString();
    for (const char *flag : {"ativou_nfce=1", "emitiu_nfce_prod=1", "ativou_sat=1"})
        EXPECT_TRUE(gravadas.contains(QLatin1String(flag))) << flag << " in " << gravadas.toStdString();
    // The notice of the second save must leave the local text equal to the stored one, not just
    // hold the same flags.
    EXPECT_EQ(config.GetFlags(), gravadas);
    config.SetFlags(QString());
}

TEST_F(ClienteVeltrin, PaymentKindsGetTheNextIdAndTransactionTypesCannotBeDeleted) {
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    // The payment kinds are one list of the program, kept by whichever component heard first.
    std::vector<int> destruidas;
    a.cliente.AoDestruirEspecie = [&](TqzEspecie &e) { destruidas.push_back(e.ID()); };
    // The copied handler keeps the reference to the same vector, so a removal is recorded
    // whichever terminal handles the event first.
    b.cliente.AoDestruirEspecie = a.cliente.AoDestruirEspecie;
    std::unique_ptr<TClasseCS> obj = a.cliente.CriaClasseCS(tcEspecie);
    // Only a view of the object; obj keeps the ownership and must live until the save is done.
    auto &cartao = static_cast<TqzEspecie &>(*obj);
    cartao.SetNome("Cartão");
    cartao.SetTipo(2);
    a.cliente.SalvaAlteracoesObj(cartao, true);
    // Both terminals hear of it before the delete: the sender's event follows its reply, and a late one would
    // bring the kind back after the other terminal had removed it.
    ASSERT_TRUE(espera([&] { return !a.eventos(qzmc_NovoObj).empty() && !b.eventos(qzmc_NovoObj).empty(); }));
    // The five seeded kinds come first, so the new one gets 6. The key of an event is text even
    // where the id is a number.
    EXPECT_EQ(test::leEventoObj(b.eventos(qzmc_NovoObj).front().dados).chave, "6");
    ASSERT_NE(gEspecies().GetPorID(6), nullptr);
    EXPECT_EQ(gEspecies().GetPorID(6)->Nome(), "Cartão");

    a.cliente.ApagaObj(*gEspecies().GetPorID(6));
    ASSERT_TRUE(espera([&] { return gEspecies().GetPorID(6) == nullptr; }));
    // Two terminals hear of the delete but the list is shared, so the kind is destroyed and
    // reported once and not twice.
    EXPECT_EQ(destruidas, std::vector<int>({6}));
    // The user is an administrator, so this is no lack of rights: the code is 1 and not the 22 of
    // a refused right.
    EXPECT_EQ(codigoDe([&] { a.cliente.ApagaObj(*gListaTipoTran().GetPorTipo(4)); }), 1);
}

TEST_F(ClienteVeltrin, ThePasswordCheckAsksTheServerAndLeavesNoLoginBehind) {
    Terminal a(server.port());
    a.entra("admin");
    alteraUsuario(a.cliente, "admin", [](TqzUsuario &u) { u.SetSenha("segredo"); });
    // Called through the interface on purpose, so the checks depend on nothing but what
    // IVerificaSenha offers.
    IVerificaSenha &verifica = a.cliente;
    EXPECT_TRUE(verifica.Verifica("admin", "segredo"));
    EXPECT_FALSE(verifica.Verifica("admin", "errada"));
    EXPECT_FALSE(verifica.Verifica("admin", ""));
    // An unknown user gives false just as a wrong password does; neither raises an exception.
    EXPECT_FALSE(verifica.Verifica("fantasma", "segredo"));
    EXPECT_EQ(a.proxy.Clientes().Count(), 1) << "each check logs out at once";

    Terminal b(server.port());
    // A login without a password worked until the change above. Now it is refused with 5, which
    // shows that the new password holds for real logins too.
    EXPECT_EQ(codigoDe([&] { b.entra("admin"); }), 5);
    b.entra("admin", "segredo");
    EXPECT_TRUE(b.cliente.Ativo());

    // SIGKILL leaves the server no time to announce its stop, so the client learns of it only from
    // its next request. The wait makes sure the process is gone before that request is made.
    server.signal(SIGKILL);
    server.waitExit(5000);
    EXPECT_EQ(codigoDe([&] { verifica.Verifica("admin", "segredo"); }), 58)
        << "an unreachable server is no wrong password";
}

TEST_F(ClienteVeltrin, ALostLinkRaises58AfterSwitchingTheComponentOff) {
    Terminal a(server.port());
    a.entra("admin");
    bool desativou = false;
    a.cliente.AoDesativar = [&] { desativou = true; };
    server.signal(SIGKILL);
    server.waitExit(5000);
    // Any request would do; this one is the first to meet the dead connection. By the time 58
    // arrives here the component is already off, so the checks that follow need no wait.
    EXPECT_EQ(codigoDe([&] { a.cliente.TableUpdated(1); }), 58);
    EXPECT_TRUE(desativou) << "before the exception reaches the caller";
    EXPECT_FALSE(a.cliente.Ativo());
    // Unlike a refused login, a lost link takes the proxy down too.
    EXPECT_FALSE(a.proxy.Ativo());
    EXPECT_EQ(a.cliente.Usuarios().Count(), 0);
    EXPECT_EQ(a.cliente.Handle(), 0);
}

TEST_F(ClienteVeltrin, TheServersStopEventSwitchesTheComponentOff) {
    Terminal a(server.port());
    a.entra("admin");
    // SIGTERM lets the server say goodbye. No request is made here: the event alone, handled while
    // espera waits, has to switch the component off.
    server.signal(SIGTERM);
    EXPECT_TRUE(espera([&] { return !a.cliente.Ativo(); }));
    EXPECT_EQ(a.eventos(qzmc_ServidorDesativado).size(), 1u);
}

TEST_F(ClienteVeltrin, RequestsTheServerDoesNotServeYetAnswerACodeAndTheLinkStays) {
    Terminal a(server.port());
    a.entra("admin");
    // The answer 14 is an ordinary reply and not a broken connection, so the component must still
    // be active after both requests.
    EXPECT_EQ(codigoDe([&] { a.cliente.ConsultarSAT(); }), 14);
    // The program update is served: the server says why it does not update itself.
    EXPECT_EQ(codigoDe([&] { a.cliente.UpdateQEL(); }), ResServidorNaoSeAtualiza);
    EXPECT_TRUE(a.cliente.Ativo());
    EXPECT_TRUE(server.logText().contains("#MSG=9440")) << server.logText().toStdString();
}

// Not a test of the fixture, whose SetUp starts the server without arguments; this one needs the
// address of its database at the start.
TEST(ClienteVeltrinPostgreSql, SavesListsEventsAndThePasswordCheckWorkOnAPostgreSqlStore) {
    QString why;
    // Declared before the server and the terminals. Locals are destroyed in reverse order, so the
    // database outlives everything that uses it.
    auto scratch = test::ScratchDatabase::create(test::DbKind::Postgres, &why);
    if (!scratch) {
        // On the CI machine a missing PostgreSQL is a failure, so the test cannot silently drop
        // out there. Elsewhere it is skipped with the reason.
        if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();
    Terminal a(server.port()), b(server.port());
    a.entra("admin");
    b.entra("admin");
    ASSERT_EQ(gEspecies().Count(), 5);
    a.cliente.SalvaAlteracoesObj(*novoUsuario(a.cliente, "maria", "s3nha"), true);
    // Both caches are needed: the change below starts from a's copy, and b's copy must exist to
    // show the new discount limit.
    ASSERT_TRUE(espera([&] {
        return a.cliente.Usuarios().GetUsuarioPorUsername("maria") &&
               b.cliente.Usuarios().GetUsuarioPorUsername("maria");
    }));
    alteraUsuario(a.cliente, "maria", [](TqzUsuario &u) { u.SetLimiteDesc(12.5); });
    ASSERT_TRUE(espera([&] { return !b.eventos(qzmc_AtualizaObj).empty(); }));
    EXPECT_EQ(test::leEventoObj(b.eventos(qzmc_AtualizaObj).front().dados).propriedades,
              QStringList({"LimiteDesc"}));
    // 12.5 has an exact binary form, so a difference would come from the way through the store and
    // the event, not from rounding.
    EXPECT_DOUBLE_EQ(b.cliente.Usuarios().GetUsuarioPorUsername("maria")->LimiteDesc(), 12.5);
    EXPECT_TRUE(a.cliente.Verifica("maria", "s3nha"));
    EXPECT_FALSE(a.cliente.Verifica("maria", "x"));

    std::unique_ptr<TClasseCS> obj = a.cliente.CriaClasseCS(tcEspecie);
    static_cast<TqzEspecie &>(*obj).SetNome("Vale");
    a.cliente.SalvaAlteracoesObj(static_cast<TqzClasse &>(*obj), true);
    // The id 6 follows the five seeded kinds, as on the SQLite store.
    ASSERT_TRUE(espera(
        [&] { return gEspecies().GetPorID(6) != nullptr && gEspecies().GetPorID(6)->Nome() == "Vale"; }));
    // The rule about the last administrator must hold on this store as well.
    EXPECT_EQ(codigoDe([&] { alteraUsuario(a.cliente, "admin", [](TqzUsuario &u) { u.SetInativo(true); }); }),
              22);
}

TEST(ClienteVeltrinAtivacao, AFailureAfterTheLoginUndoesItAndPassesTheErrorOn) {
    // A server with a login but without the configuration request.
    test::InProcessServer srv;
    Terminal a(srv.port());
    bool ativou = false;
    a.cliente.AoAtivar = [&] { ativou = true; };
    // The login itself succeeds; the request after it is answered with 14, which has to reach the
    // caller unchanged.
    EXPECT_EQ(codigoDe([&] { a.entra("admin"); }), 14);
    EXPECT_FALSE(a.cliente.Ativo());
    EXPECT_FALSE(ativou);
    EXPECT_EQ(a.cliente.Handle(), 0);
    // After a wrong login the proxy stays connected. Here the activation had already gone past the
    // login, so everything is taken back, the connection too.
    EXPECT_FALSE(a.proxy.Ativo()) << "the server side is switched off";
    EXPECT_EQ(a.cliente.Usuarios().Count(), 0);
    EXPECT_EQ(a.cliente.UsuarioAtual().Username(), "");
}

// No SetServidor call comes before the activation. It must return without an exception and leave
// the component off.
TEST(ClienteVeltrinAtivacao, WithoutAServerActivationDoesNothing) {
    TClienteVeltrin c;
    c.Username = "admin";
    c.SetAtivo(true);
    EXPECT_FALSE(c.Ativo());
}
