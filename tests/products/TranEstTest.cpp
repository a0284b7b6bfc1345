// The stock transactions browser on the real store: the summary rows with the document number from the
// access key, the per-product rows with the stock after each line, and the screen as docs/ shows it (when
// QZ_TELAS names a folder).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "printing/qzaConfigRecibo.h"
#include "products/fbTranEst.h"
#include "shell/BarraVisualizacao.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/dmImgEsp.h"

namespace qz::test {
namespace {

// The tests build their history through CorrigeEstoque, which takes a product, its old stock and
// its new stock. Each call leaves one transaction with one movement line for the difference: 12 to
// 9.5 is a line of -2.5. Fields that such an adjustment lacks, such as a key, totals or payments,
// are then set by direct updates.
class TranEstLoja : public LojaAberta {};

TEST_P(TranEstLoja, SummaryAndPerProductRowsShowTheNumberAndTheStockAfterEachLine) {
    // The total is money in the store's format, as the sales list shows it.
    FormatoBrasil br;
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    const auto b = produto(QStringLiteral("Feijão carioca 1kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 12, 9.5));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(b), 0, 4));
    // The newest transaction is the one that set Feijão to 4, and its ID is used to find it again
    // in each view.
    const std::int64_t ultima = conta(QStringLiteral("select max(ID) from Tran"));
    // The 44-digit access key carries the document number as nine digits, 001234567 here, so
    // NroDoc must come back as 1234567.
    executa(QStringLiteral("update Tran set ChaveNFE = :c where ID = :id"),
            {{QStringLiteral("c"), Variant(QStringLiteral("35261212345678000199550010012345671123456780"))},
             {QStringLiteral("id"), Variant(ultima)}});

    const auto res = TfbTranEst::Resumo(*db);
    ASSERT_EQ(res.rowCount(), 3);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("ID"))).toLongLong(), ultima);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("NroDoc"))).toLongLong(), 1234567);
    // A transaction without an access key has a null number, not zero.
    EXPECT_TRUE(res.value(1, res.fieldIndex(QStringLiteral("NroDoc"))).isNull());

    const auto det = TfbTranEst::Detalhe(*db);
    ASSERT_EQ(det.rowCount(), 3);
    // Newest first: B +4 (stock 4), A −2.5 (stock 9.5), A +12 (stock 12).
    EXPECT_DOUBLE_EQ(det.value(1, det.fieldIndex(QStringLiteral("QuantFator"))).toDouble(), -2.5);
    // The stock after a line is that of the line's own product: the later Feijão entry leaves the
    // 9.5 of this Arroz row alone.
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
    // The tests call AtualizaDireitos on a new frame before they read its rows; the line count is
    // set first, so the rows are already cut when they arrive.
    f.AtualizaDireitos();
    EXPECT_EQ(f.gridRes->model()->rowCount(), 3);
    // The snapshot holds the cell as displayed, so the total is compared as text with its currency
    // sign and not as a number.
    const widgets::GridSnapshot &vista = f.gridRes->model()->snapshot();
    ASSERT_EQ(vista.value(0, vista.fieldIndex(QStringLiteral("ID"))).toLongLong(), ultima);
    EXPECT_EQ(vista.value(0, vista.fieldIndex(QStringLiteral("TotalFinal"))).toString(),
              QStringLiteral("R$ 87,63"));
    f.SetModoResumido(false);
    EXPECT_EQ(f.gridDet->model()->rowCount(), 3);
    f.SetModoResumido(true);
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // Pictures are saved on the SQLite run only, because both runs would write the same file name.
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
    // The amounts agree with each other: 100.37 - 10.05 + 5.10 = 95.42. The item lines end in CR
    // LF and one uses a small x, to show what the grid does to such text.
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
    // The cell is read anew on each call, so the same lambda serves before and after each toggle.
    const auto itens = [&f] { return f.gridRes->currentValue(QStringLiteral("Descricao")).toString(); };
    // The cut leaves the first three of five lines, joined by plain line feeds, with the small x
    // kept. The collapsed mark is not part of the text.
    EXPECT_EQ(itens(), QStringLiteral("1 X Arroz\n2 x Feijão\n3 X Café"));
    const QStringList total = f.gridRes->currentValue(QStringLiteral("TotalFinal")).toString().split(u'\n');
    // The first line is the final total and the second shows in brackets how it was reached.
    ASSERT_EQ(total.size(), 2);
    EXPECT_TRUE(total[0].contains(QStringLiteral("95")));
    // Subtotal, discount and other expenses in the store's number format.
    EXPECT_EQ(QString(total[1]).replace(u',', u'.'), QStringLiteral("(100.37 - 10.05 + 5.10)"));

    // Five lines hold four line feeds and three lines hold two, so the counts below tell open from
    // closed. A second call with the same ID closes the entry again.
    f.AlternaExpandido(std::int32_t(id));
    EXPECT_EQ(itens().count(u'\n'), 4);
    f.AlternaExpandido(std::int32_t(id));
    EXPECT_EQ(itens().count(u'\n'), 2);

    // The same by the mouse: a hand over the cell, a click opens it, another closes it.
    f.resize(1100, 400);
    f.show();
    QApplication::processEvents();
    QWidget *vp = f.gridRes->tableView()->viewport();
    // The cell's rectangle is worked out on each call, since expanding the row changes its height
    // and moves the cell's centre.
    const auto clique = [&](QEvent::Type tipo) {
        const QPoint p = f.gridRes->tableView()
                             ->visualRect(f.gridRes->tableView()->currentIndex().siblingAtColumn(
                                 f.gridRes->columnIndex(QStringLiteral("Descricao"))))
                             .center();
        // For a release, Qt names the button that was let go but no longer counts it among those
        // held, so the two button arguments differ.
        QMouseEvent e(tipo, QPointF(p), vp->mapToGlobal(QPointF(p)),
                      tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so its effect can be checked at once and
        // the event may live on the stack.
        QApplication::sendEvent(vp, &e);
    };
    clique(QEvent::MouseMove);
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    // The release alone toggles the cell; no press is sent before it.
    clique(QEvent::MouseButtonRelease);
    EXPECT_EQ(itens().count(u'\n'), 4);
    clique(QEvent::MouseButtonRelease);
    EXPECT_EQ(itens().count(u'\n'), 2);
    f.hide();

    // Each pair is the value asked for and the value kept: 0 becomes 1 and 1000 becomes 999, while
    // the bounds themselves pass unchanged. A second frame is made each time to show that the
    // stored value is the corrected one.
    for (const auto &[pedido, guardado] : {std::pair{0, 1}, {1, 1}, {1000, 999}, {999, 999}}) {
        f.cmMaxItens->setValue(pedido);
        EXPECT_EQ(f.MaxLines(), guardado) << pedido;
        TfbTranEst outro;
        EXPECT_EQ(outro.MaxLines(), guardado) << pedido;
    }
    // The loop ends with a limit of 999, so all five lines show although the entry was left
    // collapsed.
    EXPECT_EQ(itens().count(u'\n'), 4);
}

