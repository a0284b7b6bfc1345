// The item-entry panel on a real store with the real store server: typed codes, quantity prefixes, scale
// labels, the launch's limits and messages, kits and the quantity from an amount, read from the items the
// panel hands to the editor.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "products/qzaFrmProdPesq.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaPanVendaProd3.h"

namespace qz::test {
namespace {

// Puts the panel in a real, active window over the open store, so that tests can drive it with key
// clicks and button clicks. Products go straight into the database, the panel finds them by code
// or ID, and whatever it launches reaches one of two callbacks that append to the same list, which
// the tests read. Supplier, movement and panel are shared by a test's steps. Settings and hooks
// are global, so teardown puts them back before the store closes.
class PanVendaProd3 : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base set-up does not stop this method by itself, and
        // the panel needs the store that the base opens.
        if (HasFatalFailure() || IsSkipped()) return;
        me.SetTipo(ttVenda);
        criaPainel();
    }
    void criaPainel() {
        // The panel has two owners: this pointer and, once in the layout, its parent window. It
        // must go first, which detaches it from the window. Replacing the window first would
        // delete the panel and leave the pointer to delete it again.
        pan.reset();
        janela = std::make_unique<QWidget>();
        auto *lay = new QVBoxLayout(janela.get());
        pan = std::make_unique<TFrmPanVendaProd3>(dados->Db());
        lay->addWidget(pan.get());
        pan->SetME(&me);
        pan->SetTipoTran(ttVenda);
        // Repacks the long argument list into the record that the other callback receives whole,
        // so tests read one list whichever way an item arrives. The unnamed arguments are dropped,
        // so no test can check them through this path.
        pan->OnAddProd = [this](TFrmPanVendaProdBase *, std::uint32_t id, std::uint32_t tax, Currency unit,
                                Currency total, Currency, double, bool, long double quant,
                                const QString &descr, bool perm, double, const QString &,
                                const QString &fiscais, const QString &xPed, int, bool pai, bool filho,
                                bool promo, bool) {
            TParamProdAdd p;
            p.aProdID = id;
            p.aTaxId = tax;
            p.aValorUnit = unit;
            p.aTotal = total;
            p.aQuant = quant;
            p.aDescr = descr;
            p.aPermSemEstoque = perm;
            p.xPed = xPed;
            p.aDadosFiscais = fiscais;
            p.aComboPai = pai;
            p.aComboFilho = filho;
            p.aPromo = promo;
            itens.push_back(p);
        };
        pan->OnAddProd2 = [this](const TParamProdAdd &p) { itens.push_back(p); };
        // Read at each call, so a test can change the supplier after the panel is built.
        pan->OnGetFornecedor = [this] { return fornecedor; };
        janela->resize(900, 120);
        janela->show();
        janela->activateWindow();
        // Key clicks and focus checks depend on an active window. A failed assertion here leaves
        // only this method, before the focus is set.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        pan->edProd->setFocus();
    }
    // The configuration, the local settings and the hooks outlive a test. Some hooks capture a
    // test's local variables by reference and would dangle if they stayed. The panel goes before
    // its window, and both before the base closes the store.
    void TearDown() override {
        ConfigGlobal().CodBarBal = false;
        IniLocal().remove(QStringLiteral("NaoPassarQtd"));
        IniLocal().remove(QStringLiteral("ComecarPorProd"));
        IniLocal().remove(QStringLiteral("DesligaBuscaAuto"));
        GanchosPanVenda() = TGanchosPanVenda{};
        pan.reset();
        janela.reset();
        LojaAberta::TearDown();
    }
    // A product written as the product editor writes it; its ID.
    std::uint32_t cadastra(const QString &codigo, const QString &descr, const char *preco,
                           const std::function<void(db::Table &)> &mais = {}) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("Descricao")).setString(descr);
        t.field(QStringLiteral("Preco")).setCurrency(M(preco));
        // With no stock control and fractions allowed, neither rule gets in the way of a launch
        // unless a test asks for it.
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
        t.field(QStringLiteral("PermiteVendaFracionada")).setBool(true);
        t.field(QStringLiteral("Inativo")).setBool(false);
        // Runs after the defaults and before the post, so a test can override a default, as the
        // unit product does with PermiteVendaFracionada.
        if (mais) mais(t);
        t.post();
        // Nothing above sets the ID, so it is read from the row once it is posted.
        return std::uint32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    // Kit rows refer to their products by UID, while the panel and the tests work with the numeric
    // ID.
    QString uid(std::uint32_t id) {
        return valor(QStringLiteral("select UID from Produto where ID = :i"),
                     {{QStringLiteral("i"), Variant(std::int64_t(id))}})
            .toString();
    }
    // Types at the cursor without clearing the field, so a prefix and a code can come from two
    // calls. Without Enter, only the panel's reaction to the keystrokes themselves is seen.
    void digita(const QString &texto, bool enter = true) {
        pan->edProd->setFocus();
        QTest::keyClicks(pan->edProd, texto);
        if (enter) QTest::keyClick(pan->edProd, Qt::Key_Return);
    }
    // A scanner counter: product first, no quantity step, no automatic list; Enter on an exact code launches.
    void semPassarQtd() {
        pan->SetPassarQtd(false);
        pan->SetBuscaAuto(false);
    }

    // Members are destroyed in reverse order: the panel before its window, and both before this
    // movement, whose address the panel was given. Keep the declarations in this order.
    TqzMovEst me;
    std::unique_ptr<QWidget> janela;
    std::unique_ptr<TFrmPanVendaProd3> pan;
    std::vector<TParamProdAdd> itens;
    std::uint32_t fornecedor = 0;
};

