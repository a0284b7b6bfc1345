// The sales list against the real store server, offscreen: starting sales from it, its pages after posts,
// paying an order there, re-paying, cancelling and re-issuing a rejected document.
#include <gtest/gtest.h>

#include <deque>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzChromium.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/ScopedHook.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "printing/qzaConfigRecibo.h"
#include "products/fbTranEst.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaFramePagamento.h"
#include "sales/qzafbVendas2.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosDados.h"
#include "shell/IFrameHost.h"
#include "shell/SaveDialog.h"
#include "shell/TabelasDados.h"
#include "shell/dmImgEsp.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

#include <QAction>
#include <QToolButton>

namespace qz::test {
namespace {

// Takes decimal text with a point. Exact texts such as "4.17" keep binary rounding out of the
// expected amounts.
Currency din(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// Each test gets an open store from LojaAberta, one product and a sales list without a parent
// window. Sales are posted through the data module's client, so the tests check what the list does
// with stored rows without going through the sale editor.
class ListaVendas : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal assertion or a skip inside the base class only leaves that function. Without
        // this check the list would be built on a store that did not open.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        // The F3 test switches this global setting off; setting it here gives each test the same
        // start.
        ConfigGlobal().TelaPosVenda_Mostrar = true;
        pao = produto(QString::fromUtf8("Pão"));
        lista.reset(TFrmBase::Cria<TfbVendas2>(nullptr));
        lista->AtualizaDireitos();
    }
    void TearDown() override {
        // The list goes first, because it works on the store that the base class is about to
        // close.
        lista.reset();
        // Tests install answerers that hold references to their own local variables, which are
        // gone by now. This one depends on the fixture alone and records texts raised during the
        // rest of the shutdown.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
        LojaAberta::TearDown();
    }
    // A sale (or an order without payment) of the bread, posted by the module's client; its id.
    std::int32_t posta(double quant, const char *unitario, bool pedido = false, const QString &uid = {}) {
        // The total is quantity times unit price and becomes a single cash payment, so the sale is
        // paid exactly: 3 at 4.17 gives 12.51. An order gets no payment at all and is marked
        // pending instead.
        const Currency total = din(unitario) * quant;
        auto me = makeSale({{pao, quant, din(unitario)}},
                           pedido ? std::vector<SalePayment>{}
                                  : std::vector<SalePayment>{{EspecieDinheiro, total}});
        // The caller's UID has to be in place before the save, since the lookup at the end finds
        // the new row by it.
        if (!uid.isEmpty()) me->SetUID(uid);
        me->SetPagPend(pedido);
        dados->CM().SalvaMovEst(*me);
        return std::int32_t(
            valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}}).toInt());
    }
    // The payment kind of that name: the store's own, or one saved through the store server once this
    // terminal's list has it; its ID (0: none).
    int especie(const QString &nome) {
        // Looking first keeps a repeated call from saving a second kind of the same name.
        for (int i = 0; i < gEspecies().Count(); ++i)
            if (gEspecies().GetEspecie(i)->Nome() == nome) return gEspecies().GetEspecie(i)->ID();
        TqzEspecie e;
        e.SetNome(nome);
        e.SetTipo(1);
        dados->CM().SalvaAlteracoesObj(e, true);
        int id = 0;
        // The saved kind reaches this terminal's list with a delay, so the search is repeated
        // until it is found. If it does not turn up, id stays 0, which callers can test for.
        espera([&] {
            for (int i = 0; i < gEspecies().Count(); ++i)
                if (gEspecies().GetEspecie(i)->Nome() == nome) id = gEspecies().GetEspecie(i)->ID();
            return id != 0;
        });
        return id;
    }
    // Calls the list's key handler directly, so a shortcut works in a test even while the window
    // is hidden and has no focus.
    void tecla(int k) { lista->processKeyDown(nullptr, k, Qt::NoModifier); }
    // Focuses the row of the transaction on the grid; false when the grid does not show it.
    static bool foca(widgets::DataGrid &g, std::int32_t id, const QString &campo = QStringLiteral("ID")) {
        // Searches the grid's current snapshot, so a row hidden by scope or filter is not found.
        // An unknown field gives a negative index, the loop does not run and the answer is false.
        // With the field "Tran" in the per-item grid several rows can match; the first one wins.
        const widgets::GridSnapshot &s = g.model()->snapshot();
        const int c = s.fieldIndex(campo);
        for (int r = 0; c >= 0 && r < s.rowCount(); ++r)
            if (s.row(r)[size_t(c)].toInt() == id) {
                g.setCurrentDataRow(r);
                return true;
            }
        return false;
    }
    // Counts the rows the grid holds after scope and filter, not those in the store.
    static int linhas(widgets::DataGrid &g) { return g.model()->snapshot().rowCount(); }
    // The payment dialog answers OK unchanged and counts how often it opened.
    static void contaPagamentos(int &aberturas) {
        // The hook keeps a reference to the caller's counter, so that variable must live as long
        // as a payment dialog may still open. Returning true without touching the split stands for
        // a user who presses OK at once.
        DialogosDados().TFrmPagEspecie_Editar =
            [&aberturas](const QString &, bool, TqzPagEspecies &, TqzDebCredValidator &, Currency, Currency,
                         bool, Currency &, double &, bool &, bool &,
                         const std::function<Currency(Currency)> &, bool &, bool &, bool, bool, bool, bool,
                         const TDescontoAlteradoEvent &) {
                ++aberturas;
                return true;
            };
    }

    // ID of the product that posta sells.
    std::int64_t pao = 0;
    // Tests that check stored settings replace this with a new list, which then reads those
    // settings as it would at the next start.
    std::unique_ptr<TfbVendas2> lista;
};

// The editor is replaced by scripted answers, so the loop behind F3 can be followed call by call:
// whether each call starts a new sale, under which UID, and when the loop ends.
TEST_P(ListaVendas, F3NeedsAnOpenRegisterThenLoopsOnTheEditorsAnswer) {
    int editores = 0;
    DialogosDados().TFrmME2_Editar = [&](bool, TqzMovEst &, bool) -> std::uint8_t {
        ++editores;
        return 1;
    };
    // Returning false stands for a user who declines to open the register, so F3 has to stop with
    // the message and not reach the editor.
    DialogosDados().TFrmAbrirCaixa_Abrir = [](Currency &) { return false; };
    tecla(Qt::Key_F3);
    EXPECT_EQ(
        programa.mensagens.value(0),
        QStringLiteral("O caixa está fechado. É necessário abrir o caixa para executar essa operação."));
    EXPECT_EQ(editores, 0);
    EXPECT_EQ(linhas(*lista->Grid), 0) << "no register open: the current-session scope shows nothing";

    ASSERT_GT(abreCaixa(), 0);
    // Each round saves a sale under the editor's UID and answers from the script.
    std::deque<std::uint8_t> respostas{2, 3};
    // The two vectors grow together, one entry per editor call, so uids[i] belongs to novos[i].
    std::vector<QString> uids;
    std::vector<bool> novos;
    DialogosDados().TFrmME2_Editar = [&](bool aNovo, TqzMovEst &ME, bool) -> std::uint8_t {
        novos.push_back(aNovo);
        uids.push_back(ME.UID());
        // The third call reopens a saved sale. Answering 0 without posting ends the loop and keeps
        // the store at two sales.
        if (!aNovo) return 0;
        // The UID was added just above, so the first round sells 2 and the second 3. That makes
        // 4.70 plus 7.05, the 11.75 expected below.
        posta(uids.size() + 1.0, "2.35", false, ME.UID());
        const std::uint8_t r = respostas.front();
        respostas.pop_front();
        return r;
    };
    tecla(Qt::Key_F3);
    // This must be a fatal check, because the next line reads the second and third entries of
    // uids.
    ASSERT_EQ(novos, (std::vector<bool>{true, true, false}))
        << "2 starts the next sale, 3 reopens the saved one";
    EXPECT_EQ(uids[2], uids[1]);
    EXPECT_EQ(linhas(*lista->Grid), 2);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(TotalFinal) FROM Tran")), din("11.75"));

    // With the post-sale screen off, a save starts the next sale at once until one is left unsaved.
    ConfigGlobal().TelaPosVenda_Mostrar = false;
    // The recorder is emptied so that the count below covers the second F3 alone. The two answers
    // now only serve as a countdown of saves.
    novos.clear();
    respostas = {1, 1};
    DialogosDados().TFrmME2_Editar = [&](bool aNovo, TqzMovEst &ME, bool) -> std::uint8_t {
        novos.push_back(aNovo);
        // The third call finds the script used up and answers 0, as if the user left that sale
        // unsaved. Hence three calls but two new rows, which takes the grid from 2 to 4.
        if (respostas.empty()) return 0;
        posta(1, "0.99", false, ME.UID());
        respostas.pop_front();
        return 1;
    };
    tecla(Qt::Key_F3);
    EXPECT_EQ(novos.size(), 3u);
    EXPECT_EQ(linhas(*lista->Grid), 4);
}

