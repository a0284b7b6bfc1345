// "Extrato do Cliente" on transactions posted through the real store server: the lines and running balances
// in debt mode and in current-account mode, the line filter, a period, and zeroing an account.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaDebitos.h"
#include "TestDatabases.h"
#include "base/TermID.h"
#include "customers/qzaFrmExtratoCli.h"
#include "customers/qzaFrmExtratoFiltro.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzSalvaCredito.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfigRec.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// A line as the test writes it: description, amount moved, balance; an empty description is a start or final
// line.
struct Linha {
    // An empty text also tells confere to expect ID 0, the mark of a line that stands for no
    // transaction.
    QString tipo;
    const char *valor;
    const char *saldo;
};

// Fixture that posts sales, credits and payments for one customer, then opens the statement and
// compares its lines with a written table. Debts are negative balances throughout.
class ExtratoCli : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Kept before a test can change it. The configuration is global, so a test that turns on
        // current-account mode would otherwise pass it on to the next.
        parametrosAntes = ConfigGlobal().GetParameters();
        cli = cliente(QStringLiteral("Ana Souza"));
    }
    void TearDown() override {
        ConfigGlobal().SetParameters(parametrosAntes);
        LojaDebitos::TearDown();
    }
    void credita(const char *v) {
        TqzSalvaCredito c;
        c.Adicionar = true;
        c.Cliente = std::uint32_t(cli);
        c.Valor = cents(v);
        c.Func = QStringLiteral("admin");
        dados->CM().SalvaCredito(c);
    }
    void pagaDebitos(const char *v) {
        TqzDebito deb;
        deb.Cliente = cli;
        // Cliente has to be set first, since the load takes the customer from deb itself.
        dados->DM()->LoadIDeb(deb);
        deb.Total = cents(v);
        // Total, Pago and the single payment item carry the same amount, so the payment is
        // complete with nothing left over.
        deb.Pago = cents(v);
        TqzPagEspecie &pe = *deb.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peValor = cents(v);
        deb.CreateGuid();
        dados->CM().SalvaDebito(deb);
    }
    // The newest sale of any customer, so it has to be read right after the sale it is meant to
    // find.
    std::int64_t ultimaVenda() { return conta(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = 4")); }
    // Shows the statement; with aTodas the line filter is switched off first. The lines the grid showed.
    std::vector<TLinhaExtratoCli> mostra(bool aTodas = false,
                                         const std::function<void(TfrmExtratoCli &)> &mais = {}) {
        std::vector<TLinhaExtratoCli> vistas;
        // One driver serves two dialogs. The period dialog opens from a button of the statement,
        // so the driver is entered a second time while the first call is still inside mais.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *p = qobject_cast<TfrmExtratoFiltro *>(&d)) {
                if (filtro) filtro(*p);
                return;
            }
            auto *f = qobject_cast<TfrmExtratoCli *>(&d);
            if (!f) return;
            // Comes before mais, so the extra steps already work on the unfiltered list.
            if (aTodas) f->cbApenasDeb->setChecked(false);
            if (mais) mais(*f);
            // Read after mais, so the result reflects whatever it clicked, and before reject
            // closes the statement and lets Mostrar return.
            vistas = f->Visiveis();
            f->reject();
        });
        TfrmExtratoCli::Mostrar(cli, QStringLiteral("Ana Souza"));
        return vistas;
    }
    void confere(const std::vector<TLinhaExtratoCli> &vistas, const std::vector<Linha> &esperadas) {
        // Stops here on a different number of lines, because the loop indexes both lists with the
        // same i.
        ASSERT_EQ(vistas.size(), esperadas.size());
        for (std::size_t i = 0; i < vistas.size(); ++i) {
            SCOPED_TRACE(i);
            const Linha &e = esperadas[i];
            // Start and final lines have ID 0 and transactions do not, so a line of the wrong kind
            // is caught even when its amounts happen to match.
            EXPECT_EQ(vistas[i].ID == 0, e.tipo.isEmpty());
            if (!e.tipo.isEmpty()) {
                EXPECT_EQ(vistas[i].Tipo, e.tipo);
            }
            EXPECT_EQ(vistas[i].Valor, cents(e.valor));
            EXPECT_EQ(vistas[i].Saldo, cents(e.saldo));
        }
    }

    std::int32_t cli = 0;
    QString parametrosAntes;
    // Answers the period dialog.
    std::function<void(TfrmExtratoFiltro &)> filtro;
};

