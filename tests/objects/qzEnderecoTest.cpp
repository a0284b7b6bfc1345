// The address value: both row shapes round-trip through a real store database, the NF-e check, the
// comparison and the three summaries.
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "engine/qzSchema.h"
#include "objects/qzConfig.h"
#include "objects/qzEndereco.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz::db;
using qz::test::DbTest;

namespace {

// A store in Brazil, the program's configuration put back after.
class LojaNoBrasil {
public:
    // Pais has to be BR because an empty country on an address falls back to the store's. Without
    // this the results would depend on the configuration the program happens to have.
    LojaNoBrasil() {
        auto c = std::make_unique<TqzConfig>(QLocale::c());
        c->Pais = QStringLiteral("BR");
        // The swap hands back the configuration in force before, and this object owns it until its
        // destructor runs.
        m_antiga = TrocaConfigGlobal(std::move(c));
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests do not inherit this configuration.
    ~LojaNoBrasil() { TrocaConfigGlobal(std::move(m_antiga)); }

private:
    std::unique_ptr<TqzConfig> m_antiga;
};

// An address with its text fields filled. Position, owner, country and the three flags keep their
// defaults, so a test sets those itself. Each call builds a new object with an enID of its own, so
// two results differ in the id and in no compared field.
TqzEndereco completo() {
    TqzEndereco e;
    e.enDest = QStringLiteral("Ana Lúcia");
    e.enEndereco = QStringLiteral("Rua das Flores");
    e.enNumero = QStringLiteral("120");
    e.enEndereco2 = QStringLiteral("Apto 3");
    e.enBairro = QStringLiteral("Centro");
    e.enCidade = QStringLiteral("Campinas");
    e.enUF = QStringLiteral("SP");
    e.enCEP = QStringLiteral("13010-111");
    e.enCodMun = QStringLiteral("3509502");
    e.enObs = QStringLiteral("Portão azul");
    return e;
}

} // namespace

// Fixture for the tests that go through a database: a store schema on the backend under test and a
// Brazilian store around it.
class Endereco : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // db may be null after the base SetUp, and upgrading the schema would then dereference it.
        if (db) upgradeStoreDatabase(*db);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the Brazilian
    // configuration covers the schema upgrade, the test body and the clean-up.
    LojaNoBrasil loja;
};

TEST_P(Endereco, AnEnderecoRowRoundTripsWithPositionAndFlags) {
    TqzEndereco e = completo();
    e.enCliente = 42;
    e.enPos = 2;
    e.enDefEntrega = true;
    // One character more than the 60 that are read back below, the smallest input that shows the
    // cut.
    e.enEndereco = QString(61, QLatin1Char('R'));
    {
        // The block destroys the writing table before the query reads, so the values checked come
        // from the database and not from this table's buffer.
        Table t(*db, QStringLiteral("endereco"));
        t.open();
        t.insert();
        e.SaveToDataset(t);
        t.post();
    }
    Query q(*db,
            QStringLiteral("SELECT endereco_id, cliente_id, pos, endereco, cep, end_codmun, def_ent, def_cad "
                           "FROM endereco"));
    q.open();
    ASSERT_FALSE(q.eof());
    // The row carries the id the object had before saving; the database does not hand out another.
    EXPECT_EQ(q.field(0).asString(), e.enID.toString());
    EXPECT_EQ(q.field(1).asInt64(), 42);
    EXPECT_EQ(q.field(2).asInt(), 2);
    EXPECT_EQ(q.field(3).asString(), QString(60, QLatin1Char('R'))); // cut at the column's size, no error
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("13010-111"));
    EXPECT_EQ(q.field(5).asString(), QStringLiteral("3509502"));
    EXPECT_TRUE(q.field(6).asBool());
    // def_cad was not set on the object, so it shows that each flag goes to its own column and
    // that def_ent does not spill over.
    EXPECT_FALSE(q.field(7).asBool());

    Table t(*db, QStringLiteral("endereco"));
    t.open();
    TqzEndereco lido;
    lido.LoadFromDataset(t);
    EXPECT_EQ(lido.enID, e.enID);
    // The object in memory still holds 61 characters because saving did not shorten it. It is
    // brought to the stored 60 so that Alterou compares equal values.
    e.enEndereco = QString(60, QLatin1Char('R'));
    EXPECT_FALSE(lido.Alterou(e));
}