TEST_P(PanVendaProd3, QuantityPrefixesOnlyTakeANumberBeforeTheStar) {
    struct Caso {
        const char *texto;
        double quant;
        const char *campo; // the product field afterwards
    };
    // An accepted prefix sets the quantity and leaves the field empty; a lone star counts as 1. A
    // rejected one, such as an exponent, a double sign or a second comma, stays in the field whole
    // with the quantity at 1. Digits without a star are just text.
    const Caso casos[] = {
        {"*", 1, ""},        {"3*", 3, ""},       {"2,5*", 2.5, ""},       {"a*", 1, "a*"},
        {"1e9*", 1, "1e9*"}, {"--3*", 1, "--3*"}, {"3,5,1*", 1, "3,5,1*"}, {"12", 1, "12"},
    };
    for (const Caso &k : casos) {
        // The quantity must return to 1 here: "a*" expects 1 right after "2,5*" has set 2.5.
        pan->Clear();
        digita(QLatin1String(k.texto), false);
        EXPECT_EQ(pan->Quant(), k.quant) << k.texto;
        EXPECT_EQ(pan->edProd->text(), QLatin1String(k.campo)) << k.texto;
    }
    pan->ClosePops();
}

TEST_P(PanVendaProd3, AnExactCodeLaunchesAtOnceAndOtherTextsOpenTheList) {
    semPassarQtd();
    const std::uint32_t arroz = cadastra(QStringLiteral("AR10"), QStringLiteral("ARROZ TIPO 1"), "2.99");
    cadastra(QStringLiteral("AR100"), QStringLiteral("ARROZ INTEGRAL"), "5.49");
    cadastra(QStringLiteral("DUP7"), QStringLiteral("DUPLO A"), "1.00");
    cadastra(QStringLiteral("DUP7"), QStringLiteral("DUPLO B"), "1.00");
    cadastra(QStringLiteral("FJ1"), QStringLiteral("FEIJÃO"), "7.80", [](db::Table &t) {
        t.field(QStringLiteral("EanGtin")).setString(QStringLiteral("7891000100103"));
    });

    // The star alone applies the quantity and empties the field, so the code typed next stands by
    // itself: 3 × 7.80 = 23.40.
    digita(QStringLiteral("3*"), false);
    digita(QStringLiteral("fj1"));
    ASSERT_EQ(itens.size(), 1u) << "a code found exactly, in any case";
    EXPECT_EQ(itens[0].aQuant, 3);
    EXPECT_EQ(itens[0].aValorUnit, M("7.80"));
    EXPECT_EQ(itens[0].aTotal, M("23.40"));
    EXPECT_EQ(pan->edProd->text(), QString()) << "cleared for the next item";
    // The field's own placeholder shows; no second text is painted over the field.
    EXPECT_EQ(pan->edProd->placeholderText(),
              QString::fromUtf8("Código, Nome ou use o leitor de código de barras"));
    EXPECT_FALSE(pan->lbDigiteProduto->isVisible());

    itens.clear();
    digita(QStringLiteral("ar10"));
    ASSERT_EQ(itens.size(), 1u) << "AR10 is a code of its own, though AR100 begins with it";
    EXPECT_EQ(itens[0].aProdID, arroz);

    // AR1 begins both AR10 and AR100 but is no code itself, while DUP7 is an exact code shared by
    // two products. Neither names a single product, so the first Enter must launch nothing.
    for (const char *texto : {"AR1", "DUP7"}) {
        itens.clear();
        digita(QLatin1String(texto));
        EXPECT_TRUE(itens.empty()) << texto << ": a partial code, or a code of two products";
        EXPECT_TRUE(pan->Popped()) << texto;
        QTest::keyClick(pan->edProd, Qt::Key_Return);
        ASSERT_EQ(itens.size(), 1u) << texto << ": a second Enter launches the highlighted product";
    }
    // The list still holds the last round's item, from DUP7: of the two equal codes, the
    // highlighted one is DUPLO A.
    EXPECT_EQ(itens[0].aDescr, QStringLiteral("DUPLO A"));

    itens.clear();
    digita(QStringLiteral("7891000100103"));
    EXPECT_TRUE(itens.empty()) << "found only through the EAN: the list opens";
    EXPECT_TRUE(pan->Popped());
    QTest::keyClick(pan->edProd, Qt::Key_Return);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].aDescr, QStringLiteral("FEIJÃO"));
}

