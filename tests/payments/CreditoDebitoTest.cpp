// A debt payment that spends the customer's credit, through the real store server: the credit moves with the
// payment, comes back when the payment is cancelled, and more credit than the customer has is refused with
// nothing written.
#include <gtest/gtest.h>

#include "LojaDebitos.h"
#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzCompCliente.h"
#include "objects/qzDebito.h"
#include "objects/qzSalvaCredito.h"

namespace qz::test {
namespace {

// Each test starts from the same customer, with 30.00 of credit and one open debt of 50.00, both
// created through the server. The tests then pay the whole debt through paga and compare the
// customer's two balances before and after.
class CreditoDebito : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        // A skip or fatal failure in the base's SetUp returns from that method only, so without
        // this check the lines below would run on a store that isn't there.
        if (IsSkipped() || HasFatalFailure()) return;
        cli = cliente(QStringLiteral("Ana Souza"));
        TqzSalvaCredito c;
        c.Adicionar = true;
        c.Cliente = std::uint32_t(cli);
        c.Valor = cents("30.00");
        c.Func = QStringLiteral("admin");
        dados->CM().SalvaCredito(c);
        vendeEmDebito(cli, "50.00", "0");
    }
    // The open debts paid with aCredito of credit and aDinheiro in cash.
    void paga(TqzDebito &deb, const char *aCredito, const char *aDinheiro) {
        // The customer must be set before LoadIDeb, which loads the debts for it. The total is
        // fixed at the 50.00 sold in SetUp, so aCredito and aDinheiro must add up to that. The
        // credit is set on the payment as a whole, and only the cash becomes an item of its own.
        deb.Cliente = cli;
        deb.Operacao = 1;
        dados->DM()->LoadIDeb(deb);
        deb.Total = cents("50.00");
        deb.Pago = cents("50.00");
        deb.PagEsp().SetCreditoUsado(cents(aCredito));
        TqzPagEspecie &pe = *deb.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peTipo = 0;
        pe.peValor = cents(aDinheiro);
        deb.CreateGuid();
        dados->CM().SalvaDebito(deb);
    }
    std::int64_t pagamentos() { return conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 8")); }

    std::int32_t cli = 0;
};

TEST_P(CreditoDebito, SpentCreditLeavesTheCustomerAndComesBackWhenThePaymentIsCancelled) {
    ASSERT_EQ(doCliente(cli, "ValorCred"), cents("30.00"));
    ASSERT_EQ(doCliente(cli, "Debito"), cents("50.00"));
    TqzDebito deb;
    paga(deb, "20.00", "30.00");
    // 30.00 - 20.00 of credit leaves 10.00, and the 20.00 and 30.00 in cash together clear the
    // debt of 50.00.
    EXPECT_EQ(doCliente(cli, "ValorCred"), cents("10.00"));
    EXPECT_EQ(doCliente(cli, "Debito"), Currency());
    // There is just one payment, so conta can read its ID directly.
    const auto id = std::int32_t(conta(QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 8")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT CreditoUsado FROM Tran WHERE ID = :i"), {{"i", Variant(id)}}),
              cents("20.00"));
    dados->CM().CancelaTran(id, QStringLiteral("admin"), QStringLiteral("Pago por engano"));
    EXPECT_EQ(doCliente(cli, "ValorCred"), cents("30.00"));
    EXPECT_EQ(doCliente(cli, "Debito"), cents("50.00"));
}

TEST_P(CreditoDebito, SpendingMoreCreditThanTheCustomerHasIsRefusedWithNothingWritten) {
    TqzDebito deb;
    try {
        // 40.00 + 10.00 does cover the debt, so the credit of 30.00 is the one thing wrong with
        // this payment.
        paga(deb, "40.00", "10.00");
        ADD_FAILURE() << "stored";
    } catch (const EErroVeltrin &e) {
        EXPECT_EQ(e.CodigoErro(), 11);
    }
    EXPECT_EQ(pagamentos(), 0);
    EXPECT_EQ(doCliente(cli, "ValorCred"), cents("30.00"));
    EXPECT_EQ(doCliente(cli, "Debito"), cents("50.00"));
    // The one row is the debt of the sale made in SetUp; the refused payment must add none.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Debito")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, CreditoDebito, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
