#pragma once
// Checks and forms of Brazilian document numbers, barcodes and fiscal codes.
#include <cstdint>

#include <QString>

// Exactly 11 digits (dots and dash ignored), not all the same, with both check digits right.
bool CPFValido(const QString &S);
// Exactly 14 digits (punctuation ignored), not all the same, with both check digits right.
bool CNPJValido(const QString &S);
// "123.456.789-09" from 11 digits; the empty text otherwise.
QString FormataCPF(const QString &S);
// Digits only, 8, 12, 13 or 14 of them, with the GTIN check digit right.
bool EANValido(const QString &S);
bool EmailValido(const QString &S);
// CFOPs of operations with tax substitution.
bool CFOPTemST(std::uint16_t CFOP);
bool CFOPCombustivel(std::uint16_t CFOP);
// Longer than 4 characters: padded on the left with "0" to at least 8.
QString NormalizaNCM(const QString &S);
// Trimmed; all digits (the empty text too): padded on the left with "0" to at least 15; otherwise upper case.
QString NormalizaCodigo15(const QString &S);
