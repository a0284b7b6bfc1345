// The calculated fields of the engine's cursors: the open amount of a transaction and of a line, the stock
// factor and balance of a stock row (both rules), and the default fiscal document of a sale.
#include "EngineTest.h"

using namespace qz;
using qz::test::Campos;
using qz::test::EngineTest;

namespace {

// Money in the case tables goes through Currency, so the open amounts compare exactly; the stock
// balances are doubles and use EXPECT_DOUBLE_EQ instead.
Currency c(double v) {
    return Currency::fromDouble(v);
}

// Dates the stock rows, so that only the case overriding DataHora with null counts as undated.
const DateTime kDia = DateTime::encode(2024, 3, 1, 10, 0);

} // namespace

// Fixture for columns the cursors compute: a test writes plain columns, then reads back one it
// never set. The Tran, ITran and MovEst tests find their rows by the ID insere returns, so rows
// left by earlier cases do not disturb them.
class CamposCalc : public EngineTest {
protected:
    // The open amount the main Tran cursor shows for a row written with these values.
    Currency debitoTran(const Campos &campos) {
        // The row is written through tAuxTran and read through tTran, so the refresh must come
        // before locate for the main cursor to see it.
        const std::int64_t id = insere(dm->tAuxTran, campos);
        dm->tTran.refresh();
        // EXPECT, not ASSERT, because gtest's fatal assertions need a function returning void. If
        // locate fails, the failure is recorded and the field of whatever row is current is
        // returned.
        EXPECT_TRUE(dm->tTran.locate(QStringLiteral("ID"), {Variant(id)}));
        return dm->tTran.field(QStringLiteral("Debito")).asCurrency();
    }
};