// Follows one order from the open-orders page through the payment dialog to the sales page. A
// second order stays unpaid, so the test can tell that just the focused one moved.
TEST_P(ListaVendas, OrderIsPaidOnItsPageAndItsReceiptPrinted) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t pedido = posta(3, "4.17", true);
    const std::int32_t outroPedido = posta(1, "1.01", true);
    // Goes through the hook that the data module offers for refreshing the sales list, not through
    // a method of the list.
    GanchosDados().RefreshVendas(*lista);
    EXPECT_EQ(lista->Paginas->tabText(TfbVendas2::pgPend), QStringLiteral("  2 Pedidos em Aberto  "));
    EXPECT_FALSE(lista->Paginas->tabsHidden());
    EXPECT_EQ(linhas(*lista->Grid), 0) << "orders stay off the sales page";

    std::vector<QString> impressos;
    DialogosDados().TdmComp_Imprime = [&](const QString &uid, bool) { impressos.push_back(uid); };
    // Turns automatic printing on for whatever kind is asked, so the payment has to lead to a
    // print call that the hook above records.
    DialogosDados().TqzConfigRecibo_ImprimeAuto = [](int) { return true; };
    bool vistoSalvar = false;
    DialogosDados().TFrmPagEspecie_Editar =
        [&](const QString &, bool aNovo, TqzPagEspecies &pag, TqzDebCredValidator &, Currency aProdutos,
            Currency, bool, Currency &, double &, bool &, bool &, const std::function<Currency(Currency)> &,
            bool &, bool &, bool aPodeSalvar, bool, bool, bool, const TDescontoAlteradoEvent &) {
            // An order without payments must open the dialog as a new payment, with saving
            // allowed.
            vistoSalvar = aPodeSalvar && aNovo;
            EXPECT_EQ(aProdutos, din("12.51"));
            // Adds one cash entry for the full 12.51. The split starts out empty for an order, so
            // this entry alone makes it paid.
            TqzPagEspecie &pe = *pag.NewItem();
            pe.peEspecie = EspecieDinheiro;
            pe.peValor = aProdutos;
            return true;
        };
    lista->SetPaginaAtiva(TfbVendas2::pgPend);
    ASSERT_TRUE(foca(*lista->gridPend, pedido));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(vistoSalvar);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PagPend FROM Tran WHERE ID = :id"), {{"id", Variant(pedido)}}).toBool(),
        false);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE ID = :id"), {{"id", Variant(pedido)}}),
              din("12.51"));
    ASSERT_EQ(impressos.size(), 1u);
    // The stored UID goes through GuidTexto first, so that both sides have the same text form
    // whichever way a database returns a GUID.
    EXPECT_EQ(impressos[0],
              TqzMovEst::GuidTexto(consulta(*db, QStringLiteral("SELECT UID FROM Tran WHERE ID = :id"),
                                            {{"id", Variant(pedido)}})
                                       .field(0)
                                       .asGuid()));
    EXPECT_EQ(lista->Paginas->tabText(TfbVendas2::pgPend), QStringLiteral("  1 Pedido em Aberto  "));
    lista->SetPaginaAtiva(TfbVendas2::pgVendas);
    // The widest register scope rules out the session as a reason for the unpaid order's absence:
    // it must be missing because it is still pending.
    lista->cmTodosCaixas->click();
    EXPECT_TRUE(foca(*lista->Grid, pedido)) << "the paid order is a sale now";
    EXPECT_FALSE(foca(*lista->Grid, outroPedido));
}

// Pressing OK without a change must not write to the store. Two traces would show a write: another
// row version on the transaction, or a different number of payment rows.
TEST_P(ListaVendas, UnchangedRePaySendsNothing) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(2, "3.33");
    // Read before the dialog opens and compared as text afterwards, so the test does not depend on
    // the type in which a database returns the row version.
    const Variant antes =
        valor(QStringLiteral("SELECT RecVer FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}});
    int aberturas = 0;
    contaPagamentos(aberturas);
    lista->FiltraDados();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    tecla(Qt::Key_F2);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT RecVer FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}}).toString(),
        antes.toString());
    // posta stored one cash payment, and it must still be the only one.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PagEspecies")), 1);
}

// Covers two ways a transaction can be missing: it was not there when the edit began, or it was
// cancelled before the new payment could be saved. Both must end in the same error, naming the ID.
TEST_P(ListaVendas, PaymentOfATransactionGoneMeanwhileChangesNothing) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(1, "7.77");
    try {
        // Adding 1000 to the newest ID gives one that this small test store does not hold.
        dados->EditarPagamento(venda + 1000);
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Erro localizando transação ") + QString::number(venda + 1000));
    }
    // Cancelled by another terminal while the dialog was open: the new split is not sent.
    DialogosDados().TFrmPagEspecie_Editar =
        [&](const QString &, bool, TqzPagEspecies &pag, TqzDebCredValidator &, Currency, Currency, bool,
            Currency &, double &, bool &, bool &, const std::function<Currency(Currency)> &, bool &, bool &,
            bool, bool, bool, bool, const TDescontoAlteradoEvent &) {
            // Cancelling inside the dialog hook places the other terminal's action exactly between
            // reading the payment and saving it, without threads or timing.
            dados->CM().CancelaTran(venda, QStringLiteral("admin"), QString());
            // The split has to differ from the stored one. An unchanged split is not sent at all,
            // so the check on the save would not be reached.
            pag.Clear();
            TqzPagEspecie &pe = *pag.NewItem();
            pe.peEspecie = EspecieDinheiro;
            pe.peValor = din("10");
            return true;
        };
    try {
        dados->EditarPagamento(venda);
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Erro localizando transação ") + QString::number(venda));
    }
    // The old 7.77 is still there; a 10.00 would mean that the new split had been stored on the
    // cancelled sale.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}}),
              din("7.77"));
}

// Returns are rows of type 18 whose UID_ref names the sale. The check has to look at each of them,
// since a cancelled return may come before a live one.
TEST_P(ListaVendas, AnyLiveReturnBlocksTheCancel) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(1, "9.90");
    const Variant uid =
        valor(QStringLiteral("SELECT UID FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}});
    // A cancelled return first, then a live one: the first row alone would let the cancel through.
    for (bool cancelado : {true, false})
        executa(QStringLiteral("INSERT INTO Tran (UID, Tipo, UID_ref, Cancelado) VALUES (:u, 18, :r, :c)"),
                {{"u", Variant(qz::Guid::create().toString())}, {"r", uid}, {"c", Variant(cancelado)}});
    // Agrees to the confirmation, so the live return is the only thing left that can stop the
    // cancel.
    widgets::setMessageAnswerer([](const widgets::MessageRequest &) { return widgets::MessageAnswer::Yes; });
    lista->FiltraDados();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    try {
        lista->cmCancelarClick();
        ADD_FAILURE() << "cancelled";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Existe uma devolução não cancelada para esta venda."));
    }
    // The error alone is not enough: the sale in the store must be untouched as well.
    EXPECT_FALSE(valor(QStringLiteral("SELECT Cancelado FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}})
                     .toBool());

    // With both returns now cancelled nothing stands in the way. The update bypasses the list, and
    // the test does not read it again, so the second attempt has to take the state of the returns
    // from the store.
    executa(QStringLiteral("UPDATE Tran SET Cancelado = :c WHERE Tipo = 18"), {{"c", Variant(true)}});
    lista->cmCancelarClick();
    EXPECT_TRUE(valor(QStringLiteral("SELECT Cancelado FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}})
                    .toBool());
    EXPECT_FALSE(foca(*lista->Grid, venda)) << "cancelled sales are hidden by default";
}

// Twenty rejections are the limit. With 20 the call fails and the status stays 50; with 19 the
// document is issued again and the status becomes 1.
TEST_P(ListaVendas, RejectedDocumentIsIssuedAgainBelowTwentyRejections) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(1, "5.55");
    struct Caso {
        int rejeicoes;
        int statusDepois;
    };
    // The refused case runs first because it leaves the document rejected. After the accepted one
    // the row leaves the page and there would be nothing to focus.
    for (const Caso c : {Caso{20, 50}, Caso{19, 1}}) {
        // Sets the status together with the counter, so each round starts from a rejected document
        // whatever the round before did.
        executa(QStringLiteral("UPDATE Tran SET StatusNFE = 50, ContRej = :n WHERE ID = :id"),
                {{"n", Variant(c.rejeicoes)}, {"id", Variant(venda)}});
        lista->FiltraDados();
        ASSERT_TRUE(lista->Paginas->pageVisible(lista->tsRej));
        lista->SetPaginaAtiva(TfbVendas2::pgRej);
        ASSERT_TRUE(foca(*lista->gridRej, venda));
        try {
            lista->cmReenviaRejClick();
            // Reached only when nothing was thrown, so it fails if the limit did not hold. The
            // handler below covers the opposite mistake.
            EXPECT_LT(c.rejeicoes, 20);
        } catch (const std::exception &e) {
            EXPECT_EQ(c.rejeicoes, 20);
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QString::fromUtf8("Você atingiu 20 tentativas")));
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT StatusNFE FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}})
                      .toInt(),
                  c.statusDepois)
            << c.rejeicoes;
    }
    // One entry for two attempts: the refused document was not queued.
    EXPECT_EQ(dados->TranList.size(), 1);
    EXPECT_FALSE(lista->Paginas->pageVisible(lista->tsRej)) << "the page goes with its last row";
}