// Both views carry the transaction's fiscal status for the "NF" badge, and the summary's total leaves a line
// for each payment kind's picture.
TEST_P(TranEstLoja, RowsCarryTheFiscalStatusAndRoomForEachPaymentPicture) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    const std::int64_t id = conta(QStringLiteral("select max(ID) from Tran"));
    // The payment list names three kinds, while the transaction has one amount and no discount.
    // Any further line in the total must therefore come from the payment kinds.
    executa(QStringLiteral("update Tran set StatusNFE = 50, ids_pagto = :p, TotalFinal = :f where ID = :id"),
            {{QStringLiteral("p"), Variant(QStringLiteral("1,4,d"))},
             {QStringLiteral("f"), Variant(Currency::fromString(QStringLiteral("18.37")))},
             {QStringLiteral("id"), Variant(id)}});
    // Resumo is called here without a frame, so the options are passed in directly instead of
    // being read from the switches.
    const auto res = TfbTranEst::Resumo(*db, 3, {}, TOpcoesTotal{false, true});
    ASSERT_EQ(res.rowCount(), 1);
    EXPECT_EQ(res.value(0, res.fieldIndex(QStringLiteral("StatusNFE"))).toInt(), 50);
    const QStringList total =
        res.value(0, res.fieldIndex(QStringLiteral("TotalFinal"))).toString().split(u'\n');
    ASSERT_EQ(total.size(), 3) << "three pictures, three lines";
    EXPECT_TRUE(total[0].contains(QStringLiteral("18")));
    // The status is stored on the transaction, yet the per-product row must carry it too.
    const auto det = TfbTranEst::Detalhe(*db);
    ASSERT_EQ(det.rowCount(), 1);
    EXPECT_EQ(det.value(0, det.fieldIndex(QStringLiteral("StatusNFE"))).toInt(), 50);
}

