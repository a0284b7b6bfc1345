// The main data module's fiscal switches and checks, on the store's own rows, and the activation notice at a
// loopback fake of the "mailer" service.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include "FakeHttpServer.h"
#include "LojaAberta.h"
#include "cloud/qelUrls.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Sets the store's switches, customers, sales and tax rules, then checks what the data module
// answers from them: the document kind of a sale, whether a customer's data will do, and which
// notice is mailed. Rows are written behind the module's back, so a table it already holds open
// has to be refreshed before the call under test. Dialogs are replaced by functions in the slots
// of DialogosDados, and the mail service by a local HTTP server whose requests are read back field
// by field.
class DadosFiscal : public LojaAberta {
protected:
    // One setting of the store's switches. The cases fill it by position, so the order of the
    // fields matters: three neighbouring flags could be swapped without a compile error.
    struct NF {
        const char *uf;
        bool nfce;
        bool nfe;
        bool nfeVenda;
        int padrao;
    };
    // The update has no WHERE and so sets whatever configuration rows there are. The refresh
    // afterwards makes the module's open table read the new values; without it a case could be
    // judged by the switches of the one before.
    void configura(const NF &c) {
        executa(QStringLiteral("UPDATE NFCONFIG SET End_UF = :uf, EmitirNFCe = :nfce, EmitirNFE = :nfe, "
                               "nfe_venda = :v, tipodoc_padrao = :p"),
                {{"uf", Variant(c.uf)},
                 {"nfce", Variant(c.nfce)},
                 {"nfe", Variant(c.nfe)},
                 {"v", Variant(c.nfeVenda)},
                 {"p", Variant(c.padrao)}});
        dados->Tab().tNFConfig.refresh();
    }
    // Goes through a table cursor, because after the post it still stands on the new row and its
    // ID can be read there without a search.
    std::int64_t cliente(const QString &cpf, bool pj) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Cliente ") + cpf);
        t.field(QStringLiteral("Cpf")).setString(cpf);
        t.field(QStringLiteral("PJuridica")).setBool(pj);
        t.post();
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // Adds a sale (kind 4) issued in the given environment: in the checks below 2 counts as
    // homologation and 1 as production.
    void tran(int amb, bool cancelado) {
        db::Table t(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Tipo")).setInt(4);
        t.field(QStringLiteral("AmbNFe")).setInt(amb);
        t.field(QStringLiteral("Cancelado")).setBool(cancelado);
        t.post();
    }
};

TEST_P(DadosFiscal, DocumentKindOfASaleFollowsTheStoreSwitches) {
    // The kind asked for and the kind that must come back. In the cases 1 is NFC-e, 2 is SAT, 3 is
    // NF-e and 0 is none or not chosen.
    struct Caso {
        NF nf;
        int pedido;
        int esperado;
    };
    const Caso casos[] = {
        {{"SP", true, false, false, 0}, 1, 2},  // São Paulo issues SAT, not NFC-e
        {{"RJ", true, false, false, 0}, 3, 1},  // NF-e off, NFC-e on
        {{"RJ", true, true, true, 2}, 0, 3},    // both on, the default is NF-e
        {{"SP", true, true, true, 1}, 0, 2},    // both on, the default is the coupon: SAT in São Paulo
        {{"RJ", true, true, true, 7}, 0, 0},    // an unknown default gives none
        {{"RJ", false, true, false, 0}, 1, 3},  // only NF-e
        {{"RJ", true, true, false, 0}, 3, 1},   // NF-e on but not for sales while NFC-e is on
        {{"RJ", false, false, false, 0}, 3, 3}, // nothing on: left alone
        {{"RJ", true, false, false, 0}, 9, 9},  // an unknown kind is never touched
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.nf.uf << " nfce " << c.nf.nfce << " nfe " << c.nf.nfe << " venda " << c.nf.nfeVenda
                     << " padrao " << c.nf.padrao << " kind " << c.pedido);
        configura(c.nf);
        EXPECT_EQ(dados->CorrigeTipoNFEVenda(std::uint8_t(c.pedido)), c.esperado);
    }
    // NF-e is on here but not for sales. So NFAtivo holds while EmiteNFeVenda does not, and there
    // is no kind for the user to choose.
    configura({"SP", true, true, false, 0});
    EXPECT_TRUE(dados->SATAtivo());
    EXPECT_TRUE(dados->NFAtivo());
    EXPECT_FALSE(dados->EmiteNFeVenda());
    EXPECT_FALSE(dados->EscolherTipoDoc());
}

