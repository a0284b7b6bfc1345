// The stock balance chain: rows posted as the posting engine posts them (balance before from ObtemSaldoAnt,
// then a re-chain from the new row), re-chains after changes in the past, pending quantities, products
// without stock control, and the balance and cost at the end of a day.
#include <cmath>
#include <optional>

#include "EngineTest.h"
#include "objects/TipoTran.h"
#include "platform/core/Decimal.h"

using namespace qz;
using qz::test::Campos;
using qz::test::EngineTest;

namespace {

// Drives the running stock balance of a product through its movement rows and checks what gets
// stored. The lanca helper looks up the balance before with ObtemSaldoAnt, inserts the row, then
// calls AjustaSaldoPost, which recomputes later rows and the product's stock columns; tests that
// edit a row repeat the steps they need by hand. Dated rows form a chain ordered by date and then
// ID, while undated ones count as pending. Further tests cover rounding, stock and cost at the end
// of a day, and the lowest mark of items sold without stock.
DateTime dia(int d, int h = 10, int m = 0) {
    return DateTime::encode(2024, 3, d, h, m);
}

} // namespace

class EstoqueSaldo : public EngineTest {
protected:
    std::int64_t produto(bool naoControla = false) {
        return insere(dm->tProduto, {{"Descricao", "Caneta"}, {"NaoControlaEstoque", naoControla}});
    }

    // Refreshes first because the rows are inserted through tMovEst, a different cursor, and
    // leaves tAuxME standing on the row it read.
    double saldoPost(std::int64_t id) {
        dm->tAuxME.refresh();
        EXPECT_TRUE(dm->tAuxME.locate(QStringLiteral("ID"), {Variant(id)}));
        return dm->tAuxME.field(QStringLiteral("SaldoPost")).asDouble();
    }

    // A stock row stored the way a new item is: balance before, insert, re-chain of the rows after it.
    std::int64_t lanca(std::int64_t prod, int tipo, double quant, DateTime dh, Currency custo = {},
                       bool cancelado = false) {
        // A zero DateTime stands for a pending row: it has no place in the chain yet, so its
        // balance before is stored as 0 and DataHora is left unset.
        const bool datado = !dh.isZero();
        // Moves tProduto to the product, because the flag copied into the row below is read from
        // the cursor's current record.
        EXPECT_TRUE(dm->tProduto.findKey({Variant(prod)}));
        // The ID passed to ObtemSaldoAnt is 0 because the row does not exist yet; rows already
        // stored at the same instant then count as earlier. Entrada follows the sign of the type's
        // stock factor.
        Campos c = {{"Produto", prod},
                    {"NaoControlaEstoque", dm->tProduto.field(QStringLiteral("NaoControlaEstoque")).asBool()},
                    {"TipoTran", tipo},
                    {"Quant", quant},
                    {"Entrada", FatorEstoqueTran(std::uint8_t(tipo)) > 0},
                    {"EstoqueAnt", datado ? dm->ObtemSaldoAnt(std::int32_t(prod), 0, dh) : 0.0},
                    {"CustoU", custo},
                    {"Cancelado", cancelado}};
        if (datado) c.push_back({"DataHora", dh});
        const std::int64_t id = insere(dm->tMovEst, c);
        // The new row's own balance after is the starting point for the rows behind it. The result
        // is kept because it is the balance at the end of the whole re-chain, which may differ
        // from this row's.
        ultimoRetorno = dm->AjustaSaldoPost(std::int32_t(prod), dh, std::int32_t(id), saldoPost(id), false);
        return id;
    }

