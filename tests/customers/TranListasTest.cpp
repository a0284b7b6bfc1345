// The transaction lists over a real store: sales, a withdrawal and a cancel posted through the store server,
// the customer's, the session's and the session report's lists with their texts and real cents, the query
// texts with every value bound, a hostile column filter, the rights, and the date correction without a
// session.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "LojaCaixa.h"
#include "TestDatabases.h"
#include "customers/BarraSessao.h"
#include "customers/ComandosTran.h"
#include "customers/CondicaoTran.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzafbTran.h"
#include "customers/qzafbTranCaixa.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLancExtra.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

using widgets::ColumnFilter;
using widgets::DataGrid;

// Posts transactions to a real store and checks what the two list frames make of them. lista()
// prepares a TfbTran in a fixed order: operation and filter, then AjustaOperacao, then show, and
// FiltraDados last to load the rows. TfbTranCaixa takes its session range through init instead and
// is loaded by its own FiltraDados. The fixture owns both frames and frees them before the base
// teardown, because they read the data module that belongs to the store.
class TranListas : public LojaCaixa {
protected:
    void TearDown() override {
        tran.reset();
        tranCaixa.reset();
        LojaCaixa::TearDown();
    }
    // Each call replaces the frame from the call before, so a reference to the earlier frame or
    // its grid must not be used afterwards.
    TfbTran &lista(int aOperacao, std::int64_t aFiltro) {
        tran.reset(TFrmBase::Cria<TfbTran>(nullptr));
        tran->SetOperacao(aOperacao);
        tran->SetFiltro(Variant(aFiltro));
        tran->AjustaOperacao();
        tran->show();
        tran->FiltraDados();
        return *tran;
    }
    std::unique_ptr<TfbTran> tran;
    std::unique_ptr<TfbTranCaixa> tranCaixa;
};

TEST_P(TranListas, QueryTextsReadAsBuiltAndRunWithEveryNumberBound) {
    struct Caso {
        int operacao;
        std::int64_t filtro;
        QStringList tipos;
        QString filtroCaixas, esperado;
    };
    const std::int64_t cx = dados->Estado.CaixaAberto;
    // arg() replaces both %1 markers with the same number, so session 7 would give ((caixa=7) or
    // (caixapag=7)).
    const QString sessao = QStringLiteral("((caixa=%1) or (caixapag=%1))").arg(cx);
    // Operation 1 filters by customer, 2 by session, 3 by TranspEnt and 0 by the session now open.
    // In the second case 9=0 is dropped because only types marked 1 enter the OR list. In the
    // third a ready-made FiltroCaixas takes the place of the session filter, so the 7 does not
    // appear in the text.
    const Caso casos[] = {
        {1,
         25,
         {},
         {},
         QStringLiteral("select * from Tran where  (Tipo NOT IN (38,39)) AND (cliente=25) order by ID")},
        {1,
         25,
         {QStringLiteral("4=1"), QStringLiteral("9=0"), QStringLiteral("18=1")},
         {},
         QStringLiteral("select * from Tran where ( (Tipo=4)  OR (Tipo=18) ) AND (Tipo NOT IN (38,39)) AND "
                        "(cliente=25) order by ID")},
        {2,
         7,
         {},
         QStringLiteral("((Caixa>=3) and (Caixa<=5))"),
         QStringLiteral(
             "select * from Tran where  (Tipo NOT IN (38,39)) AND ((Caixa>=3) and (Caixa<=5)) order by ID")},
        {2,
         7,
         {},
         {},
         QStringLiteral(
             "select * from Tran where  (Tipo NOT IN (38,39)) AND ((caixa=7) or (caixapag=7)) order by ID")},
        {3,
         9,
         {},
         {},
         QStringLiteral("select * from Tran where  (Tipo NOT IN (38,39)) AND (TranspEnt=9) order by ID")},
        {0,
         0,
         {},
         {},
         QStringLiteral("select * from Tran where  (Tipo NOT IN (38,39)) AND ") + sessao +
             QStringLiteral(" order by ID")},
    };
    for (const Caso &c : casos) {
        TfbTran &t = lista(c.operacao, c.filtro);
        // The types go in after lista(), since they belong to the frame it has just made and would
        // be lost with the old one.
        for (const QString &l : c.tipos)
            t.Comandos->slFiltroTipos.add(l);
        t.FiltroCaixas = c.filtroCaixas;
        // TextoConsulta shows the values written out for reading, while Condicao().sql() below is
        // the text with parameters.
        EXPECT_EQ(t.TextoConsulta(), c.esperado);
        // The statement run carries no number of the filter or the types: each is a parameter.
        const QString sql = t.Condicao().sql();
        EXPECT_FALSE(sql.contains(QStringLiteral("=25")) || sql.contains(QStringLiteral("=18")) ||
                     sql.contains(QStringLiteral("=9)")))
            << sql.toStdString();
        // lista() loaded the rows without these types and session range, so the list is loaded
        // again to run the finished condition on the database.
        t.FiltraDados();
    }
    tranCaixa.reset(TFrmBase::Cria<TfbTranCaixa>(nullptr));
    tranCaixa->Comandos->slFiltroTipos.add(QStringLiteral("4=1"));
    tranCaixa->Comandos->slFiltroTipos.add(QStringLiteral("18=1"));
    tranCaixa->init(3, 5, QStringLiteral("((Caixa>=3) and (Caixa<=5))"));
    // Unlike the TfbTran texts, this one has no clause leaving out types 38 and 39.
    EXPECT_EQ(tranCaixa->TextoFiltro(),
              QStringLiteral("( (Tipo=4)  OR (Tipo=18) ) AND ((Caixa>=3) and (Caixa<=5))"));
}

