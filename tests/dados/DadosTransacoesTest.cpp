// The main data module's entry points that start and edit transactions, against the real store server, with
// scripted dialogs in the slots acting as the user.
#include <gtest/gtest.h>

#include <QFile>

#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "objects/PastaPrograma.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzProcesso.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

// Plays the user in the module's transaction entry points: the editor and the other dialogs are
// functions in global slots, and the editor's one records how it was opened and then runs the
// test's own edit. Each test prepares products, sales or an open register, makes one call and
// compares the stored Tran, MovEst and PagEspecies rows with exact amounts. Where a call must
// change nothing, the tables are dumped to text before and after. This helper reads amounts from
// text, so no binary fraction gets into the expected values.
Currency dinTran(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// What the editor was opened with.
struct Aberto {
    // The values are copied out of the transaction while the editor slot runs, since the reference
    // it gets is not kept beyond the call.
    bool novo = false;
    bool podeSalvar = false;
    int tipo = 0;
    int cliente = 0;
    bool pagPend = false;
    bool fidResgate = false;
    QString func;
    QString vendedor;
    QString uid;
    std::uint8_t modoCompra = 0;
};

class DadosTransacoes : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base only ends the base's own SetUp, so it has to be
        // asked about here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        // Stands in for the editor: it notes the state of the transaction first, so that a
        // scripted edit cannot alter what was recorded, then returns 1 for a saved edit or
        // whatever the script answers.
        DialogosDados().TFrmME2_Editar = [this](bool aNovo, TqzMovEst &ME, bool aPodeSalvar) -> std::uint8_t {
            Aberto a;
            a.novo = aNovo;
            a.podeSalvar = aPodeSalvar;
            a.tipo = ME.Tipo();
            a.cliente = ME.Cliente();
            a.pagPend = ME.PagPend();
            a.fidResgate = ME.FidResgate();
            a.func = ME.Func();
            a.vendedor = ME.Vendedor();
            a.uid = ME.UID();
            a.modoCompra = ME.ModoCompra();
            aberturas.push_back(a);
            return edicao ? edicao(ME) : 1;
        };
    }
    void TearDown() override {
        // The flag is static and the marker is a file, so either could otherwise make a later
        // test's parked transaction start early.
        TqzProcesso::SetProcessarEvento(false);
        QFile::remove(CaminhoPrograma(QStringLiteral("depend_xml.ini")));
        LojaAberta::TearDown();
    }
    // A sale of the lines paid in cash, through the module's client; its id.
    std::int32_t venda(const std::vector<SaleLine> &linhas) {
        // The cash payment is exactly the sum of price times quantity, so the sale leaves nothing
        // owing. The ID is then found through the UID, which is known before saving.
        Currency total;
        for (const SaleLine &l : linhas)
            total += l.unitario * l.quant;
        auto me = makeSale(linhas, {{EspecieDinheiro, total}});
        dados->CM().SalvaMovEst(*me);
        return std::int32_t(
            valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}}).toInt());
    }
    // Lists the lines still valid as "product xquantity unit total", for example "7 x2 3.15 6.30".
    // A null Cancelado counts as valid, and sorting by product keeps the text independent of the
    // order in which lines were written.
    QString itens(std::int64_t tran) {
        QStringList out;
        auto q =
            consulta(*db,
                     QStringLiteral("SELECT Produto, Quant, Unitario, Total FROM MovEst WHERE Tran = :t AND "
                                    "(Cancelado IS NULL OR Cancelado = :f) ORDER BY Produto"),
                     {{"t", Variant(tran)}, {"f", Variant(false)}});
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("%1 x%2 %3 %4")
                       .arg(q.field(0).asInt64())
                       .arg(q.field(1).asDouble())
                       .arg(q.field(2).asCurrency().toString(2), q.field(3).asCurrency().toString(2));
        return out.join(QStringLiteral("; "));
    }
    std::vector<Aberto> aberturas;
    // The test's edit of the open transaction: 1 saves, 0 cancels. Left empty, the editor is saved
    // unchanged.
    std::function<std::uint8_t(TqzMovEst &)> edicao;
};