TEST_P(ListaVendas, GridFilterTextStaysABoundFilter) {
    ASSERT_GT(abreCaixa(), 0);
    posta(1, "1.10");
    lista->FiltraDados();
    ASSERT_EQ(linhas(*lista->Grid), 1);
    // Inside the literal the doubled quote stands for one quote, so the customer searched for is
    // x' OR 1=1 --, and no sale has that name. If the text ended at the first quote instead, the
    // OR would match and the row would still show.
    lista->SetFiltroGrid(QStringLiteral("NomeCliente = 'x'' OR 1=1 --'"));
    EXPECT_EQ(linhas(*lista->Grid), 0);
    // The sale is still in the store, so the empty grid above comes from the filter and from
    // nothing else.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), 1);
    lista->SetFiltroGrid(QString());
    EXPECT_EQ(linhas(*lista->Grid), 1);
}

// The print button has to lead somewhere in each state: to the question about the options, to
// their page, to the receipt itself, or to a message when there is no sale to print.
TEST_P(ListaVendas, ReceiptAsksForUsableOptionsFirst) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(2, "1.99");
    const QString uid = TqzMovEst::GuidTexto(
        consulta(*db, QStringLiteral("SELECT UID FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}})
            .field(0)
            .asGuid());
    std::vector<QString> impressos;
    DialogosDados().TdmComp_Imprime = [&](const QString &u, bool) { impressos.push_back(u); };
    // The receipt options are global and outlive this list, so they are noted here and put back at
    // the end.
    const QString modeloAntes = gRecibo().Modelo(0);
    const bool imprimirAntes = gRecibo().Imprimir(0);
    gRecibo().SetModelo(0, QString());
    lista->FiltraDados();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    // The button stays enabled without a usable model, because the click is what leads the user to
    // the options.
    EXPECT_TRUE(lista->cmImpRecibo->isEnabled());

    // The administrator declines to set them, then opens the page and leaves it: nothing printed.
    widgets::MessageAnswer resposta = widgets::MessageAnswer::No;
    // The answer is held by reference, so changing the variable later changes the reply without
    // installing another answerer.
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return resposta;
    });
    lista->cmImpReciboClick();
    EXPECT_EQ(programa.mensagens.value(programa.mensagens.size() - 1),
              QString::fromUtf8("É necessário ajustar os parâmetros de impressão. Deseja fazer isso agora?"));
    resposta = widgets::MessageAnswer::Yes;
    int paginas = 0;
    // The driver takes the place of the user in front of a modal dialog. It counts and changes no
    // option, so printing is still impossible afterwards.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &) { ++paginas; });
    lista->cmImpReciboClick();
    // Removed straight after the click, as it refers to the local counter.
    widgets::BaseDialog::setDriver({});
    EXPECT_EQ(paginas, 1) << "the sale receipt's option page";
    EXPECT_TRUE(impressos.empty());

    // Usable options print the focused sale at once.
    const QString modelo = Guid::create().toString();
    executa(QStringLiteral("INSERT INTO Doc (UID, Tipo, Custom) VALUES (:u, 0, :c)"),
            {{"u", Variant(modelo)}, {"c", Variant(true)}});
    // The document was inserted with plain SQL, so the module's open table has to be read again
    // before the options can find it.
    dados->Tab().tbDoc.refresh();
    gRecibo().SetModelo(0, modelo);
    gRecibo().SetImprimir(0, true);
    // These two state the precondition. If the options were still unusable, the test would stop
    // here and not blame the print button.
    ASSERT_TRUE(gRecibo().Imprimir(0));
    ASSERT_TRUE(gRecibo().DocOk(0));
    const qsizetype antes = programa.mensagens.size();
    lista->cmImpReciboClick();
    EXPECT_EQ(programa.mensagens.size(), antes) << "no question once the options are usable";
    EXPECT_EQ(impressos, std::vector<QString>{uid});
    // No sale focused: told so.
    lista->SetFiltroGrid(QStringLiteral("ID = 0"));
    // No sale has ID 0, so the filter empties the grid and the button has no row to act on.
    lista->cmImpReciboClick();
    EXPECT_EQ(
        programa.mensagens.value(programa.mensagens.size() - 1),
        QString::fromUtf8("Você ainda não vendeu nenhum produto por isso não há recibos para imprimir."));
    EXPECT_EQ(impressos.size(), 1u);
    gRecibo().SetModelo(0, modeloAntes);
    gRecibo().SetImprimir(0, imprimirAntes);
}

// Each option has to act at once, be written to the form settings, and be read back by the next
// list. Both are returned to their starting state at the end because the settings outlive the
// list.
TEST_P(ListaVendas, DisplayOptionsAreKeptAndReshapeTheSummary) {
    FormatoBrasil br;
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t cancelada = posta(1, "3.05");
    const std::int32_t venda = posta(3, "1.10");
    dados->CM().CancelaTran(cancelada, QStringLiteral("admin"), QString());
    // Three payment kinds are written straight to the sale, two of them the letter codes. Without
    // a discount the total cell then holds the amount and two filler lines, which is the count of
    // two line breaks checked below.
    executa(QStringLiteral("UPDATE Tran SET ids_pagto = :p WHERE ID = :id"),
            {{"p", Variant(QStringLiteral("1,d,c"))}, {"id", Variant(venda)}});
    lista->FiltraDados();
    EXPECT_FALSE(foca(*lista->Grid, cancelada));
    EXPECT_FALSE(lista->Grid->columnVisible(QStringLiteral("CanceladoPor")));
    ASSERT_TRUE(foca(*lista->Grid, venda));
    EXPECT_EQ(lista->Grid->currentValue(QStringLiteral("TotalFinalTexto")).toString().count(u'\n'), 2)
        << "a line for each of the three payment icons";

    // Turns the payment icons off, so the cell no longer needs room for them and shrinks to 3 ×
    // 1.10, "R$ 3,30".
    lista->cmMeioPagTot->trigger();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    EXPECT_EQ(lista->Grid->currentValue(QStringLiteral("TotalFinalTexto")).toString(),
              QStringLiteral("R$ 3,30"));
    EXPECT_EQ(FrameHost()->LeCfgForm(QStringLiteral("fbVendas2"), QStringLiteral("cmMeioPagTot"), QString()),
              QStringLiteral("0"));

    lista->cmCancelados->trigger();
    EXPECT_TRUE(foca(*lista->Grid, cancelada)) << "cancelled sales shown on request";
    EXPECT_TRUE(lista->Grid->columnVisible(QStringLiteral("CanceladoPor")));
    // This option is stored under a key of its own, not under the name of its action as the one
    // above is.
    EXPECT_EQ(
        FrameHost()->LeCfgForm(QStringLiteral("fbVendas2"), QStringLiteral("mostrarcancelados"), QString()),
        QStringLiteral("1"));
    // A new list (next start) reads them back.
    lista.reset(TFrmBase::Cria<TfbVendas2>(nullptr));
    // The new list was given no settings by the test, so these states can only come from the
    // stored ones.
    EXPECT_TRUE(lista->cmCancelados->isChecked());
    EXPECT_FALSE(lista->cmMeioPagTot->isChecked());
    // Each trigger flips the option, so one more on each restores the defaults for whatever uses
    // these settings next.
    lista->cmCancelados->trigger();
    lista->cmMeioPagTot->trigger();
    EXPECT_EQ(
        FrameHost()->LeCfgForm(QStringLiteral("fbVendas2"), QStringLiteral("mostrarcancelados"), QString()),
        QStringLiteral("0"));
}

