// "Pagamento de Débito" on a customer's debts posted through the real store server: ticking, full and part
// payments, the refusals before the payment dialog, the request sent with 9395 as the customer list sends it,
// and a stored part payment shown read-only through the transaction editor's entry point.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "LojaDebitos.h"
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

class FrmDebito : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cli = cliente(QStringLiteral("Ana Souza"));
        itens = {vendeEmDebito(cli, "30.00", "10.00"), vendeEmDebito(cli, "15.50", "0"),
                 vendeEmDebito(cli, "7.25", "0")};
    }
    // The customer's open debts, as the customer list loads them.
    void carrega(TqzDebito &deb) {
        deb.Cliente = cli;
        deb.Operacao = 1;
        dados->DM()->LoadIDeb(deb);
    }
    // Drives the dialog: the third row unticked with Space, a part payment of aParcial when given, saved;
    // the payment dialog confirms with the amount it proposes.
    void dirige(const QString &aParcial, bool aNenhum = false) {
        BaseDialog::setDriver([=, this](BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmDebito *>(&d)) {
                linhas = f->grid->topLevelItemCount();
                if (aNenhum) {
                    f->btnNenhum->click();
                } else {
                    f->grid->setFocus();
                    f->grid->setCurrentItem(f->grid->topLevelItem(2));
                    QTest::keyClick(f->grid, Qt::Key_Space);
                }
                total = f->edTotal->text();
                if (!aParcial.isEmpty()) {
                    f->rbParcial->click();
                    f->edPagar->setText(aParcial);
                }
                f->btnSalvar->click();
            } else if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
                ++pagamentos;
                p->btnSalvar->click();
            }
        });
    }
    std::int64_t debitos() { return conta(QStringLiteral("SELECT COUNT(*) FROM Debito")); }

    std::int32_t cli = 0;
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

TEST_P(FrmDebito, APartPaymentOfTheTickedTotalPaysThoseDebtsThroughTheServer) {
    TqzDebito deb;
    carrega(deb);
    ASSERT_EQ(deb.Itens().Count(), 3);
    dirige(QStringLiteral("35,50"));
    ASSERT_TRUE(TFrmDebito::Editar(true, deb, QStringLiteral("Ana Souza")));
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(total, MoedaStr(cents("35.50")));
    EXPECT_EQ(pagamentos, 1);
    ASSERT_EQ(deb.Itens().Count(), 2);
    EXPECT_EQ(deb.Total, cents("35.50"));
    EXPECT_EQ(deb.Pago, cents("35.50"));
    // The customer list sends it.
    deb.CreateGuid();
    dados->CM().SalvaDebito(deb);
    EXPECT_EQ(debitos(), 1);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM Debito WHERE ID = :m"), {{"m", Variant(itens[2])}}),
              cents("7.25"));
    EXPECT_EQ(doCliente(cli, "Debito"), cents("7.25"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE Tipo = 8")), cents("35.50"));
}

TEST_P(FrmDebito, AStoredPartPaymentOpensReadOnlyWithWhatWasPaid) {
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
    bool parcial = false, podeSalvar = true;
    QString pago, caption;
    Qt::CheckState depoisDoClique = Qt::Unchecked;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmDebito *>(&d);
        ASSERT_NE(f, nullptr);
        parcial = f->rbParcial->isChecked();
        pago = f->edPagar->text();
        podeSalvar = f->btnSalvar->isEnabled();
        caption = f->grid->headerItem()->text(3);
        f->grid->setCurrentItem(f->grid->topLevelItem(0));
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
