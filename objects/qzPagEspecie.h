#pragma once
// The payment split of one transaction, debt payment or current-account entry: one line per payment kind
// used, plus the customer's credit and debt figures of the payment.
//
// The text forms (TqzPagEspecie::AsString / SetAsString, TqzPagEspecies::AsString / SetAsString and
// ItemsStr / SetItemsStr) belong to the record-text unit (qzRegistrosTransacao.cpp) and are defined there,
// not in qzPagEspecie.cpp. SetAsString of the split clears it first (Clear) and sets the lines and the six
// credit and debt figures.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"

class TListEsp;

class TqzPagEspecie {
public:
    // ID 0, a new peUID, everything else zero, false or empty.
    TqzPagEspecie();
    // The same with an empty peUID, for a line about to be read from its text, which carries it.
    struct ParaLer {};
    explicit TqzPagEspecie(ParaLer) {}

    std::uint32_t peID = 0;
    std::uint16_t peEspecie = 0;
    std::uint8_t peTipo = 0;
    qz::Currency peValor;
    qz::Currency peTroco;
    QString peDoc;
    bool peTEF = false;
    qz::Guid peUID;
    QString peTEF_Info;

    // peValor - peTroco.
    qz::Currency Liquido() const { return peValor - peTroco; }
    // The name of the kind in the program-wide list; empty when the kind is not there.
    QString Nome() const;

    QString AsString() const;
    void SetAsString(const QString &S);
};

class TqzPagEspecies {
public:
    TqzPagEspecies() = default;
    TqzPagEspecies(const TqzPagEspecies &) = delete;
    TqzPagEspecies &operator=(const TqzPagEspecies &) = delete;

    // Clears the figures, Obs and Creditar and frees the lines; Desconto keeps its value.
    void Clear();
    void ClearItems() { FItens.clear(); }
    int Count() const { return int(FItens.size()); }
    // An index outside the list throws std::out_of_range.
    TqzPagEspecie *GetItem(int I) const { return FItens.at(std::size_t(I)).get(); }
    TqzPagEspecie *Itens(int I) const { return GetItem(I); }
    TqzPagEspecie *NewItem();
    // Frees the line.
    void Delete(int I);

    // Clear, then the lines and the six figures through the text form, then Produtos, TaxIncluir and Obs.
    // Desconto and Creditar are not copied.
    void Assign(const TqzPagEspecies &Outra);

    // Sum of the lines' peValor.
    qz::Currency Pago() const;
    // The first line with that peID; negative IDs never match.
    TqzPagEspecie *PorID(std::int64_t ID) const;
    // The sum of Liquido per payment kind, in order of first appearance.
    std::unique_ptr<TListEsp> getListEsp() const;
    // Null without lines; the kind when every line is of one kind; 65535 for several kinds.
    qz::Variant IDEspecie() const;
    // "d" when Debito > 0, "c" when CreditoUsado > 0, then the kind of every line: "d,1,3".
    QString ids_pagto() const;
    // Equal text forms and equal Obs.
    bool Igual(const TqzPagEspecies &Outra) const;

    qz::Currency Produtos() const { return FProdutos; }
    void SetProdutos(qz::Currency v) { FProdutos = v; }
    qz::Currency TaxIncluir() const { return FTaxIncluir; }
    void SetTaxIncluir(qz::Currency v) { FTaxIncluir = v; }
    qz::Currency CreditoAnt() const { return FCreditoAnt; }
    void SetCreditoAnt(qz::Currency v) { FCreditoAnt = v; }
    qz::Currency Credito() const { return FCredito; }
    void SetCredito(qz::Currency v) { FCredito = v; }
    qz::Currency CreditoUsado() const { return FCreditoUsado; }
    void SetCreditoUsado(qz::Currency v) { FCreditoUsado = v; }
    qz::Currency DebitoAnt() const { return FDebitoAnt; }
    void SetDebitoAnt(qz::Currency v) { FDebitoAnt = v; }
    qz::Currency Debito() const { return FDebito; }
    void SetDebito(qz::Currency v) { FDebito = v; }
    qz::Currency DebitoPago() const { return FDebitoPago; }
    void SetDebitoPago(qz::Currency v) { FDebitoPago = v; }
    qz::Currency Desconto() const { return FDesconto; }
    void SetDesconto(qz::Currency v) { FDesconto = v; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &v) { FObs = v; }
    bool Creditar() const { return FCreditar; }
    void SetCreditar(bool v) { FCreditar = v; }
    // Kept for the callers that set it; it does nothing.
    bool TEF() const { return false; }
    void SetTEF(bool) {}

    // Text forms (record-text unit).
    QString AsString() const;
    void SetAsString(const QString &S);
    QString ItemsStr() const;
    void SetItemsStr(const QString &S);

private:
    std::vector<std::unique_ptr<TqzPagEspecie>> FItens;
    qz::Currency FProdutos;
    qz::Currency FTaxIncluir;
    qz::Currency FCreditoAnt;
    qz::Currency FCredito;
    qz::Currency FCreditoUsado;
    qz::Currency FDebitoAnt;
    qz::Currency FDebito;
    qz::Currency FDebitoPago;
    qz::Currency FDesconto;
    QString FObs;
    bool FCreditar = false;
};
