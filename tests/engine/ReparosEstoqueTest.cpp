// The repair steps of the stock, product, sales and commission families on a real store database of either
// backend: rows come from the real engine where a post writes them, and what each step wrote is read back
// with queries, in cents.
#include "ManutencaoTeste.h"
#include "PostagemTeste.h"

using namespace qz;
using namespace qz::test;

// Adds two readers to the posting fixture: how many transactions of a type exist, which shows
// whether a step posted anything, and the stock chain of a product as one comparable text.
class ReparosEstoque : public PostagemTeste {
protected:
    // Tests compare this count before and after a second run to show that a step does not post
    // again.
    std::int64_t nTran(int tipo) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", Variant(tipo)}})
            .toLongLong();
    }
    // The stock chain of a product: each row's balance before it, then the product's stock.
    QString cadeia(std::int64_t prod) {
        // Rows are ordered by time and then by ID, because rows posted at the same time would
        // otherwise have no fixed order and two equal chains could compare as different.
        db::Query q = consulta(*db,
                               QStringLiteral("SELECT ID, EstoqueAnt, Quant FROM MovEst WHERE Produto = :p "
                                              "ORDER BY DataHora, ID"),
                               {{"p", Variant(prod)}});
        QStringList l;
        // A row with ID 7, a balance of 10 and a quantity of 4 gives a part like 7:10+4. With the
        // ID in the text, two chains are equal only if they have the same rows in the same order.
        for (q.first(); !q.eof(); q.next())
            l << QStringLiteral("%1:%2+%3")
                     .arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asString());
        return l.join(u' ') + QStringLiteral(" = ") +
               valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE "
                                    "ID = :p"),
                     {{"p", Variant(prod)}});
    }
};

TEST_P(ReparosEstoque, CorrigeCustoPostsTheCurrentCostOfAProductWithoutACostMovement) {
    // p10 and p11 were bought at their cost; p12 has no cost and no movement.
    const std::int64_t semMov = produto("Estojo", false, "7.325", 5, false, 0);
    // A product with cost 0 whose cost exists only in the movement stored next: the step has to
    // copy it from there, not post an adjustment.
    const std::int64_t semCusto = produto("Régua", false, "0", 5, false, 0);
    insere(dm->tMovEst, {{"Produto", semCusto},
                         {"TipoTran", 5},
                         {"CustoU", din("4.1234")},
                         {"Quant", 1.0},
                         {"Cancelado", false},
                         {"DataHora", hora(9)},
                         {"Tran", 900}});
    // A movement with cost 0 for a product that has no cost either. Zero is no cost to learn from:
    // p12 stays at 0, and the step turns the zero in this row into NULL.
    const std::int64_t venda0 = insere(dm->tMovEst, {{"Produto", p12},
                                                     {"TipoTran", 4},
                                                     {"CustoU", din("0")},
                                                     {"Quant", 1.0},
                                                     {"Cancelado", false},
                                                     {"DataHora", hora(9)}});
    dm->CorrigeCusto();

    // Of the products here only Estojo qualifies. Régua has a movement with a cost, p12 has no
    // cost to post, and p10 and p11 were bought at theirs.
    EXPECT_EQ(nTran(16), 1) << "one cost adjustment: the product with a cost and no cost movement";
    const Parametros p = {{"p", Variant(semMov)}};
    // The third decimal must survive: a cost rounded to cents would be stored as 7.33 or 7.32.
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT M.CustoU FROM MovEst M JOIN Tran T ON T.ID = M.Tran WHERE T.Tipo = 16 "
                             "AND M.Produto = :p"),
              p),
        din("7.325"));
    // Session and user are joined into one text, so one check covers both.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT T.Caixa || ' ' || T.Func FROM MovEst M JOIN Tran T ON T.ID = M.Tran "
                             "WHERE T.Tipo = 16 AND M.Produto = :p"),
              p),
        QStringLiteral("0 sistema"))
        << "a cost adjustment of the system belongs to no cash session";
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT CustoUnitario FROM Produto WHERE ID = :p"), {{"p", Variant(semCusto)}}),
        din("4.1234"))
        << "a product without a cost takes its last cost";
    EXPECT_EQ(moeda(QStringLiteral("SELECT CustoUnitario FROM Produto WHERE ID = :p"), {{"p", Variant(p12)}}),
              din("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CustoU FROM MovEst WHERE ID = :id"), {{"id", Variant(venda0)}}),
              QStringLiteral("<null>"));
    // The step leaves one marker row in syslog.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = 'corrigecusto2'")), "1");

    // Run again, every product's cost is its last cost: nothing more is posted.
    dm->CorrigeCusto();
    // The adjustment from the first run is now the product's cost movement and equals its cost, so
    // the second run finds no difference to post.
    EXPECT_EQ(nTran(16), 1);
}

