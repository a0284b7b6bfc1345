#pragma once
// The tax lines of one transaction item: the store's own sales taxes, each a percentage either included in
// the price or added on top. A product's tax may be a group, which expands into its member taxes.
//
// The text forms (TqzTaxItem::AsString / SetAsString, TqzTaxItens::AsString / SetAsString) belong to the
// record-text unit (qzRegistrosTransacao.cpp) and are defined there; TqzTaxItens::SetAsString ends with
// RecalcTax.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"

namespace qz::db {
class Dataset;
class Table;
} // namespace qz::db

class TqzItemMovEst;

class TqzTaxItem {
public:
    explicit TqzTaxItem(TqzItemMovEst *aIME) : FIME(aIME) {}

    TqzItemMovEst *FIME;
    std::uint32_t tiTax_id = 0;
    QString tiTax_nome;
    bool tiTax_incluido = false;
    double tiTax_perc = 0;

    // The tax amount on the item's base: 0 for a combo parent; a combo child's base leaves out its share of
    // the transaction discount. Included: B - B / ((p + 100) / 100); on top: B * p / 100.
    qz::Currency Valor() const;
    qz::Currency valor_incluido() const { return tiTax_incluido ? Valor() : qz::Currency(); }
    qz::Currency valor_incluir() const { return tiTax_incluido ? qz::Currency() : Valor(); }

    // Columns "tax_id", "nome", "incluido", "perc".
    void LoadFromDataset(qz::db::Dataset &Tab);
    // Columns "movest" (the item's imID), "tax_id", "nome", "incluido", "perc" and "valor".
    void SaveToDataset(qz::db::Dataset &Tab) const;

    QString AsString() const;
    void SetAsString(const QString &S);
};

class TqzTaxItens {
public:
    explicit TqzTaxItens(TqzItemMovEst *aIME) : FIME(aIME) {}
    TqzTaxItens(const TqzTaxItens &) = delete;
    TqzTaxItens &operator=(const TqzTaxItens &) = delete;

    TqzItemMovEst *IME() const { return FIME; }
    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TqzTaxItem *GetItem(int I) const { return FItens.at(std::size_t(I)).get(); }
    TqzTaxItem *Itens(int I) const { return GetItem(I); }
    TqzTaxItem *NewItem();
    void Limpa() { FItens.clear(); }
    // nullptr when no line has that tax.
    TqzTaxItem *FindTaxId(std::uint32_t TaxID) const;

    // Rebuilds the lines from the item's imTax_id on the tables tax (index I_tax_id) and tax_itens (index
    // I_grupo_item), then RecalcTax. A tax not found gives no lines; a group member not found is skipped.
    void LoadTaxItens(qz::db::Table &Tax, qz::db::Table &TaxItens);
    // Rebuilds the lines from the item's stored movest_tax rows (none when imID < 1).
    void LoadFromDataset(qz::db::Table &MovEstTax);
    // Makes the item's stored movest_tax rows match the lines: rows of a tax kept are edited, the others
    // deleted, and lines without a row appended. The item must be stored first (imID > 0); aMovimentoNovo:
    // its row was inserted just now, under a key the table never gave before.
    void SaveToDataset(qz::db::Table &MovEstTax, bool aMovimentoNovo = false) const;
    // The item's imTax_incluido and imTax_incluir (0 when the item is exempt) from the lines.
    void RecalcTax();

    QString AsString() const;
    void SetAsString(const QString &S);

private:
    TqzItemMovEst *FIME;
    std::vector<std::unique_ptr<TqzTaxItem>> FItens;
};
