// The item-entry panel base: a launch reaches the editor only through a handler, as a copy of the record.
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
    // No handler: nothing happens and nothing throws.
    p.DoAddProd2(r);
    p.DoAddProd(7, 0, M("3.99"), M("9.97"), {}, 0, false, 2.5L, QStringLiteral("Farinha"), false, 0, {}, {},
                {}, 0, false, false, false, false);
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
    EXPECT_EQ(p.GetMesa(), 0);
    EXPECT_FALSE(p.GetMostrarMesa());
    p.SetTipoTran(5);
    EXPECT_EQ(p.TipoTran(), 5);
    EXPECT_EQ(p.panVendaProd->objectName(), QStringLiteral("panVendaProd"));
}

} // namespace
} // namespace qz::test
