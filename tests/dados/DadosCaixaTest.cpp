// The main data module's cash-register actions against the real store server: the proposed opening balance,
// opening through the dialog, closing with its checks, note and CSV export, register ranges and the running
// balance per payment means.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "LojaAberta.h"
#include "PostingStore.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/qzCaixas.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/CodePage.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Amounts are read from text so that values such as 100.37 are exact and do not pass through a
// double.
Currency din(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// The registers are prepared and checked on the test's own connection, while the actions run
// through dados. A check therefore sees what was stored and not what the module believes.
class DadosCaixa : public LojaAberta {
protected:
    // Writes a register that is already closed straight into the table, so a test can choose its
    // opening time and totals freely, which opening and closing through the server would not
    // allow.
    void caixaFechado(DateTime abertura, const char *saldoAnt, const char *totalFinal, const char *supr,
                      const char *sangria) {
        db::Table t(*db, QStringLiteral("Caixa"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Aberto")).setBool(false);
        t.field(QStringLiteral("Abertura")).setDateTime(abertura);
        t.field(QStringLiteral("SaldoAnt")).setCurrency(din(saldoAnt));
        t.field(QStringLiteral("TotalFinal")).setCurrency(din(totalFinal));
        t.field(QStringLiteral("Supr")).setCurrency(din(supr));
        t.field(QStringLiteral("Sangria")).setCurrency(din(sangria));
        t.post();
    }
    // Reads the stored row; dados->Estado can lag behind it, because the module hears of a closing
    // through an event.
    bool aberto(std::int32_t id) {
        return valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}})
            .toBool();
    }
};

// The proposal is the last register's opening balance plus its total plus cash put in minus cash
// taken out: 100 + 50 + 20 - 30 = 140. The older register with 7.77 and 1.11 must not be added in.
TEST_P(DadosCaixa, ProposedOpeningBalanceCarriesTheLastRegisterOnlyWhenKept) {
    ConfigGlobal().ManterSaldoCaixa = true;
    EXPECT_EQ(dados->SaldoInicialCx(), Currency()) << "no register yet";
    caixaFechado(DateTime::now().addDays(-3), "7.77", "1.11", "0", "0");
    caixaFechado(DateTime::now().addDays(-2), "100", "50", "20", "30");
    EXPECT_EQ(dados->SaldoInicialCx(), din("140"));
    // Uneven cents show that nothing is rounded on the way: 100.37 + 50.21 + 20.05 - 30.10 =
    // 140.53.
    caixaFechado(DateTime::now().addDays(-1), "100.37", "50.21", "20.05", "30.10");
    EXPECT_EQ(dados->SaldoInicialCx(), din("140.53"));
    // Finding the last register may need another order of the shared table; afterwards it has to
    // be back on its usual index.
    EXPECT_EQ(dados->Tab().tbCaixa.indexName(), QStringLiteral("IAberto"));
    // The same rows are still there, so the zero comes from the setting alone.
    ConfigGlobal().ManterSaldoCaixa = false;
    EXPECT_EQ(dados->SaldoInicialCx(), Currency());
}

// CaixaFechado does more than ask: with no register open it tells the user, offers the opening
// dialog and answers true if the register is still closed afterwards.
TEST_P(DadosCaixa, OpeningAsksTheBalanceAndARefusalSendsNothing) {
    ConfigGlobal().ManterSaldoCaixa = true;
    caixaFechado(DateTime::now().addDays(-1), "100", "50", "20", "30");
    Currency proposto;
    bool aceita = false;
    // The balance goes in as the proposal and out as the user's entry. The hook changes it even
    // when it refuses, so a refused 75.35 that was sent anyway would leave an open register in the
    // table.
    DialogosDados().TFrmAbrirCaixa_Abrir = [&](Currency &saldo) {
        proposto = saldo;
        saldo = din("75.35");
        return aceita;
    };
    EXPECT_TRUE(dados->CaixaFechado());
    EXPECT_EQ(proposto, din("140"));
    EXPECT_EQ(
        programa.mensagens.value(0),
        QStringLiteral("O caixa está fechado. É necessário abrir o caixa para executar essa operação."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE Aberto = :t"), {{"t", Variant(true)}}),
              0);

    aceita = true;
    // Now false, as the dialog was accepted. The register starts with the 75.35 that was entered,
    // not with the proposed 140.
    EXPECT_FALSE(dados->CaixaFechado());
    const std::int32_t id = dados->Estado.CaixaAberto;
    ASSERT_GT(id, 0);
    EXPECT_TRUE(aberto(id));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}}),
              din("75.35"));
    EXPECT_TRUE(dados->Estado.CaixaNaoAuto);
    // Open: nothing is asked again.
    DialogosDados().TFrmAbrirCaixa_Abrir = nullptr;
    // The dialog hook is empty now, so this passes just because an open register is enough for the
    // answer.
    EXPECT_FALSE(dados->CaixaFechado());
}

