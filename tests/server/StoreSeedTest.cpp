// The rows a new store starts with: written by the real program on its first start, and only then.
#include <csignal>

#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "engine/qzSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;

namespace {

struct Linhas {
    QStringList usuarios; // "name admin inativo senha-vazia"
    QStringList especies; // "id nome tipo"
    int configs = 0;
    QString pais;
    QString tipo4;
    int tipos = 0;
    QStringList credenciadoras;
    QStringList unidades;
};

Linhas le(const QString &home) {
    auto db = db::Database::open("sqlite:" + home + "/data/qel.db");
    db->setSchema(&storeSchema());
    Linhas l;
    db::Table u(*db, "Usuario", "IUsername");
    u.open();
    for (u.first(); !u.eof(); u.next())
        l.usuarios << QStringLiteral("%1 %2 %3 %4")
                          .arg(u.field("Username").asString())
                          .arg(u.field("Admin").asBool())
                          .arg(u.field("Inativo").asBool())
                          .arg(u.field("Senha").asString().isEmpty());
    db::Table e(*db, "Especie", "IID");
    e.open();
    for (e.first(); !e.eof(); e.next())
        l.especies << QStringLiteral("%1 %2 %3")
                          .arg(e.field("ID").asInt())
                          .arg(e.field("Nome").asString())
                          .arg(e.field("Tipo").asInt());
    db::Table c(*db, "Config");
    c.open();
    l.configs = int(c.recordCount());
    c.first();
    if (!c.eof()) l.pais = c.field("Pais").asString();
    db::Table t(*db, "tipotran", "I_tipo");
    t.open();
    l.tipos = int(t.recordCount());
    if (t.findKey({Variant(4)})) l.tipo4 = t.field("nome").asString();
    db::Table tc(*db, "TefCredenciadora", "IID");
    tc.open();
    for (tc.first(); !tc.eof(); tc.next())
        l.credenciadoras << tc.field("Nome").asString();
    db::Query un(*db, "SELECT Descricao FROM Unidade ORDER BY Descricao");
    un.open();
    for (un.first(); !un.eof(); un.next())
        l.unidades << un.field(0).asString();
    return l;
}

void para(test::QelservProcess &p) {
    p.signal(SIGTERM);
    ASSERT_EQ(p.waitExit(), std::optional<int>(0));
}

} // namespace