TEST_P(ExtratoCli, DebtModeMovesTheDebtOfSalesAndPaymentsAndLeavesOutCancelledAndPendingSales) {
    // The sale leaves 30.00 - 10.00 = 20.00 owed, and the payment brings the balance from -20.00
    // to -7.50. The 5.00 cancelled and the 8.00 pending would show in the final balance if either
    // were counted.
    vendeEmDebito(cli, "30.00", "10.00");
    credita("15.00");
    pagaDebitos("12.50");
    vendeEmDebito(cli, "5.00", "0");
    dados->CM().CancelaTran(std::int32_t(ultimaVenda()), QStringLiteral("admin"), QStringLiteral("Engano"));
    vendeEmDebito(cli, "8.00", "0");
    // Marked directly in the table, after the sale has been posted as a normal one.
    executa(QStringLiteral("UPDATE Tran SET PagPend = :p WHERE ID = :i"),
            {{"p", Variant(true)}, {"i", Variant(ultimaVenda())}});
    // The description carries the full sale, 30.00, while the line's amount is the 20.00 that
    // became debt.
    const QString venda = TipoTranStr(ttVenda) + u' ' + MoedaStr(cents("30.00"));
    const QString pagamento = TipoTranStr(ttPagDebito) + u' ' + MoedaStr(cents("12.50"));
    // The credit moved no debt: hidden while the filter is on, shown with 0 when off.
    confere(mostra(),
            {{{}, "0", "0"}, {venda, "-20.00", "-20.00"}, {pagamento, "12.50", "-7.50"}, {{}, "0", "-7.50"}});
    confere(mostra(true), {{{}, "0", "0"},
                           {venda, "-20.00", "-20.00"},
                           {TipoTranStr(ttCreditoMais), "0", "-20.00"},
                           {pagamento, "12.50", "-7.50"},
                           {{}, "0", "-7.50"}});
}

TEST_P(ExtratoCli, InAPeriodAPaymentBeyondTheDebtShownMovesOnlyDownToZero) {
    vendeEmDebito(cli, "30.00", "10.00");
    // Dated outside the period chosen below, so the statement lists the payment without the debt
    // it pays.
    executa(QStringLiteral("UPDATE Tran SET DataHora = :d WHERE ID = :i"),
            {{"d", Variant(DateTime::encode(2026, 11, 10, 9))}, {"i", Variant(ultimaVenda())}});
    pagaDebitos("12.50");
    filtro = [](TfrmExtratoFiltro &p) {
        p.rbPorData->setChecked(true);
        p.edDe->setDate(QDate::currentDate().addDays(-1));
        p.edA->setDate(QDate::currentDate());
        p.btnFiltrar->click();
    };
    // btnFiltrar opens the period dialog, which the driver hands to filtro; the lines are read
    // once the period is applied.
    const std::vector<TLinhaExtratoCli> vistas =
        mostra(true, [](TfrmExtratoCli &f) { f.btnFiltrar->click(); });
    ASSERT_EQ(vistas.size(), 3u);
    // The period starts with a debt of 0, so the payment of 12.50 has nothing to reduce. It moves
    // 0 and the balance stays at 0 instead of rising to 12.50.
    EXPECT_EQ(vistas[1].Valor, Currency());
    EXPECT_EQ(vistas[1].Saldo, Currency());
}

TEST_P(ExtratoCli, ACustomerWithoutTransactionsShowsTheStartAndFinalLinesAtZero) {
    confere(mostra(), {{{}, "0", "0"}, {{}, "0", "0"}});
}

