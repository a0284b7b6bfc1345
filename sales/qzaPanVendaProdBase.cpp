#include "sales/qzaPanVendaProdBase.h"

#include <QFrame>
#include <QVBoxLayout>

TFrmPanVendaProdBase::TFrmPanVendaProdBase(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmPanVendaProdBase"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    panVendaProd = new QFrame(this);
    panVendaProd->setObjectName(QStringLiteral("panVendaProd"));
    panVendaProd->resize(759, 109);
    lay->addWidget(panVendaProd);
}

TFrmPanVendaProdBase::~TFrmPanVendaProdBase() = default;

void TFrmPanVendaProdBase::DoAddProd(std::uint32_t aProdID, std::uint32_t aTaxId, qz::Currency aValorUnit,
                                     qz::Currency aTotal, qz::Currency aDescItem, double aDescPerc,
                                     bool aDescPorPerc, long double aQuant, const QString &aDescr,
                                     bool aPermSemEstoque, double aFidPontos, const QString &aObs,
                                     const QString &aDadosFiscais, const QString &xPed, int iItemPed,
                                     bool aComboPai, bool aComboFilho, bool aPromo, bool aNaoTaxaProduto) {
    if (!OnAddProd) return;
    OnAddProd(this, aProdID, aTaxId, aValorUnit, aTotal, aDescItem, aDescPerc, aDescPorPerc, aQuant, aDescr,
              aPermSemEstoque, aFidPontos, aObs, aDadosFiscais, xPed, iItemPed, aComboPai, aComboFilho,
              aPromo, aNaoTaxaProduto);
}

void TFrmPanVendaProdBase::DoAddProd2(const TParamProdAdd &aParam) {
    if (!OnAddProd2) return;
    // The handler gets its own copy: the panel clears its record right after the launch.
    const TParamProdAdd copia = aParam;
    OnAddProd2(copia);
}
