#pragma once
// The numeric value a product code is also found by (CodigoNum, Codigo2Num): every writer of a product row
// and the store upgrade that fills older rows take it from here.
#include <cstdint>

#include <QString>

// The value of a code made only of digits (surrounding blanks aside) that fits the column; 0 for any other.
std::uint32_t numeroDoCodigo(const QString &codigo);
