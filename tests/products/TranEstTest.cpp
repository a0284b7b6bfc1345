// The stock transactions browser on the real store: the summary rows with the document number from the
// access key, the per-product rows with the stock after each line, and the screen as docs/ shows it (when
// QZ_TELAS names a folder).
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "platform/widgets/DataGrid.h"
#include "printing/qzaConfigRecibo.h"
#include "products/fbTranEst.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

class TranEstLoja : public LojaAberta {};

TEST_P(TranEstLoja, SummaryAndPerProductRowsShowTheNumberAndTheStockAfterEachLine) {
    // The total is money in the store's format, as the sales list shows it.
    FormatoBrasil br;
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

    // The newest entry as a purchase-like list of items, cut to three lines with the expand mark.
    executa(
        QStringLiteral("update Tran set Descricao = :d, Total = :t, TotalFinal = :t where ID = :id"),
        {{QStringLiteral("d"), Variant(QStringLiteral("4 X Feijão carioca 1kg\r\n2 X Arroz tipo 1 5kg\r\n"
                                                      "6 X Café torrado 500g\r\n1 X Açúcar cristal 1kg"))},
         {QStringLiteral("t"), Variant(Currency::fromString(QStringLiteral("87.63")))},
         {QStringLiteral("id"), Variant(ultima)}});
    TfbTranEst f;
    f.SetMaxLines(3);
    f.AtualizaDireitos();
    EXPECT_EQ(f.gridRes->model()->rowCount(), 3);
    const widgets::GridSnapshot &vista = f.gridRes->model()->snapshot();
    ASSERT_EQ(vista.value(0, vista.fieldIndex(QStringLiteral("ID"))).toLongLong(), ultima);
    EXPECT_EQ(vista.value(0, vista.fieldIndex(QStringLiteral("TotalFinal"))).toString(),
              QStringLiteral("R$ 87,63"));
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

// A transaction with five item lines shows three, with the collapsed mark, until its cell is clicked; the
// line count is kept from 1 to 999 and read again by a new frame; the total shows discount and expenses.
TEST_P(TranEstLoja, ItemLinesAreCutToTheLineCountAndExpandOnAClick) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    const std::int64_t id = conta(QStringLiteral("select max(ID) from Tran"));
    executa(QStringLiteral("update Tran set Descricao = :d, Total = :t, Desconto = :desc, OutDesp = :o, "
                           "TotalFinal = :f where ID = :id"),
            {{QStringLiteral("d"), Variant(QStringLiteral("1 X Arroz\r\n2 x Feijão\r\n3 X Café\r\n"
                                                          "4 X Açúcar\r\n5 X Sal"))},
             {QStringLiteral("t"), Variant(Currency::fromString(QStringLiteral("100.37")))},
             {QStringLiteral("desc"), Variant(Currency::fromString(QStringLiteral("10.05")))},
             {QStringLiteral("o"), Variant(Currency::fromString(QStringLiteral("5.10")))},
             {QStringLiteral("f"), Variant(Currency::fromString(QStringLiteral("95.42")))},
             {QStringLiteral("id"), Variant(id)}});

    TfbTranEst f;
    f.SetMaxLines(3);
    f.AtualizaDireitos();
    const auto itens = [&f] { return f.gridRes->currentValue(QStringLiteral("Descricao")).toString(); };
    EXPECT_EQ(itens(), QStringLiteral("1 X Arroz\n2 x Feijão\n3 X Café"));
    const QStringList total = f.gridRes->currentValue(QStringLiteral("TotalFinal")).toString().split(u'\n');
    ASSERT_EQ(total.size(), 2);
    EXPECT_TRUE(total[0].contains(QStringLiteral("95")));
    // Subtotal, discount and other expenses in the store's number format.
    EXPECT_EQ(QString(total[1]).replace(u',', u'.'), QStringLiteral("(100.37 - 10.05 + 5.10)"));

    f.AlternaExpandido(std::int32_t(id));
    EXPECT_EQ(itens().count(u'\n'), 4);
    f.AlternaExpandido(std::int32_t(id));
    EXPECT_EQ(itens().count(u'\n'), 2);

    // The same by the mouse: a hand over the cell, a click opens it, another closes it.
    f.resize(1100, 400);
    f.show();
    QApplication::processEvents();
    QWidget *vp = f.gridRes->tableView()->viewport();
    const auto clique = [&](QEvent::Type tipo) {
        const QPoint p = f.gridRes->tableView()
                             ->visualRect(f.gridRes->tableView()->currentIndex().siblingAtColumn(
                                 f.gridRes->columnIndex(QStringLiteral("Descricao"))))
                             .center();
        QMouseEvent e(tipo, QPointF(p), vp->mapToGlobal(QPointF(p)),
                      tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    clique(QEvent::MouseMove);
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    clique(QEvent::MouseButtonRelease);
    EXPECT_EQ(itens().count(u'\n'), 4);
    clique(QEvent::MouseButtonRelease);
    EXPECT_EQ(itens().count(u'\n'), 2);
    f.hide();

    for (const auto &[pedido, guardado] : {std::pair{0, 1}, {1, 1}, {1000, 999}, {999, 999}}) {
        f.cmMaxItens->setValue(pedido);
        EXPECT_EQ(f.MaxLines(), guardado) << pedido;
        TfbTranEst outro;
        EXPECT_EQ(outro.MaxLines(), guardado) << pedido;
    }
    EXPECT_EQ(itens().count(u'\n'), 4);
}

// Both views carry the transaction's fiscal status for the "NF" badge, and the summary's total leaves a line
// for each payment kind's picture.
TEST_P(TranEstLoja, RowsCarryTheFiscalStatusAndRoomForEachPaymentPicture) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    const std::int64_t id = conta(QStringLiteral("select max(ID) from Tran"));
    executa(QStringLiteral("update Tran set StatusNFE = 50, ids_pagto = :p, TotalFinal = :f where ID = :id"),
            {{QStringLiteral("p"), Variant(QStringLiteral("1,4,d"))},
             {QStringLiteral("f"), Variant(Currency::fromString(QStringLiteral("18.37")))},
             {QStringLiteral("id"), Variant(id)}});
    const auto res = TfbTranEst::Resumo(*db, 3, {}, false);
    ASSERT_EQ(res.rowCount(), 1);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("StatusNFE"))).toInt(), 50);
    const QStringList total =
        res.value(0, res.fieldIndex(QStringLiteral("TotalFinal"))).toString().split(u'\n');
    ASSERT_EQ(total.size(), 3) << "three pictures, three lines";
    EXPECT_TRUE(total[0].contains(QStringLiteral("18")));
    const auto det = TfbTranEst::Detalhe(*db);
    ASSERT_EQ(det.rowCount(), 1);
    EXPECT_EQ(det.value(0, det.fieldIndex(QStringLiteral("StatusNFE"))).toInt(), 50);
}

