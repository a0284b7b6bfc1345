// The expiry list: days to expiry around today, the write-off that hides a lot until written-off lots are
// shown, and a lot that cannot be written off twice.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/widgets/DataGrid.h"
#include "products/frmProdutoValidade.h"

namespace qz::test {
namespace {

// Checks the expiry list in two steps: the day count on fixed dates without a database, then the
// lot query, the write-off and the form over a store opened on SQLite and on PostgreSQL. The store
// test inserts two lots, writes the nearer one off and only then builds the form, so the later row
// counts depend on the order of the steps.
TEST(ProdutoValidadeDias, DaysCountFromTodayAndGoNegativeOnceExpired) {
    // The evening hour must not count: a lot dated the same day is 0 days away, not -1.
    const DateTime hoje = DateTime::encode(2026, 3, 1, 18, 45);
    struct Caso {
        DateTime validade;
        int dias;
    } casos[] = {{DateTime::encode(2026, 3, 1), 0},
                 {DateTime::encode(2026, 2, 28), -1},
                 {DateTime::encode(2026, 3, 8), 7},
                 {DateTime::encode(2027, 3, 1), 365}};
    for (const Caso &k : casos)
        EXPECT_EQ(TfrmProdutoValidade::DiasVct(k.validade, hoje), k.dias) << k.dias;
}

class ValidadeLoja : public LojaAberta {};

TEST_P(ValidadeLoja, AWrittenOffLotLeavesTheListUntilWrittenOffLotsAreShown) {
    const auto p = produto(QStringLiteral("Iogurte natural"));
    // Lots point to their product by ProdUID, so the product needs a known UID, and the code 777
    // is what CodProd must show.
    executa(QStringLiteral("update Produto set UID = :u, Codigo = '777' where ID = :p"),
            {{QStringLiteral("u"), Variant(Guid::create().toString())}, {QStringLiteral("p"), Variant(p)}});
    const QString uid =
        valor(QStringLiteral("select UID from Produto where ID = :p"), {{QStringLiteral("p"), Variant(p)}})
            .toString();
    for (int dias : {3, 10})
        executa(
            QStringLiteral("insert into ProdutoValidade (UID, Produto, ProdUID, Validade, Baixado) values "
                           "(:g, :p, :u, :v, :n)"),
            {{QStringLiteral("g"), Variant(Guid::create().toString())},
             {QStringLiteral("p"), Variant(p)},
             {QStringLiteral("u"), Variant(uid)},
             {QStringLiteral("v"), Variant(DateTime::today().addDays(dias))},
             {QStringLiteral("n"), Variant(false)}});
    auto lotes = TfrmProdutoValidade::Lotes(*db, false, DateTime::today());
    ASSERT_EQ(lotes.rowCount(), 2);
    // Rows are read by position, so the lot with 3 days left has to come before the one with 10.
    EXPECT_EQ(lotes.value(0, lotes.fieldIndex(QStringLiteral("DiasVct"))).toInt(), 3);
    EXPECT_EQ(lotes.value(0, lotes.fieldIndex(QStringLiteral("CodProd"))).toString(), QStringLiteral("777"));
    const auto primeiro = lotes.value(0, 0).toLongLong();

    EXPECT_TRUE(TfrmProdutoValidade::Baixa(*db, primeiro, QStringLiteral("admin")));
    // A refused second write-off also must not replace the user: BaixadoPor still reads admin
    // below.
    EXPECT_FALSE(TfrmProdutoValidade::Baixa(*db, primeiro, QStringLiteral("ana")));
    EXPECT_EQ(TfrmProdutoValidade::Lotes(*db, false, DateTime::today()).rowCount(), 1);
    const auto todos = TfrmProdutoValidade::Lotes(*db, true, DateTime::today());
    ASSERT_EQ(todos.rowCount(), 2);
    EXPECT_EQ(todos.value(0, todos.fieldIndex(QStringLiteral("BaixadoPor"))).toString(),
              QStringLiteral("admin"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from MovEst")), 0); // a write-off moves no stock

    TfrmProdutoValidade f;
    f.AtualizaDireitos();
    EXPECT_EQ(f.gridValidade->model()->rowCount(), 1);
    EXPECT_TRUE(f.cmBaixar->isEnabled());
    // Checking the box alone has to reload the grid; no refresh is called here.
    f.cbMostrarBaixados->setChecked(true);
    EXPECT_EQ(f.gridValidade->model()->rowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ValidadeLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