// The fiscal-key rule holds on the open-orders page too: an order with an issued document keeps its payment.
TEST_P(ListaVendas, AnOrderWithAnIssuedDocumentKeepsItsPayment) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t pedido = posta(3, "4.17", true);
    // Sets a document kind together with a key of full length; the rule looks at both, and either
    // one alone would let the edit through.
    executa(QStringLiteral("UPDATE Tran SET TipoNFE = 1, ChaveNFE = :c WHERE ID = :id"),
            {{"c", Variant(QStringLiteral("35261212345678000199650010012345671123456780"))},
             {"id", Variant(pedido)}});
    int aberturas = 0;
    contaPagamentos(aberturas);
    lista->RefreshPend();
    lista->SetPaginaAtiva(TfbVendas2::pgPend);
    ASSERT_TRUE(foca(*lista->gridPend, pedido));
    // Earlier steps may have left messages, so the list is emptied to make the first entry the one
    // raised by F2.
    programa.mensagens.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(programa.mensagens.value(0),
              QString::fromUtf8(
                  "Não é possível editar a forma de pagamento das transações fiscais (NF-e, NFC-e ou S@T)."));
    // The order is still pending, so the refusal came before anything was stored.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT PagPend FROM Tran WHERE ID = :id"), {{"id", Variant(pedido)}}).toBool());
}

// Open orders colour their tab while there are any; the fiscal pages' tabs are bold in their colours.
TEST_P(ListaVendas, TabsThatNeedAttentionStandOut) {
    ASSERT_GT(abreCaixa(), 0);
    widgets::PageControl &pg = *lista->Paginas;
    lista->RefreshPend();
    // An invalid colour is how the tab bar says that no colour was set, so the tab follows the
    // bar's palette.
    EXPECT_FALSE(pg.tabColor(lista->tsPend).isValid()) << "no order: the bar's own look";
    EXPECT_EQ(pg.tabFont(lista->tsPend), pg.font());
    const std::int32_t pedido = posta(1, "7.89", true);
    lista->RefreshPend();
    EXPECT_EQ(pg.tabColor(lista->tsPend), QColor(17, 99, 183));
    EXPECT_EQ(pg.tabFont(lista->tsPend).weight(), QFont::DemiBold);
    // No document is rejected or in contingency here, yet both tabs already have their look. It is
    // set up once and does not depend on a count, unlike that of the orders tab.
    EXPECT_EQ(pg.tabColor(lista->tsRej), QColor(204, 76, 51));
    EXPECT_TRUE(pg.tabFont(lista->tsRej).bold());
    EXPECT_EQ(pg.tabColor(lista->tsCont), QColor(Qt::black));
    EXPECT_TRUE(pg.tabFont(lista->tsCont).bold());
    // The order concluded elsewhere.
    executa(QStringLiteral("UPDATE Tran SET PagPend = :n WHERE ID = :id"),
            {{"n", Variant(false)}, {"id", Variant(pedido)}});
    // The update above went past the list, so the tab can only lose its colour through this
    // refresh.
    lista->RefreshPend();
    EXPECT_FALSE(pg.tabColor(lista->tsPend).isValid()) << "the last order went";
    EXPECT_EQ(pg.tabFont(lista->tsPend), pg.font());
}

// The per-item view shows each line's sale fiscal status, read from the sale.
TEST_P(ListaVendas, ItemLinesCarryTheirSalesFiscalStatus) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t fiscal = posta(2, "1.99");
    const std::int32_t comum = posta(1, "3.01");
    executa(QStringLiteral("UPDATE Tran SET StatusNFE = 101 WHERE ID = :id"), {{"id", Variant(fiscal)}});
    lista->cmDet->click();
    // In this grid "ID" is the item's own number; the sale's number is in "Tran", hence the third
    // argument.
    ASSERT_TRUE(foca(*lista->gridDet, fiscal, QStringLiteral("Tran")));
    EXPECT_EQ(lista->gridDet->currentValue(QStringLiteral("StatusNFE")).toInt(), 101);
    ASSERT_TRUE(foca(*lista->gridDet, comum, QStringLiteral("Tran")));
    // A sale that never had a document reads as 0 here, so the 101 was not spread over other
    // sales.
    EXPECT_EQ(lista->gridDet->currentValue(QStringLiteral("StatusNFE")).toInt(), 0);
    // A new list (next start) opens in the per-item view, with that view's button the checked one.
    lista.reset(TFrmBase::Cria<TfbVendas2>(nullptr));
    // Index 1 is the per-item view. It comes from the stored settings, as nothing has been clicked
    // on this new list.
    EXPECT_EQ(lista->pgModo->currentIndex(), 1);
    EXPECT_TRUE(lista->cmDet->isChecked());
    EXPECT_FALSE(lista->cmRes->isChecked());
    lista->cmRes->click();
}

