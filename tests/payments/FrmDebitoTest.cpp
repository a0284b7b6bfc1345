// "Pagamento de Débito" on a customer's debts posted through the real store server: ticking, full and part
// payments, the refusals before the payment dialog, the request sent with 9395 as the customer list sends it,
// and a stored part payment shown read-only through the transaction editor's entry point.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "LojaDebitos.h"
#include "TelaTeste.h"
#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzDebito.h"
#include "payments/RegistraPagamentos.h"
#include "payments/qzaFrmDebito.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaFrmPagEspecie.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Starts each test with one customer owing 20.00, 15.50 and 7.25, that is 42.75 in all. The dialog
// is then run by the driver that dirige installs, which leaves what it saw in linhas, total and
// pagamentos for the test to check.
class FrmDebito : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // asked for again here before the store is used.
        if (IsSkipped() || HasFatalFailure()) return;
        cli = cliente(QStringLiteral("Ana Souza"));
        // The braces evaluate from left to right, so itens follows the order of the sales: 30.00
        // less 10.00 paid leaves 20.00 at index 0, and itens[2] is the 7.25 that the tests leave
        // unpaid.
        itens = {vendeEmDebito(cli, "30.00", "10.00"), vendeEmDebito(cli, "15.50", "0"),
                 vendeEmDebito(cli, "7.25", "0")};
    }
    // The customer's open debts, as the customer list loads them.
    void carrega(TqzDebito &deb) {
        // The customer and the operation are the input of LoadIDeb, so both are set before the
        // call that fills the items.
        deb.Cliente = cli;
        deb.Operacao = 1;
        dados->DM()->LoadIDeb(deb);
    }
    // Drives the dialog: the third row unticked with Space, a part payment of aParcial when given, saved;
    // the payment dialog confirms with the amount it proposes.
    void dirige(const QString &aParcial, bool aNenhum = false) {
        // Captures by value because the driver runs after dirige has returned, when its parameters
        // are gone. It serves two dialogs: the click on btnSalvar in the first branch is what
        // brings up the payment dialog handled by the second.
        BaseDialog::setDriver([=, this](BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
                linhas = f->grid->topLevelItemCount();
                if (aNenhum) {
                    f->btnNenhum->click();
                } else {
                    f->grid->setFocus();
                    // Space acts on the current row, so the third row is made current first. The
                    // rows start ticked, and the key therefore takes 7.25 away from 42.75 and
                    // leaves 35.50.
                    f->grid->setCurrentItem(f->grid->topLevelItem(2));
                    QTest::keyClick(f->grid, Qt::Key_Space);
                }
                // Read after the ticks have changed and before a part payment is typed, so it
                // holds the total of the ticked rows.
                total = f->edTotal->text();
                // An empty text leaves the dialog's own choice of payment alone, while "0" counts
                // as a part payment and reaches the amount check.
                if (!aParcial.isEmpty()) {
                    f->rbParcial->click();
                    f->edPagar->setText(aParcial);
                }
                f->btnSalvar->click();
            } else if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
                // Counted so that a test can prove the payment dialog was opened once, or that a
                // refusal came before it.
                ++pagamentos;
                p->btnSalvar->click();
            }
        });
    }
    // A debt paid in full leaves this table: with three debts and two of them settled the count is
    // 1.
    std::int64_t debitos() { return conta(QStringLiteral("SELECT COUNT(*) FROM Debito")); }

    std::int32_t cli = 0;
    // IDs of the sales in MovEst, which also key their rows in Debito.
    std::vector<std::int64_t> itens;
    int linhas = 0, pagamentos = 0;
    QString total;
};

