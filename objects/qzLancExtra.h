#pragma once
// A cash entry: money put into (type 9) or taken out of (type 10) the cash session.
#include <cstdint>

#include <QString>

#include "objects/ClasseCS.h"

class TqzLancExtra : public TClasseCS {
public:
    // ID -1, DataHora now, Tipo 10 (withdrawal), every other field cleared.
    TqzLancExtra();

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return ID; }

    std::int32_t ID = -1;
    qz::DateTime DataHora;
    std::int32_t Tipo = 10;
    QString Func;
    QString Vendedor;
    // The amount.
    qz::Currency Total;
    qz::Currency Desconto;
    qz::Currency Pago;
    QString Obs;
    bool Cancelado = false;
    QString CanceladoPor;
    qz::DateTime CanceladoEm;
    std::int32_t Caixa = 0;
    bool Recibo = false;
};