// A cost adjustment moves no stock: its text names the new cost, its unit price. Texts stored with the
// quantity (0) as the cost are rewritten once, and only those.
TEST_P(ReparosEstoque, ACostAdjustmentIsDescribedByItsNewCostAndEarlierTextsAreRewritten) {
    // The cost has two decimals, so the text shows it exactly as 7,41 with no rounding involved.
    produto("Estojo", false, "7.41", 5, false, 0);
    dm->CorrigeCusto();
    // Estojo is the one product here without a cost movement, so there is a single Tipo 16 row and
    // the query needs no ID.
    const QString ajuste = QStringLiteral("SELECT Descricao FROM Tran WHERE Tipo = 16");
    EXPECT_EQ(valor(ajuste), QStringLiteral("Estojo = R$ 7,41"));

    // Reads a description of another type before and after the repair, to show that the rewrite is
    // limited to cost adjustments.
    const QString outros = QStringLiteral("SELECT Descricao FROM Tran WHERE Tipo <> 16 ORDER BY ID");
    const QString antes = valor(outros);
    // Puts back the wrong text: the quantity of an adjustment, 0, printed where the cost belongs.
    // The stock row still holds 7.41, from which the step can rebuild the text.
    db->execute(QStringLiteral("UPDATE Tran SET Descricao = 'Estojo = R$ 0,00' WHERE Tipo = 16"));
    dm->CorrigeDescrAjusteCusto();
    EXPECT_EQ(valor(ajuste), QStringLiteral("Estojo = R$ 7,41"));
    EXPECT_EQ(valor(outros), antes);

    // Comparing the text alone could not tell an untouched row from one rewritten with the same
    // words. An unchanged RecVer shows that the second run did not write to it.
    const QString versao = valor(QStringLiteral("SELECT RecVer FROM Tran WHERE Tipo = 16"));
    dm->CorrigeDescrAjusteCusto();
    EXPECT_EQ(valor(QStringLiteral("SELECT RecVer FROM Tran WHERE Tipo = 16")), versao)
        << "a right text stays";
}

TEST_P(ReparosEstoque, ReprocessaEstoqueGivesTheChainAFreshPostGives) {
    TqzMovEst w2;
    // Both orders go through the real posting, where 0 means success. The chains it leaves are the
    // reference, so the test needs no balances worked out by hand.
    pedidoW2(w2);
    ASSERT_EQ(dm->SalvaMovEst(w2, false), 0);
    TqzMovEst w1;
    pedidoW1(w1);
    ASSERT_EQ(dm->SalvaMovEst(w1, false), 0);
    // The chains must be read here, before the rows are spoiled. The ending of p10 is also checked
    // against a fixed 14, so that two equally empty chains cannot pass.
    const QString c10 = cadeia(p10), c11 = cadeia(p11);
    ASSERT_TRUE(c10.endsWith(QStringLiteral(" = 14"))) << c10.toStdString();

    // Damages the balance of every row and the stock of every product with values that differ from
    // the posted ones. Quantities, times and IDs stay, and they are what the chain is rebuilt
    // from.
    dm->ExecQuery(QStringLiteral("UPDATE MovEst SET EstoqueAnt = 999.5"));
    dm->ExecQuery(QStringLiteral("UPDATE Produto SET EstoqueAtual = 3"));
    // This step must not act here. Checking that p10 is still wrong afterwards also proves that
    // the repair below is the work of ReprocessaEstoque alone.
    dm->CorrigeEstoqueNFeCupom();
    EXPECT_NE(cadeia(p10), c10) << "without an NF-e of receipts the chain is left alone";
    dm->ReprocessaEstoque();
    // Equality covers each balance, the row order and the final stock of the product, not just the
    // 14.
    EXPECT_EQ(cadeia(p10), c10);
    EXPECT_EQ(cadeia(p11), c11);
}