// Until the sales screens fill it, the options button says the dialog is missing and opens nothing.
TEST_P(TranEstLoja, OptionsWithoutTheirDialogSaySo) {
    // EditaOpcoes gives access to a handler shared by all frames. It is copied, emptied for the
    // click and put back before the check, so a failed expectation does not leave it empty for
    // later tests.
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
    // The print handler is replaced by one that notes the UID it is given. It captures a local
    // list by reference, so it is cleared further down, while that list still exists.
    DialogosDados().TdmComp_Imprime = [&](const QString &uid, bool) { impressos << uid; };
    TfbTranEst f;
    f.AtualizaDireitos();
    programa.mensagens.clear();
    // With no receipt set up, the click must raise the question and stop there: nothing may reach
    // the print handler.
    f.cmImprimirRecibo->click();
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "É necessário ajustar os parâmetros de impressão. Deseja fazer isso agora?")});
    EXPECT_TRUE(impressos.isEmpty());

    // The reference leads to settings that outlive this test. The models are imported before one
    // of them is looked up in Doc, and both changed values are set back once the receipt has gone
    // out.
    TqzConfigRecibo &r = gRecibo();
    r.ImportarModelos();
    r.SetImprimir(0, true);
    r.SetModelo(0, valor(QStringLiteral("select min(UID) from Doc where Tipo = 0")).toString());
    f.cmImprimirRecibo->click();
    r.SetImprimir(0, false);
    r.SetModelo(0, QString());
    DialogosDados().TdmComp_Imprime = {};
    // The handler receives the transaction's UID and not its ID, so the expected value is read
    // from the newest transaction. Comparing whole lists also proves that the second click printed
    // once.
    auto ultima = consulta(*db, QStringLiteral("select UID from Tran where ID = (select max(ID) from Tran)"));
    ASSERT_FALSE(ultima.eof());
    EXPECT_EQ(impressos, QStringList{ultima.field(0).asGuid().toString()});
}

// The local settings file as written, name=value lines.
QString linhaIni(const QString &aChave) {
    // The file is read from disk on each call, so a match proves that the setting was already
    // written. The key must be followed by an equals sign, so a longer key with the same beginning
    // does not match. A missing file or key gives an empty string.
    QFile f(ArquivoIniLocal());
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QString &l :
         QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (l.startsWith(aChave + u'=', Qt::CaseInsensitive)) return l;
    return {};
}

// Whether the square of the payment pictures, down the left of the first row's total cell, holds more than
// one colour (a picture drawn there) or is plain.
bool pintouIcones(TfbTranEst &f) {
    // The probe looks at a narrow strip at the left of the cell and needs it free of text, so the
    // column is made wide first. Pending events are then processed before the cell's position is
    // read.
    f.gridRes->setColumnWidth(QStringLiteral("TotalFinal"), 300);
    QApplication::processEvents();
    auto *v = f.gridRes->tableView();
    const QRect celula = v->visualRect(
        v->currentIndex().siblingAtColumn(f.gridRes->columnIndex(QStringLiteral("TotalFinal"))));
    const QImage img = v->viewport()->grab().toImage();
    QSet<QRgb> cores;
    // The strip is 16 pixels wide and up to 48 high. It starts a few pixels inside the cell to
    // stay off its borders, and the height check stops it at the end of the grabbed image.
    for (int y = celula.top() + 3; y < celula.top() + 3 + 48 && y < img.height(); ++y)
        for (int x = celula.left() + 2; x < celula.left() + 18; ++x)
            cores.insert(img.pixel(x, y));
    // A plain background yields a single colour. If no pixel could be sampled the set is empty,
    // which also counts as no picture.
    return cores.size() > 1;
}

