#pragma once
// The tax summary of a transaction: the taxes of all items grouped by tax, for the totals panels and the
// receipt.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"

class TqzTaxDescrItem {
public:
    std::uint32_t TaxID = 0;
    QString TaxNome;
    double TaxPerc = 0;
    bool TaxIncluido = false;
    // The line came from a combo parent.
    bool ComboPai = false;
    // The base of the tax.
    qz::Currency TotalProduto;

    qz::Currency ValorTax() const { return FValorTax; }
    // Rounded to the currency decimals (ArredondaDecimais) on every assignment.
    void SetValorTax(qz::Currency V);
    qz::Currency ValorTotalSemTax() const { return TotalProduto - FValorTax; }
    qz::Currency ValorTotalComTax() const { return TotalProduto; }

private:
    qz::Currency FValorTax;
};

class TqzTaxDescr {
public:
    TqzTaxDescr() = default;
    TqzTaxDescr(const TqzTaxDescr &) = delete;
    TqzTaxDescr &operator=(const TqzTaxDescr &) = delete;

    // Finds the line of that tax, or creates it with the name, flag, percentage and included flag given,
    // then adds the product total and the tax value to it.
    void Add(std::uint32_t TaxID, const QString &Nome, bool ComboPai, double Perc, bool Incluido,
             qz::Currency TotalProduto, qz::Currency ValorTax);
    void Limpa() { FItens.clear(); }
    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TqzTaxDescrItem *GetItem(int I) const { return FItens.at(std::size_t(I)).get(); }
    TqzTaxDescrItem *Itens(int I) const { return GetItem(I); }

    // The names of the lines that are not combo-parent lines, joined by " + ".
    QString Descr() const;
    // Some tax added on top has a value above 0.009.
    bool TemTaxAdd() const;
    qz::Currency TotalValorTax() const;
    qz::Currency total_incluido() const;
    qz::Currency total_incluir() const;

private:
    std::vector<std::unique_ptr<TqzTaxDescrItem>> FItens;
};