TEST_P(ReparosEstoque, CorrigeDescontosSpreadsTheSaleDiscountAndStoresItemDiscounts) {
    TqzMovEst w1;
    pedidoW1(w1);
    ASSERT_EQ(dm->SalvaMovEst(w1, false), 0);
    // Read right after the post, while the sale is the last transaction.
    const std::int64_t t = ultimaTran();
    const Parametros p = {{"t", Variant(t)}};
    // Clears the share and the discount on both the stock rows and the item lines. The sale keeps
    // its own discount in Tran, the one place left from which the step can work the shares out
    // again.
    dm->ExecQuery(QStringLiteral("UPDATE MovEst SET DescRat = 0, Desconto = 0 WHERE Tran = :t"), p);
    dm->ExecQuery(QStringLiteral("UPDATE ITran SET DescRat = 0, Desconto = 0 WHERE Tran = :t"), p);
    dm->CorrigeDescontos();
    // 4.00 over 10.00 and 30.00 of goods: 1.00 and 3.00, on the stock rows and on the item lines.
    for (const auto &[prod, parte] : {std::pair{p10, "1"}, std::pair{p11, "3"}}) {
        SCOPED_TRACE(prod);
        const Parametros pp = {{"t", Variant(t)}, {"p", Variant(prod)}};
        EXPECT_EQ(moeda(QStringLiteral("SELECT DescRat FROM MovEst WHERE Tran = :t AND Produto = :p"), pp),
                  din(parte));
        // The item's own discount was set to 0 above, so the total here is equal to the share.
        EXPECT_EQ(moeda(QStringLiteral("SELECT Desconto FROM MovEst WHERE Tran = :t AND Produto = :p"), pp),
                  din(parte))
            << "an item's discount is its own plus its share";
        // An item line is reached through the stock row that points to it, so this also depends on
        // the ITran link staying intact.
        EXPECT_EQ(moeda(QStringLiteral(
                            "SELECT I.Desconto FROM ITran I JOIN MovEst M ON M.ITran = I.ID WHERE M.Tran = "
                            ":t AND M.Produto = :p"),
                        pp),
                  din(parte));
    }
}