// Each display switch changes what the summary shows, is written under the form's name and its key as soon
// as it changes, and a new frame opens with it.
TEST_P(TranEstLoja, DisplaySwitchesChangeTheListAndAreKeptUnderTheirKeys) {
    FormatoBrasil br;
    // The pictures are loaded from the test's image folder, and the object is made before the
    // frames that draw them so that it outlives them.
    TdmImgEsp imagens(QStringLiteral(QZ_IMAGENS));
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    const std::int64_t cancelada = conta(QStringLiteral("select max(ID) from Tran"));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 12, 9.5));
    const std::int64_t atual = conta(QStringLiteral("select max(ID) from Tran"));
    // One transaction gets a note, a discount and three payment kinds, so each of the first three
    // switches has something to show or hide: 100.37 - 10.05 = 90.32.
    executa(QStringLiteral("update Tran set Obs = :o, Total = :t, Desconto = :d, TotalFinal = :f, "
                           "ids_pagto = :p where ID = :id"),
            {{QStringLiteral("o"), Variant(QStringLiteral("Conferido por Ana"))},
             {QStringLiteral("t"), Variant(Currency::fromString(QStringLiteral("100.37")))},
             {QStringLiteral("d"), Variant(Currency::fromString(QStringLiteral("10.05")))},
             {QStringLiteral("f"), Variant(Currency::fromString(QStringLiteral("90.32")))},
             {QStringLiteral("p"), Variant(QStringLiteral("1,4,d"))},
             {QStringLiteral("id"), Variant(atual)}});
    executa(QStringLiteral("update Tran set Cancelado = :s, CanceladoPor = :u where ID = :id"),
            {{QStringLiteral("s"), Variant(true)},
             {QStringLiteral("u"), Variant(QStringLiteral("ana"))},
             {QStringLiteral("id"), Variant(cancelada)}});
    // The cancelled mark is set on the movement line as well as on the transaction, because the
    // per-product view at the end of the test must hide and show that line too.
    executa(QStringLiteral("update MovEst set Cancelado = :s where Tran = :id"),
            {{QStringLiteral("s"), Variant(true)}, {QStringLiteral("id"), Variant(cancelada)}});

    const auto total = [](TfbTranEst &f) {
        return f.gridRes->currentValue(QStringLiteral("TotalFinal")).toString().split(u'\n');
    };
    // Each case gives the key's ending, the action as a pointer to member, its default state, and
    // a probe that reads the effect from the frame itself. The action's checked state alone would
    // not prove that the list changed.
    const struct {
        const char *chave;
        QAction *TfbTranEst::*acao;
        bool padrao;
        std::function<bool(TfbTranEst &)> mostra; // what the switch shows, read from the frame
    } casos[] = {
        {"cmObs", &TfbTranEst::cmObs, true,
         [](TfbTranEst &f) { return f.gridRes->columnVisible(QStringLiteral("Obs")); }},
        {"cmDescTot", &TfbTranEst::cmDescTot, true,
         [&](TfbTranEst &f) {
             // value(1) gives an empty string when the total has a single line, so a missing
             // breakdown makes the probe false and does not read past the end.
             return QString(total(f).value(1)).replace(u',', u'.') == QStringLiteral("(100.37 - 10.05)");
         }},
        // Three payment kinds: three lines and their pictures; without them the total and its discount.
        {"cmMeioPagTot", &TfbTranEst::cmMeioPagTot, true,
         [&](TfbTranEst &f) {
             // With the pictures the total has three lines, one per kind; without them it has two,
             // the amount and the discount. The pixels of the cell must agree with that count.
             const bool linhas = total(f).size() == 3;
             EXPECT_EQ(pintouIcones(f), linhas);
             return linhas;
         }},
        {"mostrarcancelados", &TfbTranEst::cmCancelados, false,
         [](TfbTranEst &f) {
             // Both cancellation columns must appear together, and the cancelled transaction must
             // come and go with them: two rows with the switch on, one with it off.
             const bool colunas = f.gridRes->columnVisible(QStringLiteral("CanceladoPor"));
             EXPECT_EQ(f.gridRes->columnVisible(QStringLiteral("CanceladoEm")), colunas);
             EXPECT_EQ(f.gridRes->model()->rowCount() == 2, colunas);
             return colunas;
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave);
        const QString chave = QStringLiteral("fbTranEst_") + QLatin1String(c.chave);
        {
            // The inner block destroys this frame before the next one is made. The written line is
            // checked while the frame is still alive, so saving only on close would fail.
            TfbTranEst f;
            f.resize(1366, 500);
            f.show();
            f.AtualizaDireitos();
            // The probes read the grid's current row, so the newest transaction, the one with the
            // note and the payments, has to be current.
            ASSERT_EQ(f.gridRes->currentValue(QStringLiteral("ID")).toLongLong(), atual);
            EXPECT_EQ((f.*c.acao)->isChecked(), c.padrao);
            EXPECT_EQ(c.mostra(f), c.padrao);
            // Nothing is in the file until the switch changes: a default is not written merely by
            // opening the frame.
            EXPECT_EQ(linhaIni(chave), QString());
            (f.*c.acao)->trigger();
            EXPECT_EQ(c.mostra(f), !c.padrao);
            EXPECT_EQ(linhaIni(chave), chave + (c.padrao ? QStringLiteral("=0") : QStringLiteral("=1")));
        }
        TfbTranEst outro;
        outro.resize(1366, 500);
        outro.show();
        outro.AtualizaDireitos();
        EXPECT_EQ((outro.*c.acao)->isChecked(), !c.padrao);
        // The second frame never touched the switch, so its state can only come from the file.
        EXPECT_EQ(c.mostra(outro), !c.padrao);
        (outro.*c.acao)->trigger();
        // The switch is turned back so that the next case starts from the defaults. The key stays
        // in the file with the default value and is not removed.
        EXPECT_EQ(linhaIni(chave), chave + (c.padrao ? QStringLiteral("=1") : QStringLiteral("=0")));
    }

    // The per-product view shows the cancelled lines, with their column, only while they are asked for.
    TfbTranEst f;
    f.AtualizaDireitos();
    f.cmPorProduto->click();
    // After the loop the cancelled entries are hidden again, so just the adjustment to 9.5 is
    // listed here.
    EXPECT_EQ(f.gridDet->model()->rowCount(), 1);
    EXPECT_FALSE(f.gridDet->columnVisible(QStringLiteral("Cancelado")));
    f.cmCancelados->trigger();
    ASSERT_EQ(f.gridDet->model()->rowCount(), 2);
    EXPECT_TRUE(f.gridDet->columnVisible(QStringLiteral("Cancelado")));
    const widgets::GridSnapshot &det = f.gridDet->model()->snapshot();
    // Rows are newest first, which puts the older, cancelled transaction in the second row.
    EXPECT_EQ(det.value(1, det.fieldIndex(QStringLiteral("Tran"))).toLongLong(), cancelada);
    EXPECT_TRUE(det.value(1, det.fieldIndex(QStringLiteral("Cancelado"))).toBool());
}

