// The list saves of the store server's object saves (payment kinds, transaction types, users, configuration),
// the password hash they keep, and the load of a stored transaction's items.
#include "EngineTest.h"
#include "engine/SenhaHash.h"
#include "engine/TranDM.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzMsgPubPar.h"
#include "objects/qzTipoTran.h"
#include "objects/qzUsuario.h"

using namespace qz;
using qz::test::EngineTest;

class ListasDM : public EngineTest {
protected:
    // Returns the stored hash by query, so the tests see what was written and not what the user
    // object holds.
    QString senhaGuardada(const QString &usuario) {
        return valor(QStringLiteral("SELECT Senha FROM Usuario WHERE Username = :u"),
                     {{"u", Variant(usuario)}});
    }
};

TEST_P(ListasDM, ANewPaymentKindTakesTheNextIdAndAnOldOneIsRewritten) {
    TqzEspecie primeira;
    primeira.SetNome(QStringLiteral("Dinheiro"));
    dm->SalvaEspecie(primeira);
    EXPECT_EQ(primeira.ID(), 1) << "an empty table starts at 1";

    // Leaves a gap after 1 on purpose: the next ID is one above the highest, 7 + 1 = 8, and not
    // the first free one, 2.
    insere(dm->tEspecie, {{"ID", 7}, {"Nome", "Cartão"}, {"Tipo", 1}});
    TqzEspecie nova;
    nova.SetNome(QStringLiteral("Pix"));
    nova.SetTipo(2);
    nova.SetDiasRec(30);
    nova.SetTaxaDesc(Currency::fromDouble(2.5));
    dm->SalvaEspecie(nova);
    EXPECT_EQ(nova.ID(), 8);
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Especie WHERE ID = 8")), QStringLiteral("Pix"));

    // A cash kind always gives change, whatever its flag says.
    primeira.SetPermiteTroco(false);
    primeira.SetNome(QStringLiteral("Dinheiro vivo"));
    // The object already has ID 1 from its first save, so this one rewrites that row and the table
    // keeps its three rows: 1, 7 and 8.
    dm->SalvaEspecie(primeira);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Especie")), QStringLiteral("3"));
    qz::db::Query q(
        *db, QStringLiteral("SELECT Nome, PermiteTroco, DiasRec, TaxaDesc FROM Especie WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(1));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Dinheiro vivo"));
    // Stored as true although the flag was set to false above, because the kind is cash. The row
    // of kind 8 shows that the rule stops there: its flag stays false.
    EXPECT_TRUE(q.field(1).asBool());
    // The same query is used again: a new value for the parameter takes effect with the next open.
    q.setParam(QStringLiteral("id"), Variant(8));
    q.open();
    EXPECT_FALSE(q.field(1).asBool());
    EXPECT_EQ(q.field(2).asInt(), 30);
    EXPECT_EQ(q.field(3).asCurrency(), Currency::fromDouble(2.5));
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(ListasDM, ATransactionTypeIsWrittenByItsPropertiesAndRewrittenInPlace) {
    // Fills in the standard types first, so that saving type 4 meets an existing row and must
    // rewrite it, while 41 has none and is added.
    dm->PopulateTipoTran();
    TqzTipoTran t;
    t.Tipo = 4;
    t.Nome = QStringLiteral("Venda balcão");
    t.Visivel = false;
    t.TipoCad = 1;
    dm->SalvaTipoTran(t);
    TqzTipoTran nova;
    nova.Tipo = 41;
    nova.User = true;
    nova.Nome = QStringLiteral("Brinde");
    dm->SalvaTipoTran(nova);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM tipotran WHERE tipo = 4")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT nome FROM tipotran WHERE tipo = 4")),
              QStringLiteral("Venda balcão"));
    // The rows are read through the table here, so it is refreshed first to be sure that it shows
    // what the saves wrote.
    dm->tTipoTran.refresh();
    ASSERT_TRUE(dm->tTipoTran.findKey({Variant(4)}));
    EXPECT_FALSE(dm->tTipoTran.field(QStringLiteral("visivel")).asBool());
    ASSERT_TRUE(dm->tTipoTran.findKey({Variant(41)}));
    EXPECT_TRUE(dm->tTipoTran.field(QStringLiteral("user")).asBool());
    EXPECT_EQ(dm->tTipoTran.field(QStringLiteral("nome")).asString(), QStringLiteral("Brinde"));
}