// Two checks come before the closing dialog. The counter fechar tells them apart from a refusal
// inside the dialog: it must stay 0, and the register must stay open.
TEST_P(DadosCaixa, ClosingIsRefusedWhileAHomologationSaleOrARejectedVoidingExists) {
    const std::int32_t id = abreCaixa(din("10"));
    ASSERT_GT(id, 0);
    TCancelarHomMsg visto;
    // Keeps the texts handed to the dialog, since the wording is part of what is checked.
    DialogosDados().TFrmNFCeCancelarHomo_ExisteVendaHomo = [&](const TCancelarHomMsg &m) {
        visto = m;
        return true;
    };
    DialogosDados().TFrmInutRejeitada_ExisteRejInut = [] { return true; };
    int fechar = 0;
    DialogosDados().TFrmFecharCaixa_Fechar = [&](Currency &, QString &, QString &) {
        ++fechar;
        return true;
    };
    // Closing is set to ask for the final balance, so a closing that got past the checks would
    // reach the counted dialog.
    ConfigGlobal().PedirSaldoF = true;

    db::Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
    tran.open();
    tran.append();
    // What makes this row a homologation sale for the check is the combination of type 4, AmbNFe 2
    // and not being cancelled.
    tran.field(QStringLiteral("Tipo")).setInt(4);
    tran.field(QStringLiteral("AmbNFe")).setInt(2);
    tran.field(QStringLiteral("Cancelado")).setBool(false);
    tran.post();
    dados->FechaCaixa();
    EXPECT_EQ(visto.titulo, QStringLiteral("Cancelar transação feita em modo homologação."));
    EXPECT_EQ(visto.linha1, QStringLiteral("Existe uma transação feita em modo homologação."));
    EXPECT_EQ(visto.linha2,
              QStringLiteral("Toda transação feita em modo homologação precisa ser cancelada."));
    EXPECT_EQ(visto.linha3, QStringLiteral("Cancele a venda realizada para poder fechar o Caixa."));
    EXPECT_EQ(fechar, 0);
    EXPECT_TRUE(aberto(id));

    // Cancelling the sale lifts the first obstacle, so the second refusal can come from the
    // rejected voiding alone.
    tran.edit();
    tran.field(QStringLiteral("Cancelado")).setBool(true);
    tran.post();
    db::Table inut(*db, QStringLiteral("nfe_inut"), QStringLiteral("IID"));
    inut.open();
    inut.append();
    inut.field(QStringLiteral("RejErro")).setBool(true);
    inut.post();
    dados->FechaCaixa();
    EXPECT_EQ(fechar, 0);
    EXPECT_TRUE(aberto(id));
}