TEST_P(Endereco, AClienteRowTakesTheOwnerFromIdAndGivesTheMainAddressEveryFlag) {
    db->execute(QStringLiteral("INSERT INTO Cliente (Nome) VALUES ('Ana')"));
    Table t(*db, QStringLiteral("Cliente"));
    t.open();
    // The row was inserted by SQL, so its key is read back instead of being assumed.
    const std::uint32_t id = std::uint32_t(t.field(QStringLiteral("ID")).asInt64());
    TqzEndereco e = completo();
    e.enCliente = id;
    // Position 3 is set on purpose: a Cliente row gives position 0 when loaded below, whatever the
    // saved object had.
    e.enPos = 3;
    // The client row exists already, so the address is written into it by an edit, where the
    // endereco test inserts.
    t.edit();
    e.SaveToDataset(t);
    t.post();

    Query q(*db,
            QStringLiteral("SELECT Endereco, End_Numero, CEP, End_CodMun, Cidade, endereco_id FROM Cliente"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Rua das Flores"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("120"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("13010-111"));
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("3509502"));
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("Campinas"));
    EXPECT_EQ(q.field(5).asString(), e.enID.toString());

    // This goes past the open table, which must be refreshed before the load can see the emptied
    // country.
    db->execute(QStringLiteral("UPDATE Cliente SET Pais = ''"));
    t.refresh();
    TqzEndereco lido;
    // A country different from the store's is put in first, so BR below proves that the load
    // replaced it and did not merely leave a default.
    lido.enPais = QStringLiteral("PT");
    lido.LoadFromDataset(t);
    EXPECT_EQ(lido.enCliente, id);
    EXPECT_EQ(lido.enPos, 0);
    // completo() set none of these flags. They are true because an address kept in the client row
    // serves as the main one for all three uses.
    EXPECT_TRUE(lido.enDefCad && lido.enDefCobr && lido.enDefEntrega);
    EXPECT_EQ(lido.enPais, QStringLiteral("BR")); // an empty country is the store's
    EXPECT_EQ(lido.enID, e.enID);
}

TEST_P(Endereco, ANullIdKeepsTheObjectsOwnAndAnEmptyOneGetsANewOneEachLoad) {
    db->execute(QStringLiteral("INSERT INTO Cliente (Nome) VALUES ('Sem endereço')"));
    Table t(*db, QStringLiteral("Cliente"));
    t.open();
    TqzEndereco e;
    // The insert above gives no endereco_id, so the column is null and the load must leave this id
    // alone.
    const qz::Guid proprio = e.enID;
    e.LoadFromDataset(t);
    EXPECT_EQ(e.enID, proprio);

    Query vazio(*db, QStringLiteral("UPDATE Cliente SET endereco_id = :g"));
    // This stores an empty Guid, which is a value and not a null, and so takes the other path of
    // the load.
    vazio.setParam(QStringLiteral("g"), qz::Guid());
    vazio.exec();
    t.refresh();
    TqzEndereco a, b;
    a.LoadFromDataset(t);
    b.LoadFromDataset(t);
    EXPECT_FALSE(a.enID.isEmpty());
    // Two loads of one row give two ids, so the new id is not written back by loading. Code that
    // needs a stable id must save the address after the load.
    EXPECT_NE(a.enID, b.enID);
}

QZ_DB_BACKENDS(Endereco);

TEST(EnderecoValor, NFeOkNeedsEveryBrazilianFieldAndEightCepDigits) {
    // These tests use TEST and have no fixture, so each one sets the store's country itself.
    LojaNoBrasil loja;
    // Each row changes one field of a valid address, and the empty name changes none. The CEP is
    // judged by its digit count: 12345-678 has eight and passes, 1234-567 has seven and 123456789
    // nine, and both fail. Blanks count as empty, and a lone dash is no municipality code.
    // Complement and district may be missing.
    const struct {
        const char *campo;
        const char *valor;
        bool ok;
    } casos[] = {
        {"", "", true},
        {"cep", "12345-678", true},
        {"cep", "1234-567", false},
        {"cep", "123456789", false},
        {"numero", " ", false},
        {"codmun", "-", false},
        {"uf", "", false},
        {"cidade", "  ", false},
        {"endereco", "", false},
        {"endereco2", "", true},
        {"bairro", "", true},
    };
    for (const auto &c : casos) {
        // A fresh address for each row keeps one case's bad value out of the next.
        TqzEndereco e = completo();
        const QString v = QString::fromUtf8(c.valor);
        // Held as std::string so that == compares the text and not the pointers.
        const std::string campo = c.campo;
        if (campo == "cep") e.enCEP = v;
        if (campo == "numero") e.enNumero = v;
        if (campo == "codmun") e.enCodMun = v;
        if (campo == "uf") e.enUF = v;
        if (campo == "cidade") e.enCidade = v;
        if (campo == "endereco") e.enEndereco = v;
        if (campo == "endereco2") e.enEndereco2 = v;
        if (campo == "bairro") e.enBairro = v;
        EXPECT_EQ(e.NFeOk(), c.ok) << c.campo << "=" << c.valor;
    }
    // An address abroad is held to a shorter rule: with street and city it passes, without number,
    // CEP, state or municipality code. The lower-case codes show that the case of the country does
    // not matter.
    TqzEndereco fora;
    fora.enPais = QStringLiteral("pt");
    fora.enEndereco = QStringLiteral("Rua Augusta 10");
    EXPECT_FALSE(fora.NFeOk());
    fora.enCidade = QStringLiteral("Lisboa");
    EXPECT_TRUE(fora.NFeOk());
    EXPECT_TRUE(fora.is_foreign());
    fora.enPais = QStringLiteral("br");
    EXPECT_FALSE(fora.is_foreign());
    EXPECT_TRUE(fora.is_br());
}