TEST_P(CamposCalc, TranDebitoIsTheOpenAmountOfTheWholeSale) {
    struct Caso {
        const char *nome;
        Campos campos;
        double esperado;
    };
    // First case: 100 - 10 discount - 50 paid - 15 credit = 25. With 80 paid the same sum is -5
    // and is raised to 0. Freight case: 40 + 10 + 2 + 3 - 10 = 45. The two Caixa 0 cases show that
    // PagPend, not the missing session, is what brings a sale to 0.
    const Caso casos[] = {
        {"partly paid with credit used",
         {{"Tipo", 4},
          {"Caixa", 7},
          {"Total", c(100)},
          {"Desconto", c(10)},
          {"Pago", c(50)},
          {"CreditoUsado", c(15)}},
         25},
        {"overpaid shows 0, not -5",
         {{"Tipo", 4},
          {"Caixa", 7},
          {"Total", c(100)},
          {"Desconto", c(10)},
          {"Pago", c(80)},
          {"CreditoUsado", c(15)}},
         0},
        {"cancelled",
         {{"Tipo", 4}, {"Caixa", 7}, {"Total", c(100)}, {"Pago", c(50)}, {"Cancelado", true}},
         0},
        {"purchase", {{"Tipo", 5}, {"Caixa", 7}, {"Total", c(100)}, {"Pago", c(50)}}, 0},
        {"stored without a cash session still owes",
         {{"Tipo", 4},
          {"Caixa", 0},
          {"Total", c(100)},
          {"Desconto", c(10)},
          {"Pago", c(50)},
          {"CreditoUsado", c(15)}},
         25},
        {"pending order owes nothing yet",
         {{"Tipo", 4}, {"Caixa", 0}, {"Total", c(100)}, {"PagPend", true}},
         0},
        {"freight, other costs and tax added on top are owed too",
         {{"Tipo", 4},
          {"Caixa", 7},
          {"Total", c(40)},
          {"Frete", c(10)},
          {"OutDesp", c(2)},
          {"tax_incluir", c(3)},
          {"Pago", c(10)}},
         45},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(debitoTran(k.campos), c(k.esperado)) << k.nome;
}

TEST_P(CamposCalc, ITranDebitoIsTheOpenAmountOfTheLineWithoutClamp) {
    struct Caso {
        const char *nome;
        Campos campos;
        double esperado;
    };
    // Line amounts: 30 - 1 - 2 - 20 = 7, and 30 - 35 = -5, which stays negative, unlike the
    // transaction's own Debito. Cancelled, purchase and pending lines give 0.
    const Caso casos[] = {
        {"discounted line partly paid",
         {{"TipoTran", 4},
          {"Caixa", 7},
          {"Total", c(30)},
          {"DescItem", c(1)},
          {"DescRat", c(2)},
          {"Pago", c(20)}},
         7},
        {"fully paid discounted line owes nothing",
         {{"TipoTran", 4}, {"Caixa", 7}, {"Total", c(10)}, {"DescRat", c(1)}, {"Pago", c(9)}},
         0},
        {"overpaid line goes below 0",
         {{"TipoTran", 4}, {"Caixa", 7}, {"Total", c(30)}, {"Pago", c(35)}},
         -5},
        {"cancelled line", {{"TipoTran", 4}, {"Caixa", 7}, {"Total", c(30)}, {"Cancelado", true}}, 0},
        {"purchase line", {{"TipoTran", 5}, {"Caixa", 7}, {"Total", c(30)}}, 0},
        {"line without a cash session",
         {{"TipoTran", 4}, {"Caixa", 0}, {"Total", c(30)}, {"Pago", c(10)}},
         20},
        {"pending line", {{"TipoTran", 4}, {"Caixa", 0}, {"Total", c(30)}, {"PagPend", true}}, 0},
    };
    for (const Caso &k : casos) {
        // The cases are const, so each is copied before the TipoItem they share is appended.
        Campos campos = k.campos;
        campos.push_back({"TipoItem", 1});
        const std::int64_t id = insere(dm->tITran, campos);
        // Both line cursors must give the same amount for the same row; each needs its own refresh
        // before it can locate the new ID.
        for (qz::db::Table *t : {&dm->tITran, &dm->tAuxITran}) {
            t->refresh();
            ASSERT_TRUE(t->locate(QStringLiteral("ID"), {Variant(id)}));
            EXPECT_EQ(t->field(QStringLiteral("Debito")).asCurrency(), c(k.esperado)) << k.nome;
        }
    }
}

TEST_P(CamposCalc, StockRowsShowFactorBalanceAndNetValues) {
    struct Caso {
        const char *nome;
        Campos campos;
        // The ME pair is expected from tMovEst and the Aux pair from tAuxME. The two cursors
        // follow different rules, so do not merge the columns.
        int fatorME, fatorAux;
        double saldoME, saldoAux;
    };
    const Campos base = {{"Produto", 10}, {"EstoqueAnt", 10.0}, {"Quant", 3.0}, {"DataHora", kDia}};
    // The balance is EstoqueAnt plus factor times Quant: 10 - 3 = 7 for the sale, 10 + 3 = 13 for
    // the purchase. tAuxME also uses factor 0 for the cost adjustment and the undated row, leaving
    // 10, and shows balance 0 for a product without stock control, where tMovEst keeps 10.
    const Caso casos[] = {
        {"sale", {{"TipoTran", 4}}, -1, -1, 7, 7},
        {"purchase", {{"TipoTran", 5}, {"Entrada", true}}, 1, 1, 13, 13},
        {"cost adjustment moves no stock in the chain", {{"TipoTran", 16}, {"Entrada", true}}, 1, 0, 13, 10},
        {"cancelled sale", {{"TipoTran", 4}, {"Cancelado", true}}, 0, 0, 10, 10},
        {"product without stock control", {{"TipoTran", 4}, {"NaoControlaEstoque", true}}, 0, 0, 10, 0},
        {"undated row of a pending sale", {{"TipoTran", 4}, {"DataHora", Variant::null()}}, -1, 0, 7, 10},
    };
    for (const Caso &k : casos) {
        Campos campos = base;
        // The case's fields go after the base ones. The undated case repeats DataHora, so it
        // relies on the later pair winning over kDia.
        for (const auto &kv : k.campos)
            campos.push_back(kv);
        const std::int64_t id = insere(dm->tMovEst, campos);
        dm->tMovEst.refresh();
        ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(id)}));
        EXPECT_EQ(dm->tMovEst.field(QStringLiteral("Fator")).asInt(), k.fatorME) << k.nome;
        EXPECT_DOUBLE_EQ(dm->tMovEst.field(QStringLiteral("SaldoPost")).asDouble(), k.saldoME) << k.nome;
        // The second rule is read from the very same stored row, so any difference comes from the
        // cursor and not from the data.
        dm->tAuxME.refresh();
        ASSERT_TRUE(dm->tAuxME.locate(QStringLiteral("ID"), {Variant(id)}));
        EXPECT_EQ(dm->tAuxME.field(QStringLiteral("Fator")).asInt(), k.fatorAux) << k.nome;
        EXPECT_DOUBLE_EQ(dm->tAuxME.field(QStringLiteral("SaldoPost")).asDouble(), k.saldoAux) << k.nome;
    }
}