TEST(StoreSeed, ANewStoreGetsItsSeedRowsOnceAndTheyAreNotWrittenAgain) {
    test::QelservProcess p;
    {
        // A service started with the C locale names no country: the store still gets one.
        const QByteArray antes = qgetenv("LC_ALL");
        qputenv("LC_ALL", "C");
        const bool iniciou = p.start();
        if (antes.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", antes);
        ASSERT_TRUE(iniciou) << p.output().toStdString();
    }
    para(p);
    const Linhas nova = le(p.home());
    EXPECT_EQ(nova.pais, QStringLiteral("BR"));
    EXPECT_EQ(nova.usuarios, QStringList({"admin 1 0 1"})) << "admin, an administrator without a password";
    EXPECT_EQ(nova.especies, QStringList({"1 Dinheiro 0", "2 Cartão de Crédito 1", "3 Cartão de Débito 1",
                                          "4 PIX 3", "5 Link de Pagamento 4"}));
    EXPECT_EQ(nova.unidades, QStringList({"CX", "KG", "Lata", "Peça", "UN", "metro"}));
    ASSERT_EQ(nova.credenciadoras.size(), 44);
    EXPECT_EQ(nova.credenciadoras.first(), QStringLiteral("VISANET"));
    EXPECT_EQ(nova.credenciadoras.last(), QStringLiteral("HIPERCARD"));
    EXPECT_EQ(nova.configs, 1);
    EXPECT_EQ(nova.tipo4, "Venda");
    EXPECT_GT(nova.tipos, 20);
    EXPECT_TRUE(p.logText().contains("admin")) << p.logText().toStdString();
    {
        // A new store needs no repair: its repair steps are marked, and it is at the program's release.
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db::Query q(*db, "SELECT Info, ver FROM syslog ORDER BY Info");
        q.open();
        QStringList marcas;
        int versao = 0;
        for (q.first(); !q.eof(); q.next()) {
            marcas << q.field(0).asString();
            if (q.field(0).asString() == "lastver") versao = q.field(1).asInt();
        }
        EXPECT_GE(versao, 500);
        EXPECT_TRUE(marcas.contains("ReprocessaITranDeb")) << marcas.join(',').toStdString();
        EXPECT_TRUE(marcas.contains("UploadImageToAWS"));
        for (const char *semente : {"Add_Especie_Vq", "CriaTefCredenciadora", "AddUF"})
            EXPECT_TRUE(marcas.contains(semente)) << semente;
    }

    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM Especie");
        db->execute("DELETE FROM Unidade WHERE Descricao <> 'UN'");
        // The shop renamed and hid its counter sale and added a type of its own.
        db->execute("UPDATE tipotran SET nome = 'Venda balcão', visivel = 0 WHERE tipo = 4");
        db->execute("INSERT INTO tipotran (tipo, nome) VALUES (41, 'Troca')");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas depois = le(p.home());
    EXPECT_EQ(depois.usuarios, nova.usuarios);
    EXPECT_TRUE(depois.especies.isEmpty()) << "a kind the store deleted does not come back";
    EXPECT_EQ(depois.unidades, QStringList{"UN"});
    EXPECT_EQ(depois.credenciadoras, nova.credenciadoras) << "seeds are written once";
    EXPECT_EQ(depois.configs, 1);
    EXPECT_EQ(depois.tipo4, QStringLiteral("Venda balcão")) << "a plain restart keeps the shop's types";
    EXPECT_EQ(depois.tipos, nova.tipos + 1);
    EXPECT_TRUE(p.logText().contains("Manutenção do banco concluída")) << p.logText().toStdString();

    // A store last brought up to date by an older release gets the release's types again.
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("UPDATE syslog SET ver = ver - 1 WHERE Info = 'lastver'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas nova2 = le(p.home());
    EXPECT_EQ(nova2.tipo4, "Venda");
    EXPECT_EQ(nova2.tipos, nova.tipos) << "types 40 to 255 are not the release's";
}

// A store this engine made before the card and unit seeds existed gets, once, what it has under no name of
// its own: the cards and the three units, never a second "pix" or "kg", nor the editor's first list.
TEST(StoreSeed, AStoreFromBeforeTheCardAndUnitSeedsGetsWhatItLacksOnce) {
    test::QelservProcess p;
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM syslog WHERE Info IN ('semente unidades', 'semente cartões e PIX')");
        db->execute("DELETE FROM Especie WHERE ID IN (2, 3)");
        db->execute("UPDATE Especie SET Nome = 'pix' WHERE ID = 4");
        db->execute("DELETE FROM Unidade");
        db->execute("INSERT INTO Unidade (Descricao) VALUES ('kg')");
        db->execute("INSERT INTO Unidade (Descricao) VALUES ('Litro')");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas l = le(p.home());
    EXPECT_EQ(l.especies, QStringList({"1 Dinheiro 0", "4 pix 3", "5 Link de Pagamento 4",
                                       "6 Cartão de Crédito 1", "7 Cartão de Débito 1"}));
    EXPECT_EQ(l.unidades, QStringList({"CX", "Litro", "UN", "kg"}));
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM Especie WHERE ID = 6");
        db->execute("DELETE FROM Unidade WHERE Descricao = 'CX'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas depois = le(p.home());
    EXPECT_EQ(depois.especies.size(), 4) << "what the shop removed stays removed";
    EXPECT_EQ(depois.unidades, QStringList({"Litro", "UN", "kg"}));
}
