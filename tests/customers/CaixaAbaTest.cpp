// The cash tab over a real store: the statement of the open session with one column per payment kind that
// moved (cash always), the running balance against the stored payment lines, a cancelled sale absent from the
// statement and red in the transactions, the texts without a session, a session opened elsewhere reaching the
// tab, the payment lines browser, and the rights that hide pages, columns and tabs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "CaixasATeste.h"
#include "LojaCaixa.h"
#include "TestDatabases.h"
#include "customers/BarraSessao.h"
#include "customers/ComandosTran.h"
#include "customers/ExtratoCaixa.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzafbCaixa.h"
#include "customers/qzafbCaixaExtratoTran.h"
#include "customers/qzafbPagEsp.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLancExtra.h"
#include "objects/qzLocalIni.h"
#include "platform/core/SettingsFile.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/FormManager.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

using widgets::DataGrid;

// The frames opened by a test are held here, so that they can be destroyed before the store they
// read from.
class CaixaAba : public LojaCaixa {
protected:
    void SetUp() override {
        LojaCaixa::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure()) return;
        // The last page used is remembered in the local settings; 0 makes the tab open on the
        // statement whatever an earlier test left there.
        IniLocal().setValue(QStringLiteral("OpAbaCaixa"), QStringLiteral("0"));
    }
    void TearDown() override {
        aba.reset();
        pagEsp.reset();
        LojaCaixa::TearDown();
    }
    // Opens a new tab, destroying the previous one, and loads its data. The returned form belongs
    // to the tab, so the reference is valid only until aba is reset or this is called again.
    TfbCaixaExtratoTran &abre() {
        aba.reset(TFrmBase::Cria<TfbCaixa>(nullptr));
        aba->show();
        auto *f = aba->FM->Form<TfbCaixaExtratoTran>();
        EXPECT_NE(f, nullptr);
        f->FiltraDados();
        return *f;
    }
    // Grid cells hold money as the raw integer of Currency, not as a decimal number.
    static Currency emReais(const QVariant &v) { return Currency::fromRaw(v.toLongLong()); }

    std::unique_ptr<TfbCaixa> aba;
    std::unique_ptr<TfbPagEsp> pagEsp;
};