TEST_P(ReparosEstoque, ReturnsTakeBackTheirShareOfTheSoldCommission) {
    const std::int64_t venda = tran(4, hora(9));
    const std::int64_t dev = tran(18, hora(10));
    // Stores one stock row whose type follows from its transaction: 18 for the return, 4 for the
    // sale. A ref other than 0 links a returned row to the sold one through ID_ref; with 0 the
    // column is left out.
    const auto linha = [&](std::int64_t t, std::int64_t ref, double q, const char *comissao, double perc,
                           bool lucro, const char *custo) {
        Campos c = {{"Tran", t},
                    {"Produto", p10},
                    {"TipoTran", t == dev ? 18 : 4},
                    {"Quant", q},
                    {"Comissao", din(comissao)},
                    {"ComissaoPerc", perc},
                    {"ComissaoLucro", lucro},
                    {"CustoU", din(custo)},
                    {"Cancelado", false},
                    {"DataHora", hora(9)}};
        if (ref) c.push_back({"ID_ref", ref});
        return insere(dm->tMovEst, c);
    };
    // Three units sold with a commission of 1.2345. One of them comes back in d1, so its share is
    // 1.2345 / 3 = 0.4115, stored with a minus sign.
    const std::int64_t v1 = linha(venda, 0, 3, "1.2345", 5.5, true, "2.5017");
    // The sold quantity is 0, so a share per unit would divide by zero. This row checks that the
    // step takes another path here.
    const std::int64_t v0 = linha(venda, 0, 0, "0.8", 7, false, "1.1111");
    const std::int64_t d1 = linha(dev, v1, 1, "0", 0, false, "0");
    // Starts with a commission of its own and with the opposite profit flag. The commission has to
    // stay, while percentage, flag and cost are still taken from the sold row.
    const std::int64_t d0 = linha(dev, v0, 1, "0.7777", 0, true, "0");
    dm->AjustaComissao_Devolucoes();
    const auto col = [&](std::int64_t id, const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM MovEst WHERE ID = :id").arg(QLatin1String(c)),
                     {{"id", Variant(id)}});
    };
    EXPECT_EQ(movDin(d1, "Comissao"), din("-0.4115")) << "a third of 1.2345, taken back";
    EXPECT_DOUBLE_EQ(movEst(d1, "ComissaoPerc"), 5.5);
    EXPECT_EQ(movDin(d1, "CustoU"), din("2.5017"));
    EXPECT_EQ(movDin(d0, "Comissao"), din("0.7777")) << "a sold quantity of 0 keeps the commission";
    EXPECT_DOUBLE_EQ(movEst(d0, "ComissaoPerc"), 7);
    // Both flags are read from the same database and compared as text, so the check does not
    // depend on how a backend prints a boolean.
    EXPECT_EQ(col(d0, "ComissaoLucro"), col(v0, "ComissaoLucro"));
    EXPECT_EQ(movDin(d0, "CustoU"), din("1.1111"));

    // Has to run after the step above, because it adds up the commissions that step corrected:
    // -0.4115 + 0.7777 = 0.3662 for the return and 1.2345 + 0.8 = 2.0345 for the sale. Run first,
    // it would give the return 0.7777.
    dm->AjustaComissao_Tran();
    EXPECT_EQ(tranDin(dev, "Comissao"), din("0.3662"));
    EXPECT_EQ(tranDin(venda, "Comissao"), din("2.0345"));
}

TEST_P(ReparosEstoque, AjustaNomeCli_TranMatchesTheNameAsItIs) {
    // Two customers whose names differ in one accent. The match must find the accented one, and
    // the apostrophe would break a query that had the name pasted into it.
    const std::int64_t davila = insere(dm->tCli, {{"Nome", "D'Ávila"}});
    insere(dm->tCli, {{"Nome", "D'Avila"}});
    const std::int64_t t1 = tran(4, hora(9), {{"NomeCliente", "D'Ávila"}});
    const std::int64_t t2 = tran(4, hora(9), {{"NomeCliente", "Ninguém"}});
    const std::int64_t t3 = tran(4, hora(9), {{"NomeCliente", "D'Ávila"}, {"Cliente", ana}});
    // Cliente holding the transaction's own ID is the fault that the step looks for. It is set by
    // a separate update because the ID is not known before the insert.
    dm->ExecQuery(QStringLiteral("UPDATE Tran SET Cliente = ID WHERE ID IN (:a, :b)"),
                  {{"a", Variant(t1)}, {"b", Variant(t2)}});
    dm->AjustaNomeCli_Tran();
    // The name leads to the accented customer; the ID of the other one would mean that the accent
    // was ignored.
    EXPECT_EQ(tranCol(t1, "Cliente"), QString::number(davila));
    EXPECT_EQ(tranCol(t2, "Cliente"), QString::number(t2)) << "no customer has that name";
    EXPECT_EQ(tranCol(t3, "Cliente"), QString::number(ana))
        << "a transaction with its customer is left alone";
}