TEST_P(FrmDebito, NothingTickedNothingOrLessThanNothingAndMoreThanTheTickedTotalAreRefused) {
    struct Caso {
        const char *parcial;
        bool nenhum;
        QString mensagem;
    };
    // The ticked total is 35.50, so 35,51 is the smallest amount over the limit. Zero and a
    // negative amount share one message, and the first row unticks everything instead of typing an
    // amount.
    const Caso casos[] = {
        {"", true, QStringLiteral("Selecione os itens que deseja pagar")},
        {"0", false, QStringLiteral("Informe o valor a ser pago")},
        {"-5,00", false, QStringLiteral("Informe o valor a ser pago")},
        {"35,51", false,
         QStringLiteral("Valor a pagar não pode ser maior que o total dos itens selecionados (%1)")
             .arg(MoedaStr(cents("35.50")))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.parcial);
        TqzDebito deb;
        carrega(deb);
        // Cleared in each round because the comparison below is with a list of exactly one
        // message.
        mensagens.clear();
        pagamentos = 0;
        dirige(QString::fromLatin1(c.parcial), c.nenhum);
        EXPECT_FALSE(TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza")));
        EXPECT_EQ(mensagens, QStringList{c.mensagem});
        EXPECT_EQ(pagamentos, 0);
        // The request is the caller's and stays as it came.
        EXPECT_EQ(deb.Itens().Count(), 3);
    }
}

// The amount typed equals the ticked total, 20.00 + 15.50 = 35.50, the upper limit that is still
// accepted. Both debts are therefore settled even though the part payment option was used.
TEST_P(FrmDebito, APartPaymentOfTheTickedTotalPaysThoseDebtsThroughTheServer) {
    TqzDebito deb;
    carrega(deb);
    ASSERT_EQ(deb.Itens().Count(), 3);
    dirige(QStringLiteral("35,50"));
    ASSERT_TRUE(TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza")));
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(total, MoedaStr(cents("35.50")));
    EXPECT_EQ(pagamentos, 1);
    // An accepted dialog writes back to the request: the unticked item is dropped, leaving two of
    // the three.
    ASSERT_EQ(deb.Itens().Count(), 2);
    EXPECT_EQ(deb.Total, cents("35.50"));
    EXPECT_EQ(deb.Pago, cents("35.50"));
    // The customer list sends it.
    deb.CreateGuid();
    // Nothing is stored until this call. The dialog has only filled the request, and the GUID is
    // given to it before it is sent.
    dados->CM().SalvaDebito(deb);
    EXPECT_EQ(debitos(), 1);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM Debito WHERE ID = :m"), {{"m", Variant(itens[2])}}),
              cents("7.25"));
    // The customer's balance goes from 42.75 to 7.25, the same amount as the one debt row that
    // stays.
    EXPECT_EQ(doCliente(cli, "Debito"), cents("7.25"));
    // The query needs no key because this test stores a single payment, and so a single Tran row
    // of type 8.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE Tipo = 8")), cents("35.50"));
}

TEST_P(FrmDebito, AStoredPartPaymentOpensReadOnlyWithWhatWasPaid) {
    // Called before EditarTran below, which reaches the dialog through the store module and not by
    // a direct call to TFrmDebito::Editar.
    RegistraPagamentos();
    TqzDebito deb;
    carrega(deb);
    dirige(QStringLiteral("30,00"));
    ASSERT_TRUE(TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza")));
    deb.CreateGuid();
    dados->CM().SalvaDebito(deb);
    // 20.00 of the first debt and 10.00 of the second were paid; 5.50 and 7.25 stay.
    EXPECT_EQ(doCliente(cli, "Debito"), cents("12.75"));
    const auto id = std::int32_t(conta(QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 8")));
    // These start with the opposite of what is expected below, so the checks fail if the driver
    // never ran.
    bool parcial = false, podeSalvar = true;
    QString pago, caption;
    Qt::CheckState depoisDoClique = Qt::Unchecked;
    bool convida = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmDebito *>(&d);
        // A failed ASSERT here leaves the lambda and not the test. The starting values above then
        // make the later checks fail as well.
        ASSERT_NE(f, nullptr);
        parcial = f->rbParcial->isChecked();
        pago = f->edPagar->text();
        podeSalvar = f->btnSalvar->isEnabled();
        caption = f->grid->headerItem()->text(3);
        QTest::mouseMove(f->grid->viewport(), f->grid->visualItemRect(f->grid->topLevelItem(0)).center());
        // Either sign, the underline or the hand cursor, would count as an invitation to click.
        convida = f->grid->topLevelItem(0)->font(0).underline() ||
                  f->grid->viewport()->cursor().shape() == Qt::PointingHandCursor;
        f->grid->setCurrentItem(f->grid->topLevelItem(0));
        // The same key that unticks a row in dirige must leave this one ticked.
        QTest::keyClick(f->grid, Qt::Key_Space);
        depoisDoClique = f->grid->topLevelItem(0)->checkState(0);
        f->reject();
    });
    dados->EditarTran(id, false);
    EXPECT_TRUE(parcial);
    EXPECT_EQ(pago, MoedaStr(cents("30")));
    EXPECT_FALSE(podeSalvar);
    EXPECT_EQ(caption, QStringLiteral("Débito Pago"));
    EXPECT_EQ(depoisDoClique, Qt::Checked);
    // Nothing there can be ticked, so nothing invites a click.
    EXPECT_FALSE(convida);
}

// The "Pagar" cell of the row under the mouse is underlined and the cursor is a hand; ticking keeps that.
TEST_P(FrmDebito, TheRowUnderTheMouseInvitesAClickThatTicksIt) {
    TqzDebito deb;
    carrega(deb);
    // What the grid shows at one moment: underline and bold of the first column for each row,
    // whether an underline appeared in column 3, and the cursor shape.
    struct Vista {
        std::vector<bool> sublinhado, negrito;
        bool totalSublinhado = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    };
    std::vector<Vista> vistas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmDebito *>(&d);
        ASSERT_NE(f, nullptr);
        QWidget *vp = f->grid->viewport();
        auto olha = [&] {
            Vista v;
            for (int i = 0; i < f->grid->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *it = f->grid->topLevelItem(i);
                v.sublinhado.push_back(it->font(0).underline());
                v.negrito.push_back(it->font(0).bold());
                v.totalSublinhado = v.totalSublinhado || it->font(3).underline();
            }
            v.cursor = vp->cursor().shape();
            vistas.push_back(v);
        };
        // A point in viewport coordinates, as the mouse calls need: 8 pixels inside the left edge
        // of the column and halfway down the row.
        auto centro = [&](int linha, int coluna) {
            return QPoint(f->grid->header()->sectionViewportPosition(coluna) + 8,
                          f->grid->visualItemRect(f->grid->topLevelItem(linha)).center().y());
        };
        olha();
        QTest::mouseMove(vp, centro(1, 2));
        olha();
        // The pointer is over column 3 here, yet the underline is expected in column 0, because
        // the whole row reacts to the mouse.
        QTest::mouseMove(vp, centro(2, 3));
        olha();
        // Clicks in column 2, away from the tick itself, to show that the row takes the click.
        QTest::mouseClick(vp, Qt::LeftButton, {}, centro(2, 2));
        olha();
        // The pointer is not moved off the grid, so the Leave event is sent by hand to the
        // viewport, which is the widget that got the mouse moves.
        QEvent saida(QEvent::Leave);
        QCoreApplication::sendEvent(vp, &saida);
        olha();
        f->reject();
    });
    TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza"));
    // Five views were taken: at the start, over row 1, over row 2, after the click and after
    // leaving. The ASSERT protects the indexing below.
    ASSERT_EQ(vistas.size(), 5u);
    using B = std::vector<bool>;
    const B nada{false, false, false}, todos{true, true, true};
    EXPECT_EQ(vistas[0].sublinhado, nada);
    EXPECT_EQ(vistas[0].cursor, Qt::ArrowCursor);
    EXPECT_EQ(vistas[1].sublinhado, (B{false, true, false}));
    EXPECT_EQ(vistas[1].cursor, Qt::PointingHandCursor);
    EXPECT_EQ(vistas[2].sublinhado, (B{false, false, true}));
    EXPECT_EQ(vistas[2].negrito, todos);
    // The click unticks the third row: no longer bold, still under the mouse.
    EXPECT_EQ(vistas[3].sublinhado, (B{false, false, true}));
    EXPECT_EQ(vistas[3].negrito, (B{true, true, false}));
    EXPECT_EQ(vistas[3].cursor, Qt::PointingHandCursor);
    EXPECT_EQ(vistas[4].sublinhado, nada);
    EXPECT_EQ(vistas[4].cursor, Qt::ArrowCursor);
    for (const Vista &v : vistas)
        EXPECT_FALSE(v.totalSublinhado);
}