    double estoqueAnt(std::int64_t id) {
        return real(QStringLiteral("SELECT EstoqueAnt AS v FROM MovEst WHERE ID = :id"),
                    {{"id", Variant(id)}});
    }
    // Null when the product keeps no stock.
    std::optional<double> estoqueAtual(std::int64_t prod) {
        if (valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :id"),
                  {{"id", Variant(prod)}}) == QLatin1String("<null>"))
            return std::nullopt;
        return real(QStringLiteral("SELECT EstoqueAtual AS v FROM Produto WHERE ID = :id"),
                    {{"id", Variant(prod)}});
    }
    // Null when the product keeps no stock.
    std::optional<double> estoqueTot(std::int64_t prod) {
        if (valor(QStringLiteral("SELECT EstoqueTot FROM Produto WHERE ID = :id"), {{"id", Variant(prod)}}) ==
            QLatin1String("<null>"))
            return std::nullopt;
        return real(QStringLiteral("SELECT EstoqueTot AS v FROM Produto WHERE ID = :id"),
                    {{"id", Variant(prod)}});
    }
    // Has no separate check for Null, unlike the two helpers above, so use it for products that
    // keep stock.
    double estoquePend(std::int64_t prod) {
        return real(QStringLiteral("SELECT EstoquePend AS v FROM Produto WHERE ID = :id"),
                    {{"id", Variant(prod)}});
    }

    // What AjustaSaldoPost returned in the latest lanca call; calls made directly by a test do not
    // update it.
    double ultimoRetorno = 0;
};

TEST_P(EstoqueSaldo, AnInsertInThePastReChainsEveryLaterRow) {
    const std::int64_t p = produto();
    const std::int64_t compra = lanca(p, 5, 10, dia(1));
    const std::int64_t venda = lanca(p, 4, 3, dia(3));
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(7));

    // Inserted between the two: it starts from 10 and leaves 8, so the sale of day 3 moves from 7
    // before to 8 before and ends at 5. The value returned is that final 5, not the 8 of the
    // inserted row.
    const std::int64_t passada = lanca(p, 4, 2, dia(2));
    EXPECT_DOUBLE_EQ(estoqueAnt(compra), 0);
    EXPECT_DOUBLE_EQ(estoqueAnt(passada), 10);
    EXPECT_DOUBLE_EQ(estoqueAnt(venda), 8);
    EXPECT_DOUBLE_EQ(saldoPost(venda), 5);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(5));
    EXPECT_DOUBLE_EQ(ultimoRetorno, 5);
}

TEST_P(EstoqueSaldo, CancellingTheMiddleRowChainsTheLaterOnesAsIfItWereGone) {
    const std::int64_t p = produto();
    lanca(p, 5, 10, dia(1));
    const std::int64_t venda = lanca(p, 4, 3, dia(2));
    const std::int64_t compra = lanca(p, 5, 5, dia(3));
    EXPECT_DOUBLE_EQ(estoqueAnt(compra), 7);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(12));

    ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(venda)}));
    dm->tMovEst.edit();
    dm->tMovEst.field(QStringLiteral("Cancelado")).setBool(true);
    // Passing the row's own ID asks for the balance just before it in the chain, here 10, rather
    // than the balance after all rows of its instant.
    dm->tMovEst.field(QStringLiteral("EstoqueAnt"))
        .setDouble(dm->ObtemSaldoAnt(std::int32_t(p), std::int32_t(venda), dia(2)));
    dm->tMovEst.post();
    // A cancelled row moves nothing, so the chain goes on from its balance before, with the last
    // argument true to leave the row out: 10 + 5 = 15.
    EXPECT_DOUBLE_EQ(
        dm->AjustaSaldoPost(std::int32_t(p), dia(2), std::int32_t(venda), estoqueAnt(venda), true), 15);
    EXPECT_DOUBLE_EQ(estoqueAnt(compra), 10);
    EXPECT_DOUBLE_EQ(saldoPost(compra), 15);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(15));
}

