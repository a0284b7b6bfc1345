/*
 * Fills transaction lines from the entry panel's parameters and from the product row. A kit spans
 * several LancaItemME calls: the caller keeps the kit UID between them, the kit line sets it and
 * the components read it. Kit lines must therefore be launched before their components.
 */
#include "sales/LancaItemME.h"

#include <stdexcept>

#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "sales/ModosME2.h"
#include "sales/TotalLinha.h"

TqzItemMovEst &LancaItemME(TqzMovEst &aME, const TParamProdAdd &p, bool aTaxIsento, bool aSAT,
                           qz::Guid &aUID_ComboPai) {
    // A component never stands alone: a list of hidden lines could be neither selected nor removed.
    if (p.aComboFilho && aUID_ComboPai.isEmpty())
        throw std::logic_error("O componente do kit chegou sem a linha do kit; o item não foi lançado.");
    // NewIME adds the line to the transaction at once, so the kit check has to come first or a
    // refusal would leave an empty line behind.
    TqzItemMovEst *it = aME.NewIME();
    if (p.aComboPai) aUID_ComboPai = it->imUID;
    it->imTipoTran = std::uint8_t(aME.Tipo());
    it->imFidResgate = aME.FidResgate();
    it->imProduto = p.aProdID;
    it->imObs = p.aObs;
    it->imQuant = double(p.aQuant);
    it->imPromo = p.aPromo;
    it->imDescItem = p.aDescItem;
    it->imDescPerc = p.aDescPerc;
    it->imDescPorPerc = p.aDescPorPerc;
    it->imDadosFiscais = p.aDadosFiscais;
    it->imxPed = p.xPed;
    it->imiItemPed = p.iItemPed;
    it->imComboPai = p.aComboPai;
    it->imComboFilho = p.aComboFilho;
    it->imNaoTaxado = p.aNaoTaxaProduto;
    it->imUID_ComboPai = p.aComboFilho ? aUID_ComboPai : qz::Guid();
    it->imTaxIsento = aTaxIsento;
    it->imTax_id = p.aTaxId;
    it->imPermSemEstoque = p.aPermSemEstoque;
    // A redemption carries points instead of prices: 50 points at quantity 3 make 150. Otherwise
    // prices are set only for types whose mode keeps them.
    if (aME.FidResgate()) {
        it->imFidPontos = p.aFidPontos * it->imQuant;
    } else if (ModoME2(aME.Tipo(), false).GravaPreco) {
        it->imUnitario = p.aValorUnit;
        // A kit child is priced by the same rule as when its kit is rescaled, so an edit back to the same
        // quantity gives the same totals.
        it->imTotalSemDesc =
            p.aComboFilho ? TotalLinha(aME.Tipo(), aSAT, it->imQuant, it->imUnitario) : p.aTotal;
    }
    it->imProdutoDescr = p.aDescr;
    return *it;
}

void DescricaoDoProduto(qz::db::Table &aProduto, TqzItemMovEst &aItem, bool aMostrarCodigo) {
    if (!aProduto.findKey({qint64(aItem.imProduto)})) return;
    const QString descr = aProduto.field(QStringLiteral("Descricao")).asString();
    // Code 789 and description Café show as "789-Café".
    aItem.imProdutoDescr =
        aMostrarCodigo ? aProduto.field(QStringLiteral("Codigo")).asString() + QLatin1Char('-') + descr
                       : descr;
    aItem.imFracao = aProduto.field(QStringLiteral("PermiteVendaFracionada")).asBool();
    aItem.imPodeAlterarPreco = aProduto.field(QStringLiteral("PodeAlterarPreco")).asBool();
}

void DescontoSegueItens(TqzMovEst &aME) {
    // A discount given as an amount is left as it is.
    if (aME.DescPorPerc()) aME.SetDescRat(aME.calcDescRat());
}