// The view is kept under "modoresumido": a new frame opens in it, by the strip's buttons or the entries of
// "Exibir"; the summary's own switches rest while the per-product view shows.
TEST_P(TranEstLoja, TheViewIsKeptAndTheSummarySwitchesRestInThePerProductView) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    // Ten flags describe one state: the mode, the buttons and menu entries of both views, and what
    // belongs to the summary alone. The two per-product flags are negated, so the whole list is
    // true in the summary and false in the other view.
    const auto resumoAtivo = [](TfbTranEst &f) {
        std::vector<bool> r{f.ModoResumido(),
                            f.cmResumida->isChecked(),
                            f.cmResumido->isChecked(),
                            !f.cmPorProduto->isChecked(),
                            !f.cmDetalhado->isChecked(),
                            f.cmMaxItens->isEnabled()};
        for (QAction *s : {f.cmObs, f.cmDescTot, f.cmMeioPagTot, f.cmMaxItensAcao})
            r.push_back(s->isEnabled());
        return r;
    };
    const std::vector<bool> sim(10, true), nao(10, false);
    {
        TfbTranEst f;
        f.AtualizaDireitos();
        EXPECT_EQ(resumoAtivo(f), sim);
        f.cmPorProduto->click();
        EXPECT_EQ(resumoAtivo(f), nao);
        EXPECT_EQ(f.gridDet->model()->rowCount(), 1) << "the per-product rows were read";
        // The line is written as soon as the view changes, while the frame is still open.
        EXPECT_EQ(linhaIni(QStringLiteral("fbTranEst_modoresumido")),
                  QStringLiteral("fbTranEst_modoresumido=0"));
    }
    TfbTranEst f;
    // The stored view is in force before AtualizaDireitos runs; that call is what the rows are
    // then checked after.
    EXPECT_EQ(resumoAtivo(f), nao);
    f.AtualizaDireitos();
    EXPECT_EQ(f.gridDet->model()->rowCount(), 1);
    // The way back goes through the menu entry, while the way there used the strip's button; both
    // must keep the two sets of controls in step.
    f.cmResumido->trigger();
    EXPECT_EQ(resumoAtivo(f), sim);
    EXPECT_EQ(f.gridRes->model()->rowCount(), 1);
    EXPECT_EQ(linhaIni(QStringLiteral("fbTranEst_modoresumido")), QStringLiteral("fbTranEst_modoresumido=1"));
}

