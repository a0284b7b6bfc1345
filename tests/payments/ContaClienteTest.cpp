// "Conta Cliente" against the real store server: the account payment dialog on its own, adjustments to a
// typed balance, payments with change handed back or kept as credit, and what is refused before anything is
// sent. What was stored is read back with the test's own queries.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "LojaDebitos.h"
#include "TestDatabases.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzEspecie.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzSalvaCC.h"
#include "payments/qzaFrmDebitoPgto2.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/ModeloPagamento.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Runs the account dialog and the payment dialog it opens against the store server, then checks
// the resulting Tran and PagEspecies rows. A test first calls dirige, which installs the driver,
// and then Editar, which blocks until the dialogs close; what they displayed is left in the
// fixture's strings. Balances are negative when the customer owes, so -50 is a debt of 50.00. The
// permission to keep change as credit sits in a list shared beyond the fixture and is switched on
// and off around each test.
class ContaCliente : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        // Cash may keep change as credit in this store.
        if (TqzEspecie *e = gEspecies().GetPorID(1)) e->SetPermiteCred(true);
    }
    void TearDown() override {
        // The flag is withdrawn so that tests outside this fixture do not find credit allowed. The
        // lookup may return null, in which case there is nothing to undo.
        if (TqzEspecie *e = gEspecies().GetPorID(1)) e->SetPermiteCred(false);
        LojaDebitos::TearDown();
    }
    // Drives the account dialog (types aValor, saves) and the payment dialog it opens (ticks "Salvar troco
    // como crédito em conta" when aCreditar, saves), keeping what the payment dialog showed.
    void dirige(const QString &aValor, bool aCreditar = false) {
        // Captures by copy, because the driver runs after dirige has returned and its arguments
        // are gone. this is needed for the strings that carry the results back.
        BaseDialog::setDriver([=, this](BaseDialog &d) {
            if (auto *f = qobject_cast<TfrmDebitoPgto2 *>(&d)) {
                f->edValor->setText(aValor);
                // setText does not emit textEdited, so it is emitted by hand to let the dialog
                // react as it would to typing.
                emit f->edValor->textEdited(aValor);
                restante = f->edSaldoRestante->text();
                f->btnSalvar->click();
            } else if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
                // The cell may be missing, and then an empty text is kept. Both texts are read
                // before the credit box is clicked, so they show the state the cashier first sees.
                primeiraLinha = p->tvEsp->item(0, 1) ? p->tvEsp->item(0, 1)->text() : QString();
                trocoMostrado = p->lbTroco->text();
                if (aCreditar) p->cbCreditar->click();
                p->btnSalvar->click();
            }
        });
    }
    // Counts movements of the listed types in the whole table, so it is meaningful only as a
    // comparison of before and after.
    std::int64_t entradas() {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo IN (2, 3, 8, 34)"));
    }

    // These keep their last values: when a dialog does not open, the text from an earlier run
    // remains.
    QString restante, primeiraLinha, trocoMostrado;
};

TEST_P(ContaCliente, ThePaymentDialogForAnAccountAddsTheOpeningAmountToWhatIsDueAndToWhatWasTyped) {
    // 50.00 pays the debt, 20.00 goes beyond it: the cashier is asked 70.00 and sees 20.00 of change.
    struct Caso {
        bool creditar;
        const char *credito;
        const char *trocoLinha;
    };
    // The same 20.00 goes one way or the other: handed back it is change 20 and credit 0, kept it
    // is credit 20 and change 0.
    for (const Caso &c : {Caso{false, "0", "20"}, Caso{true, "20", "0"}}) {
        SCOPED_TRACE(c.creditar);
        QString linha, troco;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *p = qobject_cast<TFrmPagEspecie *>(&d);
            ASSERT_NE(p, nullptr);
            // Must be read before the credit box and the save button are clicked, as the
            // expectations are about the opening state.
            linha = p->tvEsp->item(0, 1)->text();
            troco = p->lbTroco->text();
            if (c.creditar) p->cbCreditar->click();
            p->btnSalvar->click();
        });
        TqzPagEspecies split;
        TqzDebCredValidator validador;
        validador.SetNewCli(1, Variant(Currency()), Currency(), Currency());
        Currency desc;
        double perc = 0;
        bool porPerc = false, imprimir = false, vq = false, pagDeb = true;
        ASSERT_TRUE(TFrmPagEspecie::EditarCC(QString(), true, split, &validador, cents("50"), cents("20"),
                                             Currency(), true, desc, perc, porPerc, imprimir, {}, vq, pagDeb,
                                             true, false, true, false));
        // 50.00 due plus 20.00 beyond it gives the 70,00 already filled in on the first line.
        EXPECT_EQ(linha, QStringLiteral("70,00"));
        EXPECT_EQ(troco, QStringLiteral("R$ 20,00"));
        EXPECT_EQ(split.Creditar(), c.creditar);
        EXPECT_EQ(split.Credito(), cents(c.credito));
        ASSERT_EQ(split.Count(), 1);
        // The amount received is 70 in both cases; only the change recorded beside it depends on
        // the choice.
        EXPECT_EQ(split.GetItem(0)->peValor, cents("70"));
        EXPECT_EQ(split.GetItem(0)->peTroco, cents(c.trocoLinha));
    }
}