// Until the sales screens fill it, the options button says the dialog is missing and opens nothing.
TEST_P(TranEstLoja, OptionsWithoutTheirDialogSaySo) {
    auto guardado = TfbTranEst::EditaOpcoes();
    TfbTranEst::EditaOpcoes() = {};
    TfbTranEst f;
    programa.mensagens.clear();
    f.cmCfg->click();
    TfbTranEst::EditaOpcoes() = guardado;
    EXPECT_EQ(programa.mensagens,
              QStringList{QString::fromUtf8(
                  "As opções das transações de estoque ainda não estão disponíveis neste programa.")});
}

// The receipt: a store without its receipt set up asks the administrator to set it up first; set up, the
// current transaction's receipt goes to the printer.
TEST_P(TranEstLoja, TheReceiptAsksForItsSetUpAndThenPrintsTheCurrentTransaction) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    QStringList impressos;
    DialogosDados().TdmComp_Imprime = [&](const QString &uid, bool) { impressos << uid; };
    TfbTranEst f;
    f.AtualizaDireitos();
    programa.mensagens.clear();
    f.cmImprimirRecibo->click();
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "É necessário ajustar os parâmetros de impressão. Deseja fazer isso agora?")});
    EXPECT_TRUE(impressos.isEmpty());

    TqzConfigRecibo &r = gRecibo();
    r.ImportarModelos();
    r.SetImprimir(0, true);
    r.SetModelo(0, valor(QStringLiteral("select min(UID) from Doc where Tipo = 0")).toString());
    f.cmImprimirRecibo->click();
    r.SetImprimir(0, false);
    r.SetModelo(0, QString());
    DialogosDados().TdmComp_Imprime = {};
    auto ultima = consulta(*db, QStringLiteral("select UID from Tran where ID = (select max(ID) from Tran)"));
    ASSERT_FALSE(ultima.eof());
    EXPECT_EQ(impressos, QStringList{ultima.field(0).asGuid().toString()});
}

INSTANTIATE_TEST_SUITE_P(Bancos, TranEstLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