// "Gerar Etiquetas" is there for a purchase only; it hands the purchase to the labels, and a cancelled one is
// refused.
TEST_P(TranEstLoja, LabelsAreMadeForAPurchaseThatStands) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    const std::int64_t compra = conta(QStringLiteral("select max(ID) from Tran"));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 12, 9.5));
    // The older adjustment is turned into a purchase by changing its type in both tables, since
    // either view must recognise it. The newer one stays an adjustment for comparison.
    executa(QStringLiteral("update Tran set Tipo = :t where ID = :id"),
            {{QStringLiteral("t"), Variant(int(ttCompra))}, {QStringLiteral("id"), Variant(compra)}});
    executa(QStringLiteral("update MovEst set TipoTran = :t where Tran = :id"),
            {{QStringLiteral("t"), Variant(int(ttCompra))}, {QStringLiteral("id"), Variant(compra)}});
    std::vector<std::int32_t> pedidas;
    auto guardado = TfbTranEst::GerarEtq();
    // Label printing is replaced by a handler that notes the transaction it is asked for. The
    // previous handler is kept and put back after the last click.
    TfbTranEst::GerarEtq() = [&](QWidget *, std::int32_t aTran) { pedidas.push_back(aTran); };
    TfbTranEst f;
    // Cancelled entries are asked for from the start; otherwise the purchase would leave the list
    // when it is cancelled later and could not be selected.
    f.cmCancelados->setChecked(true);
    f.AtualizaDireitos();
    // The button sits in the toolbar through an action, and that action decides whether it shows.
    // The frame is never shown in this test, so the widget's own visibility would be false in
    // every case.
    const auto visivel = [&f] {
        for (QAction *acao : f.BarMgrBar1->actions())
            if (f.BarMgrBar1->widgetForAction(acao) == f.cmGerarEtq) return acao->isVisible();
        return false;
    };
    ASSERT_NE(f.gridRes->currentValue(QStringLiteral("ID")).toLongLong(), compra);
    EXPECT_FALSE(visivel()) << "an adjustment";
    for (bool porProduto : {false, true}) {
        SCOPED_TRACE(porProduto);
        if (porProduto) f.cmPorProduto->click();
        widgets::DataGrid &g = *f.GetGrid();
        // The current row starts on the newer adjustment. Moving to the second row selects the
        // purchase and must bring the button out, in the summary first and then in the per-product
        // view.
        g.setCurrentDataRow(1);
        ASSERT_EQ(g.currentValue(porProduto ? QStringLiteral("Tran") : QStringLiteral("ID")).toLongLong(),
                  compra);
        EXPECT_TRUE(visivel());
        pedidas.clear();
        f.cmGerarEtq->click();
        // The handler must get the transaction's ID from both views, although the per-product grid
        // keeps it in Tran and not in ID.
        EXPECT_EQ(pedidas, std::vector<std::int32_t>{std::int32_t(compra)});
    }
    executa(QStringLiteral("update Tran set Cancelado = :s where ID = :id"),
            {{QStringLiteral("s"), Variant(true)}, {QStringLiteral("id"), Variant(compra)}});
    executa(QStringLiteral("update MovEst set Cancelado = :s where Tran = :id"),
            {{QStringLiteral("s"), Variant(true)}, {QStringLiteral("id"), Variant(compra)}});
    // The rows are read again so that the grid knows of the cancellation, and the purchase is then
    // selected anew. The loop left the frame in the per-product view, so that grid is used.
    f.FiltraDados();
    f.gridDet->setCurrentDataRow(1);
    pedidas.clear();
    programa.mensagens.clear();
    f.cmGerarEtq->click();
    TfbTranEst::GerarEtq() = guardado;
    EXPECT_TRUE(pedidas.empty());
    EXPECT_EQ(programa.mensagens,
              QStringList{QString::fromUtf8("Não é possivel gerar etiquetas para uma compra cancelada.")});
}

