// A supervisor's corrections: a customer's loyalty points, every customer's points at once, and zeroing the
// stock of every product on the stock chain; refusals write nothing.
#include "PostagemTeste.h"

using namespace qz;

// Runs point corrections and the stock zeroing through dm and reads the outcome back from the
// database with SQL. Each call is expected to leave one Tran row, which ultimaTran finds, with its
// detail lines in ITran for points or MovEst for stock. The tests then compare three things that
// must agree: that header row, the lines and the running totals on the customer or product.
// Refused corrections are checked by return code and by comparing a dump taken before with one
// taken after. Ana starts with 3 points, the base of the figures below.
class AjustesDM : public qz::test::PostagemTeste {
protected:
    QString linhaFid(std::int64_t tran, std::int64_t cliente) {
        qz::db::Query q(*db, QStringLiteral("SELECT FidFator, FidPontos, TipoItem, TipoTran FROM ITran WHERE "
                                            "Tran = :t AND Cliente = :c"));
        q.setParam(QStringLiteral("t"), Variant(tran));
        q.setParam(QStringLiteral("c"), Variant(cliente));
        q.open();
        if (q.isEmpty()) return QStringLiteral("<none>");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.field(0).asInt())
            .arg(q.field(1).asDouble())
            .arg(q.field(2).asInt())
            .arg(q.field(3).asInt());
    }
};

TEST_P(AjustesDM, ACorrectionAddsOrTakesACustomersPoints) {
    ASSERT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), std::int32_t(ana), 1, 5, QStringLiteral("brinde")),
              0);
    EXPECT_FALSE(db->inTransaction());
    std::int64_t t = ultimaTran();
    EXPECT_EQ(tranCol(t, "Tipo"), QStringLiteral("14"));
    EXPECT_EQ(tranCol(t, "Descricao"), QStringLiteral("5 pontos adicionados"));
    EXPECT_EQ(tranCol(t, "Obs"), QStringLiteral("brinde"));
    EXPECT_EQ(tranCol(t, "NomeCliente"), QStringLiteral("Ana"));
    EXPECT_EQ(tranCol(t, "Func"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(t, "Caixa"), QString::number(caixa));
    // The first 5 is the points, the second the item type. With factor 1 the balance goes 3 + 5 =
    // 8, and the lifetime total moves with it.
    EXPECT_EQ(linhaFid(t, ana), QStringLiteral("1 5 5 14"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 8);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 8);

    // The points stay positive and the factor carries the sign: 8 - 2.5 = 5.5. The description is
    // written with a decimal comma, while linhaFid prints a dot.
    ASSERT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), std::int32_t(ana), -1, 2.5, QString()), 0);
    t = ultimaTran();
    EXPECT_EQ(tranCol(t, "Descricao"), QStringLiteral("2,5 pontos removidos"));
    EXPECT_EQ(linhaFid(t, ana), QStringLiteral("-1 2.5 5 14"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5.5);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 5.5);
}

TEST_P(AjustesDM, ZeroingEveryCustomerWritesOneLinePerCustomerWithPoints) {
    // Bia's negative balance needs a line that adds points, and Caio's zero balance needs no line
    // at all. Their totals differ from their balances, so a total that was zeroed or moved by
    // mistake would show.
    const std::int64_t bia = insere(dm->tCli, {{"Nome", "Bia"}, {"FidPontos", -2.0}, {"FidTotal", 4.0}});
    const std::int64_t caio = insere(dm->tCli, {{"Nome", "Caio"}, {"FidPontos", 0.0}, {"FidTotal", 1.0}});
    // Customer 0 selects all customers; the factor and points passed here are 0 because each line
    // gets its own.
    ASSERT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), 0, 0, 0, QString()), 0);
    EXPECT_TRUE(dm->HandlersFidLigados());
    const std::int64_t t = ultimaTran();
    EXPECT_EQ(tranCol(t, "Descricao"), QStringLiteral("Zerou pontos de todos os clientes"));
    EXPECT_EQ(tranCol(t, "NomeCliente"), QStringLiteral("Todos"));
    EXPECT_EQ(tranCol(t, "Cliente"), QStringLiteral("<null>"));
    // Each line cancels the balance it found: 3 - 3 = 0 for Ana and -2 + 2 = 0 for Bia, with the
    // points stored positive in both.
    EXPECT_EQ(linhaFid(t, ana), QStringLiteral("-1 3 5 14"));
    EXPECT_EQ(linhaFid(t, bia), QStringLiteral("1 2 5 14"));
    EXPECT_EQ(linhaFid(t, caio), QStringLiteral("<none>"));
    for (const std::int64_t c : {ana, bia, caio})
        EXPECT_DOUBLE_EQ(cli("FidPontos", c), 0);
    // The handlers were off: the lines did not move the totals a second time.
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal", bia), 4);

    // And they are on again for the next request.
    ASSERT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), std::int32_t(ana), 1, 2, QString()), 0);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 2);
}