TEST_P(ListasDM, AUserIsStoredWithAPasswordHashThatASaveWithoutPasswordKeeps) {
    TqzUsuario u;
    u.SetUsername(QStringLiteral("maria"));
    u.SetNome(QStringLiteral("Maria"));
    u.SetSenha(QStringLiteral("segredo1"));
    dm->SalvaUsuario(u);
    // Kept for two comparisons: a save without a password must leave exactly this text, and a save
    // with the same password must replace it.
    const QString hash = senhaGuardada(QStringLiteral("maria"));
    EXPECT_FALSE(hash.contains(QStringLiteral("segredo1")));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2_sha256$")));
    EXPECT_TRUE(ConfereSenha(QStringLiteral("segredo1"), hash));
    EXPECT_FALSE(ConfereSenha(QStringLiteral("segredo2"), hash));

    // Lists sent to clients carry no password; saving one back must not wipe it.
    u.SetSenha(QString());
    u.SetNome(QStringLiteral("Maria Silva"));
    dm->SalvaUsuario(u);
    EXPECT_EQ(senhaGuardada(QStringLiteral("maria")), hash);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Nome FROM Usuario WHERE Username = :u"), {{"u", Variant("maria")}}),
        QStringLiteral("Maria Silva"));
    // The user name identifies the row, so saving maria again changes her row and adds none.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Usuario")), QStringLiteral("1"));

    u.SetSenha(QStringLiteral("segredo1"));
    dm->SalvaUsuario(u);
    EXPECT_NE(senhaGuardada(QStringLiteral("maria")), hash) << "a new salt on every change";
    EXPECT_TRUE(ConfereSenha(QStringLiteral("segredo1"), senhaGuardada(QStringLiteral("maria"))));

    TqzUsuario semSenha;
    semSenha.SetUsername(QStringLiteral("caixa"));
    dm->SalvaUsuario(semSenha);
    dm->tUsuario.refresh();
    ASSERT_TRUE(dm->tUsuario.findKey({Variant("caixa")}));
    // An empty password is stored as no hash at all, and not as the hash of an empty text.
    EXPECT_TRUE(dm->tUsuario.field(QStringLiteral("Senha")).asString().isEmpty()) << "no password, no hash";
}

TEST_P(ListasDM, AUserSaveInsideTheCallersTransactionLeavesTheCommitToIt) {
    TqzUsuario u;
    u.SetUsername(QStringLiteral("joao"));
    {
        // Starts the transaction before the save, so SalvaUsuario runs nested: it must leave the
        // transaction open, and the rollback at the end of the block takes the new user with it.
        TTranDM externo(*dm, {&dm->tUsuario});
        dm->SalvaUsuario(u);
        EXPECT_TRUE(db->inTransaction());
    } // the caller rolls back
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Usuario")), QStringLiteral("0"));
}

TEST_P(ListasDM, TheConfigurationIsOneRowWrittenByItsProperties) {
    TqzConfig c;
    c.NaoVenderAlemEstoque = true;
    c.ComissaoPerc = 5;
    dm->SalvaConfig(c);
    c.ComissaoPerc = 7.5;
    // The second save has to find the row of the first one; the count of 1 and the 7.5 below show
    // that it was rewritten.
    dm->SalvaConfig(c);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("1"));
    dm->tConfig.refresh();
    dm->tConfig.first();
    EXPECT_TRUE(dm->tConfig.field(QStringLiteral("NaoVenderAlemEstoque")).asBool());
    EXPECT_DOUBLE_EQ(dm->tConfig.field(QStringLiteral("ComissaoPerc")).asDouble(), 7.5);

    ConfigGlobal().SetUrls(QStringLiteral("loja=http://127.0.0.1/loja"));
    // Takes the value from the global configuration, not from an object passed in, and writes it
    // into the existing row without adding another.
    dm->SalvaUrls();
    // Cleared before the check, so the value found below can come only from the table, and the
    // global object does not keep it.
    ConfigGlobal().SetUrls(QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT Urls FROM Config")), QStringLiteral("loja=http://127.0.0.1/loja"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("1"));
}