// The bar's visible buttons, left to right, that lie wholly inside it; and those its overflow holds.
QStringList botoesNaBarra(QToolBar &b) {
    QStringList r;
    for (QAction *a : b.actions()) {
        // Actions whose widget is not a tool button give a null pointer here and are skipped. The
        // geometry test leaves out a button that is cut off at the bar's edge.
        auto *w = qobject_cast<QToolButton *>(b.widgetForAction(a));
        if (w && a->isVisible() && w->isVisible() && b.rect().contains(w->geometry())) r << w->objectName();
    }
    return r;
}
QStringList botoesNoExcedente(QToolBar &b) {
    QStringList r;
    for (QAction *a : b.actions()) {
        auto *w = qobject_cast<QToolButton *>(b.widgetForAction(a));
        // An action that is visible while its button is not has been pushed out for lack of room.
        // A command hidden on purpose has a hidden action and appears in neither list. The bar
        // must be on screen, or every button would count as pushed out.
        if (w && a->isVisible() && !w->isVisible()) r << w->objectName();
    }
    return r;
}

// The bar holds the list's commands in order and fits 1024 pixels; below that its overflow takes the last
// ones. The view's commands sit on the strip above the grids.
TEST_P(TranEstLoja, TheBarFitsA1024PixelWindowAndOverflowsBelow) {
    FormatoBrasil br;
    TdmImgEsp imagens(QStringLiteral(QZ_IMAGENS));
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 0, 12));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(a), 12, 9.5));
    // There is no condition in this update, so both transactions get the long text, the payments
    // and the note. This makes the columns as full as in real use.
    executa(
        QStringLiteral("update Tran set Descricao = :d, Total = :t, Desconto = :desc, TotalFinal = :f, "
                       "ids_pagto = :p, Obs = :o"),
        {{QStringLiteral("d"), Variant(QStringLiteral("4 X Feijão carioca 1kg\r\n2 X Arroz tipo 1 5kg\r\n"
                                                      "6 X Café torrado 500g\r\n1 X Açúcar cristal 1kg"))},
         {QStringLiteral("t"), Variant(Currency::fromString(QStringLiteral("100.37")))},
         {QStringLiteral("desc"), Variant(Currency::fromString(QStringLiteral("10.05")))},
         {QStringLiteral("f"), Variant(Currency::fromString(QStringLiteral("90.32")))},
         {QStringLiteral("p"), Variant(QStringLiteral("1,d"))},
         {QStringLiteral("o"), Variant(QStringLiteral("Conferido por Ana"))}});
    TfbTranEst f;
    f.AtualizaDireitos();
    QToolBar &barra = *f.BarMgrBar1;
    // The label button is not in this list, because the current transaction is an adjustment and
    // the button is hidden for it.
    const QStringList todos{
        QStringLiteral("cmEntrada"),  QStringLiteral("cmSaida"),          QStringLiteral("cmEditar"),
        QStringLiteral("cmCancelar"), QStringLiteral("cmImprimirRecibo"), QStringLiteral("cmAtualizar"),
        QStringLiteral("cmPeriodo"),  QStringLiteral("cmExportar"),       QStringLiteral("cmImprimir"),
        QStringLiteral("cmCfg"),      QStringLiteral("cmLayout")};
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    for (const QSize tamanho : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        f.resize(tamanho);
        f.show();
        // The bar decides which buttons fit when its layout runs, so pending events are handled
        // before the lists are read.
        QApplication::processEvents();
        EXPECT_EQ(botoesNaBarra(barra), todos);
        EXPECT_EQ(botoesNoExcedente(barra), QStringList());
        // These three controls must be visible and lie on the strip, so they take no room from the
        // bar.
        for (QWidget *w : std::initializer_list<QWidget *>{f.cmResumida, f.cmPorProduto, f.cmExibir})
            EXPECT_TRUE(w->isVisible() && f.barraVis->isAncestorOf(w)) << w->objectName().toStdString();
        if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
            EXPECT_TRUE(f.grab().save(QDir(telas).filePath(
                QStringLiteral("transacoes-estoque-%1x%2.png").arg(tamanho.width()).arg(tamanho.height()))));
        }
    }
    if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
        f.pmExibir->popup(f.cmExibir->mapToGlobal(f.cmExibir->rect().bottomLeft()));
        QApplication::processEvents();
        EXPECT_TRUE(
            f.pmExibir->grab().save(QDir(telas).filePath(QStringLiteral("transacoes-estoque-exibir.png"))));
        f.pmExibir->hide();
    }
    // Narrower, the first commands stay and the rest are entries of the overflow menu, in the bar's order,
    // with their captions; an entry does what its button does.
    f.resize(520, 600);
    QApplication::processEvents();
    const QStringList naBarra = botoesNaBarra(barra), excedente = botoesNoExcedente(barra);
    // Joining the two lists must give the full list again, which proves at once that no command is
    // lost, doubled or out of order.
    EXPECT_EQ(naBarra + excedente, todos);
    EXPECT_TRUE(naBarra.contains(QStringLiteral("cmCancelar")));
    ASSERT_TRUE(excedente.contains(QStringLiteral("cmCfg")));
    QMenu *menu = f.BarMgrBar1->overflowMenu();
    ASSERT_TRUE(menu);
    // This is the name Qt itself gives to a toolbar's extension button, so the button is found
    // without the frame having to expose it.
    auto *mais = barra.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(mais);
    EXPECT_TRUE(mais->isVisible() && mais->isEnabled());
    // The entries are made when the menu is about to show, so the signal is sent by hand to fill
    // it without opening it.
    emit menu->aboutToShow();
    QStringList entradas;
    QAction *opcoes = nullptr;
    for (QAction *e : menu->actions()) {
        entradas << e->objectName();
        // An entry carries the same object name as its button, which lets the caption be compared
        // with the button's own.
        EXPECT_EQ(e->text(), barra.findChild<QToolButton *>(e->objectName())->text());
        if (e->objectName() == QLatin1String("cmCfg")) opcoes = e;
    }
    EXPECT_EQ(entradas, excedente);
    if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
        menu->popup(f.mapToGlobal(QPoint(f.width() - 20, 40)));
        QApplication::processEvents();
        // The menu is a window of its own and is not part of the frame's grab, so its picture is
        // painted over the frame's before saving.
        QPixmap tela = f.grab();
        QPainter(&tela).drawPixmap(f.width() - menu->width(), 40, menu->grab());
        EXPECT_TRUE(tela.save(QDir(telas).filePath(QStringLiteral("transacoes-estoque-520-excedente.png"))));
        menu->hide();
        // Opening made the entries again.
        for (QAction *e : menu->actions())
            if (e->objectName() == QLatin1String("cmCfg")) opcoes = e;
    }
    ASSERT_TRUE(opcoes);
    EXPECT_EQ(opcoes->text(), QString::fromUtf8("Opções"));
    auto guardado = TfbTranEst::EditaOpcoes();
    TfbTranEst::EditaOpcoes() = {};
    programa.mensagens.clear();
    // With the options handler emptied, triggering the entry must give the same message as
    // clicking the button, which shows that the entry passes the command on.
    opcoes->trigger();
    TfbTranEst::EditaOpcoes() = guardado;
    EXPECT_EQ(programa.mensagens,
              QStringList{QString::fromUtf8(
                  "As opções das transações de estoque ainda não estão disponíveis neste programa.")});
    f.hide();
}

// The suite runs on SQLite and on PostgreSQL, so the SQL written in these tests has to be valid in
// both.
INSTANTIATE_TEST_SUITE_P(Bancos, TranEstLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
