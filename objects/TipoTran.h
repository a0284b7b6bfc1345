#pragma once
// The facts of each transaction type code (field Tipo of Tran): name, stock movement, cash register, payment
// split.
#include <cstdint>

#include <QString>

// The empty text for codes without a name.
QString TipoTranStr(std::uint8_t Tipo);
bool TipoTranEstoque(std::uint8_t Tipo);
bool TipoTranCaixa(std::uint8_t Tipo);
bool TipoTranPagEsp(std::uint8_t Tipo);
// -1, 0 or +1: the sign with which the type's items change the stock balance.
int FatorEstoqueTran(std::uint8_t Tipo);