TEST_P(DadosTransacoes, NewSaleOpensTheEditorWithTheOperatorAsSeller) {
    qz::Guid uid;
    EXPECT_EQ(dados->NovaVenda(uid, 12, true, true, 0), 1) << "an order needs no open register";
    ASSERT_EQ(aberturas.size(), 1u);
    const Aberto &a = aberturas.back();
    EXPECT_TRUE(a.novo);
    EXPECT_TRUE(a.podeSalvar);
    EXPECT_EQ(a.tipo, 4);
    EXPECT_EQ(a.cliente, 12);
    EXPECT_TRUE(a.pagPend);
    EXPECT_TRUE(a.fidResgate);
    EXPECT_EQ(a.func, QStringLiteral("admin"));
    EXPECT_EQ(a.vendedor, QStringLiteral("admin"));
    // The caller gets back the UID of the very transaction that the editor saw.
    EXPECT_EQ(TqzMovEst::TextoGuid(a.uid), uid);

    // When a seller must be named, the operator is no longer filled in as one.
    ConfigGlobal().ExigirVendedor = true;
    dados->NovaVenda(uid, 0, true, false, 0);
    EXPECT_EQ(aberturas.back().vendedor, QString());
    ConfigGlobal().ExigirVendedor = false;

    // A sale needs a register: the refused opening leaves the editor shut.
    DialogosDados().TFrmAbrirCaixa_Abrir = [](Currency &) { return false; };
    EXPECT_EQ(dados->NovaVenda(uid, 0, false, false, 0), 0);
    // Still the two openings from before: the refusal came ahead of the editor, and neither a
    // register nor a sale was stored.
    EXPECT_EQ(aberturas.size(), 2u);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Caixa")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), 0);
}

TEST_P(DadosTransacoes, EmptyEditorSlotNamesTheDialogAndSendsNothing) {
    // Takes out the function that SetUp put in.
    DialogosDados().TFrmME2_Editar = nullptr;
    qz::Guid uid;
    try {
        dados->NovaVenda(uid, 0, true, false, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("O editor de vendas ainda não está disponível neste programa."));
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), 0);
}

