// Sales commissions: on the item's value, on its margin over the cost, from the store's default when the
// product has none; a return's commission taken from the sold item; the recalculation of stored sales.
#include "LojaTeste.h"
#include "objects/qzItemMovEst.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

// Works out commissions for items in memory and for rows already stored, and checks the exact
// amounts. LoadComissaoProd fills an item from its product's row, LoadComissaoDev fills a return's
// item from the sold item it refers to, and RecalcComissao goes over stored MovEst rows. The tests
// insert the rows a call needs, make the call, then compare the item's fields or read the column
// back with SQL. The store's 3 % set in configura applies where a product has no percentage of its
// own.
class ComissaoDM : public LojaTeste {
protected:
    // The store's default: 3 % of the value.
    void configura(TqzConfig &c) override {
        c.ComissaoPerc = 3;
        c.ComissaoLucro = false;
    }
    std::int64_t produto(const Campos &c) { return insere(dm->tProduto, c); }
};

TEST_P(ComissaoDM, ASoldItemsCommissionIsAShareOfItsValueOrOfItsMargin) {
    const std::int64_t caneta = produto({{"Descricao", "Caneta"},
                                         {"CustoUnitario", din("1")},
                                         {"ComissaoPerc", 5.0},
                                         {"ComissaoLucro", false}});
    const std::int64_t caderno = produto({{"Descricao", "Caderno"},
                                          {"CustoUnitario", din("6")},
                                          {"ComissaoPerc", 10.0},
                                          {"ComissaoLucro", true}});
    const std::int64_t mochila = produto({{"Descricao", "Mochila"}, {"CustoUnitario", din("40")}});
    const std::int64_t semCusto = produto({{"Descricao", "Brinde"},
                                           {"CustoUnitario", din("0")},
                                           {"ComissaoPerc", 10.0},
                                           {"ComissaoLucro", true}});
    // 3.3 has no exact binary form, so a rate taken from the raw double could drift from the
    // decimal 3.3 and spoil the cents; 3.3 % of 10.00 must come out as exactly 0.33.
    const std::int64_t fracao =
        produto({{"Descricao", "Fita"}, {"CustoUnitario", din("1")}, {"ComissaoPerc", 3.3}});
    // recebida is the commission the item carries before the call; custoU, comissao, perc and
    // lucro are what it must hold afterwards.
    struct Caso {
        const char *nome;
        std::int64_t produto;
        double quant;
        Currency total, descRat, recebida;
        Currency custoU, comissao;
        double perc;
        bool lucro;
    };
    // The value is the total less the shared discount: 10.00 - 1.00 = 9.00, and 5 % gives 0.45. On
    // margin the cost of the whole quantity comes off too: 30.00 - 3.00 - 2 x 6.00 = 15.00, and 10
    // % gives 1.50. With six pieces the cost is 36.00 against 30.00, so the commission becomes
    // zero instead of negative, and the 9.00 received is dropped.
    const Caso casos[] = {
        {"5 % of the value net of discount",
         caneta,
         4,
         din("10"),
         din("1"),
         {},
         din("1"),
         din("0.45"),
         5,
         false},
        {"10 % of the margin", caderno, 2, din("30"), din("3"), {}, din("6"), din("1.5"), 10, true},
        {"a cost above the value leaves no margin",
         caderno,
         6,
         din("30"),
         {},
         din("9"),
         din("6"),
         {},
         10,
         true},
        {"no product percentage: the store's", mochila, 1, din("100"), {}, {}, din("40"), din("3"), 3, false},
        {"without a cost the received commission stays",
         semCusto,
         1,
         din("20"),
         {},
         din("7.77"),
         {},
         din("7.77"),
         10,
         true},
        {"a product that is gone: nothing", 9999, 1, din("20"), {}, din("5"), din("2"), {}, 0, false},
        {"the percentage's decimal value, not its binary one",
         fracao,
         1,
         din("10"),
         {},
         {},
         din("1"),
         din("0.33"),
         3.3,
         false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        TqzItemMovEst im;
        im.imProduto = std::uint32_t(k.produto);
        im.imQuant = k.quant;
        im.imTotalSemDesc = k.total;
        im.imDescRat = k.descRat;
        im.imComissao = k.recebida;
        // A cost of 2.00 is put in first to tell a replaced cost from an untouched one: a product
        // found with cost 0 overwrites it with 0, while a missing product leaves the 2.00 there
        // and clears only the commission.
        im.imCustoU = din("2");
        dm->LoadComissaoProd(im);
        EXPECT_EQ(im.imCustoU, k.custoU);
        EXPECT_EQ(im.imComissao, k.comissao);
        EXPECT_DOUBLE_EQ(im.imComissaoPerc, k.perc);
        EXPECT_EQ(im.imComissaoLucro, k.lucro);
    }
}

TEST_P(ComissaoDM, AReturnTakesTheSoldItemsCommissionWithTheOppositeSign) {
    const std::int64_t caderno = produto({{"Descricao", "Caderno"},
                                          {"CustoUnitario", din("6")},
                                          {"ComissaoPerc", 10.0},
                                          {"ComissaoLucro", true}});
    // The sold row holds a cost of 5.50 while the product now says 6.00, so the check on imCustoU
    // shows which of the two the return copies.
    const std::int64_t vendido = insere(dm->tMovEst, {{"Produto", caderno},
                                                      {"TipoTran", 4},
                                                      {"Quant", 2.0},
                                                      {"CustoU", din("5.5")},
                                                      {"Comissao", din("1.5")},
                                                      {"ComissaoPerc", 10.0},
                                                      {"ComissaoLucro", true}});
    TqzItemMovEst dev;
    dev.imProduto = std::uint32_t(caderno);
    dev.imID_Ref = std::uint32_t(vendido);
    // The return has no quantity or total set, and still gets the sold row's whole 1.50, negated:
    // the amount is copied, not worked out again.
    dm->LoadComissaoDev(dev);
    EXPECT_EQ(dev.imCustoU, din("5.5"));
    EXPECT_EQ(dev.imComissao, -din("1.5"));
    EXPECT_TRUE(dev.imComissaoLucro);

    TqzItemMovEst perdido;
    perdido.imID_Ref = 88888;
    perdido.imComissao = din("4");
    // The reference leads to no stored row, so the 4.00 already on the item must not survive;
    // commission and percentage both end at zero.
    dm->LoadComissaoDev(perdido);
    EXPECT_EQ(perdido.imComissao, Currency());
    EXPECT_DOUBLE_EQ(perdido.imComissaoPerc, 0);

    TqzItemMovEst semRef;
    semRef.imProduto = std::uint32_t(caderno);
    semRef.imQuant = 1;
    semRef.imTotalSemDesc = din("15");
    // With no reference at all the product's own terms are used and the sign is turned: 15.00 -
    // 6.00 = 9.00 of margin, 10 % is 0.90, stored as -0.90.
    dm->LoadComissaoDev(semRef);
    EXPECT_EQ(semRef.imComissao, -din("0.9"));
}

TEST_P(ComissaoDM, RecalculationRewritesStoredSaleItemsOnly) {
    // The rows name no product, so the recalculation has just the percentage, cost and margin flag
    // stored in each row to work from. The 99.00 commission matches no expected result and so
    // marks a row that was left alone.
    auto linha = [&](int tipo, bool lucro, const char *total, const char *desc, const char *custo) {
        return insere(dm->tMovEst, {{"TipoTran", tipo},
                                    {"Quant", 2.0},
                                    {"Total", din(total)},
                                    {"DescRat", din(desc)},
                                    {"CustoU", din(custo)},
                                    {"Comissao", din("99")},
                                    {"ComissaoPerc", 10.0},
                                    {"ComissaoLucro", lucro}});
    };
    const std::int64_t valorVenda = linha(4, false, "30", "3", "6");
    const std::int64_t margem = linha(4, true, "30", "3", "6");
    const std::int64_t prejuizo = linha(4, true, "10", "0", "6");
    const std::int64_t compra = linha(5, false, "30", "0", "6");
    std::vector<std::uint32_t> posicoes;
    // The total passed to the callback counts the three sale rows and not the purchase, and
    // positions start at 1, so the last call has pos equal to total.
    dm->RecalcComissao([&](const QString &tarefa, std::uint32_t pos, std::uint32_t total) {
        EXPECT_EQ(tarefa, QStringLiteral("Recalculando comissões ..."));
        EXPECT_EQ(total, 3u);
        posicoes.push_back(pos);
    });
    EXPECT_EQ(posicoes, (std::vector<std::uint32_t>{1, 2, 3}));
    auto comissao = [&](std::int64_t id) {
        return moeda(QStringLiteral("SELECT Comissao FROM MovEst WHERE ID = :id"), {{"id", Variant(id)}});
    };
    // 10 % of 30.00 - 3.00 is 2.70; on margin, 27.00 - 2 x 6.00 = 15.00 gives 1.50. The third row
    // sold for 10.00 what cost 12.00, so it gets zero, and the row of type 5 keeps its 99.00.
    EXPECT_EQ(comissao(valorVenda), din("2.7"));
    EXPECT_EQ(comissao(margem), din("1.5"));
    EXPECT_EQ(comissao(prejuizo), Currency());
    EXPECT_EQ(comissao(compra), din("99"));
}

QZ_DB_BACKENDS(ComissaoDM);