// The per-item view shows each line's sale as the sale holds it: delivery, customer, seller, payment kind,
// clerk, its date and time apart; the lines of one sale share those cells, not the product's.
TEST_P(ListaVendas, ItemLinesShowTheirSaleAndShareItsCells) {
    ASSERT_GT(abreCaixa(), 0);
    // 2 × 1.37 plus 8.49 is 11.23, the cash amount, so the sale is paid exactly. Two different
    // products give two lines that can share cells.
    auto me = makeSale({{pao, 2, din("1.37")}, {produto(QString::fromUtf8("Café")), 1, din("8.49")}},
                       {{EspecieDinheiro, din("11.23")}});
    dados->CM().SalvaMovEst(*me);
    const std::int32_t venda = std::int32_t(
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}}).toInt());
    // A sale with none of the extra data, to show that the values below are not simply shown on
    // each line.
    const std::int32_t outra = posta(1, "3.01");
    // Written to the sale after its items were saved, so the lines can show these values only if
    // the view reads them from the sale.
    executa(QStringLiteral("UPDATE Tran SET NomeCliente = :c, Vendedor = :v, Func = :f, Entregar = :e "
                           "WHERE ID = :id"),
            {{"c", Variant(QString::fromUtf8("Conceição Araújo"))},
             {"v", Variant(QStringLiteral("rita"))},
             {"f", Variant(QStringLiteral("joao"))},
             {"e", Variant(true)},
             {"id", Variant(venda)}});
    // The name of the payment kind is read from the store, so the test does not rely on how the
    // store spells it.
    const QString especie = valor(QStringLiteral("SELECT Nome FROM Especie WHERE ID = :id"),
                                  {{"id", Variant(int(EspecieDinheiro))}})
                                .toString();
    ASSERT_FALSE(especie.isEmpty());
    const DateTime quando =
        valor(QStringLiteral("SELECT DataHora FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}})
            .toDateTime();
    lista->cmDet->click();
    lista->resize(1400, 500);
    // Row positions and merged cells have no geometry until the window is shown and its pending
    // layout events have run. They are needed for indexAt and the rectangles below.
    lista->show();
    QApplication::processEvents();

    widgets::DataGrid &d = *lista->gridDet;
    widgets::GridTreeView *v = d.tableView();
    const int tran = d.model()->snapshot().fieldIndex(QStringLiteral("Tran"));
    std::vector<QModelIndex> daVenda;
    QModelIndex daOutra;
    // Starts at the top visible row and follows the view downwards, so the rows come in display
    // order. dataRowOf turns each one into a row of the snapshot, whose order may differ from that
    // of the view.
    for (QModelIndex i = v->indexAt(QPoint(1, 1)); i.isValid(); i = v->indexBelow(i)) {
        const std::int32_t t = d.model()->snapshot().value(d.model()->dataRowOf(i), tran).toInt();
        if (t == venda) daVenda.push_back(i);
        if (t == outra) daOutra = i;
    }
    // Fatal, because the first entry is used below as the upper line of the sale. Both lines have
    // to be visible for the walk to find them.
    ASSERT_EQ(daVenda.size(), 2u);
    ASSERT_TRUE(daOutra.isValid());
    // Reads what the view would draw, by column name, so the order of the columns can change
    // without breaking the test.
    const auto texto = [&](const QModelIndex &linha, const char *coluna) {
        return linha.siblingAtColumn(d.columnIndex(QLatin1String(coluna))).data(Qt::DisplayRole).toString();
    };
    const struct {
        const char *coluna;
        QString esperado;
    } casos[] = {
        {"Tran", QString::number(venda)},
        {"Data", quando.format(QStringLiteral("dd/mm/yyyy"))},
        {"Hora", quando.format(QStringLiteral("hh:nn"))},
        {"NomeCliente", QString::fromUtf8("Conceição Araújo")},
        {"Vendedor", QStringLiteral("rita")},
        {"NomePagEsp", especie},
        {"Func", QStringLiteral("joao")},
    };
    for (const auto &c : casos) {
        for (const QModelIndex &i : daVenda)
            EXPECT_EQ(texto(i, c.coluna), c.esperado) << c.coluna;
        const QModelIndex celula = daVenda[0].siblingAtColumn(d.columnIndex(QLatin1String(c.coluna)));
        // A merged cell reaches over the line below, so its rectangle is taller than the cell's
        // own. Equal heights would mean that the number or name is repeated on each line.
        EXPECT_GT(v->mergedRect(celula).height(), v->visualRect(celula).height()) << c.coluna;
    }
    EXPECT_NE(texto(daVenda[0], "Entregar"), texto(daOutra, "Entregar")) << "only the first sale delivers";
    EXPECT_EQ(texto(daOutra, "NomeCliente"), QString());
    // These belong to the item and not to the sale, so their merged rectangle must be just the
    // cell itself.
    for (const char *proprio : {"Descr", "Quant", "Unitario"}) {
        const QModelIndex celula = daVenda[0].siblingAtColumn(d.columnIndex(QLatin1String(proprio)));
        EXPECT_EQ(v->mergedRect(celula), v->visualRect(celula)) << proprio;
    }
    lista->hide();
    // The chosen view is stored, so the summary is selected again before leaving.
    lista->cmRes->click();
}

// At 1024 pixels the selling commands stay on the bar, not in its overflow; each page's own command sits on
// that page.
TEST_P(ListaVendas, SellingCommandsFitA1024PixelWindow) {
    lista->resize(1024, 600);
    lista->show();
    QApplication::processEvents();
    QWidget *barra = lista->BarMgrBar1;
    // A button pushed into the overflow would fail one of these three checks: it would be hidden,
    // have another parent, or lie outside the bar's rectangle.
    for (QToolButton *b :
         {lista->cmVendaCaixa, lista->cmNovo, lista->cmEditar, lista->cmCancelar, lista->cmImpRecibo}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_EQ(b->parentWidget(), barra) << b->objectName().toStdString();
        EXPECT_TRUE(barra->rect().contains(b->geometry())) << b->objectName().toStdString();
    }
    EXPECT_EQ(lista->cmNovo->text(), QStringLiteral("&Pedido - F4"));
    EXPECT_LT(lista->cmVendaCaixa->x(), lista->cmNovo->x()) << "the counter sale leads";
    // Paying an order, sending a rejected document again and confirming a link error live on their
    // pages, which leaves the bar's width to the selling commands.
    EXPECT_TRUE(lista->tsPend->isAncestorOf(lista->cmPagamento));
    EXPECT_TRUE(lista->tsRej->isAncestorOf(lista->cmReenviaRej));
    EXPECT_TRUE(lista->tsVqErro->isAncestorOf(lista->cmErroOK));
    lista->hide();
}

// The options buttons of the sales list and of the stock transactions list open their own dialogs.
TEST_P(ListaVendas, OptionsOpenTheListsOwnPages) {
    QStringList titulos;
    std::vector<QStringList> paginas;
    // The driver notes what opened and rejects it, so no option is saved. It is called once per
    // dialog, which keeps titles and page lists in the same order.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        titulos << d.windowTitle();
        QStringList classes;
        // Any other kind of dialog adds an empty list, so the positions in paginas still match
        // those in titulos.
        if (auto *o = qobject_cast<TFrmOpcoes *>(&d))
            for (TFrmBaseOpcao *f : o->Frms())
                classes << QString::fromLatin1(f->metaObject()->className());
        paginas.push_back(classes);
        d.reject();
    });
    lista->cmCfg->click();
    TfbTranEst estoque;
    estoque.cmCfg->click();
    // Cleared before the checks, because the driver refers to local variables of this test.
    widgets::BaseDialog::setDriver({});
    // Being fatal, this also guarantees that two dialogs were recorded before paginas[1], the
    // pages of the stock list's dialog, is read.
    ASSERT_EQ(titulos, (QStringList{QString::fromUtf8("Opções para Vendas"),
                                    QString::fromUtf8("Opções para Transações de Estoque")}));
    // Fiscal issuing is off: the sale receipt leads.
    EXPECT_EQ(
        paginas[1],
        (QStringList{QStringLiteral("TFrmConfigRec_Venda"), QStringLiteral("TFrmConfigRec_PgDebito"),
                     QStringLiteral("TFrmConfigRec_Pedido"), QStringLiteral("TFrmConfig_Gaveta"),
                     QStringLiteral("TFrmConfigQuickCad"), QStringLiteral("TFrmConfigCodProdutoDuplicado"),
                     QStringLiteral("TFrmConfigVendaProdSemSaldo"), QStringLiteral("TFrmConfigCodBarBal"),
                     QStringLiteral("TFrmConfigComissao"), QStringLiteral("TFrmConfigPosVenda")}));
}

// "Cancelar" on the stock transactions list asks, cancels the current transaction on the server and shows it
// cancelled; a "no" changes nothing.
TEST_P(ListaVendas, StockTransactionIsCancelledFromItsList) {
    const std::int64_t sal = produto(QStringLiteral("Sal refinado 1kg"), false);
    // Correcting the stock from 0 to 7.25 creates the transaction to be cancelled. Cancelling it
    // later has to bring the stock back to 0.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(sal), 0, 7.25));
    // Nothing else has been posted since, so the highest ID belongs to that correction.
    const std::int32_t ajuste = std::int32_t(valor(QStringLiteral("SELECT max(ID) FROM Tran")).toInt());
    // Asks the store each time it is called, not the grid, so it also shows when a cancel never
    // got past the screen.
    const auto cancelado = [&] {
        return valor(QStringLiteral("SELECT Cancelado FROM Tran WHERE ID = :id"), {{"id", Variant(ajuste)}})
            .toBool();
    };
    TfbTranEst f;
    // The cancelled transaction stays in sight.
    f.cmCancelados->setChecked(true);
    f.AtualizaDireitos();
    ASSERT_TRUE(f.cmCancelar->isEnabled());
    const struct {
        widgets::MessageAnswer resposta;
        bool cancela;
        double estoque;
    } casos[] = {{widgets::MessageAnswer::No, false, 7.25}, {widgets::MessageAnswer::Yes, true, 0}};
    // "No" runs first because it leaves the transaction as it was, ready for the "yes". After the
    // second round there would be nothing left to cancel.
    for (const auto &c : casos) {
        QStringList perguntas;
        widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
            perguntas << r.text;
            // Just the question gets the answer under test. Other messages are acknowledged but
            // still recorded, so an unexpected one breaks the comparison of the texts.
            return r.kind == widgets::MessageRequest::Kind::Question ? c.resposta
                                                                     : widgets::MessageAnswer::Ok;
        });
        // The row has to be current before the click, because the button acts on the focused
        // transaction. Being fatal, it also stops the round if the row is missing.
        ASSERT_TRUE(foca(*f.gridRes, ajuste));
        f.cmCancelar->click();
        EXPECT_EQ(perguntas, QStringList{QString::fromUtf8("Deseja realmente cancelar essa transação?")});
        EXPECT_EQ(cancelado(), c.cancela);
        EXPECT_DOUBLE_EQ(estoqueAtual(*db, sal), c.estoque);
        ASSERT_TRUE(foca(*f.gridRes, ajuste)) << "the list still shows it";
        // Reads the grid's own value, which changes only if the list reloaded after the cancel.
        EXPECT_EQ(f.gridRes->currentValue(QStringLiteral("Cancelado")).toBool(), c.cancela)
            << "the list was read again";
    }
}