TEST_P(ExtratoCli, CurrentAccountModeShowsTheStoredAmountsAndZeroingLeavesTheAccountAtZero) {
    // Set before the sale, so that both the posting and the statement work in current-account
    // mode.
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    vendeEmDebito(cli, "30.00", "10.00");
    const Params venda{{"i", Variant(ultimaVenda())}};
    // The expected values come from the stored row, because in this mode the statement must show
    // what was saved with the transaction and not a balance worked out again.
    const Currency valorCC = moeda(QStringLiteral("SELECT ValorCC FROM Tran WHERE ID = :i"), venda);
    const Currency saldoCC = moeda(QStringLiteral("SELECT SaldoCC FROM Tran WHERE ID = :i"), venda);
    ASSERT_EQ(saldoCC, cents("-20.00"));
    // Both flags start opposite to the expected result, so they prove that the driver reached the
    // statement.
    bool visivel = false, recibo = true;
    QString caption;
    std::vector<TLinhaExtratoCli> vistas = mostra(false, [&](TfrmExtratoCli &f) {
        // The second half accepts a button that has not been hidden even if its window is not on
        // screen yet.
        visivel = f.btnZerar->isVisible() || !f.btnZerar->isHidden();
        caption = f.btnPagar->text();
        recibo = f.btnRecibo->isEnabled();
    });
    ASSERT_EQ(vistas.size(), 3u);
    EXPECT_EQ(vistas[1].Valor, valorCC);
    EXPECT_EQ(vistas[1].Saldo, saldoCC);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(caption, QStringLiteral("Pagar Conta"));
    EXPECT_FALSE(recibo) << "a sale has no payment receipt";

    // Emptied so that the first message afterwards is the question asked by the zeroing.
    mensagens.clear();
    vistas = mostra(false, [](TfrmExtratoCli &f) { f.btnZerar->click(); });
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Deseja realmente zerar a Conta do Cliente?"));
    const Params ultima{{"c", Variant(std::int64_t(cli))}};
    // Zeroing is itself a posted transaction: the balance of -20.00 is met by a credit, which
    // becomes the customer's newest row and stores a balance of 0.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT Tipo FROM Tran WHERE ID = (SELECT MAX(ID) FROM Tran WHERE Cliente = :c)"),
                    ultima)
                  .toInt(),
              ttCreditoMais);
    EXPECT_EQ(moeda(QStringLiteral(
                        "SELECT SaldoCC FROM Tran WHERE ID = (SELECT MAX(ID) FROM Tran WHERE Cliente = :c)"),
                    ultima),
              Currency());
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(vistas.empty());
    EXPECT_EQ(vistas.back().Saldo, Currency());
}

TEST_P(ExtratoCli, TheIconButtonOpensTheDebtPaymentReceiptOptionsAndOkStoresThem) {
    const QString antes = gRecibo().text();
    // Printing starts switched on, so finding it at 0 later shows that OK stored the change.
    gRecibo().setText(QStringLiteral("imprimir_rec3=1\r\nimp_auto3=1\r\n"));
    ASSERT_TRUE(gRecibo().Save());
    std::vector<int> tipos;
    bool extratoAberto = false, semTexto = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmConfigRec_Venda *>(&d)) {
            tipos.push_back(p->TipoDoc());
            // Printing switched off needs neither printer nor template.
            p->cbImprimir->setChecked(false);
            p->btnOk->click();
            return;
        }
        auto *f = qobject_cast<TfrmExtratoCli *>(&d);
        if (!f) return;
        semTexto = f->btnOpcoesRecibo->text().isEmpty() && !f->btnOpcoesRecibo->icon().isNull();
        f->btnOpcoesRecibo->setFocus();
        // The options dialog runs inside this key press and is already closed when the next line
        // looks at the statement.
        QTest::keyClick(f->btnOpcoesRecibo, Qt::Key_Space);
        extratoAberto = f->isVisible();
        f->reject();
    });
    TfrmExtratoCli::Mostrar(cli, QStringLiteral("Ana Souza"));
    // Read before the old options are saved again, which would overwrite the result under test.
    const QString gravado = valor(QStringLiteral("SELECT Opcoes FROM Terminal WHERE TermID = :t"),
                                  {{"t", Variant(TermIDAtual())}})
                                .toString();
    gRecibo().setText(antes);
    gRecibo().Save();
    EXPECT_TRUE(semTexto) << "an icon, no caption";
    // Comparing the whole list also proves that the dialog opened exactly once.
    EXPECT_EQ(tipos, std::vector<int>{TipoDocRecibo::PgDebito});
    EXPECT_TRUE(extratoAberto) << "the statement stays open";
    // Split into lines so that the complete entry must match, not just a part of a longer one.
    EXPECT_TRUE(gravado.split(QStringLiteral("\r\n")).contains(QStringLiteral("imprimir_rec3=0")))
        << gravado.toStdString();
}

// docs/extrato-cliente.png: retaken with QZ_TELAS naming the folder.
TEST_P(ExtratoCli, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Limited to one backend so that the picture is not written twice.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    vendeEmDebito(cli, "30.00", "10.00");
    pagaDebitos("12.50");
    vendeEmDebito(cli, "18.90", "0");
    // The picture shows a balance going from -20.00 to -7.50 and then, with the second sale, to
    // -26.40.
    mostra(false, [&](TfrmExtratoCli &f) {
        f.show();
        // Gives the window time to lay out and paint before it is grabbed.
        QTest::qWait(100);
        EXPECT_TRUE(f.grab().save(pasta + QStringLiteral("/extrato-cliente.png")));
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, ExtratoCli, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
