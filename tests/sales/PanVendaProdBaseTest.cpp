// The item-entry panel base: a launch reaches the editor only through a handler, as a copy of the record; a
// launch with no handler is refused loudly, and one handler bound to both events takes both kinds of launch.
#include <gtest/gtest.h>

#include "ImprimeTexto.h"
#include "TestHelpers.h"
#include "sales/qzaPanVendaProdBase.h"

#include <QFrame>

namespace qz::test {
namespace {

class PainelAmostra : public TFrmPanVendaProdBase {
public:
    void Clear() override {}
    void FocusProd(const QString &) override {}
    bool CanCloseForm() override { return true; }
};

TEST(PanVendaProdBase, LaunchesReachOnlyAnAssignedHandlerAndTheTableNumberIsNone) {
    PainelAmostra p;
    TParamProdAdd r;
    r.aProdID = 7;
    r.aQuant = 2.5L;
    r.aValorUnit = M("3.99");
    r.aDescr = QStringLiteral("Farinha");
    // No handler: the item would be lost, so the launch fails instead.
    EXPECT_THROW(p.DoAddProd2(r), std::logic_error);
    EXPECT_THROW(p.DoAddProd(7, 0, M("3.99"), M("9.97"), {}, 0, false, 2.5L, QStringLiteral("Farinha"), false,
                             0, {}, {}, {}, 0, false, false, false, false),
                 std::logic_error);
    std::vector<TParamProdAdd> recebidos;
    p.OnAddProd2 = [&](const TParamProdAdd &x) {
        recebidos.push_back(x);
        r.aDescr = QStringLiteral("mudou"); // the panel's own record changes after the launch
    };
    p.DoAddProd2(r);
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].aDescr, QStringLiteral("Farinha"));
    EXPECT_EQ(recebidos[0].aProdID, 7u);
    EXPECT_EQ(recebidos[0].aValorUnit, M("3.99"));
    QString descr;
    long double quant = 0;
    p.OnAddProd = [&](TFrmPanVendaProdBase *s, std::uint32_t, std::uint32_t, Currency, Currency total,
                      Currency, double, bool, long double q, const QString &d, bool, double, const QString &,
                      const QString &, const QString &, int, bool, bool, bool, bool) {
        EXPECT_EQ(s, &p);
        EXPECT_EQ(total, M("9.97"));
        quant = q;
        descr = d;
    };
    p.DoAddProd(7, 0, M("3.99"), M("9.97"), {}, 0, false, 2.5L, QStringLiteral("Farinha"), false, 0, {}, {},
                {}, 0, false, false, false, false);
    EXPECT_EQ(descr, QStringLiteral("Farinha"));
    EXPECT_EQ(quant, 2.5L);
    // One handler of the record for both launches: a kit line with loose values, then its component.
    PainelAmostra ligado;
    std::vector<TParamProdAdd> lancados;
    ligado.LigaLancamento([&](const TParamProdAdd &x) { lancados.push_back(x); });
    ligado.DoAddProd(9, 3, M("25.90"), M("51.80"), M("1.30"), 0, false, 2.0L, QStringLiteral("Kit café"),
                     true, 4, QStringLiteral("obs"), {}, QStringLiteral("P-7"), 2, true, false, true, false);
    r.aComboFilho = true;
    ligado.DoAddProd2(r);
    ASSERT_EQ(lancados.size(), 2u);
    EXPECT_EQ(lancados[0].Sender, &ligado);
    EXPECT_EQ(lancados[0].aProdID, 9u);
    EXPECT_EQ(lancados[0].aTaxId, 3u);
    EXPECT_EQ(lancados[0].aTotal, M("51.80"));
    EXPECT_EQ(lancados[0].aDescItem, M("1.30"));
    EXPECT_EQ(lancados[0].aQuant, 2.0L);
    EXPECT_EQ(lancados[0].aObs, QStringLiteral("obs"));
    EXPECT_EQ(lancados[0].xPed, QStringLiteral("P-7"));
    EXPECT_EQ(lancados[0].iItemPed, 2);
    EXPECT_TRUE(lancados[0].aPermSemEstoque);
    EXPECT_TRUE(lancados[0].aComboPai);
    EXPECT_TRUE(lancados[0].aPromo);
    EXPECT_EQ(lancados[0].aFidPontos, 4);
    EXPECT_TRUE(lancados[1].aComboFilho);
    EXPECT_EQ(p.GetMesa(), 0);
    EXPECT_FALSE(p.GetMostrarMesa());
    p.SetTipoTran(5);
    EXPECT_EQ(p.TipoTran(), 5);
    EXPECT_EQ(p.panVendaProd->objectName(), QStringLiteral("panVendaProd"));
}

} // namespace
} // namespace qz::test
