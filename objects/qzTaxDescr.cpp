/*
 * Groups item taxes into one line per TaxID and derives the receipt's names and totals from those
 * lines. Add feeds the lines, and the other methods recompute their result from them on each call,
 * so nothing needs refreshing after Limpa or a further Add.
 */
#include "objects/qzTaxDescr.h"

#include <QStringList>

#include "objects/qzConfig.h"

namespace {
const qz::Currency Centesimo = qz::Currency::fromRaw(90); // 0.009
}

void TqzTaxDescrItem::SetValorTax(qz::Currency V) {
    FValorTax = ArredondaDecimais(-1, V);
}

void TqzTaxDescr::Add(std::uint32_t TaxID, const QString &Nome, bool ComboPai, double Perc, bool Incluido,
                      qz::Currency TotalProduto, qz::Currency ValorTax) {
    // Later calls for a known tax add only amounts; name, percentage and flags stay as the first
    // call gave them.
    TqzTaxDescrItem *linha = nullptr;
    for (const auto &l : FItens)
        if (l->TaxID == TaxID) {
            linha = l.get();
            break;
        }
    if (!linha) {
        FItens.push_back(std::make_unique<TqzTaxDescrItem>());
        linha = FItens.back().get();
        linha->TaxID = TaxID;
        linha->TaxNome = Nome;
        linha->ComboPai = ComboPai;
        linha->TaxPerc = Perc;
        linha->TaxIncluido = Incluido;
    }
    linha->TotalProduto += TotalProduto;
    // The running sum is rounded at each addition, so a fraction dropped by one call is not
    // available to the next.
    linha->SetValorTax(linha->ValorTax() + ValorTax);
}

QString TqzTaxDescr::Descr() const {
    QStringList nomes;
    for (const auto &l : FItens)
        if (!l->ComboPai) nomes << l->TaxNome;
    return nomes.join(QStringLiteral(" + "));
}

bool TqzTaxDescr::TemTaxAdd() const {
    for (const auto &l : FItens)
        if (!l->TaxIncluido && l->ValorTax() > Centesimo) return true;
    return false;
}

qz::Currency TqzTaxDescr::TotalValorTax() const {
    qz::Currency soma;
    for (const auto &l : FItens)
        soma += l->ValorTax();
    return soma;
}

// Together with total_incluir this makes up TotalValorTax, since TaxIncluido puts a line in
// exactly one of the two.
qz::Currency TqzTaxDescr::total_incluido() const {
    qz::Currency soma;
    for (const auto &l : FItens)
        if (l->TaxIncluido) soma += l->ValorTax();
    return soma;
}

qz::Currency TqzTaxDescr::total_incluir() const {
    qz::Currency soma;
    for (const auto &l : FItens)
        if (!l->TaxIncluido) soma += l->ValorTax();
    return soma;
}
