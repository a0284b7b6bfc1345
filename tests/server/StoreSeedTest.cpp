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

// Starts the real server program, stops it and reads its SQLite file directly to see which rows
// the start wrote. le() takes a snapshot of the seeded tables as a Linhas, and para() ends the
// process before the file is read or edited. Between starts the tests change rows to play the
// shop's own edits, or change syslog markers to make the store look older. The next start on the
// same home then shows what is delivered again and what is left alone.
struct Linhas {
    QStringList usuarios; // "name admin inativo senha-vazia"
    QStringList especies; // "id nome tipo"
    int configs = 0;
    // Stays empty when Config has no row.
    QString pais;
    // The name of transaction type 4, empty when that type is missing.
    QString tipo4;
    int tipos = 0;
    QStringList credenciadoras;
    QStringList unidades;
};

Linhas le(const QString &home) {
    auto db = db::Database::open("sqlite:" + home + "/data/qel.db");
    // The db::Table cursors below name tables and indexes of this schema; the tests that use plain
    // SQL open the file without it.
    db->setSchema(&storeSchema());
    Linhas l;
    // Reading through a named index fixes the row order, so whole lists can be compared. The
    // booleans print as 1 or 0: "admin 1 0 1" is an administrator, not inactive, with an empty
    // password.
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
    // The check for eof keeps an empty Config from being read; the count above reports that case.
    if (!c.eof()) l.pais = c.field("Pais").asString();
    db::Table t(*db, "tipotran", "I_tipo");
    t.open();
    l.tipos = int(t.recordCount());
    // A key that is not found leaves tipo4 empty, so the comparison fails instead of reading some
    // other row.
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
    // ASSERT_EQ returns from this helper, not from the test that called it, and needs a void
    // function. An exit without a code, or with one other than 0, is a failure.
    ASSERT_EQ(p.waitExit(), std::optional<int>(0));
}

} // namespace

