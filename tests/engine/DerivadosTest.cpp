// The columns the engine keeps from the rest of their row: written on every post through the engine's
// cursors, rewritten when the row changes, and read back here with plain queries.
#include "EngineTest.h"
#include "engine/TranDM.h"

using namespace qz;
using qz::test::Campos;
using qz::test::EngineTest;

namespace {

// Checks that the engine fills in columns computed from the rest of a row in the transaction,
// stock and item tables, on insert and again on edit. Table-driven cases write rows through the
// module's cursors with insere, then SQL queries read the stored columns back by ID; Debito is the
// exception, read from the cursor itself. Expected and stored amounts are both Currency, so they
// are compared exactly. The fixture supplies the open module and database, and its tran helper
// returns a transaction's computed columns in one go.
Currency cDerivado(double v) {
    return Currency::fromDouble(v);
}

} // namespace

class Derivados : public EngineTest {
protected:
    struct LinhaTran {
        Currency totLiq, totalFinal, valorCC, saldoCC;
        bool movValor, fechamento;
    };
    // Fields are taken by position, so the SELECT list and the member order of LinhaTran have to
    // change together. A missing row is recorded as a failure but does not stop here: gtest's
    // ASSERT macros need a void function, and this one returns a value.
    LinhaTran tran(std::int64_t id) {
        qz::db::Query q(*db,
                        QStringLiteral("SELECT TotLiq, TotalFinal, ValorCC, SaldoCC, MovValor, FechamentoCX "
                                       "FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(id));
        q.open();
        EXPECT_FALSE(q.isEmpty());
        return {q.field(0).asCurrency(), q.field(1).asCurrency(), q.field(2).asCurrency(),
                q.field(3).asCurrency(), q.field(4).asBool(),     q.field(5).asBool()};
    }
};

TEST_P(Derivados, TranTotalsCashChainFlagsAndAccountEffect) {
    struct Caso {
        const char *nome;
        Campos campos;
        double valorCC;
        bool movValor, fechamento;
    };
    // In the first case TotalFinal is 51; 20 paid and 5 of used credit leave 26 open, so ValorCC
    // is 1 given - 5 used - 26 owed = -30. A pending or cancelled sale has an effect of 0, yet the
    // cancelled one still expects MovValor true. The return kept as credit yields 40, which is
    // Total, not TotLiq (36) or TotalFinal (51).
    const Caso casos[] = {
        {"sale with credit given and used, partly open",
         {{"Tipo", 4}, {"Credito", cDerivado(1)}},
         1 - 5 - 26,
         true,
         false},
        {"pending sale", {{"Tipo", 4}, {"PagPend", true}}, 0, false, false},
        {"cancelled sale", {{"Tipo", 4}, {"Cancelado", true}}, 0, true, false},
        {"debt payment", {{"Tipo", 8}}, 20 - 5, true, false},
        {"credit added",
         {{"Tipo", 2}, {"Credito", cDerivado(15)}, {"CreditoUsado", Currency()}},
         15,
         false,
         false},
        {"credit removed", {{"Tipo", 3}, {"CreditoUsado", cDerivado(7)}}, -7, false, false},
        {"return kept as credit",
         {{"Tipo", 18}, {"OpDevValor", 0}, {"CreditoUsado", Currency()}},
         40,
         true,
         false},
        {"return paid out", {{"Tipo", 18}, {"OpDevValor", 1}, {"CreditoUsado", Currency()}}, 0, true, false},
        {"purchase", {{"Tipo", 5}, {"CreditoUsado", Currency()}}, 0, false, false},
        {"cash closing", {{"Tipo", 39}, {"CreditoUsado", Currency()}}, 0, true, true},
    };
    // No case overrides an amount that enters the totals, so one pair of expected values serves
    // the whole table: TotLiq = 40 - 4 = 36 and TotalFinal = 36 + 10 + 2 + 3 = 51.
    const Campos base = {{"Total", cDerivado(40)},       {"Desconto", cDerivado(4)},
                         {"Frete", cDerivado(10)},       {"OutDesp", cDerivado(2)},
                         {"tax_incluir", cDerivado(3)},  {"Pago", cDerivado(20)},
                         {"CreditoUsado", cDerivado(5)}, {"SaldoAntCC", cDerivado(-10)}};
    for (const Caso &k : casos) {
        Campos campos = base;
        for (const auto &kv : k.campos) {
            bool trocou = false;
            // The keys are C string pointers, so names are compared by their text. A match
            // replaces the base value, which keeps a single entry per column for insere to write.
            for (auto &b : campos)
                if (qstrcmp(b.first, kv.first) == 0) b.second = kv.second, trocou = true;
            if (!trocou) campos.push_back(kv);
        }
        const LinhaTran l = tran(insere(dm->tAuxTran, campos));
        EXPECT_EQ(l.totLiq, cDerivado(36)) << k.nome;
        EXPECT_EQ(l.totalFinal, cDerivado(51)) << k.nome;
        EXPECT_EQ(l.valorCC, cDerivado(k.valorCC)) << k.nome;
        // The balance after is SaldoAntCC plus the row's own effect: the first case gives -10 - 30
        // = -40.
        EXPECT_EQ(l.saldoCC, cDerivado(-10 + k.valorCC)) << k.nome;
        EXPECT_EQ(l.movValor, k.movValor) << k.nome;
        EXPECT_EQ(l.fechamento, k.fechamento) << k.nome;
    }
}

TEST_P(Derivados, AChangedTranRowIsDerivedAgain) {
    const std::int64_t id = insere(dm->tTran, {{"Tipo", 4}, {"Total", cDerivado(50)}, {"PagPend", true}});
    EXPECT_FALSE(tran(id).movValor);
    EXPECT_EQ(tran(id).valorCC, Currency());
    dm->tTran.refresh();
    // ASSERT rather than EXPECT: without a match, the edit below would not be working on the row
    // just inserted.
    ASSERT_TRUE(dm->tTran.locate(QStringLiteral("ID"), {Variant(id)}));
    dm->tTran.edit();
    dm->tTran.field(QStringLiteral("PagPend")).setBool(false);
    dm->tTran.field(QStringLiteral("Pago")).setCurrency(cDerivado(20));
    dm->tTran.post();
    EXPECT_TRUE(tran(id).movValor);
    // No longer pending, the row owes 50 - 20 = 30. That lowers the account by 30, while Debito
    // holds the same amount as a positive number.
    EXPECT_EQ(tran(id).valorCC, cDerivado(-30));
    EXPECT_EQ(dm->tTran.field(QStringLiteral("Debito")).asCurrency(), cDerivado(30));
}

TEST_P(Derivados, StockRowsKeepTheirDiscountNetTotalsAndPendingFlag) {
    struct Caso {
        const char *nome;
        Campos campos;
        bool pend;
    };
    // Pend needs both a missing date and a row that is not cancelled; the first and last cases
    // each break one of the two conditions.
    const Caso casos[] = {
        {"dated row", {{"DataHora", DateTime::encode(2024, 3, 1)}}, false},
        {"undated row of a pending sale", {}, true},
        {"cancelled undated row", {{"Cancelado", true}}, false},
    };
    for (const Caso &k : casos) {
        Campos campos = {{"Produto", 10},           {"TipoTran", 4},
                         {"Total", cDerivado(10)},  {"DescItem", cDerivado(1)},
                         {"DescRat", cDerivado(2)}, {"tax_incluir", cDerivado(0.5)}};
        for (const auto &kv : k.campos)
            campos.push_back(kv);
        const std::int64_t id = insere(dm->tMovEst, campos);
        qz::db::Query q(
            *db, QStringLiteral("SELECT Desconto, TotLiq, TotalFinal, Pend FROM MovEst WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(id));
        q.open();
        // Desconto = 1 + 2 = 3, TotLiq = 10 - 3 = 7 and TotalFinal = 7 + 0.5 = 7.5, whatever the
        // date or cancellation.
        EXPECT_EQ(q.field(0).asCurrency(), cDerivado(3)) << k.nome;
        EXPECT_EQ(q.field(1).asCurrency(), cDerivado(7)) << k.nome;
        EXPECT_EQ(q.field(2).asCurrency(), cDerivado(7.5)) << k.nome;
        EXPECT_EQ(q.field(3).asBool(), k.pend) << k.nome;
    }
}

TEST_P(Derivados, ItemLinesTakeTheirDiscountDebtLinesKeepTheirOwn) {
    std::int64_t item = 0;
    {
        // The loyalty handlers off (as the all-customers correction does): the columns are still kept.
        THandlersFidDesligados semHandlers(*dm);
        // Pago equals the discounted amount, 10 - 1 - 2 = 7, so Debito must come out as 0 at the
        // end; measured against Total it would be 3.
        item = insere(dm->tITran, {{"TipoItem", 1},
                                   {"TipoTran", 4},
                                   {"Total", cDerivado(10)},
                                   {"DescItem", cDerivado(1)},
                                   {"DescRat", cDerivado(2)},
                                   {"Pago", cDerivado(7)}});
    }
    // With TipoTran 8 the Desconto of 5 given here must survive. Adding up the parts as for the
    // sale line would leave 1, since DescRat is the only part set.
    const std::int64_t deb = insere(dm->tITran, {{"TipoItem", 1},
                                                 {"TipoTran", 8},
                                                 {"Total", cDerivado(60)},
                                                 {"Desconto", cDerivado(5)},
                                                 {"DescRat", cDerivado(1)},
                                                 {"Pago", cDerivado(55)}});
    // The guard's scope has ended, so the handlers must be on again; the debt line above was
    // therefore inserted with them on.
    EXPECT_TRUE(dm->HandlersFidLigados());
    const auto linha = [&](std::int64_t id) {
        qz::db::Query q(*db, QStringLiteral("SELECT Desconto, TotLiq FROM ITran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(id));
        q.open();
        return std::make_pair(q.field(0).asCurrency(), q.field(1).asCurrency());
    };
    EXPECT_EQ(linha(item), std::make_pair(cDerivado(3), cDerivado(7)));
    EXPECT_EQ(linha(deb).first, cDerivado(5));
    dm->tITran.refresh();
    ASSERT_TRUE(dm->tITran.locate(QStringLiteral("ID"), {Variant(item)}));
    EXPECT_EQ(dm->tITran.field(QStringLiteral("Debito")).asCurrency(), Currency())
        << "a paid discounted line owes nothing";
}

QZ_DB_BACKENDS(Derivados);