TEST_P(EstoqueSaldo, RowsAtTheSameInstantChainInIdOrder) {
    const std::int64_t p = produto();
    const std::int64_t a = lanca(p, 5, 10, dia(1));
    const std::int64_t b = lanca(p, 4, 4, dia(1));
    EXPECT_DOUBLE_EQ(estoqueAnt(b), 10) << "a new row counts every row of its instant as earlier";
    // With a stored row's ID, only rows of the same instant that come before it count: nothing for
    // the first, 10 for the second.
    EXPECT_DOUBLE_EQ(dm->ObtemSaldoAnt(std::int32_t(p), std::int32_t(a), dia(1)), 0);
    EXPECT_DOUBLE_EQ(dm->ObtemSaldoAnt(std::int32_t(p), std::int32_t(b), dia(1)), 10);

    // Changing the first row of the instant re-chains the second, not the other way round.
    ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(a)}));
    dm->tMovEst.edit();
    dm->tMovEst.field(QStringLiteral("Quant")).setDouble(12);
    dm->tMovEst.post();
    // The first row now ends at 12, so the second goes from 12 to 12 - 4 = 8.
    EXPECT_DOUBLE_EQ(dm->AjustaSaldoPost(std::int32_t(p), dia(1), std::int32_t(a), saldoPost(a), false), 8);
    EXPECT_DOUBLE_EQ(estoqueAnt(a), 0);
    EXPECT_DOUBLE_EQ(estoqueAnt(b), 12);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(8));
}

TEST_P(EstoqueSaldo, AProductWithoutStockControlHasNullStockAndZeroBalances) {
    const std::int64_t p = produto();
    const std::int64_t r1 = lanca(p, 5, 5, dia(1));
    const std::int64_t r2 = lanca(p, 4, 2, dia(2));
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(3));

    // Switched to no stock control: a full re-chain carries the flag into every row.
    ASSERT_TRUE(dm->tProduto.findKey({Variant(p)}));
    dm->tProduto.edit();
    dm->tProduto.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
    dm->tProduto.post();
    // An early date with ID 0 and balance 0 starts ahead of both rows, so the whole chain is
    // rebuilt and not just a tail of it.
    EXPECT_DOUBLE_EQ(dm->AjustaSaldoPost(std::int32_t(p), DateTime(1.0), 0, 0, false), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE Produto = :p AND NaoControlaEstoque = :s"),
              {{"p", Variant(p)}, {"s", Variant(true)}}),
        QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(saldoPost(r1), 0);
    EXPECT_DOUBLE_EQ(saldoPost(r2), 0);
    EXPECT_EQ(estoqueAtual(p), std::nullopt);

    EXPECT_EQ(estoqueTot(p), std::nullopt);

    // A later row of such a product keeps the stock Null.
    lanca(p, 5, 4, dia(3));
    EXPECT_EQ(estoqueAtual(p), std::nullopt);
}

TEST_P(EstoqueSaldo, PendingQuantityIsHeldApartUntilTheOrderIsPaid) {
    const std::int64_t p = produto();
    lanca(p, 5, 10, dia(1));
    const std::int64_t pedido = lanca(p, 4, 4, DateTime());
    // The reserved 4 already comes off the current stock, 10 - 4 = 6, although the row has no
    // date. EstoqueTot adds the pending quantity back: 6 + 4 = 10.
    EXPECT_DOUBLE_EQ(ultimoRetorno, 6);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(6));
    EXPECT_DOUBLE_EQ(estoquePend(p), 4);
    EXPECT_EQ(estoqueTot(p), std::optional<double>(10)) << "the reserved quantity is still on hand";
    // QuantPend leaves out the row whose ID it is given, and this order is the only pending one.
    EXPECT_DOUBLE_EQ(dm->QuantPend(std::uint32_t(p), std::uint32_t(pedido)), 0);

    // Paid: the row gets its date and its place in the chain; nothing is pending any more.
    ASSERT_TRUE(dm->tMovEst.locate(QStringLiteral("ID"), {Variant(pedido)}));
    dm->tMovEst.edit();
    dm->tMovEst.field(QStringLiteral("DataHora")).setDateTime(dia(2));
    // The undated row was stored with a balance before of 0; now that it joins the chain it needs
    // the real one, 10.
    dm->tMovEst.field(QStringLiteral("EstoqueAnt"))
        .setDouble(dm->ObtemSaldoAnt(std::int32_t(p), std::int32_t(pedido), dia(2)));
    dm->tMovEst.post();
    // Current stock stays at 6 because the quantity had been taken off while pending. EstoqueTot
    // is what changes, from 10 to 6, as nothing is held back any more.
    EXPECT_DOUBLE_EQ(
        dm->AjustaSaldoPost(std::int32_t(p), dia(2), std::int32_t(pedido), saldoPost(pedido), false), 6);
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(6));
    EXPECT_DOUBLE_EQ(estoquePend(p), 0);
    EXPECT_EQ(estoqueTot(p), std::optional<double>(6));
    EXPECT_DOUBLE_EQ(estoqueAnt(pedido), 10);
}