TEST_P(ReparosEstoque, ExpiraOrcamentosPendentesExpiresWhatWasValidUntilYesterdayMidnight) {
    // Read once, so that the dates of the cases share one reference even if midnight passes while
    // they are being stored.
    const DateTime hoje = DateTime::today();
    // The limit is yesterday 00:00 and includes it: that budget goes to status 4, while one valid
    // a minute longer, 1/1440 of a day, stays at 0. The 1979 date stays too, so there is also a
    // lower limit, and status 1 shows that just the pending ones expire.
    const struct {
        const char *caso;
        int status;
        DateTime validade;
        int depois;
    } casos[] = {
        {"hoje", 0, hoje, 0},
        {"ontem 00:00", 0, hoje.addDays(-1), 4},
        {"ontem 00:01", 0, hoje.addDays(-1 + 1.0 / 1440), 0},
        {"há um ano", 0, hoje.addDays(-365.5), 4},
        {"antes de 1980", 0, DateTime::encode(1979, 12, 31), 0},
        {"aprovado", 1, hoje.addDays(-3), 1},
    };
    // Kept in the order of casos, so the same index finds the stored row and its expected status.
    std::vector<std::int64_t> ids;
    for (const auto &c : casos)
        ids.push_back(insere(
            dm->tOrc, {{"UID", Guid::create().toString()}, {"Status", c.status}, {"ValData", c.validade}}));
    dm->ExpiraOrcamentosPendentes();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Status FROM Orcamento WHERE ID = :id"), {{"id", Variant(ids[i])}}),
            QString::number(casos[i].depois))
            << casos[i].caso;
}

TEST_P(ReparosEstoque, AjustaUIDProdutosGivesEveryDuplicateANewIdentifierWithItsRows) {
    // Capturing starts before the first run, so the check that it logs nothing covers the whole of
    // that run.
    LogTeste log;
    const Guid g = Guid::create(), filho = Guid::create();
    const auto uid = [&](std::int64_t p) {
        return valor(QStringLiteral("SELECT UID FROM Produto WHERE ID = :p"), {{"p", Variant(p)}});
    };
    // The first run, with no identifier shared, must change no product. The value is used again at
    // the end, after the run that does repair.
    const QString u10 = uid(p10);
    dm->AjustaUIDProdutos();
    EXPECT_EQ(uid(p10), u10);
    EXPECT_FALSE(log.texto().contains(QStringLiteral("AjustaUIDProdutos")))
        << "nothing to say without duplicates";

    // Gives p11 and p12 the same identifier. Rows elsewhere that name g now belong to both
    // products and cannot be assigned to one of them by it.
    dm->ExecQuery(QStringLiteral("UPDATE Produto SET UID = :g WHERE ID IN (:a, :b)"),
                  {{"g", Variant(g.toString())}, {"a", Variant(p11)}, {"b", Variant(p12)}});
    db::Table val(*db, QStringLiteral("ProdutoValidade"));
    db::Table combo(*db, QStringLiteral("ItensCombo"));
    val.open();
    combo.open();
    // One validity row and one combo row name the shared identifier. The step has to copy them for
    // both products: kept for one alone, they would be lost to the other.
    insere(val, {{"Produto", p11}, {"ProdUID", g.toString()}, {"Quant", 2.5}});
    insere(combo, {{"ProdutoPai", g.toString()}, {"ProdutoFilho", filho.toString()}, {"Qtd", 3.0}});
    dm->AjustaUIDProdutos();

    // Both products get a new identifier. If one of them kept g, the comparison with g in the loop
    // would fail.
    const QString n11 = uid(p11), n12 = uid(p12);
    EXPECT_NE(n11, n12);
    for (const QString &n : {n11, n12}) {
        EXPECT_NE(Guid::parse(n), g);
        const Parametros p = {{"u", Variant(n)}};
        // The same quantity under each new identifier shows that the copies carry the other
        // columns along and not just the key.
        EXPECT_EQ(real(QStringLiteral("SELECT Quant FROM ProdutoValidade WHERE ProdUID = :u"), p), 2.5);
        EXPECT_EQ(real(QStringLiteral("SELECT Qtd FROM ItensCombo WHERE ProdutoPai = :u"), p), 3.0);
    }
    // One row became two, one for each product: the original did not stay behind as a third.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ProdutoValidade")), "2");
    // The identifier of the child product is not the duplicated one, so both copies must keep it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ItensCombo WHERE ProdutoFilho = :f"),
                    {{"f", Variant(filho.toString())}}),
              "2");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ItensCombo WHERE ProdutoPai = :g"),
                    {{"g", Variant(g.toString())}}),
              "0");
    EXPECT_EQ(uid(p10), u10);
}