TEST_P(DadosTransacoes, ParkedPurchaseReopensAfterTheInstallerWithTheSameCustomerAndFlags) {
    ConfigGlobal().Pais = QStringLiteral("BR");
    int perguntas = 0;
    // The first question is left with false, which parks the purchase; the second, after the
    // installer, is confirmed. The mode is set both times, but it counts only when the dialog is
    // confirmed.
    DialogosDados().TFrmModoCompra_ObtemOpcao = [&](std::uint8_t &modo, const QString &nome, bool emitir,
                                                    bool) {
        EXPECT_EQ(nome, QStringLiteral("Compra"));
        EXPECT_TRUE(emitir);
        modo = 1;
        return ++perguntas > 1;
    };
    // The case without the marker must come first: the file made in the second round is removed
    // only in TearDown.
    for (const bool marcador : {false, true}) {
        SCOPED_TRACE(marcador ? "marker present" : "no marker");
        perguntas = 0;
        aberturas.clear();
        if (marcador) {
            QFile f(CaminhoPrograma(QStringLiteral("depend_xml.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Zero means that nothing was opened: the purchase is put aside in TqzProcesso and the
        // timer is started to bring it back.
        EXPECT_EQ(dados->NovoMovEst(5, 7, true, true, 3, false), 0);
        EXPECT_TRUE(aberturas.empty());
        EXPECT_TRUE(dados->Evento().isActive());
        const TqzProcesso &p = TqzProcesso::Get();
        EXPECT_EQ(p.TipoTran, 5);
        EXPECT_EQ(p.Cliente, 7);
        EXPECT_EQ(p.Tamanho, 3);
        // Ticks before the installer ends do nothing.
        dados->EventoTimer();
        dados->EventoTimer();
        EXPECT_TRUE(aberturas.empty());
        // This is the signal that the installer has ended; the next tick clears it and only later
        // ones count as passes.
        TqzProcesso::SetProcessarEvento(true);
        dados->EventoTimer(); // takes the flag
        EXPECT_FALSE(TqzProcesso::ProcessarEvento());
        // One pass when the marker is there, five at most otherwise.
        const int passos = marcador ? 1 : 5;
        // Runs all passes but the last. Without the marker that is four ticks that must open
        // nothing, and the fifth, below, opens the editor; with the marker the loop does not run
        // at all.
        for (int i = 1; i < passos; ++i)
            dados->EventoTimer();
        EXPECT_TRUE(aberturas.empty());
        dados->EventoTimer();
        ASSERT_EQ(aberturas.size(), 1u);
        EXPECT_EQ(aberturas[0].tipo, 5);
        EXPECT_EQ(aberturas[0].cliente, 7);
        // Customer, pending payment and loyalty flag have survived the wait, and the timer stops
        // once the purchase is open.
        EXPECT_TRUE(aberturas[0].pagPend);
        EXPECT_TRUE(aberturas[0].fidResgate);
        EXPECT_EQ(aberturas[0].modoCompra, 1);
        EXPECT_FALSE(dados->Evento().isActive());
    }
    // A purchase whose NF-e the store issues is a purchase with mode 3, asked nothing.
    perguntas = 0;
    // Kind 33 is turned into kind 5 before the editor opens, so the mode is the only trace of it.
    dados->NovoMovEst(33, 0, false, false, 0, false);
    EXPECT_EQ(aberturas.back().tipo, 5);
    EXPECT_EQ(aberturas.back().modoCompra, 3);
    EXPECT_EQ(perguntas, 0);
}

TEST_P(DadosTransacoes, StockAndCostCorrectionsPostOnlyRealChanges) {
    const std::int64_t p = produto(QStringLiteral("Parafuso"), false);
    struct Caso {
        double ant;
        double novo;
        int tipo; // 0: nothing sent
        double quant;
    };
    // The sign of the difference picks the kind, and the quantity sent is positive: 2 to 5 gives
    // kind 6 with 3, 5 to 2 gives kind 7 with 3. A change of 0.0003 posts nothing, while 0.289 to
    // 0.29 must still post 0.001 although neither number is exact in binary.
    const Caso casos[] = {
        {1.0004, 1.0001, 0, 0}, {2, 5, 6, 3}, {5, 2, 7, 3}, {0.289, 0.29, 6, 0.001}, {2.5, 2.5, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.ant << " -> " << c.novo);
        const std::int64_t antes = conta(QStringLiteral("SELECT COUNT(*) FROM Tran"));
        // The return value tells whether a correction was sent, not whether the call failed.
        EXPECT_EQ(dados->CorrigeEstoque(std::uint32_t(p), c.ant, c.novo), c.tipo != 0);
        if (c.tipo == 0) {
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), antes);
            continue;
        }
        const auto id = valor(QStringLiteral("SELECT MAX(ID) FROM Tran")).toInt64();
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Tipo FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}).toInt(),
            c.tipo);
        // No register is open in this test, and the correction is stored with register 0.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Caixa FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}).toInt64(),
            0);
        EXPECT_NEAR(valor(QStringLiteral("SELECT Quant FROM MovEst WHERE Tran = :id"), {{"id", Variant(id)}})
                        .toDouble(),
                    c.quant, 1e-9);
    }
    // A cost correction is a transaction of kind 16 that carries the new cost as both cost and
    // unit price.
    EXPECT_TRUE(dados->CorrigeCusto(std::uint32_t(p), dinTran("3.47")));
    const auto id = valor(QStringLiteral("SELECT MAX(ID) FROM Tran")).toInt64();
    EXPECT_EQ(valor(QStringLiteral("SELECT Tipo FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}).toInt(),
              16);
    EXPECT_EQ(moeda(QStringLiteral("SELECT CustoU FROM MovEst WHERE Tran = :id"), {{"id", Variant(id)}}),
              dinTran("3.47"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Unitario FROM MovEst WHERE Tran = :id"), {{"id", Variant(id)}}),
              dinTran("3.47"));
}

TEST_P(DadosTransacoes, ScriptedEditPostsTheChangedRemovedAndNewItems) {
    abreCaixa();
    const std::int64_t a = produto(QStringLiteral("Caneta"));
    const std::int64_t b = produto(QStringLiteral("Caderno"));
    const std::int64_t c = produto(QStringLiteral("Borracha"));
    const std::int64_t n = produto(QStringLiteral("Estojo"));
    const std::int32_t id =
        venda({{a, 2, dinTran("3.15")}, {b, 2, dinTran("10.05")}, {c, 2, dinTran("5.05")}});
    ASSERT_GT(id, 0);
    // Does all three edits in one go: the second line drops from 2 to 1, the third is deleted and
    // a new product comes in.
    edicao = [&](TqzMovEst &ME) -> std::uint8_t {
        TqzItemMovEst *dois = ME.Itens().GetItem(1);
        dois->imQuant = 1;
        // The line's total before discount is a field of its own, so it has to be set along with
        // the quantity.
        dois->imTotalSemDesc = dois->imUnitario;
        ME.Itens().Delete(2);
        TqzItemMovEst *novo = ME.NewIME();
        novo->imProduto = std::uint32_t(n);
        novo->imQuant = 1;
        novo->imUnitario = dinTran("20.15");
        novo->imTotalSemDesc = dinTran("20.15");
        novo->imItem = 4;
        // The total stays, so the stored cash payment still covers it.
        ME.SetTotalBruto(ME.Itens().calcTotalBruto());
        return 1;
    };
    dados->EditarTran(id, true);
    ASSERT_EQ(aberturas.size(), 1u);
    EXPECT_FALSE(aberturas[0].novo);
    EXPECT_TRUE(aberturas[0].podeSalvar);
    EXPECT_EQ(itens(id),
              QStringLiteral("%1 x2 3.15 6.30; %2 x1 10.05 10.05; %3 x1 20.15 20.15").arg(a).arg(b).arg(n));

    // A cancelled editor sends nothing; a register that is not the open one makes the editor read-only.
    const QString antes = dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst")});
    edicao = [](TqzMovEst &ME) -> std::uint8_t {
        ME.Itens().Delete(0);
        return 0;
    };
    dados->EditarTran(id, true);
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst")}), antes);
    // No open register has this number, so the sale belongs to another one. The script deletes a
    // line and answers 1, and still nothing may be stored.
    dados->Estado.CaixaAberto = 9999;
    edicao = [](TqzMovEst &ME) -> std::uint8_t {
        ME.Itens().Delete(0);
        return 1;
    };
    dados->EditarTran(id, true);
    EXPECT_FALSE(aberturas.back().podeSalvar);
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst")}), antes);
}

TEST_P(DadosTransacoes, RefusedPaymentLinkLeavesTheStoredSaleAsItWas) {
    abreCaixa();
    const std::int64_t a = produto(QStringLiteral("Caneta"));
    const std::int32_t id = venda({{a, 3, dinTran("2.35")}});
    // Marks the stored sale as one paid by link, which is what brings the notice and the link
    // dialog into the saving of an edit.
    executa(QStringLiteral("UPDATE Tran SET Vq = :t WHERE ID = :id"),
            {{"t", Variant(true)}, {"id", Variant(id)}});
    const QString antes =
        dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("PagEspecies")});
    edicao = [](TqzMovEst &ME) -> std::uint8_t {
        // Only the quantity changes here and the line's total stays, so the amount asked for below
        // is still 3 x 2.35 = 7.05.
        ME.Itens().GetItem(0)->imQuant = 2;
        return 1;
    };
    int avisos = 0;
    DialogosDados().TfrmAvisoTiluza_confirma = [&] {
        ++avisos;
        return true;
    };
    Currency pedido;
    // Notes the amount the link is asked for and then refuses it, as a user closing the dialog
    // would.
    DialogosDados().TfrmGetVq_editar = [&](const QString &, std::int32_t, Currency valor, std::uint8_t &,
                                           bool pos) {
        pedido = valor;
        EXPECT_FALSE(pos);
        return false;
    };
    dados->EditarTran(id, true);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(pedido, dinTran("7.05"));
    // The refusal comes before anything is written: even the changed quantity is not stored.
    EXPECT_EQ(
        dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("PagEspecies")}),
        antes);
}

