// The card vouchers and the customer account receipt on a real store, printed on the test's own queue and
// read back from the PDF of each job: which layout each TEF_Config setting chooses (its page width and the
// voucher text it shows), one operation or every operation of a sale, two cancellation copies, and the
// account receipt's amounts in the store's money format.
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "PdfTeste.h"
#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"

namespace qz::test {
namespace {

// Runs on a store opened afresh by the base fixture. The print options are shared by the process,
// so their text is saved in SetUp and put back in TearDown, after the module that uses them is
// released.
class ComprovantesTEF : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before the store is used.
        if (IsSkipped() || HasFatalFailure()) return;
        opcoesAntes = gRecibo().text();
        CriaDmComp();
        ASSERT_NE(dmComp(), nullptr);
    }
    void TearDown() override {
        LiberaDmComp();
        gRecibo().setText(opcoesAntes);
        LojaAberta::TearDown();
    }

    // Removes the old settings first, so exactly one TEF_Config row is left after each call and a
    // test can change the layout between two prints.
    void configura(int tamImp, int cli, int codLoja, const QString &impressora) {
        executa(QStringLiteral("delete from TEF_Config"));
        db::Query q(*db, QStringLiteral("insert into TEF_Config (ArqReq, ArqResp, CodSeq, TEF, TamImp, "
                                        "LayoutImpCli, LayoutImpLoja, Impressora) values ('/tmp/a/', "
                                        "'/tmp/b/', 1, :tef, :tam, :cli, :loja, :imp)"));
        q.setParam(QStringLiteral("tef"), true);
        q.setParam(QStringLiteral("tam"), tamImp);
        q.setParam(QStringLiteral("cli"), cli);
        q.setParam(QStringLiteral("loja"), codLoja);
        q.setParam(QStringLiteral("imp"), impressora);
        q.exec();
    }

    // A card operation of the sale tran whose voucher texts carry its tag; its UID.
    QString operacao(const Guid &tran, const QString &tag) {
        db::Table t(*db, QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
        t.open();
        t.insert();
        const Guid uid = Guid::create();
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Tran")).setGuid(tran);
        // Raw amounts count ten-thousandths: 123400 is 12.34.
        t.field(QStringLiteral("valorVenda")).setCurrency(Currency::fromRaw(123400));
        // Each voucher column holds its own name after the tag, for example "PRIMEIRO CompLoja".
        // The printed text therefore shows both which operation and which column a job was taken
        // from.
        for (const char *campo : {"CompCli", "CompCliRed", "CompLoja", "CompPadrao", "CompCanc"})
            t.field(QString::fromLatin1(campo))
                .setString(tag + QStringLiteral(" ") + QString::fromLatin1(campo));
        t.post();
        return uid.toString();
    }

    struct Via {
        double largura;
        QString texto;
    };
    // One entry for each job of the queue so far, in the order of the jobs. Line breaks and runs
    // of blanks become single blanks, so the text can be compared whole with what operacao stored.
    std::vector<Via> vias(const FilaImpressaoTeste &fila) {
        std::vector<Via> res;
        for (const QByteArray &pdf : fila.trabalhos())
            res.push_back({larguraPaginaMm(pdf), textoDoPdf(pdf).simplified()});
        return res;
    }

    QString opcoesAntes;
};

// In the cases, TamImp 0 prints pages of about 73 mm, 1 prints 56 mm and 2 prints nothing.
// Customer code 3 leaves out the customer's copy, so that case gives one job. Store code 2 takes
// the reduced customer text instead of CompLoja. SEGUNDO belongs to the same sale and must not
// appear, since kind 0 prints the first operation alone.
TEST_P(ComprovantesTEF, SizeAndLayoutCodesChooseTheCopiesOfTheFirstOperationOfTheSale) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const Guid venda = Guid::create();
    operacao(venda, QStringLiteral("PRIMEIRO"));
    operacao(venda, QStringLiteral("SEGUNDO"));
    struct Caso {
        int tamImp, cli, loja;
        std::vector<std::pair<double, const char *>> esperado; // page width, voucher text of each job
    };
    const Caso casos[] = {
        {0, 0, 0, {{73, "CompCli"}, {73, "CompLoja"}}},
        {1, 0, 2, {{56, "CompCli"}, {56, "CompCliRed"}}},
        {0, 1, 2, {{73.5, "CompPadrao"}, {73, "CompCliRed"}}},
        {1, 1, 0, {{56, "CompPadrao"}, {56, "CompLoja"}}},
        {0, 3, 0, {{73, "CompLoja"}}},
        {2, 0, 0, {}},
    };
    // Running total, since the queue keeps the jobs of earlier cases: 2, 4, 6, 8, 9 and 9 after
    // the six cases.
    int jobs = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "TamImp " << c.tamImp << " cli " << c.cli << " loja " << c.loja);
        configura(c.tamImp, c.cli, c.loja, fila.nome());
        TdmComp::ImprimeTEF()(venda.toString(), 0);
        jobs += int(c.esperado.size());
        ASSERT_EQ(fila.esperaTrabalhos(jobs), true);
        // Waits 800 ms for one job too many. The last case expects no job at all, and this wait is
        // what proves it.
        EXPECT_FALSE(fila.esperaTrabalhos(jobs + 1, 800));
        const std::vector<Via> v = vias(fila);
        ASSERT_EQ(int(v.size()), jobs);
        for (size_t i = 0; i < c.esperado.size(); ++i) {
            // Picks this case's jobs from the end of the list: in the second case jobs is 4 and
            // two are expected, so i = 0 reads v[2].
            const Via &via = v[size_t(jobs) - c.esperado.size() + i];
            EXPECT_NEAR(via.largura, c.esperado[i].first, 0.2);
            EXPECT_EQ(via.texto, QStringLiteral("PRIMEIRO ") + QString::fromLatin1(c.esperado[i].second));
        }
    }
}