// The steps whose rule is one change of one row, each on a small fixture of its own.
TEST_P(ReparosEstoque, SimpleStepsPutTheirRowRight) {
    // prepara stores the fault, roda runs the step, and sql must then give esperado. passo labels
    // the case in a failure.
    struct Caso {
        const char *passo;
        std::function<void()> prepara;
        std::function<void()> roda;
        QString sql;
        QString esperado;
    };
    // Declared before the cases because their lambdas capture it by reference. Several of them
    // store the ID of an inserted row here, and the check after the loop requires that it was set.
    std::int64_t id = 0;
    // Builds the query for one column of p10. The ID is written into the text because the loop
    // below passes no parameters apart from sim.
    const auto produtoCol = [&](const char *c) {
        return QStringLiteral("SELECT %1 FROM Produto WHERE ID = %2").arg(QLatin1String(c)).arg(p10);
    };
    // The cases share one database and run in this order. What one leaves behind can matter to the
    // next: the supplier row stored for ProcessaRef is one of the two counted by
    // AcertaProdForInativo.
    const std::vector<Caso> casos = {
        {"AjustaCalcTaxaDeRevenda",
         [&] {
             // The last of these rows is cancelled. The quantities are multiples of a quarter,
             // which a double holds exactly, so the result can be compared as the text 21.25.
             insere(dm->tMovEst, {{"Produto", p10}, {"TipoTran", 6}, {"Quant", 2.5}, {"Cancelado", false}});
             insere(dm->tMovEst, {{"Produto", p10}, {"TipoTran", 7}, {"Quant", 1.25}, {"Cancelado", false}});
             insere(dm->tMovEst, {{"Produto", p10}, {"TipoTran", 7}, {"Quant", 9.0}, {"Cancelado", true}});
         },
         [&] { dm->AjustaCalcTaxaDeRevenda(); }, produtoCol("EstoqueAdquirido"), QStringLiteral("21.25")},
        {"ReperocessaProduto", [&] { dm->ExecQuery(QStringLiteral("UPDATE Produto SET Fornecedor = 0")); },
         [&] { dm->ReperocessaProduto(); }, produtoCol("Fornecedor"), QStringLiteral("<null>")},
        {"ProcessaRef",
         [&] {
             // The reference belongs to the pair of product and supplier, so the product must name
             // supplier 77 for the step to find AB-12. The old text shows that an existing value
             // is replaced.
             dm->ExecQuery(QStringLiteral("UPDATE Produto SET Fornecedor = 77, Ref = 'velha'"));
             insere(dm->tProdFor, {{"Produto", p10}, {"Fornecedor", 77}, {"Ref", "AB-12"}});
         },
         [&] { dm->ProcessaRef(); }, produtoCol("Ref"), QStringLiteral("AB-12")},
        {"ReprocessaEAN",
         [&] { dm->ExecQuery(QStringLiteral("UPDATE Produto SET Codigo = '7891234567895'")); },
         [&] { dm->ReprocessaEAN(); }, produtoCol("EanGtin"), QStringLiteral("7891234567895")},
        {"AcertaProdForInativo",
         [&] {
             // The flag is bound as a parameter because boolean literals differ between databases.
             // The expected 2 is this supplier row plus the one for supplier 77 from the
             // ProcessaRef case, both belonging to products that are now inactive.
             dm->ExecQuery(QStringLiteral("UPDATE Produto SET Inativo = :s"),
                           {{QStringLiteral("s"), Variant(true)}});
             insere(dm->tProdFor, {{"Produto", p10}, {"Fornecedor", 5}, {"Inativo", false}});
         },
         [&] { dm->AcertaProdForInativo(); },
         QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Inativo = :sim"), QStringLiteral("2")},
        {"CorrigeStatusProdFor",
         [&] {
             // No Pos is given, and the step has to leave 0 there.
             insere(dm->tProdFor, {{"Produto", p11}, {"Fornecedor", 6}});
         },
         [&] { dm->CorrigeStatusProdFor(); }, QStringLiteral("SELECT Pos FROM ProdFor WHERE Fornecedor = 6"),
         QStringLiteral("0")},
        {"CorrigeUIDProdValidade",
         [&] {
             // Product and validity row get two unrelated identifiers. The product ID stored in
             // the row is the remaining link, through which the step can find the right one; the
             // join then matches once.
             db::Query q(*db, QStringLiteral("UPDATE Produto SET UID = :u WHERE ID = :p"));
             q.setParam(QStringLiteral("u"), Guid::create());
             q.setParam(QStringLiteral("p"), p10);
             q.exec();
             id = insere(dm->tProdValidade, {{"Produto", p10}, {"ProdUID", Guid::create().toString()}});
         },
         [&] { dm->CorrigeUIDProdValidade(); },
         QStringLiteral("SELECT COUNT(*) FROM ProdutoValidade V JOIN Produto P ON P.UID = V.ProdUID"),
         QStringLiteral("1")},
        {"CorrigeIdProdInv",
         [&] {
             dm->ExecQuery(QStringLiteral("UPDATE Produto SET Codigo = 'CAN-1' WHERE ID = :p"),
                           {{QStringLiteral("p"), Variant(p10)}});
             // The code x matches no product code, so CAN-1 can come only from the product the row
             // points to by ID.
             insere(dm->tInvItens, {{"Produto", p10}, {"CodigoProd", "x"}});
         },
         [&] { dm->CorrigeIdProdInv(); }, QStringLiteral("SELECT CodigoProd FROM InventarioItens"),
         QStringLiteral("CAN-1")},
        {"Apaga_SincrDocs",
         [&] {
             // The step empties the table, which the next case then fills with its own row.
             insere(dm->tSincrDocs, {{"Tabela", "produto"}});
         },
         [&] { dm->Apaga_SincrDocs(); }, QStringLiteral("SELECT COUNT(*) FROM SincrDocs"),
         QStringLiteral("0")},
        {"Ajusta_ImagensLegadas",
         [&] {
             // An image without its MD5 is the state this step looks for. The product needs an
             // identifier, because the synchronisation row refers to it by UID and the query joins
             // on that.
             db::Query q(
                 *db, QStringLiteral("UPDATE Produto SET Imagem = :img, ImagemMD5 = NULL, UID = :u WHERE ID "
                                     "= :p"));
             // The length is given because the first byte is not text; the four bytes are stored
             // as they are.
             q.setParam(QStringLiteral("img"), QByteArray("\x89PNG", 4));
             q.setParam(QStringLiteral("u"), Guid::create());
             q.setParam(QStringLiteral("p"), p11);
             q.exec();
         },
         [&] { dm->Ajusta_ImagensLegadas({}, DateTime::now(), DateTime::now()); },
         QStringLiteral(
             "SELECT COUNT(*) FROM SincrDocs S JOIN Produto P ON P.UID = S.UIDDoc WHERE S.Status = 233 "
             "AND S.TabelaId = 12 AND S.Tabela = 'produto'"),
         QStringLiteral("1")},
        {"AjustaDescr_MovEst_Tran",
         [&] {
             // Func carries a tag by which the query finds this transaction among those of the
             // other cases.
             const std::int64_t t = tran(4, hora(9), {{"Func", "descr"}});
             // Descr holds an old text, so a description that ends in Caneta shows that the name
             // came from the product. The query checks just the ending and leaves the form of the
             // quantity open.
             insere(dm->tMovEst, {{"Tran", t},
                                  {"Produto", p10},
                                  {"TipoTran", 4},
                                  {"Quant", 2.0},
                                  {"Item", 1},
                                  {"Descr", "velha"},
                                  {"Cancelado", false},
                                  {"DataHora", hora(9)}});
         },
         [&] { dm->AjustaDescr_MovEst_Tran(); },
         QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Func = 'descr' AND Descricao LIKE '%X Caneta'"),
         QStringLiteral("1")},
        {"Ajusta_Vendedor",
         [&] {
             // Vendedor is not given here and has to be taken from Func.
             id = tran(4, hora(9), {{"Func", "joana"}});
         },
         [&] { dm->Ajusta_Vendedor(); }, QStringLiteral("SELECT Vendedor FROM Tran WHERE Func = 'joana'"),
         QStringLiteral("joana")},
        {"CorrigeDescDevolucoes",
         [&] {
             // The whole discount is the share of 1.5, and the step takes it back to 0. This is
             // the one transaction of type 18 in this test, so a sum is enough to read it.
             id = tran(18, hora(9), {{"DescRat", din("1.5")}, {"Desconto", din("1.5")}, {"Total", din("9")}});
         },
         [&] { dm->CorrigeDescDevolucoes(); },
         QStringLiteral("SELECT SUM(Desconto) FROM Tran WHERE Tipo = 18"), QStringLiteral("0")},
        {"CorrigeDataNFTran",
         [&] {
             // DataNF is cleared by SQL after the insert, so the step finds it empty whatever the
             // insert stored. NULL is equal to nothing in SQL, so the count of 1 also proves that
             // the date was filled in.
             id = tran(4, hora(9), {{"IncluidoEm", DateTime::encode(2024, 3, 1)}, {"Func", "nf"}});
             dm->ExecQuery(QStringLiteral("UPDATE Tran SET DataNF = NULL"));
         },
         [&] { dm->CorrigeDataNFTran(); },
         QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Func = 'nf' AND DataNF = IncluidoEm"),
         QStringLiteral("1")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.passo);
        c.prepara();
        c.roda();
        Parametros p;
        // Binds sim just for the query that names it, so the others are not handed a parameter
        // they do not have.
        if (c.sql.contains(QStringLiteral(":sim"))) p.push_back({"sim", Variant(true)});
        EXPECT_EQ(valor(c.sql, p), c.esperado);
    }
    EXPECT_NE(id, 0);
}

TEST_P(ReparosEstoque, NovaLogicaPendentesMovesPendingOrdersOutOfTheCashSession) {
    const std::int64_t t = tran(4, hora(9), {{"PagPend", true}});
    // Inserted directly, without posting, so EstoquePend does not yet include these 1.5 units
    // while the row already sits in the cash session.
    insere(dm->tMovEst, {{"Tran", t},
                         {"Produto", p10},
                         {"TipoTran", 4},
                         {"Quant", 1.5},
                         {"Caixa", caixa},
                         {"DataHora", hora(9)},
                         {"Cancelado", false}});
    // Measured after the insert and before the step, so the checks depend on what the step adds
    // and not on the stock the fixture starts with.
    const double antes = estoque(p10, "EstoquePend");
    dm->NovaLogicaPendentes();
    // A pending order has neither a session nor a date: the session goes to 0 and the date to
    // NULL.
    EXPECT_EQ(tranCol(t, "Caixa"), "0");
    EXPECT_EQ(tranCol(t, "DataHora"), "<null>");
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), antes + 1.5);
    // The first run has already moved the order out of the session, yet the second still adds its
    // 1.5, giving 3 in all. Whoever calls this step has to make sure that it runs a single time.
    dm->NovaLogicaPendentes();
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), antes + 3) << "a step run once: it adds each time";
}

// Runs the tests above for the backends; each one then works on a real store database.
QZ_DB_BACKENDS(ReparosEstoque);