TEST_P(DadosTransacoes, OrderBecomesAPaymentLinkSaleWhenTheLinkIsMade) {
    // A new store has its payment-link kind, 5 (after cash, the cards and PIX).
    ASSERT_TRUE(espera([] { return gEspecies().IDEspecieVq() == 5; }));
    const std::int64_t a = produto(QStringLiteral("Caneta"));
    // An order is a sale without payments and with the pending flag; it is saved here with no
    // register open.
    auto pedido = makeSale({{a, 3, dinTran("2.35")}}, {});
    pedido->SetPagPend(true);
    dados->CM().SalvaMovEst(*pedido);
    const QString uid = pedido->UID();
    const Params porUid{{"u", Variant(uid)}};

    // Declining the notice ends the conversion before the link dialog, and the order keeps its
    // state.
    DialogosDados().TfrmAvisoTiluza_confirma = [] { return false; };
    EXPECT_FALSE(dados->ConvertePedido_Vq(uid));
    const Params vqPorUid{{"u", Variant(uid)}, {"t", Variant(true)}};
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UID = :u AND Vq = :t"), vqPorUid), 0);

    Currency pedidoLink;
    DialogosDados().TfrmAvisoTiluza_confirma = [] { return true; };
    // Accepts the link. The dialog gets the order's UID and its full total, 3 x 2.35 = 7.05.
    DialogosDados().TfrmGetVq_editar = [&](const QString &tran, std::int32_t, Currency v, std::uint8_t &,
                                           bool) {
        EXPECT_EQ(tran, uid);
        pedidoLink = v;
        return true;
    };
    EXPECT_TRUE(dados->ConvertePedido_Vq(uid));
    EXPECT_EQ(pedidoLink, dinTran("7.05"));
    // The module also notes that the links are to be shown at the next refresh.
    EXPECT_TRUE(dados->MostrarVqAoAtualizar);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UID = :u AND Vq = :t"), vqPorUid), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT StatusVq FROM Tran WHERE UID = :u"), porUid).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT TipoVq FROM Tran WHERE UID = :u"), porUid).toString(),
              QStringLiteral("MP"));
    const auto id = valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), porUid).toInt64();
    // The order had no payment before; the conversion adds one of the link kind for the whole
    // amount.
    EXPECT_EQ(valor(QStringLiteral("SELECT Especie FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(id)}})
                  .toInt(),
              5);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(id)}}),
              dinTran("7.05"));
}

