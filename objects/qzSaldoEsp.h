#pragma once
// Balances per payment kind: the movement of one transaction and the balance before it, kept as text in the
// transaction row (Tran.PagEspValor) so that the cash session knows each kind's running balance.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"

class TSaldoEsp {
public:
    std::int32_t ID = 0;
    qz::Currency SaldoAnt;
    qz::Currency Valor;

    // SaldoAnt when the transaction is cancelled, else SaldoAnt + Valor.
    qz::Currency Saldo(bool Cancelado) const;
    void Somar(qz::Currency V) { Valor += V; }
    void Assign(const TSaldoEsp &Outro);

    // "7={saldoant: 1.00000000000000E+0001},{valor: 2.50000000000000E+0000}". Reading: an ID that is not a
    // number is 0, a missing or unreadable amount is 0.
    QString AsString() const;
    void SetAsString(const QString &S);
};

class TListEsp {
public:
    TListEsp() = default;
    TListEsp(const TListEsp &) = delete;
    TListEsp &operator=(const TListEsp &) = delete;

    // The transaction the balances belong to is cancelled.
    bool Cancelado = false;

    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TSaldoEsp *Itens(int I) const { return FItens.at(std::size_t(I)).get(); }
    TSaldoEsp *NewItemEsp();
    // The first entry of that kind; when absent, a new one with that ID if Criar, else nullptr.
    TSaldoEsp *SaldoPorID(std::int32_t ID, bool Criar);
    // 0 for a kind not in the list.
    qz::Currency Saldo(std::int32_t ID) const;
    qz::Currency Valor(std::int32_t ID) const;
    // Create the entry when absent.
    void setSaldoAnt(std::int32_t ID, qz::Currency V);
    void setValor(std::int32_t ID, qz::Currency V);
    qz::Currency SaldoTotal() const;
    qz::Currency ValorTotal() const;
    // Each kind's balance before is the previous transaction's balance of that kind.
    void LoadSaldoAnt(const TListEsp &Anterior);
    // Copies Cancelado and appends a copy of each entry; entries already present stay.
    void Assign(const TListEsp &Outra);

    // One line per entry, each ended by CR LF. Setting appends one entry per line; entries already present
    // stay.
    QString AsString() const;
    void SetAsString(const QString &S);

private:
    const TSaldoEsp *Procura(std::int32_t ID) const;
    std::vector<std::unique_ptr<TSaldoEsp>> FItens;
};
