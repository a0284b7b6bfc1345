/*
 * Checks user and client records and the lists that own them, from stream bytes to lookups.
 * NovoUsuario hands a user to its list and returns a plain pointer for later edits;
 * GravaListaUsuarios turns a list into bytes so that two saves can be compared. The lookup tests
 * edit records already in a list and ask again. List order matters there, because some searches
 * return the first match.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/qzClientes.h"
#include "objects/qzListaUsuarios.h"

namespace {

// The list takes ownership, so the returned pointer is good only while the list still holds the
// user. The cast down is valid because the object just added is a TqzUsuario.
TqzUsuario *NovoUsuario(TqzListaUsuarios &l, const QString &nome, bool admin, bool inativo = false) {
    auto u = std::make_unique<TqzUsuario>();
    u->SetUsername(nome);
    u->SetAdmin(admin);
    u->SetInativo(inativo);
    return static_cast<TqzUsuario *>(l.Add(std::move(u)));
}

QByteArray GravaListaUsuarios(TListaClasseCS &l) {
    qz::MemoryStream s;
    l.SalvaStream(s);
    return s.data();
}

qz::Currency Reais(const char *texto) {
    return qz::Currency::fromString(QString::fromLatin1(texto));
}

} // namespace

TEST(Usuario, PublishesItsTenPropertiesInStreamOrderKeyedByUsername) {
    TqzUsuario u;
    EXPECT_EQ(u.TipoClasse(), 4);
    QStringList nomes;
    for (const TPropInfo *p : u.Propriedades())
        nomes << p->Nome;
    EXPECT_EQ(nomes.join(u','),
              QStringLiteral("NumClientes,Username,Nome,Admin,Senha,Direitos,Email,LimiteDesc,"
                             "Inativo,EnviaEmail"));
    u.SetUsername(QStringLiteral("joao"));
    EXPECT_EQ(u.GetChave(), qz::Variant(QStringLiteral("joao")));

    // Only what changed travels in a change save.
    u.AtualizaCache();
    u.SetInativo(true);
    // After the 01, 06 07 announces a name of seven bytes, Inativo, and 02 01 is a one-byte
    // integer holding 1; the last 00 ends the properties. The username was set before the
    // snapshot, so it stays out.
    EXPECT_EQ(HexDe(Grava(u, true)), HexDe(Hex("01 06 07 49 6E 61 74 69 76 6F 02 01 00")));
}

TEST(Usuario, UserListRoundTripsThroughItsStream) {
    TqzListaUsuarios origem;
    TqzUsuario *a = NovoUsuario(origem, QStringLiteral("admin"), true);
    a->SetNome(QStringLiteral("Administrador"));
    TqzUsuario *m = NovoUsuario(origem, QStringLiteral("maria"), false, true);
    m->SetNumClientes(-3);
    m->SetNome(QStringLiteral("Maria da Conceição"));
    m->SetDireitos(QStringLiteral("20=N\r\n5=S"));
    m->SetEmail(QStringLiteral("maria@loja.com.br"));
    m->SetLimiteDesc(12.5);
    m->SetEnviaEmail(true);
    const QByteArray bytes = GravaListaUsuarios(origem);

    TqzListaUsuarios lida;
    qz::MemoryStream s(bytes);
    lida.LeStream(s);
    ASSERT_EQ(lida.Count(), 2);
    const TqzUsuario *l = lida.GetUsuario(1);
    EXPECT_EQ(lida.GetUsuario(0)->Username(), QStringLiteral("admin"));
    EXPECT_TRUE(lida.GetUsuario(0)->Admin());
    EXPECT_EQ(l->NumClientes(), -3);
    EXPECT_EQ(l->Username(), QStringLiteral("maria"));
    EXPECT_EQ(l->Nome(), QStringLiteral("Maria da Conceição"));
    EXPECT_FALSE(l->Admin());
    EXPECT_EQ(l->Senha(), QString());
    EXPECT_EQ(l->Direitos(), QStringLiteral("20=N\r\n5=S"));
    EXPECT_EQ(l->Email(), QStringLiteral("maria@loja.com.br"));
    EXPECT_EQ(l->LimiteDesc(), 12.5);
    EXPECT_TRUE(l->Inativo());
    EXPECT_TRUE(l->EnviaEmail());
    // Saving the loaded list again must give the same bytes. This also covers what the comparisons
    // above leave out, such as the first user's Nome.
    EXPECT_EQ(GravaListaUsuarios(lida), bytes);
}

// LimiteDescOk judges a percentage, PodeDesconto a pair of amounts. With a limit of 10, a discount
// of 1.00 on 10.00 is exactly 10 percent and passes, while 1.01 is 10.1 percent and is refused. A
// limit of 0 lifts the percentage test but refuses 1.00 off; 0.000001 counts as no limit too,
// since 99 passes. An administrator gets 100 percent through both.
TEST(Usuario, DiscountLimits) {
    const struct {
        bool admin;
        double limite;
        double percent;
        const char *desconto;
        const char *total;
        bool limiteOk;
        bool podeDesconto;
    } casos[] = {
        {false, 10, 15.0, "1.00", "10.00", false, true},
        {false, 0, 15.0, "1.00", "10.00", true,
         false}, // no limit for the percent test, no discount at all here
        {false, 10, 10.0, "1.01", "10.00", true, false},
        {false, 10, 10.0, "0.00", "10.00", true, true},
        {false, 0.000001, 99, "0.00", "10.00", true, true},
        {false, 33.33, 33.33, "3.33", "10.00", true, true},
        {true, 0, 100, "10.00", "10.00", true, true},
        {false, 10, 0, "0.00", "0.00", true, true}, // a zero total: only no discount passes
        {false, 10, 0, "0.01", "0.00", true, false},
    };
    for (const auto &c : casos) {
        TqzUsuario u;
        u.SetAdmin(c.admin);
        u.SetLimiteDesc(c.limite);
        EXPECT_EQ(u.LimiteDescOk(c.percent), c.limiteOk) << c.limite << " " << c.percent;
        EXPECT_EQ(u.PodeDesconto(Reais(c.desconto), Reais(c.total)), c.podeDesconto)
            << c.limite << " " << c.desconto << "/" << c.total;
    }
}

TEST(Usuario, ListFindsUsersByExactNameAndTheActiveAdministrator) {
    TqzListaUsuarios l;
    EXPECT_EQ(l.GetAdmin(), nullptr);
    TqzUsuario *joao = NovoUsuario(l, QStringLiteral("joao"), false);
    joao->SetEmail(QStringLiteral("joao@loja"));
    // This inactive administrator stands before ana, so a search that overlooked Inativo would
    // return it first.
    TqzUsuario *inativo = NovoUsuario(l, QStringLiteral("velho"), true, true);
    TqzUsuario *ana = NovoUsuario(l, QStringLiteral("ana"), true);
    TqzUsuario *admin = NovoUsuario(l, QStringLiteral("admin"), true);

    EXPECT_EQ(l.GetUsuarioPorUsername(QStringLiteral("admin")), admin);
    EXPECT_EQ(l.GetUsuarioPorUsername(QStringLiteral("Admin")), nullptr);
    EXPECT_EQ(l.GetUsuarioPorUsername(QStringLiteral("admin ")), nullptr);
    EXPECT_EQ(l.EmailUsuario(QStringLiteral("joao")), QStringLiteral("joao@loja"));
    EXPECT_EQ(l.EmailUsuario(QStringLiteral("ninguem")), QString());

    EXPECT_EQ(l.GetAdmin(), admin) << "\"admin\" first, wherever it stands";
    EXPECT_EQ(l.AdminAtivos(), 2);
    admin->SetInativo(true);
    EXPECT_EQ(l.GetAdmin(), ana) << "then the first active administrator, the inactive one passed over";
    EXPECT_EQ(l.AdminAtivos(), 1);
    ana->SetAdmin(false);
    EXPECT_EQ(l.GetAdmin(), nullptr);
    EXPECT_EQ(l.AdminAtivos(), 0);
    (void)inativo;
}

TEST(Cliente, KeyProxyAndTheClientListQueries) {
    TqzClientes l;
    auto novo = [&](std::int32_t handle, const char *nome, std::int32_t sessao, std::int32_t socket) {
        auto c = std::make_unique<TqzCliente>();
        c->Handle = handle;
        c->UserName = QString::fromLatin1(nome);
        c->SessionID = sessao;
        c->Socket = socket;
        return l.Add(std::move(c));
    };
    TqzCliente *semSessao = novo(7, "joao", 0, 0);
    TqzCliente *proxy = novo(8, "proxy", 3, 11);
    TqzCliente *ana = novo(9, "ana", 5, 12);
    novo(10, "ana2", 5, 13);

    EXPECT_EQ(semSessao->TipoClasse(), 2);
    EXPECT_EQ(proxy->GetChave(), qz::Variant(8));
    EXPECT_TRUE(proxy->Proxy());
    ana->UserName = QStringLiteral("Proxy");
    EXPECT_FALSE(ana->Proxy());
    ana->UserName = QStringLiteral("ana");

    EXPECT_EQ(l.ObtemClientePorHandle(7), semSessao);
    EXPECT_EQ(l.ObtemClientePorHandle(99), nullptr);
    EXPECT_EQ(l.ObtemClientePorSessionID(5), ana) << "the first one";
    // semSessao carries session 0 and socket 0, so a plain comparison would return it here and in
    // the socket lookup below.
    EXPECT_EQ(l.ObtemClientePorSessionID(0), nullptr) << "ids below 1 find nothing";
    EXPECT_EQ(l.ObtemClientePorSocket(12), ana);
    EXPECT_EQ(l.ObtemClientePorSocket(0), nullptr);

    // The entry 99/99 must be gone afterwards: the call replaces the contents instead of
    // appending. The result keeps list order, leaves out semSessao, whose two ids are 0, and lists
    // both clients that share session 5.
    TArraySessionSocket array{{99, 99}};
    l.ObtemSessionSocketArray(array);
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0].ssSession, 3);
    EXPECT_EQ(array[0].ssSocket, 11);
    EXPECT_EQ(array[2].ssSocket, 13);

    QString nome = QStringLiteral("x");
    std::int32_t handle = 0;
    EXPECT_TRUE(l.ObtemUsernameHandlePorSessionID(3, nome, handle));
    EXPECT_EQ(nome, QStringLiteral("proxy"));
    EXPECT_EQ(handle, 8);
    // A failed lookup overwrites both outputs, with an empty name and -1, so nothing from the
    // earlier success lingers.
    EXPECT_FALSE(l.ObtemUsernameHandlePorSessionID(42, nome, handle));
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(handle, -1);

    // Remove gives ownership back to the caller. fora keeps the object alive, so proxy is still a
    // valid pointer for the second Remove, which returns null because the list no longer holds it.
    std::unique_ptr<TqzCliente> fora = l.Remove(proxy);
    EXPECT_EQ(fora.get(), proxy);
    EXPECT_EQ(l.ObtemClientePorHandle(8), nullptr);
    EXPECT_EQ(l.Remove(proxy), nullptr);
}