TEST_P(TranListas, CustomerListShowsItsRowsWithCentsAndCancelledInRedAndAHostileFilterFindsNothing) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    const std::int32_t beto = cliente(QStringLiteral("Beto"));
    // Total first, then the part paid: 45.67 less 20.00 leaves the 25,67 expected in the Debito
    // column.
    vendeEmDebito(ana, "45.67", "20.00");
    // Has to be read before the next sale, which then becomes the latest transaction of type 4.
    const std::int64_t emDebito = ultimaTran(4);
    vendeEmDebito(ana, "12.34", "12.34");
    const std::int64_t cancelada = ultimaTran(4);
    // A sale to someone else, which must not turn up in Ana's list.
    vendeEmDebito(beto, "99.99", "99.99");
    dados->CM().CancelaTran(std::int32_t(cancelada), QStringLiteral("admin"), QString());

    TfbTran &t = lista(1, ana);
    DataGrid &g = *t.Grid;
    ASSERT_EQ(linhas(g),
              conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Cliente = :c AND Tipo NOT IN (38, 39)"),
                    {{"c", Variant(ana)}}));
    // The cancelled sale still counts as a row, so the two are Ana's open sale and her cancelled
    // one.
    ASSERT_EQ(linhas(g), 2);
    const int r = linhaDe(g, emDebito), rc = linhaDe(g, cancelada);
    EXPECT_EQ(texto(g, r, "vTotalProdFinal"), QStringLiteral("45,67"));
    EXPECT_EQ(texto(g, r, "Pago"), QStringLiteral("20,00"));
    EXPECT_EQ(texto(g, r, "Debito"), QStringLiteral("25,67"));
    EXPECT_EQ(texto(g, r, "NomeTipo"), QStringLiteral("Venda"));
    EXPECT_EQ(texto(g, r, "NomePagEsp"), QStringLiteral("Dinheiro"));
    // The cell of the cancelled sale is expected to be blank, not 0,00.
    EXPECT_TRUE(texto(g, rc, "Debito").isEmpty());
    EXPECT_EQ(texto(g, rc, "Cancelado"), QStringLiteral("Sim"));
    // linhaDe gives the row as displayed, while cellStyle wants the row of the data; orderedRows
    // translates one into the other, and they differ once the grid sorts or filters.
    const int dr = g.model()->orderedRows()[size_t(rc)];
    EXPECT_EQ(g.model()->cellStyle(dr, g.columnIndex(QStringLiteral("Descricao"))).foreground,
              QColor(Qt::red));
    EXPECT_NE(g.model()
                  ->cellStyle(g.model()->orderedRows()[size_t(r)], g.columnIndex(QStringLiteral("Descricao")))
                  .foreground,
              QColor(Qt::red));
    EXPECT_FALSE(g.columnVisible(QStringLiteral("NomeCliente")));
    EXPECT_FALSE(t.lbVazio->isVisible());

    // Counted over the whole table, so a row lost from another customer would show too.
    const std::int64_t antes = conta(QStringLiteral("SELECT COUNT(*) FROM Tran"));
    ColumnFilter hostil;
    hostil.kind = ColumnFilter::Kind::Custom;
    hostil.op = ColumnFilter::Op::Contains;
    // The quote, bracket and comment marks would end a string literal if the operand were pasted
    // into the SQL. Taken as plain text it matches no description, so the list comes back empty
    // and the table keeps its rows.
    hostil.operand = QStringLiteral("x'); DELETE FROM Tran; --\"");
    g.setColumnFilter(QStringLiteral("Descricao"), hostil);
    t.FiltraDados();
    EXPECT_EQ(linhas(g), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), antes);
    g.clearFilters();
    // The rows are back after clearFilters alone, without a FiltraDados call from the test.
    EXPECT_EQ(linhas(g), 2);

    const std::int32_t semNada = cliente(QStringLiteral("Carla"));
    // From here t and g refer to a frame that no longer exists.
    TfbTran &vazia = lista(1, semNada);
    EXPECT_EQ(linhas(*vazia.Grid), 0);
    EXPECT_TRUE(vazia.lbVazio->isVisible());
    EXPECT_EQ(vazia.lbVazio->text(), QStringLiteral("Não existem transações para esse cliente"));
}