// The path goes from the dialog's entries to the stored note and free id, then to the e-mail and
// the export. The hooks stand in for the dialog and the cash module and record what they were
// asked.
TEST_P(DadosCaixa, ClosingWritesTheNoteAndExportsTheCsv) {
    const std::int32_t id = abreCaixa(din("10"));
    ASSERT_GT(id, 0);
    ConfigGlobal().PedirSaldoF = true;
    ConfigGlobal().RelCaixaAuto = false;
    // The three values leave through the reference parameters. The note has an accented letter, so
    // a wrong conversion on the way to the store would show.
    DialogosDados().TFrmFecharCaixa_Fechar = [](Currency &saldo, QString &obs, QString &idLoja) {
        saldo = din("10");
        obs = QStringLiteral("Conferido por Zé");
        idLoja = QStringLiteral("L-07");
        return true;
    };
    int emails = 0;
    DialogosDados().TdmCaixa_GeraEmailFechamento = [&] { ++emails; };
    DialogosDados().TdmCaixa_ExpCSV = [] { return true; };
    DialogosDados().TdmCaixa_getUltCaixa = [&] { return id; };
    std::int32_t pedido = 0;
    // ini and fim are set to 3 and 8, unlike what was asked for, to prove that the file name is
    // made from the range that comes back and not from the register's id.
    DialogosDados().TdmCaixa_exportaSH = [&](std::int32_t aCaixa, std::int32_t &ini, std::int32_t &fim) {
        pedido = aCaixa;
        ini = 3;
        fim = 8;
        return QStringLiteral("produto;quant\r\nPão de açúcar;2\r\n");
    };
    dados->FechaCaixa();
    EXPECT_FALSE(aberto(id));
    EXPECT_EQ(valor(QStringLiteral("SELECT Obs FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}}).toString(),
              QStringLiteral("Conferido por Zé"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT IDLivre FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}}).toString(),
        QStringLiteral("L-07"));
    EXPECT_EQ(emails, 1);
    EXPECT_EQ(pedido, id);
    // The name is built from the 3 and 8 of the hook. The content is compared as Windows-1252
    // bytes, where each accented letter of the text takes one byte.
    QFile csv(CaminhoPrograma(QStringLiteral("Exportacao/Caixa_3_8.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The text is saved as one list item, so an empty line ends the file.
    EXPECT_EQ(csv.readAll(), Win1252::encode(QStringLiteral("produto;quant\r\nPão de açúcar;2\r\n\r\n")));

    // The server's event brings the module's state along.
    ASSERT_TRUE(espera([&] { return dados->Estado.CaixaAberto == -1; }));
}

// Without the request for a final balance, closing asks a yes or no question instead of opening
// the dialog. No note or free id is entered, and IDLivre has to stay empty.
TEST_P(DadosCaixa, ClosingWithAnEmptyNoteLeavesTheRowToTheServer) {
    const std::int32_t id = abreCaixa();
    ConfigGlobal().PedirSaldoF = false;
    ConfigGlobal().RelCaixaAuto = false;
    // Questions are answered with Yes and other messages with Ok. The texts are collected as well,
    // because the test wants to see that the question was really asked.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                 : widgets::MessageAnswer::Ok;
    });
    dados->FechaCaixa();
    EXPECT_FALSE(aberto(id));
    EXPECT_TRUE(valor(QStringLiteral("SELECT IDLivre FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}})
                    .isEmptyOrNull());
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("Deseja realmente fechar o caixa atual?")));
}

// Both ends of the period are whole days. From 2 to 4 March the registers of the 2nd at 8:00 and
// the 4th at 23:59 belong to it, those of the 1st and of the 5th at 0:01 do not.
TEST_P(DadosCaixa, RegisterRangesOverAPeriod) {
    caixaFechado(DateTime::encode(2026, 3, 1, 8), "0", "0", "0", "0");
    caixaFechado(DateTime::encode(2026, 3, 2, 8), "0", "0", "0", "0");
    caixaFechado(DateTime::encode(2026, 3, 4, 23, 59), "0", "0", "0", "0");
    caixaFechado(DateTime::encode(2026, 3, 5, 0, 1), "0", "0", "0", "0");
    TqzCaixas caixas;
    // A leftover register from an earlier use. The method has to clear the list even when it finds
    // nothing and answers false.
    caixas.AddCaixa(99);
    EXPECT_FALSE(dados->ObtemCXRange(DateTime::encode(2026, 2, 1), DateTime::encode(2026, 2, 28), caixas));
    EXPECT_EQ(caixas.Count(), 0);
    ASSERT_TRUE(dados->ObtemCXRange(DateTime::encode(2026, 3, 2), DateTime::encode(2026, 3, 4), caixas));
    // Count is the number of ranges, not of registers: two registers with neighbouring ids form
    // one range, from CaixaMin to CaixaMax.
    ASSERT_EQ(caixas.Count(), 1);
    EXPECT_EQ(
        caixas.CaixaMin(),
        std::uint32_t(valor(QStringLiteral("SELECT ID FROM Caixa WHERE Abertura > :d ORDER BY Abertura"),
                            {{"d", Variant(DateTime::encode(2026, 3, 1, 12))}})
                          .toInt()));
    EXPECT_EQ(caixas.CaixaMax() - caixas.CaixaMin(), 1u);
    // The end is kept as midnight after the last day, 5 March 0:00, so it works as an exclusive
    // limit and the register of 23:59 is inside.
    EXPECT_EQ(caixas.DataF.value(), DateTime::encode(2026, 3, 5).value());
}

// The answer falls back to 1 when no active cash kind is left, although kind 1 itself is inactive
// then. As soon as an active row with Tipo 0 exists, its id is the answer.
TEST_P(DadosCaixa, CashMeansIsTheFirstActiveCashKind) {
    EXPECT_EQ(dados->IDEspecie(), 1);
    executa(QStringLiteral("UPDATE Especie SET Inativo = :t WHERE ID = 1"), {{"t", Variant(true)}});
    EXPECT_EQ(dados->IDEspecie(), 1) << "none left: 1";
    db::Table esp(*db, QStringLiteral("Especie"), QStringLiteral("IID"));
    esp.open();
    esp.append();
    esp.field(QStringLiteral("ID")).setInt(4);
    esp.field(QStringLiteral("Tipo")).setInt(0);
    esp.field(QStringLiteral("Nome")).setString(QStringLiteral("Dinheiro 2"));
    esp.post();
    EXPECT_EQ(dados->IDEspecie(), 4);
}

// GeraRelCaixa fills the period table, shows the report and empties the table again. The contents
// can therefore be seen just while the report is shown, which is why the hook collects them.
TEST_P(DadosCaixa, ReportPeriodIsFilledForThePrinterAndEmptiedAfter) {
    db::MemTable periodo(QStringLiteral("mPeriodo"));
    periodo.addField(QStringLiteral("dataIni"), db::FieldType::DateTime);
    periodo.addField(QStringLiteral("dataFim"), db::FieldType::DateTime);
    periodo.addField(QStringLiteral("User"), db::FieldType::WideString, 40);
    periodo.open();
    TDialogosDados &d = DialogosDados();
    // The explicit reference type matters: without it the lambda would return by value, and the
    // method would not fill the table the test looks at.
    d.TdmCaixa_mPeriodo = [&]() -> db::MemTable & { return periodo; };
    bool impressora = false;
    // Printer type 8 is the one the cash report has to ask for; a question about another type is
    // answered with no.
    d.TqzConfigRecibo_ImpressoraOk = [&](int tipo) { return tipo == 8 && impressora; };
    d.TdmCaixa_FCXRange = [] {
        return TCXRangeCaixa{DateTime::encode(2026, 3, 2), DateTime::encode(2026, 3, 5)};
    };
    // Starts as true so that the check at the end shows the method switching the period mode off.
    bool modoPeriodo = true;
    d.TdmCaixa_FPeriodo = [&] { return modoPeriodo; };
    d.TdmCaixa_SetFPeriodo = [&](bool v) { modoPeriodo = v; };
    d.TqzConfigRecibo_GetRelCXBobina = [] { return false; };
    QStringList vistos;
    d.repCaixa_Mostra = [&] {
        periodo.first();
        vistos << periodo.field(QStringLiteral("dataIni")).asDateTime().toQDateTime().toString(Qt::ISODate)
               << periodo.field(QStringLiteral("dataFim")).asDateTime().toQDateTime().toString(Qt::ISODate)
               << periodo.field(QStringLiteral("User")).asString();
    };
    dados->GeraRelCaixa(false);
    EXPECT_TRUE(vistos.isEmpty()) << "no printer of the cash report";
    impressora = true;
    dados->GeraRelCaixa(false);
    // The range ends at the exclusive 5 March, while the report shows the last day that belongs to
    // it, 4 March.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("2026-03-02T00:00:00"),
                                   QStringLiteral("2026-03-04T00:00:00"), QStringLiteral("admin")}));
    EXPECT_FALSE(modoPeriodo);
    EXPECT_EQ(periodo.recordCount(), 0);
}