TEST_P(CaixaAba, StatementShowsKindsThatMovedAndItsBalanceMatchesThePaymentLines) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "45.67");
    // The id is read before the next sale, which would then be the latest of type 4.
    const std::int64_t venda = ultimaTran(4);
    vendeEmDebito(ana, "10.01", "10.01");
    const std::int64_t cancelada = ultimaTran(4);
    dados->CM().CancelaTran(std::int32_t(cancelada), QStringLiteral("admin"), QString());
    lanca(10, "12.34");
    const std::int64_t cx = dados->Estado.CaixaAberto;

    TfbCaixaExtratoTran &f = abre();
    ASSERT_EQ(f.pgModo->currentWidget(), f.tsExtratoCaixa);
    DataGrid &g = *f.gridExtrato;
    EXPECT_EQ(linhaDe(g, cancelada), -1);
    // Opening, the sale, the withdrawal and the closing row.
    ASSERT_EQ(linhas(g), 4);
    EXPECT_EQ(valorEm(g, 0, QStringLiteral("Tipo")).toInt(), 38);
    EXPECT_EQ(valorEm(g, 3, QStringLiteral("Tipo")).toInt(), 39);
    EXPECT_EQ(valorEm(g, 3, QStringLiteral("Descr")).toString(), QStringLiteral("Total"));
    EXPECT_FALSE(valorEm(g, 3, QStringLiteral("Hora")).isValid());
    EXPECT_EQ(valorEm(g, 1, QStringLiteral("Descr")).toString(), QStringLiteral("%1 - Venda").arg(venda));
    EXPECT_EQ(emReais(valorEm(g, 1, QStringLiteral("especie_1"))), cents("45.67"));
    EXPECT_EQ(emReais(valorEm(g, 2, QStringLiteral("especie_1"))), cents("-12.34"));
    EXPECT_TRUE(g.columnVisible(QStringLiteral("especie_1")));
    EXPECT_GT(g.columnWidth(QStringLiteral("especie_1")), 20);
    // An id above 1 is a kind other than cash; nothing in this session was paid with it, so its
    // column must stay hidden.
    const std::int64_t outra = conta(QStringLiteral("SELECT MAX(ID) FROM Especie"));
    ASSERT_GT(outra, 1);
    EXPECT_FALSE(g.columnVisible(customers::ExtratoCaixa::Coluna(int(outra))));
    // The running balance after each row is the sum of the session's live cash lines up to it.
    const Currency liquido =
        moeda(QStringLiteral("SELECT SUM(Valor) - SUM(COALESCE(Troco, 0)) FROM PagEspecies "
                             "WHERE Caixa = :c AND Especie = 1 AND "
                             "(Cancelado IS NULL OR Cancelado = :f)"),
              {{"c", Variant(cx)}, {"f", Variant(false)}});
    // 45.67 from the sale less the 12.34 withdrawn; the cancelled 10.01 takes no part.
    EXPECT_EQ(liquido, cents("33.33"));
    EXPECT_EQ(emReais(valorEm(g, 2, QStringLiteral("Saldo"))), liquido);
    // The closing row shows each kind's balance before closing.
    EXPECT_EQ(emReais(valorEm(g, 3, QStringLiteral("especie_1"))), liquido);

    // The transactions page keeps the cancelled sale, in red, and leaves opening and closing out.
    QTest::mouseClick(f.cmTransacoes, Qt::LeftButton);
    ASSERT_EQ(f.pgModo->currentWidget(), f.tsTran);
    EXPECT_EQ(IniLocal().value(QStringLiteral("OpAbaCaixa")), QStringLiteral("1"));
    DataGrid &t = *f.gridTran;
    // The two sales and the withdrawal.
    EXPECT_EQ(linhas(t), 3);
    const int rc = linhaDe(t, cancelada);
    ASSERT_GE(rc, 0);
    // Styles and texts are asked by data row, so the position on screen is first mapped through
    // orderedRows.
    EXPECT_EQ(
        t.model()
            ->cellStyle(t.model()->orderedRows()[size_t(rc)], t.columnIndex(QStringLiteral("Descricao")))
            .foreground,
        QColor(Qt::red));
    EXPECT_EQ(t.model()->displayText(t.model()->orderedRows()[size_t(linhaDe(t, ultimaTran(10)))],
                                     t.columnIndex(QStringLiteral("vTotalProdFinal"))),
              QStringLiteral("-12,34"));
    // Types 38 and 39 are the opening and closing rows, left out even when no filter is chosen.
    EXPECT_EQ(f.TextoFiltroTran(), QStringLiteral("(tipo <> 38) and (tipo <> 39)"));
    f.Comandos->slFiltroTipos.add(QStringLiteral("4=1"));
    f.Comandos->slFiltroTipos.add(QStringLiteral("18=1"));
    // Each chosen type adds a test joined by OR, and the fixed exclusion is then added with AND.
    // The comparison is exact, double space included.
    EXPECT_EQ(f.TextoFiltroTran(),
              QStringLiteral("( (Tipo=4)  OR (Tipo=18) ) AND ((tipo <> 38) and (tipo <> 39))"));
    f.FiltraDados();
    // Only the two sales of type 4 pass; the withdrawal has type 10.
    EXPECT_EQ(linhas(t), 2);

    // The column filter box goes and stays gone.
    ASSERT_TRUE(t.groupBoxVisible());
    f.cmFiltroColuna->trigger();
    EXPECT_FALSE(t.groupBoxVisible());
    EXPECT_EQ(IniLocal().value(QStringLiteral("TfbCaixaExtratoTran_GroupByBoxTransacoes")),
              QStringLiteral("0"));
    // Hiding the box was stored as a preference, so it is set back for tests that expect the box
    // to be visible.
    IniLocal().setValue(QStringLiteral("TfbCaixaExtratoTran_GroupByBoxTransacoes"), QStringLiteral("1"));
}

