// The loyalty points of transaction lines: the factor and points a line gets when posted, and how each post
// or deletion of a line moves points between the customers of the stored and of the posted line.
#include "LojaTeste.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

class FidLinha : public LojaTeste {
protected:
    void SetUp() override {
        LojaTeste::SetUp();
        // The base SetUp can end without a database; the insert below would then go through a
        // module that is not there.
        if (!db) return;
        // Starts at 10 points, 10 in total and none redeemed, the base for the numbers expected of
        // bia in the tests below.
        bia = insere(dm->tCli, {{"Nome", "Bia"}, {"FidPontos", 10.0}, {"FidTotal", 10.0}, {"FidResg", 0.0}});
    }
    // Puts the common fields first and the caller's after them. A case may name TipoTran or
    // TipoItem again to replace the default, which relies on insere setting the fields in order.
    std::int64_t linha(int tipoTran, std::int64_t cliente, const Campos &outros) {
        Campos c = {{"TipoTran", tipoTran}, {"TipoItem", 1}, {"Cliente", cliente}, {"Caixa", caixa}};
        c.insert(c.end(), outros.begin(), outros.end());
        return insere(dm->tITran, c);
    }
    // Goes through edit and post because the points are moved by the post of the line; an SQL
    // UPDATE would change the line and leave the customers as they were.
    void muda(std::int64_t id, const char *campo, const Variant &v) {
        ASSERT_TRUE(dm->tITran.findKey({Variant(id)}));
        dm->tITran.edit();
        dm->tITran.field(QString::fromLatin1(campo)).setVariant(v);
        dm->tITran.post();
    }
    // FidPontos, FidTotal, FidResg.
    std::vector<double> pontos(std::int64_t c) {
        return {cli("FidPontos", c), cli("FidTotal", c), cli("FidResg", c)};
    }

    // Filled in by SetUp, because the row has to be inserted anew for each test.
    std::int64_t bia = 0;
};