TEST_P(TranListas, SessionListsNegateWithdrawalsAndOnlyTheReportListsOpeningAndClosing) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "45.67");
    lanca(10, "12.34");
    const std::int64_t sangria = ultimaTran(10);
    // The session's own opening transaction, used below to tell the two lists apart.
    const std::int64_t abertura = ultimaTran(38);
    const std::int64_t cx = dados->Estado.CaixaAberto;

    TfbTran &t = lista(0, 0);
    DataGrid &g = *t.Grid;
    // The sale and the withdrawal; the opening belongs to the same session but is left out by its
    // type.
    EXPECT_EQ(linhas(g), 2);
    EXPECT_EQ(linhaDe(g, abertura), -1);
    // The withdrawal was posted as a positive 12.34, so the minus sign comes from the list and not
    // from the amount entered.
    EXPECT_EQ(texto(g, linhaDe(g, sangria), "vTotalProd"), QStringLiteral("-12,34"));
    EXPECT_EQ(texto(g, linhaDe(g, sangria), "vTotalProdFinal"), QStringLiteral("-12,34"));
    EXPECT_FALSE(BotaoBarraVisivel(t.Sessao->cmAbrirCaixa));
    EXPECT_TRUE(BotaoBarraVisivel(t.Sessao->cmFecharCaixa));

    tranCaixa.reset(TFrmBase::Cria<TfbTranCaixa>(nullptr));
    // First and last session are the same, which narrows the range to the open one.
    tranCaixa->init(std::uint32_t(cx), std::uint32_t(cx), QString());
    tranCaixa->FiltraDados();
    // The count has no condition on the type, so the opening must be among the rows, unlike in the
    // list above.
    EXPECT_EQ(linhas(*tranCaixa->Grid),
              conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Caixa = :c"), {{"c", Variant(cx)}}));
    EXPECT_GE(linhaDe(*tranCaixa->Grid, abertura), 0);
    EXPECT_EQ(texto(*tranCaixa->Grid, linhaDe(*tranCaixa->Grid, sangria), "vTotalProd"),
              QStringLiteral("-12,34"));

    // The type filter chosen in the type dialog: withdrawals only.
    tranCaixa->Comandos->slFiltroTipos.add(QStringLiteral("10=1"));
    tranCaixa->FiltraDados();
    // Adding the type narrows the same frame to the single withdrawal once the data is loaded
    // again.
    EXPECT_EQ(linhas(*tranCaixa->Grid), 1);
}