// The rows as posted serve as the reference. One is spoilt, the update starts from the first
// transaction, and the later rows must come out with exactly the text the postings wrote.
TEST_P(DadosCaixa, RunningBalancesOfLaterTransactionsAreRebuiltFromOne) {
    const std::int32_t cx = abreCaixa(din("50.10"));
    const std::int64_t p = produto(QStringLiteral("Caneta"));
    std::vector<std::int64_t> ids;
    for (const char *preco : {"10.25", "5.35", "2.05"}) {
        auto me = makeSale({{p, 1, din(preco)}}, {{EspecieDinheiro, din(preco)}});
        dados->CM().SalvaMovEst(*me);
        // The id is looked up by the UID the sale was made with. Saving one sale after the other
        // gives the order in which the balances build on each other.
        ids.push_back(valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}})
                          .toInt64());
    }
    const auto texto = [&](std::int64_t id) {
        return valor(QStringLiteral("SELECT PagEspValor FROM Tran WHERE ID = :id"), {{"id", Variant(id)}})
            .toString();
    };
    const QString segundo = texto(ids[1]);
    const QString terceiro = texto(ids[2]);
    ASSERT_TRUE(terceiro.contains(QStringLiteral("saldoant: ")));
    // The third row's balance before goes wrong, as a posting of its own would have left it.
    QString errado = terceiro;
    // Replaces what follows saldoant up to the closing brace, in the form the list stores its
    // numbers; the new value is 9999.90. The ASSERT_NE after it makes sure that something was
    // replaced, as otherwise there would be nothing to rebuild.
    errado.replace(QRegularExpression(QStringLiteral("saldoant: [^}]*")),
                   QStringLiteral("saldoant: 9.99990000000000E+0003"));
    ASSERT_NE(errado, terceiro);
    executa(QStringLiteral("UPDATE Tran SET PagEspValor = :v WHERE ID = :id"),
            {{"v", Variant(errado)}, {"id", Variant(ids[2])}});
    const auto quando = [&](std::int64_t id) {
        return consulta(*db, QStringLiteral("SELECT DataHora FROM Tran WHERE ID = :id"),
                        {{"id", Variant(id)}})
            .field(0)
            .asDateTime();
    };
    // The starting point is the first row's own list. The update takes its balances from there and
    // carries them forward through the later rows of this register.
    TListEsp primeiro;
    primeiro.SetAsString(texto(ids[0]));
    dados->updateSaldoAnt(std::uint32_t(ids[0]), std::uint32_t(cx), quando(ids[0]), primeiro);
    // The second row was right already and must not change by a character, while the third must
    // lose its 9999.90.
    EXPECT_EQ(texto(ids[1]), segundo);
    EXPECT_EQ(texto(ids[2]), terceiro);
    EXPECT_FALSE(dados->DM()->DB().inTransaction());

    // The same balance can be had without rewriting rows: this call collects what stood before the
    // third transaction, and for means 1 it must agree with the saldoant that posting stored.
    TListEsp antes;
    dados->getSaldoAntEsp(std::uint32_t(ids[2]), std::uint32_t(cx), quando(ids[2]), antes);
    TListEsp esperado;
    esperado.SetAsString(terceiro);
    ASSERT_NE(antes.SaldoPorID(1, false), nullptr);
    EXPECT_EQ(antes.SaldoPorID(1, false)->SaldoAnt, esperado.SaldoPorID(1, false)->SaldoAnt);
}

QZ_DB_BACKENDS(DadosCaixa);

} // namespace
} // namespace qz::test
