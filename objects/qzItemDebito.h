#pragma once
// One debt paid by a debt-payment request, and the ordered list of them. Each travels inside the request as
// its record text; the engine reads them from the customer's open debts and from the stored ITran rows.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace qz::db {
class Dataset;
}

class TqzItemDebito {
public:
    TqzItemDebito() = default;

    qz::Currency ValorPagar() const { return idTotal - idDesconto; }
    void AssignFrom(const TqzItemDebito &Outro) { *this = Outro; }
    // Every field but _Operacao.
    bool Igual(const TqzItemDebito &Outro) const;

    // A row of Debito: the debt's kind, source ID, date and open value.
    void LoadFromDebito(qz::db::Dataset &Tab);
    // A current-account transaction of Tran: its debt is SaldoCC - SaldoAntCC.
    void LoadFromDebitoCC(qz::db::Dataset &Tab);
    void LoadFromITran(qz::db::Dataset &Tab);
    // Sets the fields of the current ITran row (in edit or insert state) as a debt payment's line.
    void SaveToITran(qz::db::Dataset &Tab) const;

    // The record text of level 30.
    QString AsString() const;
    void SetAsString(const QString &S);

    // ID of its ITran row; -1 while new.
    std::int32_t idID = -1;
    // The debt-payment transaction.
    std::uint32_t idTran = 0;
    std::uint32_t idCaixa = 0;
    // When it was paid, and when the debt arose.
    qz::DateTime idDataHora;
    qz::DateTime idDataCompra;
    // Kind of debt; 1 for a current-account debt.
    std::uint8_t idTipoItem = 0;
    // ID of the debt's source row and the position in its source.
    std::uint32_t idItemID = 0;
    std::uint8_t idItemPos = 0;
    qz::Currency idTotal;
    qz::Currency idDesconto;
    qz::Currency idPago;
    bool idCancelado = false;
    // Edit state, as the transaction items keep it.
    std::uint8_t _Operacao = 0;
};

class TqzItensDebito {
public:
    TqzItensDebito() = default;
    TqzItensDebito(const TqzItensDebito &) = delete;
    TqzItensDebito &operator=(const TqzItensDebito &) = delete;

    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TqzItemDebito *GetItem(int I) const { return FItens.at(std::size_t(I)).get(); }
    TqzItemDebito *NewItem();
    // Take the item out and hand it to the caller.
    std::unique_ptr<TqzItemDebito> Delete(int I);
    std::unique_ptr<TqzItemDebito> Remove(TqzItemDebito *Item);
    void Limpa() { FItens.clear(); }
    void Swap(TqzItensDebito &Outra) { FItens.swap(Outra.FItens); }
    // nullptr when none.
    TqzItemDebito *GetItemByID(std::int32_t ID) const;
    // nullptr when none; a negative ID matches nothing.
    TqzItemDebito *GetItemByTran(std::int64_t Tran) const;

    // Each item's text followed by the list delimiter of level 31.
    QString AsString() const;
    // Appends the items of the text, keeping those already in the list.
    void SetAsString(const QString &S);

private:
    std::vector<std::unique_ptr<TqzItemDebito>> FItens;
};