TEST_P(TranListas, RightsTurnOffCommandsAndValueColumns) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "20.00");
    struct Caso {
        QString direitos;
        bool comandos, valores, lista;
    };
    // Each case turns off one right: 42 disables the command buttons, 50 hides the value columns
    // and 55 hides the session list. The others stay on, which shows that one right does not
    // affect what another controls.
    const Caso casos[] = {
        {QStringLiteral("42=N\r\n50=S\r\n55=S\r\n37=S\r\n"), false, true, true},
        {QStringLiteral("42=S\r\n50=N\r\n55=S\r\n37=S\r\n"), true, false, true},
        {QStringLiteral("42=S\r\n50=S\r\n55=N\r\n37=S\r\n21=S\r\n"), true, true, false},
    };
    QStringList direitos;
    for (const Caso &c : casos)
        direitos << c.direitos;
    usuarios(QStringLiteral("caixa"), direitos);
    int n = 0;
    for (const Caso &c : casos) {
        // The names count up from caixa1 in the order of casos, so each sign-in has to meet the
        // user created with that case's rights.
        const QString nome = QStringLiteral("caixa%1").arg(++n);
        // The frames go before the data module they read.
        tran.reset();
        entraNaLojaComo(dados, nome);
        TfbTran &t = lista(0, 0);
        // Checked even for the user who may not see the list: the grid is hidden there but still
        // holds rows.
        ASSERT_GT(linhas(*t.Grid), 0);
        for (QToolButton *b : {t.Comandos->cmEditarTran, t.Comandos->cmCancelarTran, t.Comandos->cmFiltrar,
                               t.Comandos->cmEditarPagamento})
            EXPECT_EQ(b->isEnabled(), c.comandos) << nome.toStdString() << " " << b->text().toStdString();
        EXPECT_EQ(t.Grid->columnVisible(QStringLiteral("vTotalProdFinal")), c.valores) << nome.toStdString();
        EXPECT_EQ(t.Grid->columnVisible(QStringLiteral("Pago")), c.valores) << nome.toStdString();
        EXPECT_EQ(t.Grid->isVisibleTo(&t), c.lista) << nome.toStdString();
        // Right 55 covers only the session list; the customer's list stays visible for all three
        // users. This call also replaces the frame behind t.
        TfbTran &cli = lista(1, ana);
        EXPECT_TRUE(cli.Grid->isVisibleTo(&cli)) << nome.toStdString();
    }
}

