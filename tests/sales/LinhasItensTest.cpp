// The item frames of the editor on a real store: the texts of item and total lines, the removal of a kit,
// the freight line and the right to delete it, keyboard navigation over the visible lines and the zoom kept
// in the local settings file.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "FormatoLoja.h"
#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/widgets/MyPanel.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"

namespace qz::test {
namespace {

// Builds a sale in memory, shows its item and total frames in a real window, and checks the texts,
// removal, focus movement and zoom a user would meet. Most tests follow one path: item() fills the
// shared transaction me, mostra() puts a new root on it, and linha() goes from an item back to its
// frame. Items therefore have to be added before mostra(), and linha() is used only after it. The
// store behind the fixture supplies the customer and the users, while the zoom test needs only a
// root and the local settings.
class LinhasItens : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or skip in the base SetUp() returns only from that function, so it has
        // to be tested again here.
        if (HasFatalFailure() || IsSkipped()) return;
        formato = std::make_unique<FormatoBrasil>();
        me.SetTipo(ttVenda);
    }
    void TearDown() override {
        formato.reset();
        // mostra() makes root's panPri a child of janela through the layout, and a QWidget deletes
        // its children. The root therefore goes first, while the window still exists.
        root.reset();
        janela.reset();
        LojaAberta::TearDown();
    }
    TqzItemMovEst *item(std::uint32_t produto, const QString &descr, double quant, const char *unit,
                        const char *total, bool fracao = false) {
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = produto;
        it->imProdutoDescr = descr;
        // Quantity, unit price and total are stored as given, with no check that they agree, so
        // the caller does the sum: 2.5 x 39.90 = 99.75. Only the gross total of the transaction is
        // recalculated, after each item. A discount set on the returned item comes after that.
        it->imQuant = quant;
        it->imFracao = fracao;
        it->imUnitario = M(unit);
        it->imTotalSemDesc = M(total);
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        return it;
    }
    // The root on the transaction, in a shown and active window.
    void mostra() {
        root = std::make_unique<TFrmIME_Root>();
        janela = std::make_unique<QWidget>();
        auto *lay = new QVBoxLayout(janela.get());
        lay->addWidget(root->panPri);
        janela->resize(700, 520);
        root->Init(&me);
        janela->show();
        janela->activateWindow();
        // A failed ASSERT leaves only mostra(), which is why its callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        QTest::qWait(120); // the 50 ms timers of lines and widths
    }
    static TFrmIME_Prod *linha(TqzItemMovEst *it) { return qobject_cast<TFrmIME_Prod *>(it->_Ref.get()); }
    std::int32_t cliente(const QString &nome) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(nome);
        t.post();
        // Read after post() from the record just written, so the caller gets the ID the store
        // holds for it.
        return t.field(QStringLiteral("ID")).asInt();
    }
    static QStringList visiveis(TFrmIME_Root &r) {
        QStringList l;
        // The order of this list is the order of the expected texts, each in the form "left =
        // right". A hidden frame adds nothing, so an empty result means that no total line shows.
        for (TFrmIME_Valor *v :
             {r.FTotalProd, r.FDesconto, r.FSubTotal, r.FFrete, r.FOutDesp, r.FTotal, r.FTotalFinal})
            if (v->Visible()) l << v->lbTextoL->text() + QStringLiteral(" = ") + v->lbTextoR->text();
        return l;
    }

    std::unique_ptr<FormatoBrasil> formato;
    // The root keeps working on this object through the pointer given to Init(), so it is declared
    // before root and outlives it.
    TqzMovEst me;
    std::unique_ptr<TFrmIME_Root> root;
    std::unique_ptr<QWidget> janela;
};