TEST_P(AjustesDM, PointCorrectionRefusalsWriteNothing) {
    struct Caso {
        // A negative cliente in the table stands for Ana, whose ID is a fixture value; it is
        // swapped in at the call. Customer 777 is passed as it is.
        const char *nome;
        std::int32_t cliente;
        std::int16_t fator;
        double pontos;
        std::int32_t codigo;
    };
    for (const Caso &c : {Caso{"no such customer", 777, 1, 5, 3},
                          // The factor only adds or takes; 5 would multiply the points.
                          Caso{"factor 5", -1, 5, 5, 1}, Caso{"negative points", -1, 1, -5, 1}}) {
        SCOPED_TRACE(c.nome);
        const QString antes = dump();
        EXPECT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), c.cliente < 0 ? std::int32_t(ana) : c.cliente,
                                      c.fator, c.pontos, QString()),
                  c.codigo);
        EXPECT_FALSE(db->inTransaction());
        // Equal dumps show that neither a header row nor a line was left behind, which a return
        // code alone would not prove.
        EXPECT_EQ(dump(), antes);
    }
    // Closes all cash sessions, and the same correction that succeeded in the first test now gives
    // 26. The dump is taken after this update, so the update itself does not count as a
    // difference.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :nao"), {{"nao", Variant(false)}});
    const QString antes = dump();
    EXPECT_EQ(dm->AjustaPontosFid(QStringLiteral("maria"), std::int32_t(ana), 1, 5, QString()), 26);
    EXPECT_EQ(dump(), antes);
}

TEST_P(AjustesDM, ZeroingStockPutsEveryControlledProductAtZeroOnItsChain) {
    // P10 holds 20 and P11 5 (purchases); a product at -3; one at 10 with an order of 4 pending; P12 does
    // not control stock; one has none.
    const std::int64_t neg = produto("Régua", false, "1", 0, false, 0);
    // Builds the negative stock by hand: an exit of 3 from a balance of 0, then the chain is
    // brought in line from that movement with -3.
    const std::int64_t mneg = insere(dm->tMovEst, {{"Produto", neg},
                                                   {"TipoTran", 7},
                                                   {"Quant", 3.0},
                                                   {"Entrada", false},
                                                   {"EstoqueAnt", 0.0},
                                                   {"Cancelado", false},
                                                   {"DataHora", hora(7)}});
    dm->AjustaSaldoPost(std::int32_t(neg), hora(7), std::int32_t(mneg), -3, false);
    const std::int64_t pend = produto("Estojo", false, "1", 0, false, 10);
    // The pending order has no DataHora. It reserves 4 of the 10, so the re-chaining below leaves
    // 10 - 4 = 6 in stock and 4 pending.
    insere(dm->tMovEst, {{"Produto", pend},
                         {"TipoTran", 4},
                         {"Quant", 4.0},
                         {"Entrada", false},
                         {"EstoqueAnt", 0.0},
                         {"Cancelado", false}});
    dm->AjustaSaldoPost(std::int32_t(pend), DateTime(1.0), 0, 0, false);
    const std::int64_t vazio = produto("Lápis", false, "1", 0, false, 0);
    // These are fatal checks because the movements expected below are derived from these starting
    // balances.
    ASSERT_DOUBLE_EQ(estoque(neg), -3);
    ASSERT_DOUBLE_EQ(estoque(pend), 6);
    ASSERT_DOUBLE_EQ(estoque(pend, "EstoquePend"), 4);

    dm->ZerarEstoque(QStringLiteral("maria"));
    EXPECT_FALSE(db->inTransaction());
    const std::int64_t t = ultimaTran();
    EXPECT_EQ(tranCol(t, "Tipo"), QStringLiteral("17"));
    EXPECT_EQ(tranCol(t, "Descricao"), QStringLiteral("Zerar estoque todos produtos"));
    EXPECT_EQ(tranCol(t, "Func"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(t, "Caixa"), QString::number(caixa));

    // Reads the product's movement under the zeroing transaction alone, so the purchases and the
    // rows inserted above cannot be mistaken for it.
    const auto linha = [&](std::int64_t prod) {
        qz::db::Query q(*db, QStringLiteral("SELECT TipoTran, Entrada, Quant, EstoqueAnt FROM MovEst WHERE "
                                            "Tran = :t AND Produto = :p"));
        q.setParam(QStringLiteral("t"), Variant(t));
        q.setParam(QStringLiteral("p"), Variant(prod));
        q.open();
        if (q.isEmpty()) return QStringLiteral("<none>");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.field(0).asInt())
            .arg(q.field(1).asBool() ? "in" : "out")
            .arg(q.field(2).asDouble())
            .arg(q.field(3).asDouble());
    };
    // The direction follows the sign of the balance: 20 leaves as type 7, while -3 is cured by an
    // entry of 3 as type 6. Quant is positive either way.
    EXPECT_EQ(linha(p10), QStringLiteral("7 out 20 20"));
    EXPECT_EQ(linha(neg), QStringLiteral("6 in 3 -3"));
    // Starts from the chain's 10 and takes the 6 not reserved, so the pending 4 stay on the chain.
    EXPECT_EQ(linha(pend), QStringLiteral("7 out 6 10"));
    // No line is written where there is nothing to correct: P12 is not controlled and the last
    // product already stands at 0.
    EXPECT_EQ(linha(p12), QStringLiteral("<none>"));
    EXPECT_EQ(linha(vazio), QStringLiteral("<none>"));
    for (const std::int64_t p : {p10, p11, neg, pend})
        EXPECT_DOUBLE_EQ(estoque(p), 0) << p;
    EXPECT_DOUBLE_EQ(estoque(pend, "EstoquePend"), 4);
    // A full re-chain of the product agrees.
    EXPECT_DOUBLE_EQ(dm->AjustaSaldoPost(std::int32_t(pend), DateTime(1.0), 0, 0, false), 0);
}

QZ_DB_BACKENDS(AjustesDM);