// Over a long item list the hand shows and a click opens or closes it; in the per-item view the items of one
// sale share its cells and each item's note shows under it while "Mostrar Observações" is on.
TEST_P(ListaVendas, LongItemListsOpenOnAClickAndItemsOfASaleShareItsCells) {
    ASSERT_GT(abreCaixa(), 0);
    // Five items at 2.35 make 11.75. With the limit of three lines set below, two of them are
    // hidden until the list is opened.
    std::vector<SaleLine> cinco;
    for (const char *nome : {"Arroz", "Feijão", "Café", "Açúcar", "Sal"})
        cinco.push_back({produto(QString::fromUtf8(nome)), 1, din("2.35")});
    auto grande = makeSale(cinco, {{EspecieDinheiro, din("11.75")}});
    dados->CM().SalvaMovEst(*grande);
    const std::int32_t longa = std::int32_t(
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(grande->UID())}}).toInt());
    const std::int32_t curta = posta(3, "0.75");
    lista->SetMaxLines(3);
    lista->FiltraDados();
    lista->resize(1100, 500);
    lista->show();
    QApplication::processEvents();

    widgets::DataGrid &g = *lista->Grid;
    QWidget *vp = g.tableView()->viewport();
    const int itens = g.columnIndex(QStringLiteral("Descricao"));
    // Returns the centre of a cell in viewport coordinates. It focuses the row first, since the
    // current index is the simplest way from a sale to its place in the view.
    const auto ponto = [&](std::int32_t id, int coluna) {
        EXPECT_TRUE(foca(g, id));
        return g.tableView()->visualRect(g.tableView()->currentIndex().siblingAtColumn(coluna)).center();
    };
    // Sends the event directly to the viewport, which is where a view receives its mouse input. A
    // move names no button, and a release reports none as still held, as Qt expects.
    const auto mouse = [&](QEvent::Type tipo, const QPoint &p) {
        QMouseEvent e(tipo, QPointF(p), vp->mapToGlobal(QPointF(p)),
                      tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    // Counts the item lines that the cell shows right now: one more than its line breaks.
    const auto linhasDe = [&](std::int32_t id) {
        EXPECT_TRUE(foca(g, id));
        return g.currentValue(QStringLiteral("Descricao")).toString().count(u'\n') + 1;
    };
    mouse(QEvent::MouseMove, ponto(curta, itens));
    EXPECT_EQ(lista->HotID(), 0) << "three lines or fewer: nothing to open";
    EXPECT_NE(vp->cursor().shape(), Qt::PointingHandCursor);
    // The long sale has five items for three lines, so the pointer over its item cell marks it as
    // the one to open.
    mouse(QEvent::MouseMove, ponto(longa, itens));
    EXPECT_EQ(lista->HotID(), longa);
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(linhasDe(longa), 3);
    // The release does the toggling: the same click opens the list from 3 to 5 lines and the next
    // one closes it again.
    mouse(QEvent::MouseButtonRelease, ponto(longa, itens));
    EXPECT_EQ(linhasDe(longa), 5);
    mouse(QEvent::MouseButtonRelease, ponto(longa, itens));
    EXPECT_EQ(linhasDe(longa), 3);
    // The same row under another column must not count as hot; only the item cell can be opened.
    mouse(QEvent::MouseMove, ponto(longa, g.columnIndex(QStringLiteral("NomeCliente"))));
    EXPECT_EQ(lista->HotID(), 0);

    lista->cmDet->click();
    QApplication::processEvents();
    widgets::DataGrid &d = *lista->gridDet;
    widgets::GridTreeView *v = d.tableView();
    // A note on the middle item of the long sale, as the view shows its items.
    std::vector<std::int64_t> itensLonga;
    // Collects the item IDs as displayed, because "middle item" means the third one on screen and
    // not the third one saved.
    for (QModelIndex i = v->indexAt(QPoint(1, 1)); i.isValid(); i = v->indexBelow(i)) {
        const widgets::GridSnapshot &s = d.model()->snapshot();
        const int r = d.model()->dataRowOf(i);
        if (s.value(r, s.fieldIndex(QStringLiteral("Tran"))).toInt() == longa)
            itensLonga.push_back(s.value(r, s.fieldIndex(QStringLiteral("ID"))).toLongLong());
    }
    ASSERT_EQ(itensLonga.size(), 5u);
    executa(QStringLiteral("UPDATE MovEst SET Obs = :o WHERE ID = :id"),
            {{"o", Variant(QString::fromUtf8("sem glúten"))}, {"id", Variant(itensLonga[2])}});
    // The note was written by SQL, so the list is read again. The field positions below are then
    // taken from the new snapshot.
    lista->FiltraDados();
    QApplication::processEvents();
    const int tran = d.model()->snapshot().fieldIndex(QStringLiteral("Tran"));
    const int obs = d.model()->snapshot().fieldIndex(QStringLiteral("Obs"));
    // Per row, top to bottom: its sale, whether the next row continues its cells, its note.
    QStringList linhas;
    // Turns each row into a short text such as "longa + sem glúten": the sale, a plus if its
    // shared cells go on into the next row or a bar if they end, and the note.
    for (QModelIndex i = v->indexAt(QPoint(1, 1)); i.isValid(); i = v->indexBelow(i)) {
        const int r = d.model()->dataRowOf(i);
        linhas << QStringLiteral("%1 %2 %3")
                      .arg(d.model()->snapshot().value(r, tran).toInt() == longa ? QStringLiteral("longa")
                                                                                 : QStringLiteral("curta"))
                      .arg(v->mergesWithBelow(i, v->indexBelow(i)) ? QStringLiteral("+")
                                                                   : QStringLiteral("|"))
                      .arg(v->previewLines(i).join(u'/'));
        // A preview appears exactly where the item has a note, so neither blank previews nor lost
        // notes get through.
        EXPECT_EQ(v->previewLines(i).isEmpty(), d.model()->snapshot().value(r, obs).toString().isEmpty());
    }
    // Five items of the long sale and one of the short one. The checks below count texts and do
    // not compare the whole list, so it does not matter which of the two sales comes first.
    ASSERT_EQ(linhas.size(), 6);
    // The cells of the sale go on over the note.
    EXPECT_EQ(linhas.count(QStringLiteral("longa + ")), 3) << linhas.join(u';').toStdString();
    EXPECT_EQ(linhas.count(QString::fromUtf8("longa + sem glúten")), 1) << linhas.join(u';').toStdString();
    EXPECT_EQ(linhas.count(QStringLiteral("longa | ")), 1) << linhas.join(u';').toStdString();
    EXPECT_EQ(linhas.count(QStringLiteral("curta | ")), 1) << linhas.join(u';').toStdString();
    // Looks for the topmost row of the long sale, as the merged rectangle is compared from the
    // cell where the shared area begins.
    QModelIndex primeira = v->indexAt(QPoint(1, 1));
    while (primeira.isValid() &&
           d.model()->snapshot().value(d.model()->dataRowOf(primeira), tran).toInt() != longa)
        primeira = v->indexBelow(primeira);
    const int numero = d.columnIndex(QStringLiteral("Tran"));
    EXPECT_GT(v->mergedRect(primeira.siblingAtColumn(numero)).height(), v->visualRect(primeira).height());
    EXPECT_EQ(v->mergedRect(primeira.siblingAtColumn(d.columnIndex(QStringLiteral("Descr")))),
              v->visualRect(primeira.siblingAtColumn(d.columnIndex(QStringLiteral("Descr")))));

    // "Mostrar Observações" acts on this view too.
    ASSERT_TRUE(lista->cmObs->isEnabled());
    // Hides the notes without a reload by the test, so the walk below looks at the same items as
    // before.
    lista->cmObs->setChecked(false);
    for (QModelIndex i = v->indexAt(QPoint(1, 1)); i.isValid(); i = v->indexBelow(i))
        EXPECT_TRUE(v->previewLines(i).isEmpty());
    // Switches the notes on again, as they were at the start of the test.
    lista->cmObs->setChecked(true);
    lista->hide();
}

// The summary's export holds the total and the amount paid as numbers in real cents, whatever the locale,
// while the grid's cells keep their lines (the discount under the total).
TEST_P(ListaVendas, ExportWritesTotalsAsNumbersWhileTheCellsKeepTheirLines) {
    FormatoBrasil br;
    ASSERT_GT(abreCaixa(), 0);
    const std::int32_t venda = posta(3, "1.10");
    posta(2, "4.17");
    // The sale of 3 × 1.10 is 3.30; a discount of 0.31 leaves 2.99, which is also set as the
    // amount paid. These odd cents would show any rounding in the export.
    executa(QStringLiteral("UPDATE Tran SET Desconto = :d, TotalFinal = :t, Pago = :t WHERE ID = :id"),
            {{"d", Variant(din("0.31"))}, {"t", Variant(din("2.99"))}, {"id", Variant(venda)}});
    lista->FiltraDados();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    EXPECT_EQ(lista->Grid->currentValue(QStringLiteral("TotalFinalTexto")).toString(),
              QStringLiteral("R$ 2,99\n(3,30 - 0,31)"))
        << "the total and its discount";

    // The folder and the exported file go when this object does, so it has to outlive the reading
    // of the file.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("vendas"));
    // Replaces the save dialog until the end of the scope. The name is given without an extension;
    // the export adds ".xlsx", as the path read below shows.
    ScopedHook executor(TSaveDialog::SetExecutor, [&](TSaveDialog &d) {
        d.FileName = arquivo;
        d.FilterIndex = 1;
        return true;
    });
    lista->cmExportar->click();
    // An .xlsx file is a zip archive, and "unzip -p" writes the sheet's XML to standard output.
    // The test therefore needs the unzip program on the machine.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo + QStringLiteral(".xlsx"),
                                          QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    // Each cell of the sheet: its type attribute and its value, by reference ("H2").
    QMap<QString, std::pair<QString, QString>> celulas;
    QXmlStreamReader x(unzip.readAllStandardOutput());
    QString ref, tipo;
    // The "c" element gives the reference and type, and the "v" inside it the value, so both are
    // remembered until "v" arrives. A cell without a value does not get into the map.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            celulas.insert(ref, {tipo, x.readElementText()});
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    const std::vector<int> visiveis = lista->Grid->visibleColumns();
    // The sheet holds the visible columns in their order, so a column's letter comes from its
    // position among them: position 0 is A, 7 is H. The result is a single letter, which covers 26
    // columns.
    const auto letra = [&](const char *coluna) {
        const auto at =
            std::find(visiveis.begin(), visiveis.end(), lista->Grid->columnIndex(QLatin1String(coluna)));
        EXPECT_NE(at, visiveis.end()) << coluna;
        return QChar(u'A' + int(at - visiveis.begin()));
    };
    // In the order of the sales, under the row of captions.
    const struct {
        const char *coluna;
        int linha;
        Currency valor;
    } casos[] = {{"TotalFinal", 2, din("2.99")},
                 {"Pago", 2, din("2.99")},
                 {"TotalFinal", 3, din("8.34")},
                 {"Pago", 3, din("8.34")}};
    // Row 1 holds the captions, so the first sale is in row 2 and the second, 2 × 4.17 = 8.34, in
    // row 3.
    for (const auto &c : casos) {
        const QString r = QStringLiteral("%1%2").arg(letra(c.coluna)).arg(c.linha);
        ASSERT_TRUE(celulas.contains(r)) << r.toStdString();
        // In this format a cell without a type attribute is a number, the same as type "n". A text
        // cell would carry another type and could not be summed in a spreadsheet.
        EXPECT_TRUE(celulas[r].first.isEmpty() || celulas[r].first == QLatin1String("n"))
            << r.toStdString() << " is of type " << celulas[r].first.toStdString();
        EXPECT_EQ(Currency::fromString(celulas[r].second), c.valor)
            << r.toStdString() << " " << celulas[r].second.toStdString();
    }
}

// Hiding the active page brings the sales page back, not the next tab; the payment-link page is there only
// with a usable browser in a Brazilian store, and it shows each link's status in words.
TEST_P(ListaVendas, PagesComeAndGoAndTheLinkPageShowsItsStatusInWords) {
    ASSERT_GT(abreCaixa(), 0);
    // The country is a global setting, so it is noted here and put back after the check for
    // another country.
    const QString pais = ConfigGlobal().Pais;
    widgets::PageControl &pg = *lista->Paginas;
    lista->RefreshPend();
    EXPECT_FALSE(pg.pageVisible(lista->tsVqAberto)) << "no browser here";
    // A browser that starts, until the end of the test.
    struct Navegador {
        // Makes the runtime check succeed, so the list believes there is a browser without one
        // being started by the test.
        ScopedHook<TqzChromium::TVerifica> verifica{TqzChromium::SetVerificaRuntime, [] { return true; }};
        // Init has to run after the hook is in place, because it is what asks the hook and notes
        // the answer.
        Navegador() { TqzChromium::Get().Init(); }
        ~Navegador() {
            // The member would put the old check back only after this body has run. It is restored
            // by hand first, so the Init that follows already sees the real answer.
            verifica.restore();
            TqzChromium::Get().Init();
        }
    } navegador;
    lista->RefreshPend();
    EXPECT_TRUE(pg.pageVisible(lista->tsVqAberto));
    ConfigGlobal().Pais = QStringLiteral("PT");
    // The country is looked at on each refresh, so the page goes without the list being created
    // again.
    lista->RefreshPend();
    EXPECT_FALSE(pg.pageVisible(lista->tsVqAberto)) << "outside Brazil";
    ConfigGlobal().Pais = pais;

    // A payment link starts as an order without payment; the Vq flag set below is what moves it to
    // the link page.
    const std::int32_t link = posta(1, "19.90", true);
    executa(QStringLiteral("UPDATE Tran SET Vq = :v, StatusVq = 1 WHERE ID = :id"),
            {{"v", Variant(true)}, {"id", Variant(link)}});
    lista->RefreshPend();
    ASSERT_TRUE(pg.pageVisible(lista->tsVqAberto));
    lista->SetPaginaAtiva(TfbVendas2::pgVqAberto);
    ASSERT_TRUE(foca(*lista->gridVqAberto, link));
    const int status = lista->gridVqAberto->columnIndex(QStringLiteral("StatusVq"));
    // The grid holds the number 1, so the test asks the model for the text that it draws in its
    // place.
    EXPECT_EQ(lista->gridVqAberto->model()->displayText(lista->gridVqAberto->currentDataRow(), status),
              QStringLiteral("Aguardando Pagamento"));

    // The last open order is concluded on its page: that page goes, the sales page comes.
    executa(QStringLiteral("UPDATE Tran SET PagPend = :n WHERE ID = :id"),
            {{"n", Variant(false)}, {"id", Variant(link)}});
    // The link order was concluded just above, so this is the only open order, and paying it
    // empties the page.
    const std::int32_t pedido = posta(2, "4.17", true);
    // The step below relies on this box being checked, which it is by default.
    ASSERT_TRUE(lista->cbFecharAuto->isChecked());
    lista->RefreshPend();
    lista->SetPaginaAtiva(TfbVendas2::pgPend);
    ASSERT_TRUE(foca(*lista->gridPend, pedido));
    DialogosDados().TFrmPagEspecie_Editar =
        [&](const QString &, bool, TqzPagEspecies &pag, TqzDebCredValidator &, Currency aProdutos, Currency,
            bool, Currency &, double &, bool &, bool &, const std::function<Currency(Currency)> &, bool &,
            bool &, bool, bool, bool, bool, const TDescontoAlteradoEvent &) {
            // Pays the order in full in cash, which is what takes it off the open-orders page.
            TqzPagEspecie &pe = *pag.NewItem();
            pe.peEspecie = EspecieDinheiro;
            pe.peValor = aProdutos;
            return true;
        };
    tecla(Qt::Key_F2);
    EXPECT_FALSE(
        valor(QStringLiteral("SELECT PagPend FROM Tran WHERE ID = :id"), {{"id", Variant(pedido)}}).toBool());
    // Both have to hold: the page is hidden, and the active one is the sales page and not simply
    // whichever tab came next.
    EXPECT_FALSE(pg.pageVisible(lista->tsPend));
    EXPECT_EQ(lista->PaginaAtiva(), int(TfbVendas2::pgVendas));
}

// The dock beside the sales shows how the focused sale was paid, each kind on its line, and edits it.
TEST_P(ListaVendas, PaymentDockShowsTheFocusedSalesSplitAndEditsIt) {
    ASSERT_GT(abreCaixa(), 0);
    // A second payment kind is needed for a split; it is created if the store does not have one of
    // that name.
    const int idPix = especie(QStringLiteral("PIX"));
    ASSERT_GT(idPix, 0);
    // 7 × 1.37 is 9.59, paid as 5.00 in cash and 4.59 by PIX, so the dock has to show the total
    // and two parts.
    auto me = makeSale({{pao, 7, din("1.37")}}, {{EspecieDinheiro, din("5.00")}, {idPix, din("4.59")}});
    dados->CM().SalvaMovEst(*me);
    const std::int32_t venda = std::int32_t(
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}}).toInt());
    const std::int32_t pedido = posta(1, "2.22", true);
    lista->FiltraDados();
    lista->resize(1180, 560);
    lista->show();
    QApplication::processEvents();
    // Each line of the dock has a "prompt" and a "valor" label under the same parent. They are
    // joined in the order in which the labels were created, which gives the lines from top to
    // bottom.
    const auto linhasDoPainel = [&] {
        QStringList l;
        for (const QLabel *p :
             lista->FramePagamento->panValores->findChildren<QLabel *>(QStringLiteral("prompt")))
            l << p->text() + u' ' + p->parentWidget()->findChild<QLabel *>(QStringLiteral("valor"))->text();
        return l;
    };
    ASSERT_TRUE(foca(*lista->Grid, venda));
    // Lets the change of row reach the dock before it is read.
    QApplication::processEvents();
    EXPECT_TRUE(lista->dsPag->isVisible());
    const QString dinheiro = gEspecies().GetPorID(EspecieDinheiro)->Nome();
    EXPECT_EQ(linhasDoPainel(), (QStringList{QStringLiteral("Total à pagar ") + MoedaStr(din("9.59")),
                                             dinheiro + u' ' + MoedaStr(din("5.00")),
                                             QStringLiteral("PIX ") + MoedaStr(din("4.59"))}));
    // The dock has no such button for some sales, so the pointer is tested before the checks that
    // use it.
    ASSERT_NE(lista->FramePagamento->btnEditar, nullptr);
    EXPECT_EQ(lista->FramePagamento->btnEditar->text(), QStringLiteral("Editar Pagamento (F2)"));
    EXPECT_TRUE(lista->FramePagamento->btnEditar->isVisible());
    int aberturas = 0;
    contaPagamentos(aberturas);
    lista->FramePagamento->btnEditar->click();
    QApplication::processEvents();
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(lista->dsPag->isVisible()) << "still on the sale after the payment";
    // The per-item view shows the payment of the item's sale.
    lista->cmDet->click();
    // The first item line of the sale is enough, since the dock follows the item's sale and not
    // the item.
    ASSERT_TRUE(foca(*lista->gridDet, venda, QStringLiteral("Tran")));
    EXPECT_TRUE(lista->dsPag->isVisible());
    EXPECT_EQ(linhasDoPainel().value(2), QStringLiteral("PIX ") + MoedaStr(din("4.59")));
    lista->cmRes->click();

    // A payment-link sale shows no edit button; other pages hide the dock.
    executa(QStringLiteral("UPDATE Tran SET Vq = :v WHERE ID = :id"),
            {{"v", Variant(true)}, {"id", Variant(venda)}});
    lista->FiltraDados();
    ASSERT_TRUE(foca(*lista->Grid, venda));
    // The button is not merely hidden for a link sale, it does not exist, so code that uses it has
    // to test for null.
    EXPECT_EQ(lista->FramePagamento->btnEditar, nullptr);
    lista->SetPaginaAtiva(TfbVendas2::pgPend);
    ASSERT_TRUE(foca(*lista->gridPend, pedido));
    EXPECT_FALSE(lista->dsPag->isVisible());
    lista->hide();
}