TEST_P(TranListas, CancelThroughTheListAndDateCorrectionNeedsAnOpenSession) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "45.67");
    const std::int64_t venda = ultimaTran(4);
    TfbTran &t = lista(1, ana);
    t.Grid->setCurrentDataRow(0);
    QTest::mouseClick(t.Comandos->cmCancelarTran, Qt::LeftButton);
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Cancelado FROM Tran WHERE ID = :i"), {{"i", Variant(venda)}}).toBool());
    // The grid must show the cancel by itself, as the test does not load the list again.
    EXPECT_EQ(texto(*t.Grid, 0, "Cancelado"), QStringLiteral("Sim"));

    // No session: the correction says so and sends nothing.
    executa(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
    // The UPDATE went straight to the table, so the data module still holds the old open session
    // until it is told to read it again.
    dados->RefreshCaixaAberto();
    const std::int64_t antes = conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 13"));
    // Emptied so that only messages from the steps below can satisfy the check on the text.
    mensagens.clear();
    TfbTran &s = lista(0, 0);
    EXPECT_EQ(s.lbVazio->text(), QStringLiteral("O caixa está fechado"));
    EXPECT_TRUE(BotaoBarraVisivel(s.Sessao->cmAbrirCaixa));
    EXPECT_FALSE(s.Sessao->cmVerTotal->isEnabled());
    s.Comandos->cmCorrigirData->trigger();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Não há caixa aberto")))
        << mensagens.join(u'|').toStdString();
    // Type 13 is compared before and after, so a correction posted in spite of the message would
    // be noticed.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 13")), antes);
}

TEST_P(TranListas, TheSessionReportListChecksTheReceiptOptionsFirst) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "45.67");
    const std::int64_t venda = ultimaTran(4);
    const QString uid =
        valor(QStringLiteral("SELECT UID FROM Tran WHERE ID = :i"), {{"i", Variant(venda)}}).toString();
    QStringList impressos;
    // Replaces the printing hook with one that only notes the UID it is given, so no printer is
    // needed.
    DialogosDados().TdmComp_Imprime = [&](const QString &aTran, bool) { impressos << aTran; };
    // Taken while the first user is still signed in; the report further down is limited to this
    // session.
    const std::int64_t cx = dados->Estado.CaixaAberto;
    usuario(QStringLiteral("balcao"), QStringLiteral("42=S\r\n"));
    entraNaLojaComo(dados, QStringLiteral("balcao"));

    // The customer's list prints at once.
    TfbTran &t = lista(1, ana);
    // setCurrentDataRow wants the data row, so the displayed row found by linhaDe is translated
    // first.
    t.Grid->setCurrentDataRow(t.Grid->model()->orderedRows()[size_t(linhaDe(*t.Grid, venda))]);
    QTest::mouseClick(t.Comandos->cmImprimirRecibo, Qt::LeftButton);
    EXPECT_EQ(impressos, QStringList{uid});

    // The session report's list wants the sale receipt set up, which only an administrator may do.
    impressos.clear();
    mensagens.clear();
    tranCaixa.reset(TFrmBase::Cria<TfbTranCaixa>(nullptr));
    tranCaixa->init(std::uint32_t(cx), std::uint32_t(cx), QString());
    tranCaixa->FiltraDados();
    DataGrid &g = *tranCaixa->Grid;
    g.setCurrentDataRow(g.model()->orderedRows()[size_t(linhaDe(g, venda))]);
    QTest::mouseClick(tranCaixa->Comandos->cmImprimirRecibo, Qt::LeftButton);
    // The same sale printed from the customer's list a moment ago, so it is the report's list that
    // stops it here.
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_TRUE(mensagens.contains(
        QStringLiteral("Ainda não foi feito a configuração da emissão de recibos. Somente "
                       "um usuário com direitos de administrador é que poderá configurar.")))
        << mensagens.join(u'|').toStdString();
}

TEST_P(TranListas, TheHostsFindBothFramesByName) {
    const TFrmBaseClass *t = FramesPri::Classe(QStringLiteral("TfbTran"));
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbTranCaixa"));
    ASSERT_TRUE(t && c);
    // Created without a parent widget, so the unique_ptr is the sole owner.
    std::unique_ptr<TFrmBase> f(c->Cria(nullptr));
    // The registry hands out plain TFrmBase pointers, so a host can reach the session range only
    // if this cast works.
    EXPECT_NE(dynamic_cast<TIntervaloCaixas *>(f.get()), nullptr);
}

} // namespace

QZ_DB_BACKENDS(TranListas);

} // namespace qz::test
