#pragma once
// A correction of a customer's credit, adding or removing an amount.
#include <cstdint>

#include <QString>

#include "objects/ClasseCS.h"

class TqzSalvaCredito : public TClasseCS {
public:
    // Every field cleared, DataHora now.
    TqzSalvaCredito();

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return 0; }

    // 2 (customer credit +) when adding, else 3 (customer credit -).
    std::uint8_t TipoTran() const { return Adicionar ? 2 : 3; }
    // Valor with the sign of the change.
    qz::Currency ValorFator() const { return Adicionar ? Valor : -Valor; }

    QString Func;
    QString Obs;
    qz::DateTime DataHora;
    // False: the amount is removed.
    bool Adicionar = false;
    std::uint32_t Caixa = 0;
    std::uint32_t Cliente = 0;
    // Positive.
    qz::Currency Valor;
    // The change comes from a loyalty redemption.
    bool FidResgate = false;
    double FidPontos = 0;
};
