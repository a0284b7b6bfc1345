/*
 * Checks the rules that decide whether a transaction's debt and credit are acceptable for its
 * customer. Each test feeds a validator the customer and amounts before the change (the SetOld
 * calls) and after it (the SetNew calls), then asks for the verdict. The default debt limit comes
 * from the global configuration, which some tests replace for their duration with ConfigTeste.
 */
#include <gtest/gtest.h>

#include "objects/qzConfig.h"
#include "objects/qzDebCredValidator.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// A configuration of its own for the test, the program's one put back after.
class ConfigTeste {
public:
    explicit ConfigTeste(double limitePadrao) {
        auto c = std::make_unique<TqzConfig>(QLocale::c());
        c->LimitePadraoDebito = limitePadrao;
        // The swap hands back the configuration that was in force. Holding it here keeps it alive
        // until the destructor puts it back, even when a test returns early.
        m_antiga = TrocaConfigGlobal(std::move(c));
    }
    ~ConfigTeste() { TrocaConfigGlobal(std::move(m_antiga)); }

private:
    std::unique_ptr<TqzConfig> m_antiga;
};

} // namespace

TEST(DebCredValidator, DebtIncreaseMustFitTheCustomersLimit) {
    ConfigTeste cfg(0);
    // With the same customer only the increase counts: 100 to 150 adds 50 to the 900 owed, so a
    // limit of 950 is enough and 920 is not. With another customer the whole new debt counts: 900
    // + 150 = 1050 is over 1000, while 900 + 100 just fits. A debt that shrinks passes whatever
    // the limit, and so does one under 0.001.
    const struct {
        bool mesmo;
        const char *antes, *depois, *atual;
        qz::Variant limite;
        bool ok;
    } casos[] = {
        {true, "100", "150", "900", M("1000"), true},   {true, "100", "150", "900", M("920"), false},
        {true, "100", "150", "900", M("950"), true},    {true, "150", "100", "5000", M("0"), true},
        {false, "0", "0.0009", "5000", M("0"), true},   {false, "0", "0.001", "5000", M("0"), false},
        {false, "100", "150", "900", M("1000"), false}, {false, "100", "100", "900", M("1000"), true},
    };
    for (const auto &k : casos) {
        TqzDebCredValidator v;
        v.SetOldCli(5, {}, {}, {}, M(k.atual));
        v.SetNewCli(k.mesmo ? 5 : 6, k.limite, {}, M(k.atual));
        v.SetOldDebito(M(k.antes));
        v.SetNewDebito(M(k.depois));
        EXPECT_EQ(v.DebitoOk(), k.ok) << k.mesmo << " " << k.antes << " -> " << k.depois << " limit "
                                      << k.limite.toString().toStdString();
    }
}

TEST(DebCredValidator, ACustomerWithoutALimitTakesTheStoreDefault) {
    ConfigTeste cfg(200);
    TqzDebCredValidator v;
    v.SetNewCli(6, qz::Variant::null(), {}, M("50"));
    EXPECT_EQ(v.MaxDeb(), M("200"));
    // No old customer is set, so the whole debt counts: 50 + 150 reaches the limit of 200 exactly,
    // and one cent more is refused.
    v.SetNewDebito(M("150"));
    EXPECT_TRUE(v.DebitoOk());
    v.SetNewDebito(M("150.01"));
    EXPECT_FALSE(v.DebitoOk());
    v.SetNewCli(6, M("0"), {}, M("50"));
    EXPECT_EQ(v.MaxDeb(), qz::Currency()) << "a limit of 0 is a limit";
}

TEST(DebCredValidator, CreditTakenBackNeedsTheCreditStillThere) {
    ConfigTeste cfg(0);
    // Lowering the credit from 30 to 0 takes 30 back, so the customer must still have at least 30;
    // 29.9999 is already too little.
    const struct {
        const char *atual;
        bool ok;
    } casos[] = {{"20", false}, {"40", true}, {"30", true}, {"29.9999", false}};
    for (const auto &k : casos) {
        TqzDebCredValidator v;
        v.SetOldCli(5, M("30"), {}, M(k.atual), {});
        v.SetNewCli(5, qz::Variant::null(), M(k.atual), {});
        v.SetOldCredito(M("30"));
        v.SetNewCredito(M("0"));
        EXPECT_EQ(v.CreditoOk(), k.ok) << k.atual;
    }
    // Giving more credit than before, or a first credit to another customer, is always allowed.
    TqzDebCredValidator v;
    v.SetOldCli(5, {}, {}, {}, {});
    // The 30 was given to customer 5, so the drop to 5 takes nothing from customer 6, whose
    // negative balance does not matter either.
    v.SetNewCli(6, qz::Variant::null(), M("-10"), {});
    v.SetOldCredito(M("30"));
    v.SetNewCredito(M("5"));
    EXPECT_TRUE(v.CreditoOk());
}

TEST(DebCredValidator, AvailableCreditUndoesTheTransactionsOwnEffect) {
    TqzDebCredValidator v;
    v.SetOldCli(5, M("10"), M("25"), M("40"), {});
    v.SetNewCli(5, qz::Variant::null(), M("40"), {});
    EXPECT_EQ(v.CalcCredDisp(), M("55")) << "40 - 10 + 25";
    // 0 - 10 + 25 would give 15, but the 25 this transaction already used stays available to it.
    v.SetNewCli(5, qz::Variant::null(), M("0"), {});
    EXPECT_EQ(v.CalcCredDisp(), M("25")) << "never less than the credit it used";
    // For another customer the old amounts do not enter the sum: the result is the current credit,
    // with 0 as its floor.
    v.SetNewCli(6, qz::Variant::null(), M("-3"), {});
    EXPECT_EQ(v.CalcCredDisp(), qz::Currency());
    v.SetNewCli(6, qz::Variant::null(), M("12"), {});
    EXPECT_EQ(v.CalcCredDisp(), M("12"));
}

TEST(DebCredValidator, ACustomerMustBeChosenForCreditOrDebt) {
    ConfigTeste cfg(1000);
    TqzDebCredValidator v;
    EXPECT_FALSE(v.Selecionar());
    EXPECT_TRUE(v.TudoOk());
    // Exactly 0.001 does not yet ask for a customer, although DebitoOk already counts that amount
    // as a debt.
    v.SetNewDebito(M("0.001"));
    EXPECT_FALSE(v.Selecionar());
    v.SetNewDebito(M("0.0011"));
    EXPECT_TRUE(v.Selecionar());
    EXPECT_FALSE(v.TudoOk());
    // The debt is cleared so that the credit alone must ask for a customer.
    v.SetNewDebito({});
    v.SetNewCredito(M("3"));
    EXPECT_TRUE(v.Selecionar());
    v.SetNewCli(4, qz::Variant::null(), {}, {});
    EXPECT_FALSE(v.Selecionar());
    EXPECT_TRUE(v.TudoOk());
    EXPECT_EQ(v.NewCli(), 4);

    TqzDebCredValidator copia;
    copia.Assign(v);
    EXPECT_EQ(copia.NewCli(), 4);
    EXPECT_EQ(copia.NewCredito(), M("3"));
}