// The first click on a row of a page's grid selects that row, and it stays selected when the list is read
// again behind it (its start-up filtering, an event from another terminal).
TEST_P(ListaVendas, TheFirstClickSelectsTheRowItLandsOnAndARefreshKeepsIt) {
    // Clicks with the mouse on the third row and not on the first, which a grid could also select
    // by itself.
    ASSERT_GT(abreCaixa(), 0);
    for (const char *preco : {"1.11", "2.22", "3.33"})
        posta(1, preco, true);
    lista->FiltraDados();
    lista->resize(1180, 560);
    lista->show();
    lista->SetPaginaAtiva(TfbVendas2::pgPend);
    widgets::DataGrid &g = *lista->gridPend;
    ASSERT_EQ(linhas(g), 3);
    const QModelIndex terceira = g.model()->indexOfDataRow(2, g.columnIndex(QStringLiteral("NomeCliente")));
    // The ID is noted before the click, because after a reload the same sale may be in another
    // position.
    const std::int32_t id =
        g.model()->snapshot().value(2, g.model()->snapshot().fieldIndex(QStringLiteral("ID"))).toInt();
    QTest::mouseClick(g.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      g.tableView()->visualRect(terceira).center());
    QApplication::processEvents();
    EXPECT_EQ(g.currentValue(QStringLiteral("ID")).toInt(), id);
    // The refresh replaces the grid's rows, so the selection has to be found again by the
    // transaction and not by its position.
    lista->Refresh();
    EXPECT_EQ(g.currentValue(QStringLiteral("ID")).toInt(), id);
    lista->hide();
}

