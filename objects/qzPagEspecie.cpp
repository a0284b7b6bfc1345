/*
 * Builds, copies and totals the payment lines of a split. The split owns its lines on the heap and
 * hands out raw pointers to them, so a pointer survives growth of the list but dies with Delete,
 * Clear or Assign. Totals are computed from the lines at each call, with no cached sum.
 */
#include "objects/qzPagEspecie.h"

#include <QStringList>

#include "objects/qzEspecie.h"
#include "objects/qzSaldoEsp.h"

TqzPagEspecie::TqzPagEspecie() : peUID(qz::Guid::create()) {}

QString TqzPagEspecie::Nome() const {
    const TqzEspecie *e = gEspecies().GetPorID(peEspecie);
    return e ? e->Nome() : QString();
}

void TqzPagEspecies::Clear() {
    FObs.clear();
    FProdutos = {};
    FTaxIncluir = {};
    FCreditoAnt = {};
    FCredito = {};
    FCreditoUsado = {};
    FDebitoAnt = {};
    FDebito = {};
    FDebitoPago = {};
    FCreditar = false;
    ClearItems();
}

TqzPagEspecie *TqzPagEspecies::NewItem() {
    FItens.push_back(std::make_unique<TqzPagEspecie>());
    return FItens.back().get();
}

void TqzPagEspecies::Delete(int I) {
    (void)FItens.at(std::size_t(I));
    FItens.erase(FItens.begin() + I);
}

void TqzPagEspecies::Assign(const TqzPagEspecies &Outra) {
    // Without this exit, Clear would wipe Produtos, TaxIncluir and Obs before they are copied.
    if (&Outra == this) return;
    const QString texto = Outra.AsString();
    Clear();
    SetAsString(texto);
    // Copied after SetAsString, which clears the split first and would erase them.
    FProdutos = Outra.FProdutos;
    FTaxIncluir = Outra.FTaxIncluir;
    FObs = Outra.FObs;
}

qz::Currency TqzPagEspecies::Pago() const {
    qz::Currency soma;
    for (const auto &p : FItens)
        soma += p->peValor;
    return soma;
}

TqzPagEspecie *TqzPagEspecies::PorID(std::int64_t ID) const {
    if (ID < 0) return nullptr;
    for (const auto &p : FItens)
        if (p->peID == ID) return p.get();
    return nullptr;
}

std::unique_ptr<TListEsp> TqzPagEspecies::getListEsp() const {
    auto lista = std::make_unique<TListEsp>();
    // Change is deducted: lines of 50.00 with 10.00 change and 20.00 without, both of kind 1, give
    // 60.00, where Pago gives 70.00.
    for (const auto &p : FItens)
        lista->SaldoPorID(p->peEspecie, true)->Somar(p->Liquido());
    return lista;
}

qz::Variant TqzPagEspecies::IDEspecie() const {
    if (FItens.empty()) return qz::Variant::null();
    const std::uint16_t primeira = FItens.front()->peEspecie;
    for (const auto &p : FItens)
        if (p->peEspecie != primeira) return 65535;
    return int(primeira);
}

QString TqzPagEspecies::ids_pagto() const {
    QStringList partes;
    if (FDebito > qz::Currency()) partes << QStringLiteral("d");
    if (FCreditoUsado > qz::Currency()) partes << QStringLiteral("c");
    // Kinds repeat, one entry per line: two lines of kind 1 give "1,1".
    for (const auto &p : FItens)
        partes << QString::number(p->peEspecie);
    return partes.join(u',');
}

bool TqzPagEspecies::Igual(const TqzPagEspecies &Outra) const {
    return AsString() == Outra.AsString() && FObs == Outra.FObs;
}