TEST_P(FidLinha, APaidSaleLineEarnsOnItsPaymentAndGivesThemBackWhenCancelled) {
    // A sale of 100.00 paid 40.00 at one point per 10.00.
    const std::int64_t l = linha(4, ana, {{"Total", din("100")}, {"Pago", din("40")}});
    // The points come from what was paid, not from the total: 40.00 at one per 10.00 gives 4,
    // where the total would give 10. ana starts at 3, so she has 7 after the post and 3 after the
    // cancellation.
    EXPECT_EQ(valor(QStringLiteral("SELECT FidFator FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
              QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
                     4);
    EXPECT_EQ(pontos(ana), (std::vector<double>{7, 7, 0}));
    muda(l, "Cancelado", Variant(true));
    EXPECT_EQ(pontos(ana), (std::vector<double>{3, 3, 0}));
    // Posting the cancelled line again changes nothing more.
    muda(l, "Pago", Variant(din("50")));
    EXPECT_EQ(pontos(ana), (std::vector<double>{3, 3, 0}));
}

TEST_P(FidLinha, MovingALineToAnotherCustomerMovesItsPointsInOnePost) {
    const std::int64_t l = linha(4, ana, {{"Total", din("30")}, {"Pago", din("30")}});
    EXPECT_EQ(pontos(ana), (std::vector<double>{6, 6, 0}));
    // One post touches two customers: the 3 points of the stored line leave ana, 6 to 3, and the 3
    // of the posted line go to bia, 10 to 13.
    muda(l, "Cliente", Variant(bia));
    EXPECT_EQ(pontos(ana), (std::vector<double>{3, 3, 0}));
    EXPECT_EQ(pontos(bia), (std::vector<double>{13, 13, 0}));
    // New points on the same customer: the old ones out, the new ones in.
    muda(l, "FidPontos", Variant(5.0));
    // 13 less the old 3 plus the new 5 is 15. Adding 5 without taking the 3 out first would give
    // 18.
    EXPECT_EQ(pontos(bia), (std::vector<double>{15, 15, 0}));
}

TEST_P(FidLinha, AReturnLineTakesPointsBackAndDeletingItGivesThemAgain) {
    // No Pago is given: a return counts on its Total, 30.00 for 3 points, and the factor of -1
    // takes them away. FidTotal falls as well, and FidResg stays, because points taken back were
    // not redeemed.
    const std::int64_t l = linha(18, bia, {{"Total", din("30")}});
    EXPECT_EQ(valor(QStringLiteral("SELECT FidFator FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
              QStringLiteral("-1"));
    EXPECT_EQ(pontos(bia), (std::vector<double>{7, 7, 0}));
    ASSERT_TRUE(dm->tITran.findKey({Variant(l)}));
    // A deletion undoes what the stored line did: its factor was -1, so the 3 points are added and
    // 7 becomes 10.
    dm->tITran.deleteRecord();
    EXPECT_EQ(pontos(bia), (std::vector<double>{10, 10, 0}));
}

TEST_P(FidLinha, FactorAndPointsOfANewLineByTypeAndItem) {
    struct Caso {
        const char *nome;
        Campos campos;
        const char *fator;
        double pontos;
        std::vector<double> cliente; // Bia after the post, from 10/10/0
    };
    // Points are whole: 55.00 paid gives 5, not 5.5. A factor and points set by the poster are
    // kept as they are. A redemption lowers FidPontos and raises FidResg but leaves FidTotal,
    // 10/10/0 to 6/10/4, while a correction lowers FidPontos and FidTotal together, to 8/8/0.
    const Caso casos[] = {
        {"debt payment on its paid amount", {{"Total", din("60")}, {"Pago", din("55")}}, "1", 5, {15, 15, 0}},
        {"a line not paid", {{"Total", din("60")}, {"Pago", din("0")}}, "0", 0, {10, 10, 0}},
        {"credit line of another type",
         {{"TipoTran", 2}, {"TipoItem", 2}, {"Pago", din("60")}},
         "0",
         0,
         {10, 10, 0}},
        {"freight line", {{"TipoItem", 6}, {"Pago", din("60")}}, "0", 0, {10, 10, 0}},
        {"a redemption set by its poster",
         {{"TipoTran", 2}, {"TipoItem", 2}, {"FidFator", -1}, {"FidPontos", 4.0}},
         "-1",
         4,
         {6, 10, 4}},
        {"a correction that removes points",
         {{"TipoTran", 14}, {"TipoItem", 5}, {"FidFator", -1}, {"FidPontos", 2.0}},
         "-1",
         2,
         {8, 8, 0}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The cases share bia, so her points are put back before each one; otherwise the expected
        // values would depend on the order of the cases.
        db->execute(QStringLiteral("UPDATE Cliente SET FidPontos = 10, FidTotal = 10, FidResg = 0"));
        const std::int64_t l = linha(8, bia, k.campos);
        EXPECT_EQ(valor(QStringLiteral("SELECT FidFator FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
                  QLatin1String(k.fator));
        EXPECT_DOUBLE_EQ(
            real(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
            k.pontos);
        // FidMov marks a line that moved points: it must be true when the line has points and
        // false when it has none.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE ID = :id AND FidMov = :v"),
                        {{"id", Variant(l)}, {"v", Variant(k.pontos != 0)}}),
                  QStringLiteral("1"));
        EXPECT_EQ(pontos(bia), k.cliente);
    }
}

TEST_P(FidLinha, WithLoyaltyOffALineGetsNoFactor) {
    ConfigGlobal().FidAtivo = false;
    // With loyalty on, this line would earn 10 points; here the factor is 0 and ana stays at her
    // starting 3.
    const std::int64_t l = linha(4, ana, {{"Total", din("100")}, {"Pago", din("100")}});
    EXPECT_EQ(valor(QStringLiteral("SELECT FidFator FROM ITran WHERE ID = :id"), {{"id", Variant(l)}}),
              QStringLiteral("0"));
    EXPECT_EQ(pontos(ana), (std::vector<double>{3, 3, 0}));
}

TEST_P(FidLinha, TheCustomerCursorGoesBackToItsRowAndItsEdit) {
    ASSERT_TRUE(dm->tCli.findKey({Variant(bia)}));
    dm->tCli.edit();
    dm->tCli.field(QStringLiteral("Nome")).setString(QStringLiteral("Beatriz"));
    // Posting the line has to move the points of ana through the customer table while bia is being
    // edited in it. Afterwards the cursor must be on bia again, in Edit state and with the
    // unposted name still there.
    linha(4, ana, {{"Total", din("20")}, {"Pago", din("20")}});
    EXPECT_EQ(pontos(ana), (std::vector<double>{5, 5, 0}));
    EXPECT_EQ(dm->tCli.state(), qz::db::Table::State::Edit);
    EXPECT_EQ(dm->tCli.field(QStringLiteral("ID")).asInt64(), bia);
    dm->tCli.field(QStringLiteral("FidPontos")).setDouble(11);
    dm->tCli.post();
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :id"), {{"id", Variant(bia)}}),
              QStringLiteral("Beatriz"));
    // The direct edit set FidPontos alone, so FidTotal is still 10.
    EXPECT_EQ(pontos(bia), (std::vector<double>{11, 10, 0}));
    EXPECT_EQ(pontos(ana), (std::vector<double>{5, 5, 0}));
}

QZ_DB_BACKENDS(FidLinha);