TEST_P(EstoqueSaldo, APendingRowBeingRemovedNoLongerCounts) {
    const std::int64_t p = produto();
    lanca(p, 5, 10, dia(1));
    const std::int64_t pedido = lanca(p, 4, 4, DateTime());
    lanca(p, 4, 1.5, DateTime());
    EXPECT_DOUBLE_EQ(estoquePend(p), 5.5);
    EXPECT_EQ(estoqueTot(p), std::optional<double>(10));
    // The row is still in the table at this point; the last argument makes the computation ignore
    // it. Only the 1.5 order remains pending, so the balance is 10 - 1.5 = 8.5.
    EXPECT_DOUBLE_EQ(dm->AjustaSaldoPost(std::int32_t(p), DateTime(), std::int32_t(pedido), 0, true), 8.5);
    EXPECT_DOUBLE_EQ(estoquePend(p), 1.5);
}

TEST_P(EstoqueSaldo, BalancesAreRoundedThenCutToThreeDecimals) {
    struct Caso {
        double valor, esperado;
    };
    // Rounding to four decimals comes before the cut: 2.99987 becomes 2.9999 and then 2.999, where
    // rounding straight to three would give 3. The cut goes toward zero, so -2.99987 gives -2.999.
    for (const Caso &k : {Caso{2.99987, 2.999}, Caso{-0.0004, 0}, Caso{0.00049, 0}, Caso{-2.99987, -2.999},
                          Caso{1.0005, 1}, Caso{10, 10}})
        EXPECT_DOUBLE_EQ(TDM::Trunc3(k.valor), k.esperado) << k.valor;
    // Whole values and zeros come back bit for bit as the decimal cut gives them, sign of a zero included.
    for (const double v : {0.0, -0.0, 1.0, -1.0, 37.0, -250.0, 999999999999.0, -999999999999.0, 1e12, 1e15,
                           4503599627370497.0, 2.5, -0.5}) {
        const double cut =
            qz::Decimal::fromDouble(v).rounded(4).rounded(3, qz::Rounding::TowardZero).toDouble();
        EXPECT_EQ(TDM::Trunc3(v), cut) << v;
        // Compared apart because 0.0 == -0.0 holds for doubles, so the equality check above cannot
        // see a lost sign.
        EXPECT_EQ(std::signbit(TDM::Trunc3(v)), std::signbit(cut)) << v;
    }

    const std::int64_t p = produto();
    lanca(p, 5, 0.00049, dia(1));
    EXPECT_EQ(estoqueAtual(p), std::optional<double>(0));
}

TEST_P(EstoqueSaldo, BalanceAndCostAtTheEndOfADay) {
    const std::int64_t p = produto();
    lanca(p, 5, 10, dia(1), Currency::fromDouble(2));
    lanca(p, 4, 4, dia(3, 9), Currency::fromDouble(2.5));
    // Cancelled, so neither its quantity nor its cost of 9 may show in the results for day 3.
    lanca(p, 5, 1, dia(3, 12), Currency::fromDouble(9), true);
    // Has no cost of its own: the stock falls to 10 - 4 - 1 = 5 while the cost for day 3 remains
    // the 2.5 of the earlier sale.
    lanca(p, 4, 1, dia(3, 13));
    lanca(p, 5, 5, dia(5, 0), Currency::fromDouble(3)); // the very first instant of day 5

    struct Caso {
        int d;
        double estoque, custo;
    };
    // Day 4 still expects 5 and 2.5, which shows that a day ends before the first instant of the
    // next. Day 5 takes in the midnight row: 5 + 5 = 10 at cost 3.
    for (const Caso &k :
         {Caso{29, 0, 0}, Caso{1, 10, 2}, Caso{2, 10, 2}, Caso{3, 5, 2.5}, Caso{4, 5, 2.5}, Caso{5, 10, 3}}) {
        // 29 is a marker for 29 February, the day before the first movement, where both stock and
        // cost are 0.
        const DateTime data = k.d == 29 ? DateTime::encode(2024, 2, 29) : DateTime::encode(2024, 3, k.d);
        EXPECT_DOUBLE_EQ(dm->EstoqueEm(std::uint32_t(p), data), k.estoque) << k.d;
        EXPECT_EQ(dm->CustoEm(std::uint32_t(p), data), Currency::fromDouble(k.custo)) << k.d;
    }
    EXPECT_DOUBLE_EQ(dm->UltimoSaldo(std::uint32_t(p)), 10);
}