TEST_P(DadosTransacoes, WholeSaleReturnCutsTheUnitPrice) {
    abreCaixa();
    const std::int64_t a = produto(QStringLiteral("Kit"));
    // 3 x 33.3333 is 99.9999, and the update below makes the stored total 100, so unit price and
    // total no longer agree to the cent.
    const std::int32_t id = venda({{a, 3, dinTran("33.3333")}});
    executa(QStringLiteral("UPDATE MovEst SET Total = :t WHERE Tran = :id"),
            {{"t", Variant(dinTran("100"))}, {"id", Variant(id)}});
    const QString uid =
        valor(QStringLiteral("SELECT UID FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}).toString();
    dados->DevolverVenda(uid);
    const auto dev = valor(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = 18")).toInt64();
    // With no return stored, MAX gives null, which reads as 0 and stops the test here.
    ASSERT_GT(dev, id);
    // The unit price is cut to 33.33 and the total worked out from it, 3 x 33.33 = 99.99; the
    // sale's own 100 is not carried over.
    EXPECT_EQ(itens(dev), QStringLiteral("%1 x3 33.33 99.99").arg(a));
    // An unknown sale sends nothing.
    const std::int64_t n = conta(QStringLiteral("SELECT COUNT(*) FROM Tran"));
    dados->DevolverVenda(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), n);
}

// Gives the parameterized tests above the database backends to run on; without such a line
// GoogleTest has no values for them.
QZ_DB_BACKENDS(DadosTransacoes);

} // namespace
} // namespace qz::test