// Both views of the sales page, as docs/ shows them (written when QZ_TELAS names a folder).
TEST_P(ListaVendas, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Runs for SQLite only; the second database would write the same file names over again.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    FormatoBrasil br;
    ASSERT_GT(abreCaixa(), 0);
    const std::int64_t cafe = produto(QString::fromUtf8("Café torrado 500 g"));
    const std::int64_t leite = produto(QStringLiteral("Leite integral 1 L"));
    const std::int64_t queijo = produto(QStringLiteral("Queijo minas frescal"));
    const std::int64_t manteiga = produto(QStringLiteral("Manteiga com sal 200 g"));
    // Five products, so that the item list is long enough to be worth opening; they add up to
    // 69.03.
    auto grande = makeSale({{pao, 6, din("0.75")},
                            {cafe, 1, din("18.90")},
                            {leite, 2, din("5.49")},
                            {queijo, 1, din("23.40")},
                            {manteiga, 1, din("11.25")}},
                           {{EspecieDinheiro, din("70")}});
    dados->CM().SalvaMovEst(*grande);
    // Paid in cash alone. Its second icon comes from the payment codes written to the row further
    // down.
    const std::int32_t duasFormas = posta(3, "0.75");
    // Two coffees at 18.90 make 37.80, split into 20.00 and 17.80. This is the sale whose payment
    // dock is pictured.
    auto cartao = makeSale({{cafe, 2, din("18.90")}},
                           {{EspecieDinheiro, din("20.00")}, {especie(QStringLiteral("PIX")), din("17.80")}});
    dados->CM().SalvaMovEst(*cartao);
    posta(2, "4.17", true);
    // Cancelled at once, to have a cancelled row in the picture; the option switched on below
    // makes it visible.
    const std::int32_t cancelada = posta(4, "2.50");
    dados->CM().CancelaTran(cancelada, QStringLiteral("admin"), QString());
    executa(QStringLiteral("UPDATE Tran SET ids_pagto = :p WHERE ID = :id"),
            {{"p", Variant(QStringLiteral("1,d"))}, {"id", Variant(duasFormas)}});
    executa(QStringLiteral("UPDATE MovEst SET Obs = :o WHERE Produto = :p"),
            {{"o", Variant(QStringLiteral("Fatiar fino"))}, {"p", Variant(queijo)}});
#ifdef QZ_IMAGENS
    TdmImgEsp imagens(QStringLiteral(QZ_IMAGENS));
#endif
    lista->cmCancelados->trigger();
    // Widens the scope to all registers before the first picture is taken.
    lista->cmTodosCaixas->click();
    lista->resize(1180, 560);
    lista->show();
    QApplication::processEvents();
    EXPECT_TRUE(lista->grab().save(QDir(pasta).filePath(QStringLiteral("vendas-resumida.png"))));
    // The payment dock of a sale paid in two parts.
    ASSERT_TRUE(foca(*lista->Grid, std::int32_t(valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"),
                                                      {{"u", Variant(cartao->UID())}})
                                                    .toInt())));
    QApplication::processEvents();
    EXPECT_TRUE(lista->dsPag->isVisible());
    EXPECT_TRUE(lista->grab().save(QDir(pasta).filePath(QStringLiteral("vendas-painel-pagamento.png"))));
    lista->cmDet->click();
    QApplication::processEvents();
    EXPECT_TRUE(lista->grab().save(QDir(pasta).filePath(QStringLiteral("vendas-por-produto.png"))));

    // A fiscal store at the two common screen widths: the status badges, a rejected and a contingency
    // document with their tabs, the open order's tab in its colour.
    executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFCe = :s"), {{"s", Variant(true)}});
    // The setting was changed by SQL, so the module's table must be read again before the list
    // asks whether NFC-e is issued.
    dados->Tab().tNFConfig.refresh();
    const std::int32_t rejeitada = posta(1, "12.90");
    const std::int32_t contingencia = posta(2, "3.45");
    // Gives one sale each of the three states to be pictured: 50 rejected, 20 contingency and 100
    // approved. The last one reuses the sale with two icons.
    for (auto [id, status] :
         {std::pair{std::int64_t(rejeitada), 50}, std::pair{std::int64_t(contingencia), 20},
          std::pair{std::int64_t(duasFormas), 100}})
        executa(QStringLiteral("UPDATE Tran SET StatusNFE = :s, TipoNFE = 1 WHERE ID = :id"),
                {{"s", Variant(status)}, {"id", Variant(id)}});
    lista->cmRes->click();
    // Turning fiscal issuing on changes which buttons and pages are offered, so the list has to
    // work them out again before the pictures.
    lista->AtualizaDireitos();
    for (const QSize tamanho : {QSize(1024, 768), QSize(1366, 768)}) {
        lista->resize(tamanho);
        // The layout follows a resize through events; without this the picture could show the old
        // arrangement.
        QApplication::processEvents();
        EXPECT_TRUE(lista->grab().save(QDir(pasta).filePath(
            QStringLiteral("vendas-%1x%2.png").arg(tamanho.width()).arg(tamanho.height()))));
    }
    lista->hide();
    // Flips the stored option back, since it was switched on above.
    lista->cmCancelados->trigger();
}

// Each test of the fixture runs once per database, so the SQL in them has to be understood by both
// SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, ListaVendas, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
