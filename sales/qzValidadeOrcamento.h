#pragma once
// How long a quote holds its prices: a length of time from the quote's creation, or a fixed end date.
#include <cstdint>

#include <QString>

#include "platform/core/DateTime.h"

class TqzValidadeOrcamento {
public:
    enum : std::uint8_t { vmSemValidade = 0, vmTempo = 1, vmData = 2 };
    enum : std::uint8_t { vuDias = 0, vuMeses = 1, vuAnos = 2 };

    std::uint8_t Modo = vmTempo;
    int Tempo = 1;
    std::uint8_t UTempo = vuDias;
    qz::DateTime Data;
    qz::DateTime DataInicial;

    qz::DateTime ValidoAte() const;
    // Zero for no validity; the length of time in the unit from the start date otherwise.
    static qz::DateTime Calcula(qz::DateTime aInicio, int aTempo, std::uint8_t aUTempo);
    QString AsString() const;
    static QString NomeUnidade(int aTempo, std::uint8_t aUTempo);
};
