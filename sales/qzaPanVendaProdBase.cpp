/*
 * Builds the frame that a concrete item-entry panel fills and passes launched items on to the
 * screen that hosts it. A screen calls LigaLancamento once with a handler of the record, and from
 * then on DoAddProd (loose values) and DoAddProd2 (a record) both end in that handler. Until a
 * handler is set, either launch throws, so the wiring has to come before the first item.
 */
#include "sales/qzaPanVendaProdBase.h"

#include <stdexcept>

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

namespace {

[[noreturn]] void semConsumidor() {
    throw std::logic_error("O item não foi lançado: esta tela não recebe os itens do painel de produtos.");
}

} // namespace

void TFrmPanVendaProdBase::LigaLancamento(const TOnAddProd2 &aLanca) {
    OnAddProd2 = aLanca;
    // The lambda holds its own copy of the handler, so assigning OnAddProd2 later does not change
    // where loose-value launches go.
    OnAddProd = [aLanca](TFrmPanVendaProdBase *s, std::uint32_t prod, std::uint32_t tax, qz::Currency unit,
                         qz::Currency total, qz::Currency desc, double perc, bool porPerc, long double quant,
                         const QString &descr, bool perm, double pontos, const QString &obs,
                         const QString &fiscais, const QString &xPed, int iItem, bool pai, bool filho,
                         bool promo, bool naoTaxa) {
        // The record is filled by position, in the field order of TParamProdAdd, which differs
        // from the argument order: pontos comes before quant, and perm and porPerc follow iItem.
        // Neighbouring bools swapped here would still compile.
        aLanca({s,   prod,    tax,  unit,  total, desc,    perc, pontos, quant, descr,
                obs, fiscais, xPed, iItem, perm,  porPerc, pai,  filho,  promo, naoTaxa});
    };
}

void TFrmPanVendaProdBase::DoAddProd(std::uint32_t aProdID, std::uint32_t aTaxId, qz::Currency aValorUnit,
                                     qz::Currency aTotal, qz::Currency aDescItem, double aDescPerc,
                                     bool aDescPorPerc, long double aQuant, const QString &aDescr,
                                     bool aPermSemEstoque, double aFidPontos, const QString &aObs,
                                     const QString &aDadosFiscais, const QString &xPed, int iItemPed,
                                     bool aComboPai, bool aComboFilho, bool aPromo, bool aNaoTaxaProduto) {
    // Tested first because calling an empty std::function would throw std::bad_function_call,
    // without the readable message.
    if (!OnAddProd) semConsumidor();
    OnAddProd(this, aProdID, aTaxId, aValorUnit, aTotal, aDescItem, aDescPerc, aDescPorPerc, aQuant, aDescr,
              aPermSemEstoque, aFidPontos, aObs, aDadosFiscais, xPed, iItemPed, aComboPai, aComboFilho,
              aPromo, aNaoTaxaProduto);
}

void TFrmPanVendaProdBase::DoAddProd2(const TParamProdAdd &aParam) {
    if (!OnAddProd2) semConsumidor();
    // The handler gets its own copy: the panel clears its record right after the launch.
    const TParamProdAdd copia = aParam;
    OnAddProd2(copia);
}
