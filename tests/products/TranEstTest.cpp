// The stock transactions browser on the real store: the summary rows with the document number from the
// access key, the per-product rows with the stock after each line, and the screen as docs/ shows it (when
// QZ_TELAS names a folder).
#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "platform/widgets/DataGrid.h"
#include "products/fbTranEst.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

class TranEstLoja : public LojaAberta {};

TEST_P(TranEstLoja, SummaryAndPerProductRowsShowTheNumberAndTheStockAfterEachLine) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    const auto b = produto(QStringLiteral("Feijão carioca 1kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 12, 9.5));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(b), 0, 4));
    const std::int64_t ultima = conta(QStringLiteral("select max(ID) from Tran"));
    executa(QStringLiteral("update Tran set ChaveNFE = :c where ID = :id"),
            {{QStringLiteral("c"), Variant(QStringLiteral("35261212345678000199550010012345671123456780"))},
             {QStringLiteral("id"), Variant(ultima)}});

    const auto res = TfbTranEst::Resumo(*db);
    ASSERT_EQ(res.rowCount(), 3);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("ID"))).toLongLong(), ultima);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("NroDoc"))).toLongLong(), 1234567);
    EXPECT_TRUE(res.value(1, res.fieldIndex(QStringLiteral("NroDoc"))).isNull());

    const auto det = TfbTranEst::Detalhe(*db);
    ASSERT_EQ(det.rowCount(), 3);
    // Newest first: B +4 (stock 4), A −2.5 (stock 9.5), A +12 (stock 12).
    EXPECT_DOUBLE_EQ(det.value(1, det.fieldIndex(QStringLiteral("QuantFator"))).toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(det.value(1, det.fieldIndex(QStringLiteral("EstoquePost"))).toDouble(), 9.5);
    EXPECT_DOUBLE_EQ(det.value(2, det.fieldIndex(QStringLiteral("EstoquePost"))).toDouble(), 12);

    TfbTranEst f;
    f.AtualizaDireitos();
    EXPECT_EQ(f.gridRes->model()->rowCount(), 3);
    f.SetModoResumido(false);
    EXPECT_EQ(f.gridDet->model()->rowCount(), 3);
    f.SetModoResumido(true);
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
        f.resize(1180, 460);
        f.show();
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(QDir(telas).filePath(QStringLiteral("transacoes-estoque.png"))));
        f.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, TranEstLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