TEST_P(LinhasItens, ItemLinesShowQuantityPriceDiscountAndHideKitChildren) {
    TqzItemMovEst *queijo = item(11, QStringLiteral("Queijo kg"), 2.5, "39.90", "99.75", true);
    TqzItemMovEst *pao = item(12, QStringLiteral("Pão"), 3, "0.75", "2.25");
    // The line's total is net, 2.25 - 0.25 = 2.00, and lbDescItem spells out the subtraction.
    pao->imDescItem = M("0.25");
    TqzItemMovEst *brinde = item(13, QStringLiteral("Brinde"), 1, "0", "0");
    brinde->imDescItem = M("0.0009");
    brinde->imComboFilho = true;
    ASSERT_NO_FATAL_FAILURE(mostra());
    EXPECT_EQ(linha(queijo)->lbTextoL->text(), QStringLiteral("2,500  x  R$ 39,90"));
    EXPECT_EQ(linha(queijo)->lbTextoR->text(), QStringLiteral("R$ 99,75"));
    EXPECT_EQ(linha(queijo)->lbItemPos->text(), QStringLiteral("1."));
    EXPECT_EQ(linha(pao)->lbTextoL->text(), QStringLiteral("3  x  R$ 0,75"));
    EXPECT_EQ(linha(pao)->lbTextoR->text(), QStringLiteral("R$ 2,00"));
    EXPECT_EQ(linha(pao)->lbDescItem->text(), QStringLiteral("R$ 2,25 - R$ 0,25"));
    EXPECT_TRUE(linha(pao)->lbDescItem->isVisible());
    EXPECT_FALSE(linha(queijo)->lbDescItem->isVisible());
    EXPECT_FALSE(linha(brinde)->Visible()) << "a kit child's line exists but is hidden";
    // The panel of a kit child is hidden, so isVisible() would be false whatever the discount.
    // isVisibleTo() asks whether the label would show if its panel did.
    EXPECT_FALSE(linha(brinde)->lbDescItem->isVisibleTo(linha(brinde)->panPri)) << "below 0.001 no discount";
}