// The child run on a screen of 640 x 480 sets this.
constexpr char kTela640[] = "QZ_TESTE_TELA_640";

// Runs in two processes. The first checks that the dialog is not maximized on the usual screen,
// then starts this same test again on a 640 x 480 screen with kTela640 set, where the dialog must
// be maximized and 640 wide.
TEST_P(FrmDebito, OnAScreen640PixelsWideTheDialogFillsIt) {
    if (GetParam() != DbKind::Sqlite) GTEST_SKIP() << "the screen does not depend on the database";
    const bool filho = qEnvironmentVariableIsSet(kTela640);
    TqzDebito deb;
    carrega(deb);
    // Starts with the wrong answer for either run, so a dialog that never opened cannot pass.
    bool maximizado = !filho;
    int largura = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
            // Gives the event loop time to apply the window state before it is read.
            QTest::qWait(50);
            maximizado = f->isMaximized();
            largura = f->frameGeometry().width();
            f->reject();
        }
    });
    TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza"));
    EXPECT_EQ(maximizado, filho) << "screen width " << QGuiApplication::primaryScreen()->geometry().width();
    if (filho) {
        EXPECT_EQ(largura, 640);
        // The child stops here, otherwise it would start a further child of its own.
        return;
    }
    // The filter is the full test name, built from the suite prefix, the fixture, the test and the
    // database name. Renaming any of them means changing this text too.
    const QString falha = rodaNaTela(
        QSize(640, 480), kTela640,
        QStringLiteral("Backends/FrmDebito.OnAScreen640PixelsWideTheDialogFillsIt/SQLite"), 120000);
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
}

// docs/pagamento-debito.png: retaken with QZ_TELAS naming the folder.
TEST_P(FrmDebito, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    TqzDebito deb;
    carrega(deb);
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
            f->show();
            f->grid->setCurrentItem(f->grid->topLevelItem(2));
            QTest::keyClick(f->grid, Qt::Key_Space);
            f->rbParcial->click();
            f->edPagar->setText(QStringLiteral("30,00"));
            // Lets the pending repaint finish, so the picture has the new total and amount.
            QTest::qWait(100);
            EXPECT_TRUE(f->grab().save(pasta + QStringLiteral("/pagamento-debito.png")));
            f->reject();
        }
    });
    TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmDebito, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