TEST(EnderecoValor, AlterouIgnoresTheIdButSeesEveryOtherField) {
    LojaNoBrasil loja;
    const TqzEndereco a = completo();
    TqzEndereco b = completo();
    EXPECT_NE(a.enID, b.enID);
    EXPECT_FALSE(a.Alterou(b));
    b.enEndereco2 = QStringLiteral("Apto 4");
    EXPECT_TRUE(a.Alterou(b));
    // Starting again from a undoes the changed complement, so the flag is the one difference left
    // for the next check.
    b = a;
    b.enDefCobr = true;
    EXPECT_TRUE(a.Alterou(b));
    TqzEndereco c;
    // Assign copies the id as well, so the copy stands for the same stored address, unlike a
    // second completo().
    c.Assign(a);
    EXPECT_EQ(c.enID, a.enID);
    EXPECT_FALSE(c.Alterou(a));
}

TEST(EnderecoValor, SummariesJoinOnlyWhatIsFilled) {
    LojaNoBrasil loja;
    const TqzEndereco e = completo();
    // Lines are joined by CR LF. Street, number and complement share one line with spaces between,
    // and the city line also holds state, CEP and municipality code.
    EXPECT_EQ(e.Resumo(), QStringLiteral("Ana Lúcia\r\nRua das Flores 120 Apto 3\r\nCentro\r\nCampinas, SP, "
                                         "13010-111, IBGE: 3509502\r\nPortão azul"));
    // The delivery form shortens the city line to city and state, without CEP or municipality
    // code.
    EXPECT_EQ(
        e.ResumoEntrega(),
        QStringLiteral("Ana Lúcia\r\nRua das Flores 120 Apto 3\r\nCentro\r\nCampinas-SP\r\nPortão azul"));
    // Given the store's address, the delivery form drops the city line when the cities match.
    // CAMPINAS matches Campinas, so case is ignored, and the state left unset here does not
    // prevent the match.
    TqzEndereco loja2;
    loja2.enCidade = QStringLiteral("CAMPINAS");
    EXPECT_EQ(e.ResumoEntrega(&loja2),
              QStringLiteral("Ana Lúcia\r\nRua das Flores 120 Apto 3\r\nCentro\r\nPortão azul"));
    EXPECT_EQ(e.ResumoLinhaUnica(), QStringLiteral("Rua das Flores 120 Apto 3, Centro, Campinas-SP"));

    TqzEndereco semNumero;
    semNumero.enEndereco = QStringLiteral("Av. Brasil");
    semNumero.enEndereco2 = QStringLiteral("fundos");
    // With no number the blanks on both sides of it remain, which gives two spaces before the
    // complement.
    EXPECT_EQ(semNumero.ResumoLinhaUnica(), QStringLiteral("Av. Brasil  fundos"));

    TqzEndereco cidade;
    EXPECT_TRUE(cidade.Vazio());
    EXPECT_EQ(cidade.Resumo(), QString());
    cidade.enCidade = QStringLiteral("Recife");
    // Without street, district or CEP, neither blank lines nor stray commas are left behind.
    cidade.enUF = QStringLiteral("PE");
    cidade.enObs = QStringLiteral("x");
    EXPECT_FALSE(cidade.Vazio());
    EXPECT_EQ(cidade.Resumo(), QStringLiteral("Recife, PE\r\nx"));

    TqzEndereco fora;
    fora.enPais = QStringLiteral("US");
    fora.enEndereco = QStringLiteral("1 Main St");
    fora.enEndereco2 = QStringLiteral("Suite 2");
    fora.enCidade = QStringLiteral("Boston");
    fora.enUF = QStringLiteral("MA");
    // The code is filled in to show that a foreign summary leaves it out. The complement also gets
    // a line of its own there, while the one-line form keeps it beside the street with a single
    // space.
    fora.enCodMun = QStringLiteral("123");
    EXPECT_EQ(fora.Resumo(), QStringLiteral("1 Main St\r\nSuite 2\r\nBoston, MA"));
    EXPECT_EQ(fora.ResumoLinhaUnica(), QStringLiteral("1 Main St Suite 2, Boston-MA"));
}