TEST_P(DadosFiscal, TaxNumberChecksOfCustomers) {
    struct Caso {
        const char *cpf;
        bool pj;
        // 0 accepts the customer and 1 refuses the tax number. An empty number is accepted here,
        // unlike in the NF-e check of a customer in Brazil.
        int esperado;
    };
    const Caso casos[] = {
        {"111.111.111-11", false, 1}, // eleven equal digits fail the CPF test
        {"", false, 0},
        {"529.982.247-25", false, 0},
        {"11.222.333/0001-81", true, 0},
        {"529.982.247-25", true, 1}, // a company needs a CNPJ
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cpf);
        // Each case gets a customer of its own, so no result can come from an earlier number. The
        // same valid CPF passes for a person and fails once the row says company, which shows that
        // PJuridica picks the test.
        EXPECT_EQ(dados->ClienteOKNFCE_SAT(std::int32_t(cliente(QString::fromLatin1(c.cpf), c.pj))),
                  c.esperado);
    }
}

TEST_P(DadosFiscal, NFeRecipientNeedsATaxNumberAndACompleteAddressWhichGetsOneRowOfItsOwn) {
    const auto id = std::int32_t(cliente(QStringLiteral("529.982.247-25"), false));
    // Street, number, city, state, city code and country are all filled in, so the short CEP is
    // the one thing left to refuse.
    executa(QStringLiteral(
                "UPDATE Cliente SET Endereco = 'Rua das Flores', End_Numero = '12', Cidade = 'Campinas', "
                "UF = 'SP', CEP = '13010-00', End_CodMun = '3509502', Pais = 'BR' WHERE ID = :id"),
            {{"id", Variant(id)}});
    // A new query is opened on each call, so the count is taken from the table as it is then.
    const auto linhas = [&] {
        db::Query q(*db, QStringLiteral("SELECT COUNT(*) FROM endereco WHERE cliente_id = :id"));
        q.setParam(QStringLiteral("id"), id);
        q.open();
        return q.field(0).asInt64();
    };
    // The customer is changed by SQL between the calls, so tbCli is read again first; otherwise
    // the check could see the old address or tax number.
    const auto verifica = [&] {
        dados->Tab().tbCli.refresh();
        return int(dados->ClienteOkNFE(id));
    };
    EXPECT_EQ(verifica(), 2); // seven digits of CEP
    // The address row is made even though the customer was refused.
    EXPECT_EQ(linhas(), 1);
    executa(QStringLiteral("UPDATE Cliente SET CEP = '13010-001' WHERE ID = :id"), {{"id", Variant(id)}});
    EXPECT_EQ(verifica(), 0);
    EXPECT_EQ(linhas(), 1); // the row made the first time is found, none added

    // The join returns a row only if the customer's endereco_id names an existing address, so this
    // proves the link as well as the copied city.
    db::Query ligado(*db, QStringLiteral("SELECT c.endereco_id, e.cidade FROM Cliente c JOIN endereco e ON "
                                         "e.endereco_id = c.endereco_id WHERE c.ID = :id"));
    ligado.setParam(QStringLiteral("id"), id);
    ligado.open();
    ASSERT_FALSE(ligado.eof());
    EXPECT_EQ(ligado.field(1).asString(), QStringLiteral("Campinas"));

    // The second check digit of 529.982.247 works out as 5, so an ending of 24 is invalid. The
    // address is complete by now, which leaves code 1, the tax number's, as the answer.
    executa(QStringLiteral("UPDATE Cliente SET Cpf = '529.982.247-24' WHERE ID = :id"),
            {{"id", Variant(id)}});
    EXPECT_EQ(verifica(), 1);
    // Abroad the tax number is not asked and street and city are enough.
    executa(QStringLiteral("UPDATE Cliente SET Cpf = '', Pais = 'PT', End_Numero = '' WHERE ID = :id"),
            {{"id", Variant(id)}});
    EXPECT_EQ(verifica(), 0);
    // An unknown customer is answered with the tax number's code and not with an exception.
    EXPECT_EQ(dados->ClienteOkNFE(999999), 1);
}