TEST_P(LinhasItens, TotalLinesShowByTheTransactionAndTheTotalIsWhatIsPaid) {
    struct Caso {
        const char *nome;
        std::function<void()> monta;
        // The complete expected output of visiveis(), so an extra line fails the case as much as a
        // missing one.
        QStringList linhas;
    };
    const Caso casos[] = {
        {"one item", [this] { item(1, QStringLiteral("A"), 2, "10.99", "21.98"); }, {}},
        {"two of 1",
         [this] {
             item(1, QStringLiteral("A"), 1, "10.99", "10.99");
             item(2, QStringLiteral("B"), 1, "5.01", "5.01");
         },
         {"2 Itens (Qtd: 2) = R$ 16,00"}},
        {"discount with freight",
         [this] {
             item(1, QStringLiteral("A"), 2, "10.99", "21.98");
             // 1.98 of 21.98 is 9.008%, shown as 9,01%. The subtotal is 21.98 - 1.98 = 20.00, and
             // the freight of 7.50 brings the total to 27.50.
             me.SetDescRat(M("1.98"));
             me.SetFrete(M("7.50"));
             me.SetEntregar(true);
         },
         {"Desconto (9,01%) = -R$ 1,98", "SubTotal = R$ 20,00", "Frete = R$ 7,50", "Total = R$ 27,50"}},
        {"freight not delivered, other expenses",
         [this] {
             item(1, QStringLiteral("A"), 2, "10.99", "21.98");
             // Entregar stays false, so the freight gets no line of its own, yet it still counts:
             // 21.98 + 7.50 + 3.33 = 32.81.
             me.SetFrete(M("7.50"));
             me.SetOutDesp(M("3.33"));
         },
         {"Outras Despesas = R$ 3,33", "Total = R$ 32,81"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The transaction is shared by the cases, so whatever one of them sets is cleared before
        // the next. The gross total needs no reset because each case calls item(), which sets it
        // again.
        me.Itens().Limpa();
        me.SetDescRat({});
        me.SetFrete({});
        me.SetOutDesp({});
        me.SetEntregar(false);
        c.monta();
        ASSERT_NO_FATAL_FAILURE(mostra());
        EXPECT_EQ(visiveis(*root), c.linhas);
        EXPECT_FALSE(root->FTotalFinal->Visible());
    }
}

TEST_P(LinhasItens, RemovingAKitParentReportsEachChildFirstAndTheFreightNeedsRight5) {
    TqzItemMovEst *cafe = item(21, QStringLiteral("Café"), 1, "12.00", "12.00");
    TqzItemMovEst *kit = item(22, QStringLiteral("Kit churrasco"), 1, "50.00", "50.00");
    kit->imComboPai = true;
    kit->imDescItem = M("5.00");
    // The kit's discount is entered on the item and in the transaction's sum. Removing the kit
    // must bring that sum back to zero.
    me.SetDescItens(M("5.00"));
    for (std::uint32_t p : {23u, 24u}) {
        TqzItemMovEst *f = item(p, QStringLiteral("parte"), 1, "0", "0");
        f->imComboFilho = true;
        // A child points to its parent by imUID, and this link is what ties both parts to the kit
        // when it is deleted.
        f->imUID_ComboPai = kit->imUID;
    }
    me.SetFrete(M("8.00"));
    me.SetEntregar(true);
    ASSERT_NO_FATAL_FAILURE(mostra());
    QList<std::uint32_t> removidos;
    root->FRemoveuItem = [&](TqzItemMovEst &it) { removidos << it.imProduto; };
    linha(kit)->FocusThis();
    QTest::keyClick(linha(kit)->panItem, Qt::Key_Delete);
    // The children go last to first and the parent after them, from a single Delete on the kit's
    // line.
    EXPECT_EQ(removidos, (QList<std::uint32_t>{24, 23, 22}));
    ASSERT_EQ(me.Itens().Count(), 1);
    EXPECT_EQ(me.Itens().GetItem(0), cafe);
    EXPECT_EQ(me.DescItens(), Currency());
    EXPECT_TRUE(linha(cafe)->GetHasFocus()) << "the focus goes to a line that is left";
    EXPECT_EQ(root->Selected(), linha(cafe));

    // The freight's delete image: only a user with right 5 clears it.
    const auto apagaFrete = [&] {
        root->FFrete->FocusThis();
        // The delete image has to be showing before the key is sent, so the helper waits up to two
        // seconds for it after the focus moves.
        ASSERT_TRUE(espera([&] { return root->FFrete->btnApagar->isVisible(); }, 2000));
        QTest::keyClick(root->FFrete->panItem, Qt::Key_Delete);
    };
    TqzUsuario ana;
    ana.SetUsername(QStringLiteral("ana"));
    ana.SetNome(QStringLiteral("Ana"));
    // The user must be in the store before the login by name. No right is given to her here, so
    // the first attempt leaves the freight at 8.00.
    dados->CM().SalvaAlteracoesObj(ana, true);
    entraNaLojaComo(dados, QStringLiteral("ana"));
    apagaFrete();
    EXPECT_EQ(me.Frete(), M("8.00"));
    EXPECT_TRUE(root->FFrete->Visible());
    // Only the user changes, the root and its freight frame stay the same, so the right has to be
    // looked up when the key is pressed.
    entraNaLojaComo(dados, QStringLiteral("admin"));
    apagaFrete();
    EXPECT_EQ(me.Frete(), Currency());
    EXPECT_FALSE(root->FFrete->Visible());
}

TEST_P(LinhasItens, DownFromTheContactPassesTheVisibleLinesOnlyAndUpComesBack) {
    me.SetCliente(cliente(QStringLiteral("Maria das Dores")));
    TqzItemMovEst *a = item(31, QStringLiteral("A"), 1, "1.00", "1.00");
    TqzItemMovEst *kit = item(32, QStringLiteral("Kit"), 1, "9.00", "9.00");
    kit->imComboPai = true;
    TqzItemMovEst *filho = item(33, QStringLiteral("parte"), 1, "0", "0");
    filho->imComboFilho = true;
    filho->imUID_ComboPai = kit->imUID;
    TqzItemMovEst *b = item(34, QStringLiteral("B"), 1, "2.00", "2.00");
    // The discount makes the discount and total lines visible, which puts them on the path of the
    // arrow keys.
    me.SetDescRat(M("1.00"));
    ASSERT_NO_FATAL_FAILURE(mostra());
    EXPECT_EQ(root->FCli->lbNomeCli->text(), QStringLiteral("Maria das Dores"));
    root->FCli->FocusThis();
    ASSERT_TRUE(root->FCli->GetHasFocus());
    const std::vector<TFrmIME_Base *> esperado = {linha(a),         linha(kit),      linha(b),
                                                  root->FTotalProd, root->FDesconto, root->FTotal};
    std::vector<TFrmIME_Base *> descendo;
    // One press more than there are lines: six presses reach FTotal and the seventh must leave the
    // focus there. The focused widget is fetched anew each time because every move changes it.
    for (std::size_t i = 0; i < esperado.size() + 1; ++i) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, Qt::Key_Down);
        descendo.push_back(root->FocusedItem());
    }
    std::vector<TFrmIME_Base *> comFim = esperado;
    comFim.push_back(root->FTotal); // the last line keeps the focus
    EXPECT_EQ(descendo, comFim);
    // From the sixth line, five presses lead back to the first item and the sixth to the contact.
    for (std::size_t i = 0; i < esperado.size(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(root->FocusedItem(), root->FCli);
    // The wheel over the list moves the focus the same way.
    const auto roda = [&](int delta) {
        QWidget *vp = root->sb->viewport();
        QWheelEvent ev(QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &ev);
    };
    roda(-120);
    EXPECT_EQ(root->FocusedItem(), linha(a));
    roda(-120);
    roda(120);
    EXPECT_EQ(root->FocusedItem(), linha(a));
}

TEST_P(LinhasItens, TheZoomIsKeptInTheSettingsFileFromMinus7Up) {
    struct Caso {
        const char *texto;
        int zoom;
    };
    root = std::make_unique<TFrmIME_Root>();
    root->SetZoom(-7);
    // A value below the limit must leave the zoom at -7, and the font then has 5 points.
    root->SetZoom(-8);
    EXPECT_EQ(root->GetZoom(), -7);
    EXPECT_EQ(root->lbFontB->font().pointSize(), 5);
    // A restart reads the file again.
    LeIniLocal();
    root = std::make_unique<TFrmIME_Root>();
    EXPECT_EQ(root->GetZoom(), -7);
    EXPECT_EQ(IniLocal().value(QStringLiteral("FrmIME_Root.Zoom")), QStringLiteral("-7"));
    // Spaces around a number are accepted. Text that is no number gives 0, and so does a stored
    // -9, which is not raised to the limit of -7.
    for (const Caso &c : {Caso{" 3 ", 3}, Caso{"abc", 0}, Caso{"-9", 0}}) {
        SCOPED_TRACE(c.texto);
        IniLocal().setValue(QStringLiteral("FrmIME_Root.Zoom"), QString::fromLatin1(c.texto));
        root = std::make_unique<TFrmIME_Root>();
        EXPECT_EQ(root->GetZoom(), c.zoom);
    }
    // Without a zoom the item list's older font size stands.
    IniLocal().setValue(QStringLiteral("FrmIME_Root.Zoom"), QString());
    IniLocal().setValue(QStringLiteral("panItensVendaGrid.Grid.Font.Size"), QStringLiteral("14"));
    root = std::make_unique<TFrmIME_Root>();
    // A stored size of 14 gives zoom 2, which fits the 5 points at zoom -7 above: both count from
    // 12.
    EXPECT_EQ(root->GetZoom(), 2);
}

// Each test of the suite runs once per database kind, with dbKindName supplying the ending of its
// name.
INSTANTIATE_TEST_SUITE_P(Backends, LinhasItens, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