TEST_P(ContaCliente, AnAdjustmentSendsTheDifferenceAsACreditOrADebitCorrection) {
    const std::int32_t cli = cliente(QStringLiteral("Ana Souza"));
    struct Caso {
        const char *digitado;
        int tipo;
        const char *coluna;
        const char *novo;
    };
    // From a balance of -50, typing -20 raises it by 30 and is stored as type 2 in Credito. Typing
    // -80 lowers it by 30 and is stored as type 3 in CreditoUsado. The amount is positive either
    // way; type and column carry the direction.
    const Caso casos[] = {{"-20,00", 2, "Credito", "-20.00"}, {"-80,00", 3, "CreditoUsado", "-80.00"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        dirige(QString::fromLatin1(c.digitado));
        mensagens.clear();
        // The first argument is false for an adjustment, where the payments further down pass
        // true.
        ASSERT_TRUE(TfrmDebitoPgto2::Editar(false, std::uint32_t(cli), true, cents("-50"),
                                            QStringLiteral("Ana Souza"), 0));
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral("Deseja realmente atualizar o valor da Conta do Cliente?")});
        // Both cases use the same customer, so the newest movement is picked by its highest ID.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Tipo FROM Tran WHERE ID = (SELECT MAX(ID) FROM Tran)")).toInt(),
            c.tipo);
        EXPECT_EQ(moeda(QStringLiteral("SELECT %1 FROM Tran WHERE ID = (SELECT MAX(ID) FROM Tran)")
                            .arg(QLatin1String(c.coluna))),
                  cents("30"));
        // The note writes amounts with a decimal point although the user typed a comma, and gives
        // the difference without a sign.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Obs FROM Tran WHERE ID = (SELECT MAX(ID) FROM Tran)")).toString(),
            QStringLiteral(
                "Foi realizada uma correção dos valores na Conta do Cliente, novo valor é de: R$ %1 "
                "Esse ajuste resultou em uma transação no valor de: R$ 30.00 , assim corrigindo o "
                "valor da Conta do Clinte para o valor informado.")
                .arg(QLatin1String(c.novo)));
    }
}

TEST_P(ContaCliente, PayingBeyondADebtHandsTheExcessBackOrKeepsItAsCredit) {
    struct Caso {
        bool creditar;
        const char *pago;
        const char *receber;
    };
    for (const Caso &c : {Caso{false, "50", "50"}, Caso{true, "70", "70"}}) {
        SCOPED_TRACE(c.creditar);
        // A new customer for each case means that the queries by Cliente below find that case's
        // movement alone.
        const std::int32_t cli = cliente(QStringLiteral("Bruno Lima"));
        dirige(QStringLiteral("70,00"), c.creditar);
        ASSERT_TRUE(TfrmDebitoPgto2::Editar(true, std::uint32_t(cli), false, cents("-50"),
                                            QStringLiteral("Bruno Lima"), 0));
        // -50 plus the 70 typed leaves 20, shown before anything is saved.
        EXPECT_EQ(restante, QStringLiteral("R$ 20,00"));
        EXPECT_EQ(primeiraLinha, QStringLiteral("70,00"));
        // The same in both cases, because it was read before the credit box was ticked.
        EXPECT_EQ(trocoMostrado, QStringLiteral("R$ 20,00"));
        const Params p{{"c", Variant(std::int64_t(cli))}};
        EXPECT_EQ(valor(QStringLiteral("SELECT Tipo FROM Tran WHERE Cliente = :c"), p).toInt(), 8);
        // With change handed back only 50 counts as paid; kept as credit, the full 70 does.
        EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE Cliente = :c"), p), cents(c.pago));
        // The drawer keeps what the customer handed over less the change given back.
        EXPECT_EQ(moeda(QStringLiteral(
                            "SELECT SUM(e.Valor - e.Troco) FROM PagEspecies e JOIN Tran t ON t.ID = e.Tran "
                            "WHERE t.Cliente = :c"),
                        p),
                  cents(c.receber));
    }
}

TEST_P(ContaCliente, NothingIsSentWithoutAnOpenSessionOrForAPaymentOfNothing) {
    const std::int32_t cli = cliente(QStringLiteral("Carla Dias"));
    // Taken before the first attempt and compared after the last, so one check covers all the
    // refusals.
    const std::int64_t antes = entradas();
    struct Caso {
        const char *valor;
        const char *mensagem;
    };
    for (const Caso &c :
         {Caso{"0", "Informe o valor a ser pago"}, Caso{"-5,00", "Informe o valor a ser pago"}}) {
        SCOPED_TRACE(c.valor);
        mensagens.clear();
        dirige(QString::fromLatin1(c.valor));
        EXPECT_FALSE(TfrmDebitoPgto2::Editar(true, std::uint32_t(cli), false, cents("-50"),
                                             QStringLiteral("Carla Dias"), 0));
        // Comparing the whole list also proves that no second message followed.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    // The session closed: the cashier is asked to open one and declines.
    executa(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
    // The session is closed in both places, the Caixa row above and the state held by the client.
    dados->Estado.CaixaAberto = -1;
    // Replaces the dialog that would open a session; returning false is the cashier declining.
    DialogosDados().TFrmAbrirCaixa_Abrir = [](Currency &) { return false; };
    mensagens.clear();
    dirige(QStringLiteral("10,00"));
    EXPECT_FALSE(TfrmDebitoPgto2::Editar(true, std::uint32_t(cli), false, cents("-50"),
                                         QStringLiteral("Carla Dias"), 0));
    EXPECT_EQ(
        mensagens.value(0),
        QStringLiteral("O caixa está fechado. É necessário abrir o caixa para executar essa operação."));
    EXPECT_EQ(entradas(), antes);
}

// Each test runs once on SQLite and once on PostgreSQL, so its SQL has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Backends, ContaCliente, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