TEST_P(PanVendaProd3, TheLaunchRefusesQuantitiesBeyondTheLimitAndFractionsOfAUnitProduct) {
    const std::uint32_t granel = cadastra(QStringLiteral("G1"), QStringLiteral("GRANEL"), "0.01");
    const std::uint32_t unidade =
        cadastra(QStringLiteral("U1"), QStringLiteral("UNIDADE"), "1.99",
                 [](db::Table &t) { t.field(QStringLiteral("PermiteVendaFracionada")).setBool(false); });
    struct Caso {
        std::uint32_t produto;
        double quant;
        bool lanca;
        double depois; // the quantity box after a refusal
        const char *mensagem;
        const char *total;
    };
    // The limit itself passes: 999999 × 0.01 = 9999.99. Half a unit more is refused and the box
    // goes to 0. A fraction of a unit product is refused too, but the box keeps the whole part, so
    // 2.5 becomes 2.
    const Caso casos[] = {
        {granel, 999999, true, 0, "", "9999.99"},
        {granel, 999999.5, false, 0, "A quantidade do item ultrapassou o limite de 999999 unidades.", ""},
        {unidade, 2.5, false, 2, "Este produto não permite a sua venda fracionada!", ""},
        {unidade, 2, true, 0, "", "3.98"},
    };
    for (const Caso &k : casos) {
        pan->Clear();
        itens.clear();
        // Messages pile up in the program object, and the checks below compare the whole list, so
        // each case starts with none.
        programa.mensagens.clear();
        pan->SetIDProd(k.produto);
        pan->SetQuant(k.quant);
        pan->btnLancar->click();
        EXPECT_EQ(itens.size(), k.lanca ? 1u : 0u) << k.quant;
        if (k.lanca) {
            EXPECT_EQ(itens[0].aTotal, M(k.total)) << k.quant;
            EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
        } else {
            EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(k.mensagem)}) << k.quant;
            EXPECT_EQ(pan->Quant(), k.depois) << k.quant;
            EXPECT_EQ(pan->IDProd(), k.produto) << "the panel keeps its product";
        }
    }
}