TEST_P(EstoqueSaldo, LowestMarkOfItemsSoldWithoutStock) {
    insere(dm->tMovEst,
           {{"Tran", 50}, {"Item", 1}, {"PermSemEstoque", true}, {"EstoqueAnt", 2.0}, {"Quant", 3.0}});
    insere(dm->tMovEst, {{"Tran", 50}, {"Item", 2}, {"EstoqueAnt", 0.0}, {"Quant", 5.0}});
    insere(dm->tMovEst,
           {{"Tran", 50}, {"Item", 3}, {"PermSemEstoque", true}, {"EstoqueAnt", 1.0}, {"Quant", 4.0}});
    insere(dm->tMovEst,
           {{"Tran", 50}, {"Item", 4}, {"PermSemEstoque", true}, {"EstoqueAnt", 10.0}, {"Quant", 1.0}});
    insere(dm->tMovEst,
           {{"Tran", 51}, {"Item", 1}, {"PermSemEstoque", true}, {"EstoqueAnt", 0.0}, {"Quant", 9.0}});
    // Each mark is EstoqueAnt - Quant. The flagged items of 50 give 2 - 3 = -1, 1 - 4 = -3 and 10
    // - 1 = 9, so the lowest is -3. Item 2 would give -5 but lacks the flag, and the -9 belongs to
    // 51. With no rows at all, as for 52, the result is 0.
    EXPECT_DOUBLE_EQ(dm->MenorSaldoPermSemEstoque(50), -3);
    EXPECT_DOUBLE_EQ(dm->MenorSaldoPermSemEstoque(52), 0);
}

TEST_P(EstoqueSaldo, AMissingProductIsReChainedWithItsFirstRowsFlag) {
    // These rows go in through insere alone, with no balance lookup or re-chain, and their flags
    // differ on purpose so that the result shows which one wins.
    const std::int64_t r1 = insere(dm->tMovEst, {{"Produto", 99},
                                                 {"TipoTran", 5},
                                                 {"Entrada", true},
                                                 {"Quant", 4.0},
                                                 {"DataHora", dia(1)},
                                                 {"NaoControlaEstoque", false}});
    const std::int64_t r2 = insere(dm->tMovEst, {{"Produto", 99},
                                                 {"TipoTran", 4},
                                                 {"Quant", 1.0},
                                                 {"DataHora", dia(2)},
                                                 {"NaoControlaEstoque", true}});
    // The first row's false wins, so stock is kept for both: 0 + 4 = 4, then 4 - 1 = 3. Had the
    // second row's flag applied, the balances would be 0.
    EXPECT_DOUBLE_EQ(dm->AjustaSaldoPost(99, DateTime(1.0), 0, 0, false), 3);
    EXPECT_DOUBLE_EQ(estoqueAnt(r1), 0);
    EXPECT_DOUBLE_EQ(estoqueAnt(r2), 4);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE Produto = 99 AND NaoControlaEstoque = :n"),
              {{"n", Variant(false)}}),
        QStringLiteral("2"));
    // The re-chain must not create the product it failed to find. The count of 0 also relies on
    // the test starting with an empty Produto table.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Produto")), QStringLiteral("0"));
}

// TEST_P bodies run only for a suite that has been instantiated, so a new fixture needs a line
// like this of its own.
QZ_DB_BACKENDS(EstoqueSaldo);