TEST_P(CamposCalc, StockRowNetUnitPriceLeavesRowsWithoutQuantityEmpty) {
    // Net value 10 - 1 - 1 = 8, and 8 / 4 units = 2 net per unit.
    const std::int64_t comQuant = insere(dm->tMovEst, {{"Produto", 10},
                                                       {"TipoTran", 4},
                                                       {"Quant", 4.0},
                                                       {"Total", c(10)},
                                                       {"DescItem", c(1)},
                                                       {"DescRat", c(1)}});
    // With Quant 0 there is nothing to divide by: the unit price must be null, not 0, while the
    // net value is still the full 10.
    const std::int64_t semQuant =
        insere(dm->tMovEst, {{"Produto", 10}, {"TipoTran", 4}, {"Quant", 0.0}, {"Total", c(10)}});
    dm->tMovEst.refresh();
    ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(comQuant)}));
    EXPECT_EQ(dm->tMovEst.field(QStringLiteral("UnitarioLiq")).asCurrency(), c(2));
    EXPECT_EQ(dm->tMovEst.field(QStringLiteral("ValorProdLiq")).asCurrency(), c(8));
    ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(semQuant)}));
    EXPECT_TRUE(dm->tMovEst.field(QStringLiteral("UnitarioLiq")).isNull());
    EXPECT_EQ(dm->tMovEst.field(QStringLiteral("ValorProdLiq")).asCurrency(), c(10));
}

TEST_P(CamposCalc, NFConfigGivesTheDefaultDocumentOfASale) {
    struct Caso {
        bool nfce, nfe, venda;
        int padrao, tipo;
        int calc;
        bool norm, sat;
    };
    // In these rows nfe_venda_norm is nfe_venda, except that it is true whenever EmitirNFCe is
    // off, and ESat is true exactly when Tipo is 2. With both documents on and allowed for sales,
    // tipodoc_padrao 2 gives 3, 1 gives 1 (or 2 when Tipo is 2) and 0 gives 0.
    const Caso casos[] = {
        {true, true, true, 2, 0, 3, true, false},   {true, true, true, 1, 0, 1, true, false},
        {true, true, true, 1, 2, 2, true, true},    {true, true, true, 0, 0, 0, true, false},
        {true, true, false, 2, 0, 1, false, false}, {true, false, false, 0, 2, 2, false, true},
        {false, true, false, 0, 0, 3, true, false}, {false, false, false, 0, 0, 0, true, false},
    };
    // One configuration row is reused for the whole table, so each case must set all five inputs
    // or it would inherit values from the case before.
    insere(dm->tNFConfig, {{"EmitirNFCe", false}});
    for (const Caso &k : casos) {
        dm->tNFConfig.first();
        dm->tNFConfig.edit();
        dm->tNFConfig.field(QStringLiteral("EmitirNFCe")).setBool(k.nfce);
        dm->tNFConfig.field(QStringLiteral("EmitirNFE")).setBool(k.nfe);
        dm->tNFConfig.field(QStringLiteral("nfe_venda")).setBool(k.venda);
        dm->tNFConfig.field(QStringLiteral("tipodoc_padrao")).setInt(k.padrao);
        dm->tNFConfig.field(QStringLiteral("Tipo")).setInt(k.tipo);
        // The calculated columns are read after the post, on the same current row, with no refresh
        // in between.
        dm->tNFConfig.post();
        // These cases have no name, so the failure message is built from their inputs.
        const QString nome = QStringLiteral("NFCe %1 NFe %2 venda %3 padrao %4 tipo %5")
                                 .arg(k.nfce)
                                 .arg(k.nfe)
                                 .arg(k.venda)
                                 .arg(k.padrao)
                                 .arg(k.tipo);
        EXPECT_EQ(dm->tNFConfig.field(QStringLiteral("calc_tiponfe")).asInt(), k.calc) << nome.toStdString();
        EXPECT_EQ(dm->tNFConfig.field(QStringLiteral("nfe_venda_norm")).asBool(), k.norm)
            << nome.toStdString();
        EXPECT_EQ(dm->tNFConfig.field(QStringLiteral("ESat")).asBool(), k.sat) << nome.toStdString();
        // The two switches are reported as stored: in the fifth case nfe_venda is false, yet
        // NFeAtivo is still true.
        EXPECT_EQ(dm->NFCeAtivo(), k.nfce);
        EXPECT_EQ(dm->NFeAtivo(), k.nfe);
    }
}

// TEST_P bodies run only for a suite that is instantiated with parameters, so this line must name
// the fixture.
QZ_DB_BACKENDS(CamposCalc);
