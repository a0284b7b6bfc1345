// The editor's item handling and its totals panel against the real store server: items launched as the
// item-entry panel launches them, kits and their children, edits and removals as the line frames report
// them, the recovery file after each change, and what the totals panel shows and charges.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmTotal3.h"
#include "sales/qzaPanVendaProdBase.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// The least an item-entry panel is: the editor hooks its two launch events.
class PainelLancamento : public TFrmPanVendaProdBase {
public:
    // The tests launch items through the inherited DoAddProd and DoAddProd2, so clearing and
    // focusing have nothing to do here, and closing is not held up.
    void Clear() override {}
    void FocusProd(const QString &) override {}
    bool CanCloseForm() override { return true; }
};

// Opens a real editor through abre or venda and works on it from inside the dialog driver. Items
// come in through painel and changes are reported through the line frames, so the editor's own
// handlers do the recalculation that the tests check.
class ItensEditor : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // Returning from the base SetUp does not end this one, so a failed or skipped store is
        // caught here before it is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // Comes before the assignment below, so that the test's panel is the one left in the slot.
        RegistraVendas();
        GanchosVendas().CriaPanVendaProd = [this](QWidget *) {
            auto p = std::make_unique<PainelLancamento>();
            // The editor becomes the owner of the panel; this pointer is for launching items and
            // is good while that editor is open.
            painel = p.get();
            return std::unique_ptr<TFrmPanVendaProdBase>(std::move(p));
        };
        IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
        formato = std::make_unique<FormatoBrasil>();
        // Items left in a recovery file would be loaded into the first sale opened here and spoil
        // its counts and totals.
        ApagaArqTempItens();
        abreCaixa();
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        // The slot is global and its lambda writes into this fixture, so it is emptied before the
        // fixture goes away.
        GanchosVendas().CriaPanVendaProd = nullptr;
        IniLocal().setValue(QStringLiteral("tutomode"), QString());
        formato.reset();
        ApagaArqTempItens();
        LojaAberta::TearDown();
    }
    // A new sale (or redemption) shown, aCorpo run on it, then closed.
    void venda(const std::function<void(TFrmME2 &)> &aCorpo, bool aResgate = false,
               std::int32_t aCliente = 0) {
        abre(
            [&] {
                Guid g;
                dados->NovaVenda(g, aCliente, false, aResgate, 0);
            },
            aCorpo);
    }
    // The editor that aAbre opens, shown, aCorpo run on it, then closed.
    void abre(const std::function<void()> &aAbre, const std::function<void(TFrmME2 &)> &aCorpo) {
        // Without this flag a test whose editor did not open would pass, because the expectations
        // inside aCorpo would simply not run.
        bool visto = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) return;
            visto = true;
            // Closes the editor also when an ASSERT returns from aCorpo early. The bodies in these
            // tests do not conclude the sale, so the editor is still open at this point.
            struct Fecha {
                TFrmME2 *e;
                ~Fecha() { e->Fechar(); }
            } fecha{e};
            aCorpo(*e);
        });
        aAbre();
        BaseDialog::setDriver({});
        EXPECT_TRUE(visto);
    }
    // An item as the panel launches it with loose values.
    void lanca(std::int64_t aProd, double aQuant, const char *aUnit, std::uint32_t aTax = 0,
               double aPontos = 0, bool aComboPai = false) {
        // The line total is worked out by TotalLinha, as it is for the kit's children, and goes in
        // together with the quantity and unit price. A redemption passes a price of 0 and its
        // points per unit.
        const Currency unit = M(aUnit);
        painel->DoAddProd(std::uint32_t(aProd), aTax, unit, TotalLinha(ttVenda, false, aQuant, unit), {}, 0,
                          false, aQuant, QString(), false, aPontos, QString(), QString(), QString(), 0,
                          aComboPai, false, false, false);
    }
    // A kit: the parent, then one child per ItensCombo row as one record each.
    void lancaKit(std::int64_t aKit, double aQuant, const char *aUnit) {
        // The parent goes in first, marked as a kit, because the children launched after it are
        // tied to it: the kit test expects them to carry its imUID.
        lanca(aKit, aQuant, aUnit, 0, 0, true);
        const Guid pai = uidProduto(aKit);
        db::Table combo(*db, QStringLiteral("ItensCombo"), QStringLiteral("IID"));
        combo.open();
        for (combo.first(); !combo.eof(); combo.next()) {
            // The table holds the rows of every kit in the store, so those of other parents are
            // passed over.
            if (combo.field(QStringLiteral("ProdutoPai")).asGuid() != pai) continue;
            TParamProdAdd p;
            p.aProdID = std::uint32_t(idProduto(combo.field(QStringLiteral("ProdutoFilho")).asGuid()));
            // The child's quantity is the kit's times the row's, rounded to four decimals: 3 kits
            // of 0.3333 give 0.9999. The total below uses this rounded quantity.
            p.aQuant = ArredondaDecimais(4, aQuant * combo.field(QStringLiteral("Qtd")).asDouble());
            p.aValorUnit = combo.field(QStringLiteral("Unitario")).asCurrency();
            p.aTotal = TotalLinha(ttVenda, false, double(p.aQuant), p.aValorUnit);
            // Children are let in without stock, so a kit is not held up by a component.
            p.aPermSemEstoque = true;
            p.aComboFilho = true;
            painel->DoAddProd2(p);
        }
    }
    // Kit rows refer to products by UID and the tests know them by id. A product without a UID
    // gets one here, and it is stored, so later calls give the same value. An unknown id gives a
    // null Guid.
    Guid uidProduto(std::int64_t aId) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        if (!t.findKey({aId})) return {};
        if (t.field(QStringLiteral("UID")).asGuid() == Guid()) {
            t.edit();
            t.field(QStringLiteral("UID")).setGuid(Guid::create());
            t.post();
        }
        return t.field(QStringLiteral("UID")).asGuid();
    }
    // The way back from UID to id. It walks the table from the start and gives 0 when no product
    // has that UID.
    std::int64_t idProduto(const Guid &aUid) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        for (t.first(); !t.eof(); t.next())
            if (t.field(QStringLiteral("UID")).asGuid() == aUid)
                return t.field(QStringLiteral("ID")).asInt64();
        return 0;
    }
    // Both products are sure to have a stored UID after the first two calls, so the row written
    // here is found again when lancaKit compares parents.
    void filhoDoKit(std::int64_t aKit, std::int64_t aFilho, double aQtd, const char *aUnit) {
        const Guid pai = uidProduto(aKit);
        const Guid filho = uidProduto(aFilho);
        db::Table t(*db, QStringLiteral("ItensCombo"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("ProdutoPai")).setGuid(pai);
        t.field(QStringLiteral("ProdutoFilho")).setGuid(filho);
        t.field(QStringLiteral("Qtd")).setDouble(aQtd);
        t.field(QStringLiteral("Unitario")).setCurrency(M(aUnit));
        t.post();
    }
    // aIncluido says whether the tax is already inside the price or is added on top of it. The id
    // is read after the post, when the store has given the row its number.
    std::uint32_t taxa(const char *aNome, double aPerc, bool aIncluido) {
        db::Table t(*db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
        t.open();
        t.append();
        t.field(QStringLiteral("nome")).setString(QString::fromUtf8(aNome));
        t.field(QStringLiteral("perc")).setDouble(aPerc);
        t.field(QStringLiteral("incluido")).setBool(aIncluido);
        t.field(QStringLiteral("grupo")).setBool(false);
        t.post();
        return std::uint32_t(t.field(QStringLiteral("tax_id")).asInt64());
    }
    // The item keeps a reference to the frame that shows it. The result is null when there is none
    // or when it is not a product line, so callers need an item that is on screen.
    static TFrmIME_Prod *linha(TqzItemMovEst *it) { return qobject_cast<TFrmIME_Prod *>(it->_Ref.get()); }
    // The item edit dialog's road: it stores the new values, then the line reports the change.
    static void edita(TqzItemMovEst *it, double aQuant) {
        // The old quantity must be kept before it is overwritten, as the children of a kit follow
        // the ratio of new to old: from 3 to 6 doubles them. Equal values mean that nothing is to
        // be scaled.
        it->imQuantAntPai = it->imQuant;
        it->imQuant = aQuant;
        it->imTotalSemDesc = TotalLinha(ttVenda, false, aQuant, it->imUnitario);
        // Last, because the report makes the editor recalculate from the values stored above and
        // rewrite the recovery file.
        linha(it)->Alterou();
    }
    static QString temp() { return QString::fromLatin1(readFile(ArqTempItens())); }

    std::unique_ptr<FormatoBrasil> formato;
    PainelLancamento *painel = nullptr;
};

// Each row sets discount, freight and exemption on the transaction, reports the change as the
// editor's lines do, and compares the panel's texts with the transaction's own total. A second
// part uses the panel without an editor.
TEST_P(ItensEditor, TheTotalsPanelShowsWhatIsPaidForEachDiscountFreightAndTax) {
    const std::int64_t a = produto(QStringLiteral("Vinho tinto"));
    const std::uint32_t somada = taxa("Sales tax", 10, false);
    const std::uint32_t incluida = taxa("City tax", 5, true);
    struct Caso {
        const char *nome;
        std::vector<std::pair<double, const char *>> itens;
        std::uint32_t tax;
        const char *desconto; // "10%" or an amount
        const char *frete;
        bool isenta;
        const char *prompt, *valorDesc, *taxRow, *total, *totalME;
    };
    // The cent rules behind the rows: 10 % of 33.33 is 3.333 and is cut to 3.33. An amount of 5 on
    // 25.00 shows as 20 %, and with 7.50 of freight gives 27.50. A tax of 10 % on 10.87 is 1.087,
    // shown as 1.09 and added unless the sale is exempt. A 5 % tax inside 21.00 is 1.00, since
    // 20.00 x 1.05 = 21.00, and leaves the total alone.
    const Caso casos[] = {
        {"10 % of 33.33 is cut",
         {{1, "33.33"}},
         0,
         "10%",
         "0",
         false,
         "Desconto (10%) =",
         "R$ 3,33",
         "",
         "Total = R$ 30,00",
         "30"},
        {"an amount, with freight",
         {{2, "12.50"}},
         0,
         "5",
         "7.50",
         false,
         "Desconto (20%) =",
         "R$ 5,00",
         "",
         "Total = R$ 27,50",
         "27.5"},
        {"a tax added on top",
         {{1, "10.00"}, {3, "0.29"}},
         somada,
         "0",
         "0",
         false,
         "Desconto (0%) =",
         "R$ 0,00",
         "Sales tax = R$ 1,09",
         "Total = R$ 11,96",
         "11.96"},
        {"the same sale exempt",
         {{1, "10.00"}, {3, "0.29"}},
         somada,
         "0",
         "0",
         true,
         "Desconto (0%) =",
         "R$ 0,00",
         "Sales tax = R$ 1,09",
         "Total = R$ 10,87",
         "10.87"},
        {"a tax in the price",
         {{1, "21.00"}},
         incluida,
         "0",
         "0",
         false,
         "Desconto (0%) =",
         "R$ 0,00",
         "City tax = R$ 1,00",
         "Total = R$ 21,00",
         "21"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        venda([&](TFrmME2 &e) {
            TFrmTotal3 &t = *e.Tot();
            for (const auto &[q, u] : c.itens)
                lanca(a, q, u, c.tax);
            TqzMovEst &me = *e.ME();
            const QString desc = QString::fromLatin1(c.desconto);
            // The percent sign chooses the road: a percentage is set without its sign and turned
            // into an amount below, while a plain number is the amount itself.
            me.SetDescPorPerc(desc.endsWith(u'%'));
            if (me.DescPorPerc())
                me.SetDescPerc(desc.chopped(1).toDouble());
            else
                me.SetDescRat(M(c.desconto));
            me.SetDescRat(me.calcDescRat());
            me.SalvaDescPago();
            // The line reports after the transaction holds its final discount, so that the panel
            // is recalculated from the new value; the freight below follows the same order.
            e.Root()->FDesconto->FOnAlterou();
            me.SetFrete(M(c.frete));
            me.SetEntregar(me.Frete() > Currency());
            e.Root()->FFrete->FOnAlterou();
            // Clicking the amount of the tax is how the user exempts the sale.
            if (c.isenta) QTest::mouseClick(t.lbTaxTotal, Qt::LeftButton);
            EXPECT_EQ(t.lbPromptDesconto->text(), QString::fromUtf8(c.prompt));
            EXPECT_EQ(t.lbDesconto->text(), QString::fromUtf8(c.valorDesc));
            EXPECT_TRUE(t.panDesconto->isHidden()) << "the editor shows the discount among its lines";
            EXPECT_EQ(t.panTax->isHidden(), QString::fromUtf8(c.taxRow).isEmpty());
            if (!t.panTax->isHidden()) {
                EXPECT_EQ(t.lbTax->text() + u' ' + t.lbTaxTotal->text(), QString::fromUtf8(c.taxRow));
                // An exempt sale keeps its tax row, with the amount crossed out, so the user still
                // sees what is not being charged.
                EXPECT_EQ(t.lbTaxTotal->font().strikeOut(), c.isenta);
            }
            // The box means that the tax is charged, the opposite of the transaction's TaxIsento.
            EXPECT_EQ(t.ckTaxIsento->isChecked(), !c.isenta);
            EXPECT_EQ(me.TaxIsento(), c.isenta);
            EXPECT_EQ(t.lbTotal->text(), QString::fromUtf8(c.total));
            EXPECT_EQ(t.Total(), M(c.totalME));
            EXPECT_EQ(me.TotalFinal(), M(c.totalME)) << "the panel and the transaction charge the same";
            // The panel is as tall as its rows, and the editor's footer follows it.
            int altura = TFrmTotal3::AlturaTotal;
            // The discount row is hidden in the editor, so a tax row is the one thing that can add
            // to the height of the total.
            if (!t.panTax->isHidden()) altura += TFrmTotal3::AlturaLinha;
            EXPECT_EQ(t.panTot->height(), altura);
            EXPECT_EQ(e.panTot->height(), altura);
        });
    }

    // Shown as its own panel, the discount row appears once there is a discount.
    TqzMovEst me;
    me.SetTipo(ttVenda);
    TFrmTotal3 t;
    QFrame host;
    new QVBoxLayout(&host);
    t.SetME(&me);
    // Here the panel sits in a plain frame and gets its amount, 33.33, directly instead of from
    // launched items.
    t.InitVal(&me.PagEsp(), QString(), true, &host, false, {}, {}, {}, M("33.33"));
    t.SetExibirDesc(true);
    // Showing discounts is enabled, but there is none yet. isHidden is asked because the frame is
    // not on screen, where isVisible would be false for a shown row too.
    EXPECT_TRUE(t.panDesconto->isHidden());
    t.SetDescPorPerc(true);
    t.SetDescPerc(10);
    EXPECT_FALSE(t.panDesconto->isHidden());
    EXPECT_EQ(t.Desconto(), M("3.33"));
    // One row for the discount and the total below it; the sale has no tax row.
    EXPECT_EQ(t.panTot->height(), TFrmTotal3::AlturaLinha + TFrmTotal3::AlturaTotal);

    // Clicking the discount opens the discount dialog; without one the user is told and nothing changes.
    GanchosVendas().TFrmEditDesc_Editar = nullptr;
    // Emptied so that the list below holds nothing but the message caused by this click.
    programa.mensagens.clear();
    QTest::mouseClick(t.lbDesconto, Qt::LeftButton);
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("A edição do desconto ainda não está disponível neste programa.")});
    EXPECT_EQ(t.Desconto(), M("3.33"));
    // Plays a user who replaces the 10 % with an amount of 1.50 and confirms. Returning true is
    // what makes the panel take the new discount.
    GanchosVendas().TFrmEditDesc_Editar = [](TqzMovEst &m) {
        EXPECT_TRUE(m.DescPorPerc()) << "the dialog starts from the panel's discount";
        m.SetDescPorPerc(false);
        m.SetDescRat(M("1.50"));
        return true;
    };
    // The click goes to the prompt this time and to the amount before, so both labels are shown to
    // open the dialog.
    QTest::mouseClick(t.lbPromptDesconto, Qt::LeftButton);
    GanchosVendas().TFrmEditDesc_Editar = nullptr;
    EXPECT_EQ(t.Desconto(), M("1.50"));
    EXPECT_FALSE(t.DescPorPerc());
    EXPECT_EQ(me.DescRat(), M("1.50"));
    // 33.33 less 1.50.
    EXPECT_EQ(t.lbTotal->text(), QStringLiteral("Total = R$ 31,83"));
}