TEST_P(PanVendaProd3, APurchaseIssuingItsOwnNFeTakesTheItemFiscalDataAfterTheSupplier) {
    // The setting is written to the database directly, so the store is entered again for the new
    // session to work with it.
    executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFE = :s"), {{"s", Variant(true)}});
    entraNaLojaComo(dados, QStringLiteral("admin"));
    criaPainel(); // on the store opened again
    me.SetTipo(ttCompra);
    // The fiscal dialog depends on this mode: further down, the same purchase in mode 0 launches
    // without it.
    me.SetModoCompra(3);
    pan->SetTipoTran(ttCompra);
    pan->Tipo_Tran = ttCompra;
    // The cost differs from the sale price of 2.00, so the amounts checked below show that a
    // purchase is valued at CustoUnitario.
    const std::uint32_t caneta =
        cadastra(QStringLiteral("C1"), QStringLiteral("CANETA"), "2.00",
                 [](db::Table &t) { t.field(QStringLiteral("CustoUnitario")).setCurrency(M("1.2345")); });
    std::vector<bool> ncm; // the product fiscal editor's "for a sale" argument, per call
    // Records its argument and answers true, which lets the launch go on.
    GanchosPanVenda().TFrmNCMEdit_ObtemNCM = [&ncm](std::uint32_t, bool venda) {
        ncm.push_back(venda);
        return true;
    };
    std::vector<Currency> valores;
    bool aceita = false;
    // Stands in for the dialog. Each call adds a line numbered by the calls so far, and the lines
    // become the next defaults only when accepted. The cancelled first call therefore leaves no
    // trace: the second gives CFOP=1102 and Item=2, and the third starts from those and adds
    // Item=3.
    GanchosPanVenda().TfrmDadosItemOutrasEntradas_ObtemDadosFiscais =
        [&](QStringList &linhas, QStringList &ultimas, Currency valor) {
            EXPECT_TRUE(linhas.isEmpty()) << "a new item's lines start empty";
            // The last lines come back as the next item's defaults.
            linhas = ultimas.isEmpty() ? QStringList{QStringLiteral("CFOP=1102")} : ultimas;
            linhas << QStringLiteral("Item=%1").arg(valores.size() + 1);
            valores.push_back(valor);
            if (aceita) ultimas = linhas;
            return aceita;
        };
    const auto lanca = [&](double quant) {
        pan->Clear();
        itens.clear();
        programa.mensagens.clear();
        pan->SetIDProd(caneta);
        pan->SetQuant(quant);
        pan->btnLancar->click();
    };
    // The supplier is still 0 here, which the panel treats as not informed.
    lanca(3);
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("É necessário informar o Fornecedor")});
    EXPECT_TRUE(valores.empty()) << "no fiscal dialog without a supplier";
    EXPECT_TRUE(itens.empty());

    fornecedor = 7;
    lanca(3);
    EXPECT_TRUE(itens.empty()) << "the dialog was cancelled";
    // 3 × 1.2345 = 3.7035, which gives 3.70. The dialog gets the line's total, not the unit cost.
    ASSERT_EQ(valores, std::vector<Currency>{M("3.70")}) << "3 × 1.2345, cut to the currency decimals";
    EXPECT_TRUE(ncm.empty()) << "a cancelled dialog stops the launch before the product's fiscal data";

    aceita = true;
    lanca(2);
    ASSERT_EQ(itens.size(), 1u) << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(itens[0].aDadosFiscais, QStringLiteral("CFOP=1102\r\nItem=2"));
    // 2 × 1.2345 = 2.469. Rounding would give 2.47, so this value proves the cut.
    EXPECT_EQ(itens[0].aTotal, M("2.46"));
    EXPECT_EQ(ncm, std::vector<bool>{false})
        << "a product without NCM opens its fiscal editor, not for a sale";
    lanca(1);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].aDadosFiscais, QStringLiteral("CFOP=1102\r\nItem=2\r\nItem=3"));

    // An ordinary purchase asks nothing; the dialog missing from the program is named.
    me.SetModoCompra(0);
    lanca(1);
    EXPECT_EQ(itens.size(), 1u);
    // Still the three earlier calls, one cancelled and two accepted: the ordinary purchase did not
    // open the dialog.
    EXPECT_EQ(valores.size(), 3u);
    me.SetModoCompra(3);
    // An empty hook is a dialog the program does not have. The launch must stop with one message
    // instead of adding an item without fiscal data.
    GanchosPanVenda().TfrmDadosItemOutrasEntradas_ObtemDadosFiscais = {};
    lanca(1);
    EXPECT_TRUE(itens.empty());
    ASSERT_EQ(programa.mensagens.size(), 1);
    EXPECT_TRUE(programa.mensagens[0].contains(QStringLiteral("TfrmDadosItemOutrasEntradas")));
}