TEST_P(ListasDM, LoadIMEsReadsTheItemsOfOneStoredTransaction) {
    // Stored in the wrong order, item 2 before item 1, so that the expected order can come only
    // from the Item column and not from the row IDs. The row of transaction 6 must be left out.
    insere(dm->tMovEst, {{"Tran", 5}, {"Item", 2}, {"Produto", 11}, {"Quant", 2.0}});
    const std::int64_t primeiro =
        insere(dm->tMovEst, {{"Tran", 5}, {"Item", 1}, {"Produto", 10}, {"Quant", 4.0}});
    insere(dm->tMovEst, {{"Tran", 6}, {"Item", 1}, {"Produto", 12}, {"Quant", 1.0}});
    insere(dm->tMovEstTax, {{"movest", primeiro}, {"tax_id", 3}, {"nome", "ICMS"}, {"perc", 18.0}});
    TqzMovEst me;
    me.SetID(5);
    // Puts an item into the list beforehand: the load has to replace the contents, since adding to
    // them would give 3 items instead of 2.
    me.Itens().NewItem();
    dm->LoadIMEs(me);
    ASSERT_EQ(me.Itens().Count(), 2);
    EXPECT_EQ(me.Itens().GetItem(0)->imProduto, 10u);
    EXPECT_EQ(me.Itens().GetItem(0)->imID, std::int32_t(primeiro));
    EXPECT_EQ(me.Itens().GetItem(1)->imProduto, 11u);
    EXPECT_DOUBLE_EQ(me.Itens().GetItem(1)->imQuant, 2);
}

TEST_P(ListasDM, PushedParametersWriteOnlyWhatTheyCarryIntoTheConfigurationRow) {
    TmsgPubPar vazio;
    // With nothing to write, the save must not create an empty configuration row either.
    dm->SalvaConfigPB(vazio);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("0"))
        << "all Null writes nothing";

    TmsgPubPar p;
    p.pbHPConta = Variant("conta@loja.com.br");
    p.pbBotoes = Variant("botoes-1");
    // There is no row yet, so the first real values create it; the second push below has to find
    // that same row.
    dm->SalvaConfigPB(p);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT HomePage_AddConta FROM Config")),
              QStringLiteral("conta@loja.com.br"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Botoes FROM Config")), QStringLiteral("botoes-1"));

    TmsgPubPar q;
    q.pbBanners = Variant("banners-2");
    q.pbStoreData = Variant("{}");
    // Carried along with two real values to show that the save passes over it and still writes the
    // others.
    q.pbBRT = Variant(1); // not a configuration value
    dm->SalvaConfigPB(q);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("1"));
    // q leaves pbBotoes unset, and Null means no change, not empty: the value of the first push
    // survives.
    EXPECT_EQ(valor(QStringLiteral("SELECT Botoes FROM Config")), QStringLiteral("botoes-1"))
        << "Null keeps it";
    EXPECT_EQ(valor(QStringLiteral("SELECT Banners FROM Config")), QStringLiteral("banners-2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT StoreData FROM Config")), QStringLiteral("{}"));
}

QZ_DB_BACKENDS(ListasDM);

TEST(SenhaHash, HashesAreSaltedAndOnlyTheirOwnFormChecks) {
    const QString a = GeraHashSenha(QStringLiteral("1234"));
    const QString b = GeraHashSenha(QStringLiteral("1234"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(ConfereSenha(QStringLiteral("1234"), a));
    EXPECT_TRUE(ConfereSenha(QStringLiteral("1234"), b));
    EXPECT_FALSE(ConfereSenha(QStringLiteral("12345"), a));
    EXPECT_FALSE(ConfereSenha(QString(), a));
    // The stored text has its parts separated by $, with the number of iterations as the second
    // one. Since it is kept beside the hash, a check can read it from there.
    EXPECT_EQ(a.split(QLatin1Char('$')).value(1), QStringLiteral("120000"));

    // No password gives no hash, and that empty text matches an empty password and nothing else; a
    // typed password must fail against it.
    EXPECT_EQ(GeraHashSenha(QString()), QString());
    EXPECT_TRUE(ConfereSenha(QString(), QString()));
    EXPECT_FALSE(ConfereSenha(QStringLiteral("x"), QString()));
    // Texts that are not a complete hash are refused without an exception: plain text, even when
    // it equals the password, an iteration count of zero, another scheme's name, and a text with
    // empty salt and hash.
    for (const char *ruim :
         {"1234", "pbkdf2_sha256$0$AAAAAAAAAAA=$AAAA", "md5$1$aa$bb", "pbkdf2_sha256$10$$"})
        EXPECT_FALSE(ConfereSenha(QStringLiteral("1234"), QString::fromLatin1(ruim))) << ruim;
}