TEST(StoreSeed, ANewStoreGetsItsSeedRowsOnceAndTheyAreNotWrittenAgain) {
    test::QelservProcess p;
    {
        // A service started with the C locale names no country: the store still gets one.
        const QByteArray antes = qgetenv("LC_ALL");
        // The child process inherits this environment, so the variable is changed here and put
        // back right after the start.
        qputenv("LC_ALL", "C");
        const bool iniciou = p.start();
        // A null array means LC_ALL was not set at all; putting back an empty value would not be
        // the same.
        if (antes.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", antes);
        // Checked after the restore, because a failed ASSERT leaves the test at once and would
        // keep LC_ALL at C for the tests that follow.
        ASSERT_TRUE(iniciou) << p.output().toStdString();
    }
    para(p);
    const Linhas nova = le(p.home());
    EXPECT_EQ(nova.pais, QStringLiteral("BR"));
    EXPECT_EQ(nova.usuarios, QStringList({"admin 1 0 1"})) << "admin, an administrator without a password";
    EXPECT_EQ(nova.especies, QStringList({"1 Dinheiro 0", "2 Cartão de Crédito 1", "3 Cartão de Débito 1",
                                          "4 PIX 3", "5 Link de Pagamento 4"}));
    EXPECT_EQ(nova.unidades, QStringList({"CX", "KG", "Lata", "Peça", "UN", "metro"}));
    // An ASSERT, since first() and last() below must not be called on an empty list.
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
        // versao stays 0 when there is no lastver row, so this also proves that the row exists.
        EXPECT_GE(versao, 500);
        EXPECT_TRUE(marcas.contains("ReprocessaITranDeb")) << marcas.join(',').toStdString();
        EXPECT_TRUE(marcas.contains("UploadImageToAWS"));
        for (const char *semente : {"Add_Especie_Vq", "CriaTefCredenciadora", "AddUF"})
            EXPECT_TRUE(marcas.contains(semente)) << semente;
    }

    {
        // The inner scope closes this connection before the server is started on the file again.
        // The seed markers in syslog are left in place, and they are what keeps the deleted rows
        // from coming back.
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM Especie");
        db->execute("DELETE FROM Unidade WHERE Descricao <> 'UN'");
        // The shop renamed and hid its counter sale and added a type of its own.
        db->execute("UPDATE tipotran SET nome = 'Venda balcão', visivel = 0 WHERE tipo = 4");
        // 41 lies in the range 40 to 255, outside the release's own types.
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
    // The one extra type is the shop's 41.
    EXPECT_EQ(depois.tipos, nova.tipos + 1);
    EXPECT_TRUE(p.logText().contains("Manutenção do banco concluída")) << p.logText().toStdString();

    // A store last brought up to date by an older release gets the release's types again.
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        // Lowered relative to the stored number, so the test holds for whatever release the
        // program has: 501 would become 500, and the steps of the release run again.
        db->execute("UPDATE syslog SET ver = ver - 1 WHERE Info = 'lastver'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas nova2 = le(p.home());
    EXPECT_EQ(nova2.tipo4, "Venda");
    // Type 41 is gone and the renamed sale has its name back: a new release replaces the whole
    // type list, while a plain restart does not touch it.
    EXPECT_EQ(nova2.tipos, nova.tipos) << "types 40 to 255 are not the release's";
}

TEST(StoreSeed, AStoreOfTheFirstTemplateDeliveryGetsTheNewOnesAndKeepsWhatTheShopChangedOrRemoved) {
    test::QelservProcess p;
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    // Returns the first column of each row as text, on a connection that closes with the call, so
    // none is open when the server starts again. The SQL passes through fromLatin1, so keep the
    // statements to plain ASCII; an accented letter would arrive garbled.
    const auto doc = [&](const char *sql) {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db::Query q(*db, QString::fromLatin1(sql));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    };
    ASSERT_EQ(doc("SELECT COUNT(*) FROM Doc WHERE Obs IS NULL OR Obs = ''"), QStringList({"0"}))
        << "every delivered template has its description";
    EXPECT_EQ(doc("SELECT Nome FROM Doc WHERE Img IS NULL ORDER BY ID"),
              QStringList({"Etiquetas - folha A4"}))
        << "the receipts have their example pictures";
    for (const QString &img : doc("SELECT hex(substr(Img, 1, 4)) FROM Doc WHERE Img IS NOT NULL"))
        EXPECT_EQ(img, QStringLiteral("89504E47")) << "a PNG picture";
    {
        // The store as the first delivery left it: six templates of version 1 without descriptions; then
        // the shop changed the text receipt and removed the order on a roll.
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        // The UIDs differ in their last digits, so this text comparison keeps those up to 06 and
        // drops the later templates.
        db->execute("DELETE FROM Doc WHERE UID > '{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}'");
        db->execute("UPDATE Doc SET SRECVER = 1, Obs = NULL");
        // Follows the update of all rows, so the shop's receipt also has version 1 and no
        // description. Custom = 1 marks it as changed by the shop.
        db->execute("UPDATE Doc SET Custom = 1, Nome = 'Nosso recibo', Doc = 'da loja' "
                    "WHERE UID = '{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}'");
        db->execute("DELETE FROM Doc WHERE UID = '{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A03}'");
        // With the old marker name in syslog and the new one absent, the store counts as served by
        // the first delivery but not by the second.
        db->execute("UPDATE syslog SET Info = 'semente modelos' WHERE Info = 'semente modelos 2'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    // Each row reads as name, version and whether it has a description; a NULL Obs falls to 'sem'.
    // Of the six old templates five are left: four move to version 2 and the shop's stays at 1.
    // Four new ones arrive at version 1, and the removed order on a roll does not return.
    EXPECT_EQ(doc("SELECT Nome || ' ' || SRECVER || ' ' || CASE WHEN Obs > '' THEN 'com' ELSE 'sem' END "
                  "FROM Doc ORDER BY UID"),
              QStringList({"Recibo de venda - bobina 2 com", "Nosso recibo 1 sem", "Pedido - texto 2 com",
                           "Pagamento de débito - bobina 2 com", "Etiquetas - folha A4 2 com",
                           "Recibo de venda - folha A4 1 com", "Pedido - folha A4 1 com",
                           "Pagamento de débito - folha A4 1 com", "Pagamento de débito - texto 1 com"}));
    EXPECT_EQ(doc("SELECT CAST(Doc AS TEXT) FROM Doc WHERE Nome = 'Nosso recibo'"), QStringList({"da loja"}));
    // value(0) gives an empty string when the row is missing, so the test fails here instead of
    // reading past the list.
    EXPECT_TRUE(doc("SELECT CAST(Doc AS TEXT) FROM Doc WHERE Nome = 'Recibo de venda - bobina'")
                    .value(0)
                    .contains("moneyTotalItem"))
        << "the unchanged template takes the new version";

    // A later start delivers nothing again.
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM Doc WHERE Nome = 'Pedido - folha A4'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    // The nine templates less the one just deleted.
    EXPECT_EQ(doc("SELECT COUNT(*) FROM Doc"), QStringList({"8"}));
}

// A store this engine made before the card and unit seeds existed gets, once, what it has under no name of
// its own: the cards and the three units, never a second "pix" or "kg", nor the editor's first list.
TEST(StoreSeed, AStoreFromBeforeTheCardAndUnitSeedsGetsWhatItLacksOnce) {
    test::QelservProcess p;
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        // Without these two markers the next start treats both seeds as never run, although the
        // other seeds keep theirs.
        db->execute("DELETE FROM syslog WHERE Info IN ('semente unidades', 'semente cartões e PIX')");
        db->execute("DELETE FROM Especie WHERE ID IN (2, 3)");
        // Small letters on purpose: the seed has to recognise its "PIX" in the shop's "pix", as it
        // does "KG" in "kg".
        db->execute("UPDATE Especie SET Nome = 'pix' WHERE ID = 4");
        db->execute("DELETE FROM Unidade");
        db->execute("INSERT INTO Unidade (Descricao) VALUES ('kg')");
        db->execute("INSERT INTO Unidade (Descricao) VALUES ('Litro')");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas l = le(p.home());
    // The cards come back under 6 and 7, after the highest ID in use, and not under the freed 2
    // and 3.
    EXPECT_EQ(l.especies, QStringList({"1 Dinheiro 0", "4 pix 3", "5 Link de Pagamento 4",
                                       "6 Cartão de Crédito 1", "7 Cartão de Débito 1"}));
    // CX and UN are added. Lata, Peça and metro, which a new store gets, are not.
    EXPECT_EQ(l.unidades, QStringList({"CX", "Litro", "UN", "kg"}));
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        db->execute("DELETE FROM Especie WHERE ID = 6");
        db->execute("DELETE FROM Unidade WHERE Descricao = 'CX'");
    }
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    para(p);
    const Linhas depois = le(p.home());
    // Five kinds less the deleted credit card; the markers written by the previous start hold the
    // seed back.
    EXPECT_EQ(depois.especies.size(), 4) << "what the shop removed stays removed";
    EXPECT_EQ(depois.unidades, QStringList({"Litro", "UN", "kg"}));
}