TEST_P(ComprovantesTEF, EveryOperationOfASaleOneByItsOwnRowAndTwoCancellationCopies) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const Guid venda = Guid::create();
    operacao(venda, QStringLiteral("PRIMEIRO"));
    const QString segundo = operacao(venda, QStringLiteral("SEGUNDO"));
    // An operation of another sale, which must stay out of the prints of venda. It is also the
    // third row counted at the end.
    operacao(Guid::create(), QStringLiteral("OUTRA"));
    configura(0, 0, 0, fila.nome());

    dmComp()->ImprimeTEFVenda(venda.toString());
    ASSERT_TRUE(fila.esperaTrabalhos(4));
    QStringList textos;
    for (const Via &v : vias(fila))
        textos << v.texto;
    EXPECT_EQ(textos,
              (QStringList{"PRIMEIRO CompCli", "PRIMEIRO CompLoja", "SEGUNDO CompCli", "SEGUNDO CompLoja"}));

    // The row itself (any kind but 0), then its cancellation: two copies, reduced by TamImp 1.
    TdmComp::ImprimeTEF()(segundo, 1);
    // Changed after the reprint above, so jobs 5 and 6 keep the wide layout and only the two
    // cancellation copies come out at 56 mm.
    configura(1, 0, 0, fila.nome());
    dmComp()->ImprimeTEFCanc(segundo, 0);
    ASSERT_TRUE(fila.esperaTrabalhos(8));
    const std::vector<Via> v = vias(fila);
    EXPECT_EQ(v[4].texto, QStringLiteral("SEGUNDO CompCli"));
    EXPECT_EQ(v[5].texto, QStringLiteral("SEGUNDO CompLoja"));
    for (int i : {6, 7}) {
        EXPECT_EQ(v[size_t(i)].texto, QStringLiteral("SEGUNDO CompCanc"));
        EXPECT_NEAR(v[size_t(i)].largura, 56, 0.2);
    }
    // Byte for byte but the creation time, which moves on when the two copies fall on both sides of a second.
    const auto semData = [](const QByteArray &pdf) {
        static const QRegularExpression data(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
        return QString::fromLatin1(pdf).remove(data);
    };
    EXPECT_EQ(semData(fila.trabalhos().at(6)), semData(fila.trabalhos().at(7)));

    // An unknown row or sale, a text that is no GUID, or no TEF settings: nothing.
    dmComp()->ImprimeTEFCanc(Guid::create().toString(), 0);
    TdmComp::ImprimeTEF()(QStringLiteral("x'; drop table TEF_Tran; --"), 0);
    dmComp()->ImprimeTEFVenda(Guid::create().toString());
    executa(QStringLiteral("delete from TEF_Config"));
    TdmComp::ImprimeTEF()(venda.toString(), 0);
    dmComp()->ImprimeTEFCanc(segundo, 0);
    // Eight jobs were printed so far. None of the five calls above may add a ninth.
    EXPECT_FALSE(fila.esperaTrabalhos(9, 1500));
    // The text with a quote and a statement in it was handled as a plain value: the table is still
    // there with its three rows.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TEF_Tran")), 3);
}