// The settings open the tab on the transactions here, so its empty text and its grid are checked
// on that page.
TEST_P(CaixaAba, WithoutASessionTheTabSaysSoAndASessionOpenedElsewhereReachesIt) {
    const std::int64_t cx = dados->Estado.CaixaAberto;
    dados->CM().FecharCaixa(std::int32_t(cx), Currency());
    // The session was closed through the data layer, so the cached state must be refreshed before
    // the tab is built from it.
    dados->RefreshCaixaAberto();
    IniLocal().setValue(QStringLiteral("OpAbaCaixa"), QStringLiteral("1"));
    TfbCaixaExtratoTran &f = abre();
    EXPECT_EQ(f.lbVazio->text(), QStringLiteral("O caixa está fechado"));
    EXPECT_EQ(linhas(*f.gridTran), 0);
    EXPECT_TRUE(BotaoBarraVisivel(f.Sessao->cmAbrirCaixa));
    EXPECT_FALSE(BotaoBarraVisivel(f.Sessao->cmFecharCaixa));
    EXPECT_FALSE(f.Sessao->cmAdicionarDinheiro->isEnabled());

    // Another terminal opens a session: the event reaches the tab through the slot.
    dados->CM().AbrirCaixa(cents("50.00"));
    dados->RefreshCaixaAberto();
    // The slot is called directly in place of the event. The form is not reloaded by the test, so
    // the new text below can only come from the slot.
    dados->CMAoAbrirFecharCx();
    EXPECT_EQ(f.lbVazio->text(), QStringLiteral("Ainda não foi realizada nenhuma transação nesse caixa"));
    EXPECT_TRUE(f.lbVazio->isVisibleTo(&f));
    EXPECT_TRUE(BotaoBarraVisivel(f.Sessao->cmFecharCaixa));
    vendeEmDebito(cliente(QStringLiteral("Ana")), "7.89", "7.89");
    // The sale was made outside the tab, so the list is reloaded before counting. It shows one row
    // because the opening of the session is not listed.
    aba->RefreshTran();
    EXPECT_EQ(linhas(*f.gridTran), 1);
}