// Half a cent cannot be shared among three equal items in whole cents, so the first two get
// nothing and the last takes all of it. The shares then still add up to the amount, and the total
// keeps the fraction: 30.005.
TEST_P(ItensEditor, OtherExpensesOfHalfACentGoToTheLastItemAndIntoTheTotal) {
    const std::int64_t a = produto(QStringLiteral("Caderno"));
    venda([&](TFrmME2 &e) {
        for (int i = 0; i < 3; ++i)
            lanca(a, 1, "10.00");
        TqzMovEst &me = *e.ME();
        me.SetOutDesp(M("0.005"));
        // The share of each item is written before the line reports the change, so the totals are
        // recalculated with it.
        me.SalvaOutDesp();
        e.Root()->FOutDesp->FOnAlterou();
        EXPECT_EQ(me.Itens().GetItem(0)->imOutDesp, Currency());
        EXPECT_EQ(me.Itens().GetItem(1)->imOutDesp, Currency());
        EXPECT_EQ(me.Itens().GetItem(2)->imOutDesp, M("0.005"));
        EXPECT_EQ(e.Tot()->Total(), M("30.005"));
    });
}

TEST_P(ItensEditor, ARedemptionCountsPointsCutToOneDecimal) {
    const std::int64_t brinde = produto(QStringLiteral("Caneca"));
    db::Table c(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    c.open();
    c.append();
    c.field(QStringLiteral("Nome")).setString(QStringLiteral("Rita"));
    // 2.55 tells cutting from rounding: the panel must show 2,5 and not 2,6.
    c.field(QStringLiteral("FidPontos")).setDouble(2.55);
    c.post();
    const std::int32_t cli = c.field(QStringLiteral("ID")).asInt();
    executa(QStringLiteral("UPDATE Produto SET FidPontos = 1.25 WHERE ID = :id"), {{"id", Variant(brinde)}});
    venda(
        [&](TFrmME2 &e) {
            TFrmTotal3 &t = *e.Tot();
            EXPECT_TRUE(t.panTotal->isHidden());
            EXPECT_FALSE(t.panPontos->isHidden());
            EXPECT_EQ(t.lbPontosDisp->text(), QStringLiteral("Pontos Disponíveis = 2,5"));
            lanca(brinde, 2, "0", 0, 1.25);
            // The item holds the points of the whole line, 2 x 1.25 = 2.5, not those of one unit.
            EXPECT_EQ(e.ME()->Itens().GetItem(0)->imFidPontos, 2.5);
            EXPECT_EQ(e.ME()->Itens().GetItem(0)->imTotalSemDesc, Currency()) << "no price in a redemption";
            EXPECT_EQ(t.lbPontosNec->text(), QStringLiteral("Pontos Necessários = 2,5"));
            // Needing exactly what is available, 2,5 of 2,5, still counts as enough and shows in
            // green.
            EXPECT_TRUE(t.lbPontosDisp->styleSheet().contains(QStringLiteral("#008000")));
            lanca(brinde, 1, "0", 0, 1.25);
            // Three units need 3.75, which is cut to 3,7 and is more than the customer has, so the
            // color turns to red.
            EXPECT_EQ(t.lbPontosNec->text(), QStringLiteral("Pontos Necessários = 3,7"));
            EXPECT_TRUE(t.lbPontosDisp->styleSheet().contains(QStringLiteral("red")));
            // A redemption has its two rows of points and no row for the total in money.
            EXPECT_EQ(t.panTot->height(), 2 * TFrmTotal3::AlturaLinha);
            linha(e.ME()->Itens().GetItem(1))->Remover();
            EXPECT_EQ(t.lbPontosNec->text(), QStringLiteral("Pontos Necessários = 2,5"));
            EXPECT_FALSE(QFile::exists(ArqTempItens())) << "a redemption keeps no recovery file";
        },
        true, cli);
}

TEST_P(ItensEditor, AKitFollowsItsParentAndTheRecoveryFileFollowsEveryChange) {
    const std::int64_t kit = produto(QStringLiteral("Kit café da manhã"));
    const std::int64_t geleia = produto(QStringLiteral("Geleia"));
    const std::int64_t pao = produto(QStringLiteral("Pão de forma"));
    const std::int64_t suco = produto(QStringLiteral("Suco de uva"));
    // 0.3333 is chosen to make the rounding visible: three kits give 0.9999 of it, not 1, and six
    // give 1.9998.
    filhoDoKit(kit, geleia, 0.3333, "2.99");
    filhoDoKit(kit, pao, 2, "4.50");
    venda([&](TFrmME2 &e) {
        TqzMovEst &me = *e.ME();
        lancaKit(kit, 3, "19.90");
        lanca(suco, 2, "7.35");
        // Checked with ASSERT because the pointers taken below need these four items in this
        // order.
        ASSERT_EQ(me.Itens().Count(), 4) << "the parent, one child per row, the juice";
        TqzItemMovEst *pai = me.Itens().GetItem(0);
        TqzItemMovEst *fGeleia = me.Itens().GetItem(1);
        TqzItemMovEst *fPao = me.Itens().GetItem(2);
        TqzItemMovEst *itSuco = me.Itens().GetItem(3);
        EXPECT_TRUE(pai->imComboPai);
        for (TqzItemMovEst *f : {fGeleia, fPao}) {
            EXPECT_TRUE(f->imComboFilho);
            EXPECT_EQ(f->imUID_ComboPai, pai->imUID);
            EXPECT_TRUE(f->imPermSemEstoque);
        }
        EXPECT_EQ(itSuco->imUID_ComboPai, Guid());
        EXPECT_DOUBLE_EQ(fGeleia->imQuant, 0.9999);
        // 0.9999 x 2.99 is 2.9897, cut to 2.98 and not rounded up to 2.99.
        EXPECT_EQ(fGeleia->imTotalSemDesc, M("2.98"));
        EXPECT_DOUBLE_EQ(fPao->imQuant, 6);
        EXPECT_EQ(fPao->imTotalSemDesc, M("27"));
        // The kit's 3 x 19.90 = 59.70 and the juice's 2 x 7.35 = 14.70. Adding the children's 2.98
        // and 27.00 would charge them twice.
        EXPECT_EQ(me.TotalBruto(), M("74.40")) << "the children are priced inside the kit";
        EXPECT_EQ(e.Tot()->lbTotal->text(), QStringLiteral("Total = R$ 74,40"));
        // Kit children are not written: the parent and the juice.
        const auto linhaTemp = [](std::int64_t prod, const char *resto) {
            return QString::number(prod) + QLatin1Char(';') + QString::fromLatin1(resto);
        };
        // After the product id come the quantity, unit price, line total and item discount, in
        // scientific notation with a leading blank, and each line ends in CR LF. The comparison is
        // exact because the editor reads such a file back.
        EXPECT_EQ(temp(), linhaTemp(kit, " 3.00000000000000E+0000; 1.99000000000000E+0001; "
                                         "5.97000000000000E+0001; 0.00000000000000E+0000; "
                                         "0.00000000000000E+0000;0;0\r\n") +
                              linhaTemp(suco, " 2.00000000000000E+0000; 7.35000000000000E+0000; "
                                              "1.47000000000000E+0001; 0.00000000000000E+0000; "
                                              "0.00000000000000E+0000;0;0\r\n"));

        // Doubling the parent doubles its children, priced by the line-total rule; the file is rewritten.
        edita(pai, 6);
        // Twice 0.9999. At 2.99 this makes 5.9794, which is cut to 5.97 and so differs from twice
        // the former 2.98.
        EXPECT_DOUBLE_EQ(fGeleia->imQuant, 1.9998);
        EXPECT_EQ(fGeleia->imTotalSemDesc, M("5.97"));
        EXPECT_DOUBLE_EQ(fPao->imQuant, 12);
        EXPECT_EQ(fPao->imTotalSemDesc, M("54"));
        // 6 x 19.90 = 119.40 for the kit, and the juice's 14.70 as before.
        EXPECT_EQ(me.TotalBruto(), M("134.10"));
        EXPECT_EQ(e.Tot()->lbTotal->text(), QStringLiteral("Total = R$ 134,10"));
        EXPECT_TRUE(temp().startsWith(linhaTemp(kit, " 6.00000000000000E+0000; 1.99000000000000E+0001; "
                                                     "1.19400000000000E+0002;")))
            << temp().toStdString();
        // An edit that keeps the parent's quantity leaves the children alone.
        fGeleia->imQuant = 1.5;
        // The quantity before and after is 6, so the 1.5 put into the child by hand must survive.
        // The next lines restore it to what the kit calls for.
        edita(pai, 6);
        EXPECT_DOUBLE_EQ(fGeleia->imQuant, 1.5);
        fGeleia->imQuant = 1.9998;

        // An item's discount is part of the file and of the totals.
        itSuco->imDescItem = M("0.70");
        // The quantity stays at 2; the call is there to make the line report, which brings the
        // discount into the totals and the file.
        edita(itSuco, 2);
        EXPECT_EQ(me.DescItens(), M("0.70"));
        EXPECT_TRUE(temp().endsWith(linhaTemp(suco, " 2.00000000000000E+0000; 7.35000000000000E+0000; "
                                                    "1.47000000000000E+0001; 7.00000000000000E-0001; "
                                                    "0.00000000000000E+0000;0;0\r\n")))
            << temp().toStdString();
        // 134.10 less the 0.70.
        EXPECT_EQ(e.Tot()->Total(), M("133.40"));

        // Removing both items deletes the file.
        linha(itSuco)->Remover();
        // The kit is still in the sale, so the file has to stay. The total falls to 119.40: the
        // juice's discount leaves together with the juice.
        EXPECT_TRUE(QFile::exists(ArqTempItens()));
        EXPECT_EQ(e.Tot()->Total(), M("119.40"));
        linha(pai)->Remover();
        // Removing the parent empties the list, although its two children were not removed one by
        // one.
        EXPECT_EQ(me.Itens().Count(), 0) << "the children go with their parent";
        EXPECT_FALSE(QFile::exists(ArqTempItens()));
        EXPECT_EQ(e.Tot()->lbTotal->text(), QStringLiteral("Total = R$ 0,00"));
        EXPECT_EQ(me.TotalBruto(), Currency());
    });
}

TEST_P(ItensEditor, ARecoveredLineWithADiscountCountsItInTheTotals) {
    const std::int64_t a = produto(QStringLiteral("Azeite"));
    // Written after SetUp has deleted the file and before the sale opens, which is when it is
    // read. The fields are in the order the editor writes them: 2 units of 30 make 60, with 4.5 of
    // discount, so 55.5 is left to pay. Plain numbers are accepted as well as the scientific form.
    writeFile(ArqTempItens(), QByteArray::number(a) + ";2;30;60;4.5;0;0;0\r\n");
    venda([&](TFrmME2 &e) {
        ASSERT_EQ(e.ME()->Itens().Count(), 1);
        EXPECT_EQ(e.ME()->DescItens(), M("4.5"));
        EXPECT_EQ(e.ME()->TotalFinal(), M("55.5"));
        EXPECT_EQ(e.Tot()->lbTotal->text(), QStringLiteral("Total = R$ 55,50"));
    });
}

// Stores a sale without using the editor and then opens it, to see that the panel takes subtotal,
// tax, exemption and payment from the stored sale.
TEST_P(ItensEditor, AStoredSaleOpensWithItsSubtotalAndItsTaxBox) {
    const std::int64_t a = produto(QStringLiteral("Caneta azul"));
    const std::int64_t b = produto(QStringLiteral("Caderno 96 folhas"));
    const std::uint32_t tax = taxa("Sales tax", 10, false);
    executa(QStringLiteral("UPDATE Produto SET tax_id = :t"), {{"t", Variant(std::int64_t(tax))}});
    // 2 x 3.15 + 10.05 = 16.35, paid in full in cash. The payment leaves out the tax because the
    // sale is marked exempt on the next line.
    auto v = makeSale({{a, 2, M("3.15")}, {b, 1, M("10.05")}}, {{EspecieDinheiro, M("16.35")}});
    v->SetTaxIsento(true);
    for (int i = 0; i < v->Itens().Count(); ++i)
        v->Itens().GetItem(i)->imTax_id = tax;
    dados->CM().SalvaMovEst(*v);
    // The save goes by the UID, so the id that EditarTran needs is looked up afterwards.
    const std::int32_t id =
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(v->UID())}}).toInt();
    abre([&] { dados->EditarTran(id, true); },
         [&](TFrmME2 &e) {
             TFrmTotal3 &t = *e.Tot();
             EXPECT_FALSE(t.ckTaxIsento->isChecked()) << "the stored sale was exempt";
             EXPECT_EQ(t.SubTotal(), M("16.35"));
             // 10 % of 16.35 is 1.635, shown as 1,64. It is displayed although the exempt sale
             // does not charge it.
             EXPECT_EQ(t.lbTaxTotal->text(), QStringLiteral("R$ 1,64")) << "the tax lines of the items' rule";
             EXPECT_EQ(t.lbTotal->text(), QStringLiteral("Total = R$ 16,35"));
             EXPECT_EQ(t.Recebido(), M("16.35"));
             EXPECT_EQ(t.OpPagto(), 1) << "paid in full";
             // Ticking the box lifts the exemption, and the tax goes on top: 16.35 + 1.64 = 17.99.
             t.ckTaxIsento->click();
             EXPECT_FALSE(e.ME()->TaxIsento());
             EXPECT_EQ(t.lbTotal->text(), QStringLiteral("Total = R$ 17,99"));
         });
}

// The editor with items and its totals panel, as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(ItensEditor, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Runs on one backend only, since both would write the same picture to the same file.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const std::uint32_t tax = taxa("Sales tax", 7.25, false);
    const std::int64_t kit = produto(QStringLiteral("Kit café da manhã"));
    filhoDoKit(kit, produto(QStringLiteral("Geleia")), 0.3333, "2.99");
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    const std::int64_t leite = produto(QStringLiteral("Leite integral 1L"));
    venda([&](TFrmME2 &e) {
        lanca(cafe, 2, "18.90", tax);
        lanca(leite, 6, "4.79", tax);
        lancaKit(kit, 3, "19.90");
        e.Tot()->SetObs(QStringLiteral("Entregar na portaria"));
        e.resize(1024, 640);
        // Gives the event loop time to carry out the resize and paint the lines before the picture
        // is taken.
        QTest::qWait(150);
        EXPECT_TRUE(e.grab().save(QDir(pasta).filePath(QStringLiteral("transaction-editor-totals.png"))));
    });
}

// Runs the tests above once with SQLite and once with PostgreSQL; the screenshot test skips the
// second.
INSTANTIATE_TEST_SUITE_P(Backends, ItensEditor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