TEST_P(DadosFiscal, ConsumerQuestionIsAskedOnceForACompanyAndStored) {
    const auto pessoa = std::int32_t(cliente(QStringLiteral("529.982.247-25"), false));
    const auto empresa = std::int32_t(cliente(QStringLiteral("11.222.333/0001-81"), true));
    // A person is never asked: the empty dialog slot is not reached.
    EXPECT_TRUE(dados->ChecaCliConsumidorOk(pessoa));
    // With no dialog in the slot, a question that has to be asked ends in an exception naming the
    // dialog. Reaching the next line without one is therefore a failure.
    try {
        dados->ChecaCliConsumidorOk(empresa);
        ADD_FAILURE() << "the empty slot was not reported";
    } catch (const EDialogoIndisponivel &e) {
        EXPECT_EQ(e.Dialogo(), QStringLiteral("TFrmConsumidor.Consumidor"));
    }
    int perguntas = 0;
    bool resposta = false;
    // The dialog sets the answer to true even when it returns false. A null column after the first
    // call thus proves that a cancelled dialog's answer is thrown away.
    DialogosDados().TFrmConsumidor_Consumidor = [&](bool &aConsumidor) {
        ++perguntas;
        aConsumidor = true;
        return resposta;
    };
    EXPECT_FALSE(dados->ChecaCliConsumidorOk(empresa));
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Consumidor FROM Cliente WHERE ID = :id"), {{"id", Variant(empresa)}})
            .isNull());
    resposta = true;
    EXPECT_TRUE(dados->ChecaCliConsumidorOk(empresa));
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Consumidor FROM Cliente WHERE ID = :id"), {{"id", Variant(empresa)}})
            .toBool());
    // The stored answer now settles it: the dialog was shown once when cancelled and once when
    // confirmed, so the count stays at 2.
    EXPECT_TRUE(dados->ChecaCliConsumidorOk(empresa));
    EXPECT_EQ(perguntas, 2);
}

TEST_P(DadosFiscal, HomologationAndProductionSalesAndRejectedVoidings) {
    // One cancelled sale in each environment comes first, so that a check which forgot the
    // Cancelado flag would be caught before the valid sales are added.
    tran(2, true);
    tran(1, true);
    EXPECT_FALSE(dados->TemVendaHomo()) << "a cancelled homologation sale counts";
    EXPECT_FALSE(dados->TemVendaProd());
    tran(2, false);
    tran(1, false);
    EXPECT_TRUE(dados->TemVendaHomo());
    EXPECT_TRUE(dados->TemVendaProd());
    // With this local setting at 1 the production check answers false, although the uncancelled
    // production sale is still in the table.
    IniLocal().setValue(QStringLiteral("xydost"), QStringLiteral("1"));
    EXPECT_FALSE(dados->TemVendaProd());

    EXPECT_FALSE(dados->TemInutRej());
    db::Table inut(*db, QStringLiteral("nfe_inut"), QStringLiteral("IID"));
    inut.open();
    // Only the last of seven voidings is rejected, so looking at the first row alone would miss
    // it.
    for (int i = 1; i <= 7; ++i) {
        inut.append();
        inut.field(QStringLiteral("RejErro")).setBool(i == 7);
        inut.post();
    }
    // Confirms the set-up before the check: the rejected row is the seventh and the flag was
    // really stored.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ID FROM nfe_inut WHERE RejErro = :t"), {{"t", Variant(true)}}).toInt(),
        7);
    EXPECT_TRUE(dados->TemInutRej());
}

