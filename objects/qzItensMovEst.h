#pragma once
// The items of a transaction, in order and owned: sums over them, the tax summary, and the reconciliation
// of an edited copy with the stored items.
//
// The text forms (AsString / SetAsString) and the sale recovery file (SaveTemp, LoadTemp) belong to the
// record-text unit (qzRegistrosTransacao.cpp) and are defined there. SetAsString clears the list and appends
// items owned by the list's transaction.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "objects/qzItemMovEst.h"
#include "objects/qzTaxDescr.h"

class TqzMovEst;

using TOnLoadTempItem = std::function<void(TqzItemMovEst &Item)>;

class TqzItensMovEst {
public:
    explicit TqzItensMovEst(TqzMovEst *aMovEst = nullptr) : FMovEst(aMovEst) {}
    TqzItensMovEst(const TqzItensMovEst &) = delete;
    TqzItensMovEst &operator=(const TqzItensMovEst &) = delete;

    TqzMovEst *MovEst() const { return FMovEst; }

    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TqzItemMovEst *GetItem(int I) const { return FItens.at(std::size_t(I)).get(); }
    TqzItemMovEst *Itens(int I) const { return GetItem(I); }
    // Appends a new item owned by the list's transaction.
    TqzItemMovEst *NewItem();
    // Take the item out without freeing it (it keeps its owner pointer until the caller changes it).
    std::unique_ptr<TqzItemMovEst> Delete(int I);
    std::unique_ptr<TqzItemMovEst> Remove(TqzItemMovEst *Item);
    // Frees every item.
    void Limpa() { FItens.clear(); }
    // -1 when the item is not in the list.
    int ItemIndex(const TqzItemMovEst *Item) const;

    // Position of the first item of the product; -1 when none or the ID is negative.
    int AchaProduto(std::int64_t Produto) const;
    TqzItemMovEst *GetItemByID(std::int64_t ID) const;
    // Negative IDs never match.
    TqzItemMovEst *GetItemByTran(std::int64_t Tran) const;
    // Combo children left out.
    double QuantProduto(std::int64_t Produto) const;
    // Sum of imTotalSemDesc, removed items and combo children left out.
    qz::Currency calcTotalBruto() const;
    // Sum of the commissions of the items not removed; 0 unless the owner is a sale (4) or a return (18).
    qz::Currency ComissaoTot() const;
    // The items' Descr joined by CR LF, removed items and combo children left out.
    QString Descr() const;
    void AtualizaTipoTran(std::uint8_t Tipo);
    void RecalcTax();

    void UpdateTaxDescr(TqzTaxDescr &Resumo) const;
    qz::Currency get_tax_incluido() const;
    qz::Currency get_tax_incluir() const;
    qz::Currency get_tax_valor_isento() const;

    // Called on the list that holds the items as stored, with the edited copy B: items gone from B are
    // marked removed, new ones marked new (and appended when Copiar), the others marked changed (and take
    // B's values when Copiar) or left as stored.
    void AjustaOperacao(TqzItensMovEst &B, bool Copiar);

    TOnLoadTempItem OnLoadTempItem;

    // Record-text unit.
    QString AsString() const;
    void SetAsString(const QString &S);
    void SaveTemp() const;
    void LoadTemp();

private:
    TqzMovEst *FMovEst;
    std::vector<std::unique_ptr<TqzItemMovEst>> FItens;
};