TEST_P(CaixaAba, PaymentLinesLeaveCancelledOutAndFollowSessionThenTime) {
    const std::int32_t ana = cliente(QStringLiteral("Ana"));
    vendeEmDebito(ana, "45.67", "45.67");
    vendeEmDebito(ana, "10.01", "10.01");
    dados->CM().CancelaTran(std::int32_t(ultimaTran(4)), QStringLiteral("admin"), QString());
    pagEsp.reset(TFrmBase::Cria<TfbPagEsp>(nullptr));
    pagEsp->FiltraDados();
    DataGrid &g = *pagEsp->Grid;
    EXPECT_EQ(linhas(g), conta(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Cancelado IS NULL OR "
                                              "Cancelado = :f"),
                               {{"f", Variant(false)}}));
    // The fixed count guards against both sides of the comparison above being wrong in the same
    // way. The table itself holds two lines, one of them from the cancelled sale.
    ASSERT_EQ(linhas(g), 1);
    EXPECT_EQ(valorEm(g, 0, QStringLiteral("Nome")).toString(), QStringLiteral("Dinheiro"));
    EXPECT_EQ(emReais(valorEm(g, 0, QStringLiteral("Valor"))), cents("45.67"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PagEspecies")), 2);
}

TEST_P(CaixaAba, RightsHideThePaymentLinesTabTheListsAndTheValueColumns) {
    vendeEmDebito(cliente(QStringLiteral("Ana")), "45.67", "45.67");
    struct Caso {
        QString direitos;
        bool pagEsp, listas, valores;
    };
    // Right 50 governs the payment lines tab and the value column together, and right 55 governs
    // the lists. Right 21 is granted in all three cases, so it explains no difference between
    // them.
    const Caso casos[] = {
        {QStringLiteral("50=N\r\n55=S\r\n21=S\r\n"), false, true, false},
        {QStringLiteral("50=S\r\n55=N\r\n21=S\r\n"), true, false, true},
        {QStringLiteral("50=S\r\n55=S\r\n21=S\r\n"), true, true, true},
    };
    QStringList direitos;
    for (const Caso &c : casos)
        direitos << c.direitos;
    usuarios(QStringLiteral("op"), direitos);
    // The number rebuilds the user name, so the cases must be visited in the order in which their
    // rights were collected: the first case logs in as op1.
    int n = 0;
    for (const Caso &c : casos) {
        const QString nome = QStringLiteral("op%1").arg(++n);
        // The frames go before the data module they read.
        aba.reset();
        entraNaLojaComo(dados, nome);
        IniLocal().setValue(QStringLiteral("OpAbaCaixa"), QStringLiteral("1"));
        TfbCaixaExtratoTran &f = abre();
        // Without the right the form is not there at all, instead of being created and hidden.
        EXPECT_EQ(aba->FM->FormByClass(ClasseFrm<TfbPagEsp>()) != nullptr, c.pagEsp) << nome.toStdString();
        EXPECT_EQ(f.panListas->isVisibleTo(&f), c.listas) << nome.toStdString();
        EXPECT_EQ(f.gridTran->columnVisible(QStringLiteral("vTotalProdFinal")), c.valores)
            << nome.toStdString();
    }
}

// The opening row allows no command, the sale allows all four, and the cash supply can be edited
// and cancelled but has no payment or receipt.
TEST_P(CaixaAba, RowCommandsFollowThePageAndTheFocusedType) {
    vendeEmDebito(cliente(QStringLiteral("Ana")), "45.67", "45.67");
    const std::int64_t venda = ultimaTran(4);
    lanca(9, "20.05");
    const std::int64_t suprimento = ultimaTran(9);

    TfbCaixaExtratoTran &f = abre();
    customers::ComandosTran &c = *f.Comandos;
    DataGrid &g = *f.gridExtrato;
    struct Caso {
        DataGrid *grid;
        std::int64_t id;
        bool editar, cancelar, pagamento, recibo;
    };
    f.FiltraDados();
    const Caso extrato[] = {
        {&g, ultimaTran(38), false, false, false, false},
        {&g, venda, true, true, true, true},
        {&g, suprimento, true, true, false, false},
    };
    for (const Caso &k : extrato) {
        const int r = linhaDe(*k.grid, k.id);
        ASSERT_GE(r, 0) << k.id;
        // linhaDe gives a position on screen while the grid wants a data row, so the position goes
        // through orderedRows.
        k.grid->setCurrentDataRow(k.grid->model()->orderedRows()[size_t(r)]);
        EXPECT_EQ(c.cmEditarTran->isEnabled(), k.editar) << k.id;
        EXPECT_EQ(c.cmCancelarTran->isEnabled(), k.cancelar) << k.id;
        EXPECT_EQ(c.cmEditarPagamento->isEnabled(), k.pagamento) << k.id;
        EXPECT_EQ(c.cmImprimirRecibo->isEnabled(), k.recibo) << k.id;
    }
    // After the page change the commands must answer to the focused row of the other grid.
    QTest::mouseClick(f.cmTransacoes, Qt::LeftButton);
    DataGrid &t = *f.gridTran;
    const int r = linhaDe(t, suprimento);
    ASSERT_GE(r, 0);
    t.setCurrentDataRow(t.model()->orderedRows()[size_t(r)]);
    EXPECT_FALSE(c.cmEditarPagamento->isEnabled());
    EXPECT_TRUE(c.cmCancelarTran->isEnabled());
    EXPECT_TRUE(c.cmFiltrar->isEnabled());
}

TEST_P(CaixaAba, ClosedSessionsTabNeedsItsRight) {
    if (!FramesPri::Classe(QStringLiteral("TfbCaixasA")))
        FramesPri::Registra(QStringLiteral("TfbCaixasA"), ClasseFrm<TfbCaixasATeste>());
    const TFrmBaseClass &anteriores = *FramesPri::Classe(QStringLiteral("TfbCaixasA"));
    usuario(QStringLiteral("semAnteriores"), QStringLiteral("16=N\r\n"));
    usuario(QStringLiteral("comAnteriores"), QStringLiteral("16=S\r\n"));
    for (const bool pode : {false, true}) {
        aba.reset();
        entraNaLojaComo(dados, pode ? QStringLiteral("comAnteriores") : QStringLiteral("semAnteriores"));
        abre();
        aba->AtualizaDireitos();
        // A frame that was never created gives a null tab, so the assertion below fails cleanly
        // instead of the test crashing.
        QWidget *tab = aba->FM->FormByClass(anteriores)->fiInstance
                           ? aba->FM->FormByClass(anteriores)->fiInstance->TabSheet()
                           : nullptr;
        ASSERT_NE(tab, nullptr);
        // The page exists with and without right 16; only its visibility changes.
        EXPECT_EQ(aba->Paginas->pageVisible(tab), pode) << pode;
    }
}

// The main window looks frames up by class name, so renaming the class or dropping its
// registration would lose the tab without a build error.
TEST_P(CaixaAba, TheMainWindowFindsTheTabByName) {
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbCaixa"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Descricao(), QStringLiteral("Caixa"));
}

} // namespace

// Parameterised tests run only when instantiated, so a new TEST_P of this fixture is covered by
// this line as well.
QZ_DB_BACKENDS(CaixaAba);

} // namespace qz::test