TEST_P(DadosFiscal, TaxRulesWithSubstitutionAndFuelOperations) {
    db::Table linhas(*db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    linhas.open();
    // Adds one line of a tax rule, always for transaction kind 4; rule, place and CFOP vary.
    const auto linha = [&](int regra, int local, int cfop) {
        linhas.append();
        linhas.field(QStringLiteral("id_brtrib")).setInt(regra);
        linhas.field(QStringLiteral("tipo")).setInt(4);
        linhas.field(QStringLiteral("local")).setInt(local);
        linhas.field(QStringLiteral("cfop")).setInt(cfop);
        linhas.post();
    };
    // Rules 3 and 4 share 5102 and differ in their second line. So 6404 alone makes rule 3 one
    // with substitution, and the answer has to come from all lines of a rule, not just the first.
    // Rule 5 has a fuel operation only.
    linha(3, 0, 5102);
    linha(3, 1, 6404);
    linha(4, 0, 5102);
    linha(4, 1, 6102);
    linha(5, 1, 6661);
    db::Table regras(*db, QStringLiteral("BRTrib"), QStringLiteral("IID"));
    regras.open();
    for (const char *cfop : {"5102", "5656"}) {
        regras.append();
        regras.field(QStringLiteral("Nome")).setString(QStringLiteral("Regra"));
        regras.field(QStringLiteral("CFOP_nfce")).setString(QString::fromLatin1(cfop));
        regras.post();
    }
    // The NFC-e check goes by the rule's own CFOP_nfce column, so it needs the real IDs of the two
    // rules; they are looked up, not assumed.
    const int semComb = valor(QStringLiteral("SELECT ID FROM BRTrib WHERE CFOP_nfce = '5102'")).toInt();
    const int comb = valor(QStringLiteral("SELECT ID FROM BRTrib WHERE CFOP_nfce = '5656'")).toInt();

    EXPECT_TRUE(dados->TribTemSt(3));
    EXPECT_FALSE(dados->TribTemSt(4));
    // A rule without lines has no substitution.
    EXPECT_FALSE(dados->TribTemSt(99));
    EXPECT_FALSE(dados->TribTemCFOPCombustivel(3));
    EXPECT_TRUE(dados->TribTemCFOPCombustivel(5));
    EXPECT_FALSE(dados->TribTemCFOPCombustivelNFCe(std::uint32_t(semComb)));
    EXPECT_TRUE(dados->TribTemCFOPCombustivelNFCe(std::uint32_t(comb)));
    // The rule table is left where it rested.
    EXPECT_FALSE(dados->Tab().tbBRTrib_Tipo.hasRange());
}

TEST_P(DadosFiscal, ActivationNoticeReachesTheMailerWithTheStoreData) {
    FakeHttpServer mailer;
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("ok")));
    // Points the service name at the local server, so that the notice never leaves this machine.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() + QStringLiteral("/mailer/"));
    // The plus sign is there on purpose for the form: a body encoded as a URL query could turn it
    // into a space, and the subject and text below expect it intact.
    ConfigGlobal().Conta = QStringLiteral("loja+1@exemplo.com.br");
    executa(QStringLiteral("UPDATE NFCONFIG SET CNPJ = :c, RazaoSocial = :r, End_UF = :uf"),
            {{"c", Variant("11.222.333/0001-81")}, {"r", Variant("Açaí & Cia Ltda")}, {"uf", Variant("PA")}});
    dados->Tab().tNFConfig.refresh();

    // No notice mailbox: nothing goes out.
    dados->EnviaEmailAtivacaoNF(false, QString(), QString());
    EXPECT_EQ(mailer.totalCalls(), 0);

    IniLocal().setValue(DadosCfg::EmailAvisoNF, QStringLiteral("avisos@fabricante.test"));
    dados->EnviaEmailAtivacaoNF(false, QString(), QString());
    // Stops the test here if nothing arrived, because the next line reads the last request.
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 1);
    const FakeRequest ativou = mailer.lastRequest(QStringLiteral("/mailer/"));
    EXPECT_TRUE(ativou.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(ativou.body.contains("Content-Transfer-Encoding: 8bit"));
    const auto f = camposDoForm(ativou);
    EXPECT_EQ(f.value(QStringLiteral("from_name")), QStringLiteral("NFCe QEL"));
    // The one configured mailbox is both sender and recipient.
    EXPECT_EQ(f.value(QStringLiteral("from_email")), QStringLiteral("avisos@fabricante.test"));
    EXPECT_EQ(f.value(QStringLiteral("to[][email]")), QStringLiteral("avisos@fabricante.test"));
    // The value of a missing key is an empty string too, so the presence of the field is checked
    // apart from its emptiness.
    EXPECT_TRUE(f.contains(QStringLiteral("to[][name]")));
    EXPECT_EQ(f.value(QStringLiteral("to[][name]")), QString());
    EXPECT_EQ(f.value(QStringLiteral("subject")), QStringLiteral("Ativou NFC-e: loja+1@exemplo.com.br"));
    EXPECT_EQ(f.value(QStringLiteral("tags")), QStringLiteral("nfce"));
    // The time of sending is not known beforehand, so only the shape of date and time is fixed;
    // dots and the plus sign are escaped to match literally.
    static const QRegularExpression ativacao(QStringLiteral(
        "^A loja loja\\+1@exemplo\\.com\\.br, Razao Social: Açaí & Cia Ltda, UF: PA, CNPJ: "
        "11\\.222\\.333/0001-81, ativou a emissão de NFC-e em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\.$"));
    EXPECT_TRUE(ativacao.match(f.value(QStringLiteral("body"))).hasMatch()) << f.value("body").toStdString();

    // The former tax number and company name turn the notice into one about a change, and the text
    // sets them against the current values in NFCONFIG.
    dados->EnviaEmailAtivacaoNF(true, QStringLiteral("00.000.000/0001-91"), QStringLiteral("Velha Ltda"));
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 2);
    const auto g = camposDoForm(mailer.lastRequest(QStringLiteral("/mailer/")));
    EXPECT_EQ(g.value(QStringLiteral("from_name")), QStringLiteral("NFe QEL"));
    EXPECT_EQ(g.value(QStringLiteral("subject")),
              QStringLiteral("Alterou dados NF-e: loja+1@exemplo.com.br"));
    EXPECT_EQ(g.value(QStringLiteral("tags")), QStringLiteral("nfe"));
    // Each changed value gives a phrase from old to new, and the two are joined by " e ". The
    // pattern is anchored at both ends, so extra text would fail it.
    static const QRegularExpression alteracao(QStringLiteral(
        "^A loja loja\\+1@exemplo\\.com\\.br fez alterações nos dados para a emissão de NF-e em "
        "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: Alterou o CNPJ de 00\\.000\\.000/0001-91 para "
        "11\\.222\\.333/0001-81 e Alterou a Razão social de Velha Ltda para Açaí & Cia Ltda$"));
    EXPECT_TRUE(alteracao.match(g.value(QStringLiteral("body"))).hasMatch()) << g.value("body").toStdString();

    // A mailer that is down costs the user nothing.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=http://127.0.0.1:1/mailer/"));
    EXPECT_NO_THROW(dados->EnviaEmailAtivacaoNF(true, QString(), QString()));
    // The list of addresses is one shared instance, so the dead one is not left in it for the next
    // test.
    TqelUrls::Instance().SetString(QString());
}

QZ_DB_BACKENDS(DadosFiscal);

} // namespace
} // namespace qz::test