TEST_P(PanVendaProd3, AKitGivesItsParentAndOneChildPerComponentScaledByItsQuantity) {
    semPassarQtd();
    const std::uint32_t kit = cadastra(QStringLiteral("KIT1"), QStringLiteral("KIT CAFÉ"), "20.00",
                                       [](db::Table &t) { t.field(QStringLiteral("Combo")).setBool(true); });
    const std::uint32_t cafe = cadastra(QStringLiteral("C1"), QStringLiteral("CAFÉ 500G"), "12.00");
    const std::uint32_t filtro = cadastra(QStringLiteral("F1"), QStringLiteral("FILTRO"), "4.00");
    // The unit prices differ from the products' own 12.00 and 4.00, so the totals show that
    // children are priced from the kit's rows.
    const struct {
        std::uint32_t filho;
        double qtd;
        const char *unit;
    } componentes[] = {{cafe, 0.3333, "15.0000"}, {filtro, 2, "2.5050"}};
    for (const auto &c : componentes) {
        db::Table t(*db, QStringLiteral("ItensCombo"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("ProdutoPai")).setString(uid(kit));
        t.field(QStringLiteral("ProdutoFilho")).setString(uid(c.filho));
        t.field(QStringLiteral("Qtd")).setDouble(c.qtd);
        t.field(QStringLiteral("Unitario")).setCurrency(M(c.unit));
        t.post();
    }
    struct Caso {
        const char *prefixo;
        double cafe;
        const char *totalCafe;
        double filtro;
        const char *totalFiltro;
    };
    // Child quantity is kit quantity times component quantity, and totals are cut to two decimals.
    // For 3 kits, coffee is 3 × 0.3333 = 0.9999, and × 15 = 14.9985 gives 14.99; filters are 6 ×
    // 2.505 = 15.03. For 6 kits, 29.997 gives 29.99.
    const Caso casos[] = {{"3*", 0.9999, "14.99", 6, "15.03"}, {"6*", 1.9998, "29.99", 12, "30.06"}};
    for (const Caso &k : casos) {
        itens.clear();
        digita(QLatin1String(k.prefixo), false);
        digita(QStringLiteral("KIT1"));
        // One parent and two children, in the order the component rows were written. The checks
        // below index the list, so a wrong count must end the test.
        ASSERT_EQ(itens.size(), 3u) << k.prefixo;
        EXPECT_TRUE(itens[0].aComboPai);
        EXPECT_EQ(itens[0].aProdID, kit);
        EXPECT_EQ(itens[1].aProdID, cafe);
        EXPECT_EQ(itens[2].aProdID, filtro);
        for (size_t i : {size_t(1), size_t(2)}) {
            EXPECT_TRUE(itens[i].aComboFilho);
            EXPECT_TRUE(itens[i].aPermSemEstoque) << "kit children never ask for stock";
        }
        // The quantity is a long double, and 0.9999 has no exact binary form, so it is narrowed to
        // double before the exact comparison.
        EXPECT_EQ(double(itens[1].aQuant), k.cafe);
        EXPECT_EQ(itens[1].aTotal, M(k.totalCafe));
        EXPECT_EQ(double(itens[2].aQuant), k.filtro);
        EXPECT_EQ(itens[2].aTotal, M(k.totalFiltro));
    }
}

TEST_P(PanVendaProd3, ScaleLabelsGiveTheWeightOrThePriceOfTheirProduct) {
    semPassarQtd();
    // Positions count from 1. In 2123450002909, the identifier is 2, positions 2 to 6 hold the
    // product code 12345, and positions 7 to 11 hold 00029, read with two decimals as 0.29.
    TqzConfig &cfg = ConfigGlobal();
    cfg.CodBarBal = true;
    cfg.CodBarBalTam = 13;
    cfg.CodBarBalIdent = QStringLiteral("2");
    cfg.CodBarBalInicioCod = 2;
    cfg.CodBarBalTamCod = 5;
    cfg.CodBarBalPPInicio = 7;
    cfg.CodBarBalPPTam = 5;
    cfg.CodBarBalPPDig = 2;
    cfg.CodBarMaxQtdDig = 3;
    cfg.CodBarArredondar = 0;
    cfg.CodBarBalPrecoDef = false;
    cadastra(QStringLiteral("12345"), QStringLiteral("QUEIJO"), "0.10");
    // With BalPreco the label's amount becomes the unit price of a single item: 1 at 12.50, not a
    // weight worked out from 15.90.
    cadastra(QStringLiteral("54321"), QStringLiteral("PÃO"), "15.90",
             [](db::Table &t) { t.field(QStringLiteral("BalPreco")).setBool(true); });
    struct Caso {
        const char *etiqueta;
        bool valorPreco;
        int itens;
        double quant;
        const char *unit;
        const char *total;
    };
    const Caso casos[] = {
        // 0.29 over 0.10 is 2.8999999999999995 in binary: the weight stays 2.900 and the line the label's
        // 0.29.
        {"2123450002909", true, 1, 2.9, "0.10", "0.29"},
        {"2543210125009", true, 1, 1, "12.50", "12.50"},
        {"2123450125009", false, 1, 12.5, "0.10", "1.25"},
        {"2999990012509", true, 0, 0, "", ""},
    };
    for (const Caso &k : casos) {
        itens.clear();
        // Decides how the same digits are read. For product 12345, 00029 as a price gives 0.29 ÷
        // 0.10 = 2.9, while 01250 as a weight gives 12.5 × 0.10 = 1.25.
        cfg.CodBarBalValor = k.valorPreco;
        digita(QLatin1String(k.etiqueta));
        ASSERT_EQ(int(itens.size()), k.itens) << k.etiqueta;
        if (k.itens == 0) {
            EXPECT_EQ(pan->edProd->text(), QStringLiteral("99999")) << "the label's code stays in the field";
            continue;
        }
        EXPECT_EQ(double(itens[0].aQuant), k.quant) << k.etiqueta;
        EXPECT_EQ(itens[0].aValorUnit, M(k.unit)) << k.etiqueta;
        EXPECT_EQ(itens[0].aTotal, M(k.total)) << k.etiqueta;
    }
    // The last label finds no product and leaves its code in the field, so an open list must not
    // outlast the test.
    pan->ClosePops();
}

TEST_P(PanVendaProd3, PromotionPriceHoldsThroughItsLastDay) {
    // Dates are stored at midnight. An end date of today has thus already passed as a moment, and
    // the case with 0 days fails if the panel compares it with the current time instead of the
    // day.
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    struct Caso {
        int fimDias;
        const char *promo;
        bool emPromocao;
    };
    // Ending today or tomorrow, the promotion holds; ended yesterday, it does not. A promotional
    // price of 0 is no promotion even within its dates, so the product sells at 5.00 and not for
    // nothing.
    const Caso casos[] = {{0, "4.50", true}, {1, "4.50", true}, {-1, "4.50", false}, {3, "0", false}};
    for (const Caso &k : casos) {
        const std::uint32_t p = cadastra(
            QStringLiteral("P%1").arg(k.fimDias), QStringLiteral("LEITE"), "5.00", [&](db::Table &t) {
                t.field(QStringLiteral("Promocional")).setBool(true);
                t.field(QStringLiteral("PrecoPromo")).setCurrency(M(k.promo));
                t.field(QStringLiteral("ProDtIni")).setDateTime(DateTime::fromDateTime(hoje.addDays(-5)));
                t.field(QStringLiteral("ProDtFim"))
                    .setDateTime(DateTime::fromDateTime(hoje.addDays(k.fimDias)));
            });
        pan->Clear();
        pan->SetIDProd(p);
        EXPECT_EQ(pan->Promocao(), k.emPromocao) << k.fimDias;
        EXPECT_EQ(pan->Unitario(), k.emPromocao ? M(k.promo) : M("5.00")) << k.fimDias;
    }
}

TEST_P(PanVendaProd3, TheQuantityFromAnAmountIsABoundedSearchAndRefusesAZeroPrice) {
    struct Caso {
        const char *preco;
        const char *valor;
        double quant;
    };
    // Quantities move in steps of 0.0001. At 3.00, 0.3333 gives 0.9999, cut to 0.99, so the search
    // settles on 0.3334, whose 1.0002 is cut to 1.00. The last case ends exactly at the launch's
    // limit of 999999.
    const Caso casos[] = {
        {"3.00", "1,00", 0.3334},
        {"250.00", "1,01", 0.004}, // one step moves the total by 0.025: kept just below
        {"0.01", "9999,99", 999999},
    };
    for (const Caso &k : casos) {
        const std::uint32_t p =
            cadastra(QStringLiteral("W%1").arg(k.preco), QStringLiteral("GRANEL"), k.preco);
        pan->Clear();
        pan->SetIDProd(p);
        // The price box lends itself to the amount here; after the calculation the unit price must
        // still be the product's.
        pan->edUnit->setText(QLatin1String(k.valor));
        pan->getCalcPeso();
        EXPECT_EQ(pan->Quant(), k.quant) << k.preco << " " << k.valor;
        EXPECT_EQ(pan->Unitario(), M(k.preco));
    }
    const std::uint32_t semPreco = cadastra(QStringLiteral("W0"), QStringLiteral("SEM PREÇO"), "0");
    pan->Clear();
    pan->SetIDProd(semPreco);
    pan->edUnit->setText(QStringLiteral("1,00"));
    programa.mensagens.clear();
    pan->getCalcPeso();
    EXPECT_EQ(pan->Quant(), 1) << "never divided by a zero price";
    EXPECT_EQ(programa.mensagens.size(), 1);
}

TEST_P(PanVendaProd3, APurchaseOrderStaysWithItsPartyOnly) {
    const std::uint32_t p = cadastra(QStringLiteral("X1"), QStringLiteral("CANETA"), "1.50");
    fornecedor = 7;
    pan->setPedido(QStringLiteral("PC-88"), 2);
    // Supplier 7 comes twice to show that the first item does not use the order up. Supplier 9
    // then gets an item with no order number.
    for (std::uint32_t parte : {7u, 7u, 9u}) {
        fornecedor = parte;
        itens.clear();
        pan->SetIDProd(p);
        pan->btnLancar->click();
        ASSERT_EQ(itens.size(), 1u);
        EXPECT_EQ(itens[0].xPed, parte == 7 ? QStringLiteral("PC-88") : QString()) << parte;
    }
}

TEST_P(PanVendaProd3, ThePriceBoxOpensWithRight15UnlessRight87HoldsItBack) {
    struct Caso {
        const char *usuario;
        const char *direitos;
        bool aberto;
    };
    // Right 15 opens the box and right 87 closes it again, even with 15 granted. The admin has no
    // rights listed and still gets it open.
    const Caso casos[] = {{"ana", "15=N\r\n", false},
                          {"bia", "15=S\r\n", true},
                          {"caio", "15=S\r\n87=S\r\n", false},
                          {"admin", "", true}};
    for (const Caso &k : casos) {
        // The admin's empty list marks a user the store already has, so only the others are saved.
        if (!*k.direitos) continue;
        TqzUsuario u;
        u.SetUsername(QLatin1String(k.usuario));
        u.SetNome(QLatin1String(k.usuario));
        u.SetDireitos(QLatin1String(k.direitos));
        dados->CM().SalvaAlteracoesObj(u, true);
    }
    for (const Caso &k : casos) {
        // The panel works on the store's database, so it goes before another user enters, and a
        // new one is built under that user's rights.
        pan.reset();
        entraNaLojaComo(dados, QLatin1String(k.usuario));
        criaPainel();
        // Each product allows its price to be changed, so only the user's rights decide whether
        // the box opens.
        const std::uint32_t p =
            cadastra(QStringLiteral("PA-%1").arg(QLatin1String(k.usuario)), QStringLiteral("BOLO"), "30.00",
                     [](db::Table &t) { t.field(QStringLiteral("PodeAlterarPreco")).setBool(true); });
        itens.clear();
        pan->SetIDProd(p);
        EXPECT_EQ(pan->edUnit->isEnabled(), k.aberto) << k.usuario;
        // With the box open, this first launch adds nothing and moves the focus to the price;
        // Enter there completes it.
        pan->_Lancar();
        // Only a user the box is open to is asked for the price; the others sell at the product's price.
        EXPECT_EQ(itens.size(), k.aberto ? 0u : 1u) << k.usuario;
        if (k.aberto) {
            EXPECT_TRUE(pan->edUnit->hasFocus()) << k.usuario;
            pan->edUnit->setText(QStringLiteral("27,50"));
            QTest::keyClicks(pan->edUnit, QString());
            // QLineEdit emits textEdited for typing but not for setText, so the signal is raised
            // by hand to make 27,50 count as the user's edit before Enter.
            emit pan->edUnit->textEdited(pan->edUnit->text());
            QTest::keyClick(pan->edUnit, Qt::Key_Return);
            ASSERT_EQ(itens.size(), 1u) << k.usuario;
            EXPECT_EQ(itens[0].aValorUnit, M("27.50")) << k.usuario;
        } else {
            EXPECT_EQ(itens[0].aValorUnit, M("30.00")) << k.usuario;
        }
    }
}

TEST_P(PanVendaProd3, TheEditorCreatesThePanelThroughItsSlot) {
    RegistraVendas();
    ASSERT_TRUE(GanchosVendas().CriaPanVendaProd);
    const auto p = GanchosVendas().CriaPanVendaProd(nullptr);
    EXPECT_NE(dynamic_cast<TFrmPanVendaProd3 *>(p.get()), nullptr);
    // The fixture's teardown resets only the panel's own hooks, so this slot is emptied here to
    // keep it from reaching later tests.
    GanchosVendas().CriaPanVendaProd = nullptr;
}

// Runs each test above once on SQLite and once on PostgreSQL, so prices, dates and code searches
// must agree on both.
INSTANTIATE_TEST_SUITE_P(Backends, PanVendaProd3, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