TEST_P(ComprovantesTEF, AccountReceiptShowsTheBalancesInTheStoreFormatOnTheDebtPaymentPrinter) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const auto moedaAntes = std::tuple(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais,
                                       ConfigGlobal().fmt_sep_decimal, ConfigGlobal().fmt_simbmoeda);
    // Puts the shared money format back when the test ends, also when an ASSERT leaves it early.
    const auto volta = qScopeGuard([&] {
        std::tie(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal,
                 ConfigGlobal().fmt_simbmoeda) = moedaAntes;
    });
    ConfigGlobal().fmt_moeda = true;
    ConfigGlobal().fmt_decimais = 2;
    ConfigGlobal().fmt_sep_decimal = QStringLiteral(",");
    ConfigGlobal().fmt_simbmoeda = QStringLiteral("R$");
    // The format has a part for positive amounts and one for negative amounts, with the minus sign
    // before the symbol. The receipt below shows it as -R$50,45.
    EXPECT_EQ(TdmComp::FormatoCC(QStringLiteral("R$"), 2), QStringLiteral("R$0.00;-R$0.00"));

    executa(QStringLiteral("update Config set RecNomeLoja = 'Papelaria Boa Vista', RecRodape = ''"));
    const Guid uid = Guid::create();
    {
        db::Table t(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
        t.open();
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Tipo")).setInt(8);
        t.field(QStringLiteral("NomeCliente")).setString(QStringLiteral("Maria da Silva"));
        // The amounts agree with each other: -50.45 before, 12.34 paid, -38.11 left.
        t.field(QStringLiteral("SaldoAntCC")).setCurrency(Currency::fromRaw(-504500));
        t.field(QStringLiteral("ValorCC")).setCurrency(Currency::fromRaw(123400));
        t.field(QStringLiteral("SaldoCC")).setCurrency(Currency::fromRaw(-381100));
        t.field(QStringLiteral("Obs")).setString(QStringLiteral("Pago no balcão"));
        t.post();
    }
    // The receipt prints the row's number, not its UID, so the number is read back for the
    // comparison.
    const std::int64_t id = conta(QStringLiteral("select ID from Tran where NomeCliente = 'Maria da Silva'"));

    // No printer for type 3 nor type 0: nothing.
    gRecibo().SetImpressora(TipoDocRecibo::Venda, QString());
    gRecibo().SetImpressora(TipoDocRecibo::PgDebito, QString());
    dmComp()->ImprimeCC(uid.toString(), false);
    EXPECT_FALSE(fila.esperaTrabalhos(1, 1000));

    // Type 0's printer stands in for type 3; the roll, then the sheet.
    gRecibo().SetImpressora(TipoDocRecibo::Venda, fila.nome());
    // The same transaction is printed twice with this option switched in between: on, a 78 mm
    // roll; off, a 210 mm sheet.
    gRecibo().SetRelCXBobina(true);
    dmComp()->ImprimeCC(uid.toString(), false);
    gRecibo().SetRelCXBobina(false);
    dmComp()->ImprimeCC(uid.toString(), false);
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    const std::vector<Via> v = vias(fila);
    EXPECT_NEAR(v[0].largura, 78, 0.2);
    EXPECT_NEAR(v[1].largura, 210, 0.2);
    for (const Via &via : v) {
        for (const QString &t :
             {QStringLiteral("Papelaria Boa Vista"), QStringLiteral("Maria da Silva"),
              QStringLiteral("Saldo Anterior -R$50,45"), QStringLiteral("Valor Pago R$12,34"),
              QStringLiteral("Saldo Restante -R$38,11"), QStringLiteral("Transação: %1").arg(id)})
            EXPECT_TRUE(via.texto.contains(t)) << t.toStdString() << " in: " << via.texto.toStdString();
    }
    EXPECT_TRUE(v[0].texto.contains(QStringLiteral("Observações: Pago no balcão")))
        << v[0].texto.toStdString();
    EXPECT_TRUE(v[1].texto.contains(QStringLiteral("Recibo de Pagamento")));

    // Without notes the roll leaves their caption out.
    executa(QStringLiteral("update Tran set Obs = '' where ID = :id"), {{"id", Variant(id)}});
    gRecibo().SetRelCXBobina(true);
    dmComp()->ImprimeCC(uid.toString(), false);
    ASSERT_TRUE(fila.esperaTrabalhos(3));
    EXPECT_FALSE(textoDoPdf(fila.trabalhos().at(2)).contains(QStringLiteral("Observações")));
}

// Every test above runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, ComprovantesTEF, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
