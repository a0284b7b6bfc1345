#pragma once
// The fiscal payment-means codes a payment kind is given, in the order the kind screens offer them, and the
// kind type each one stands for.
#include <cstdint>

#include <QString>
#include <QStringList>

constexpr int NumTiposPagNFE = 10;

// The code at a picker position; 0 outside the list.
std::uint8_t CodigoTipoPagNFE(int aPosicao);
// The picker position of a code; a code not in the list shows position 0.
int PosicaoTipoPagNFE(std::uint8_t aCodigo);
// The kind type a code stands for: cash for money and store credit, cheque, other, card for the rest.
std::uint8_t TipoEspecieDoCodigo(std::uint8_t aCodigo);
// The picker texts; aGrade: the grid's wording ("Crédito da Loja").
QStringList TextosTipoPagNFE(bool aGrade = false);
