#pragma once
// Number texts: the locale-free form of the text records, fixed forms with ".", money and percent in the
// program's format, truth texts and times.
#include <optional>

#include <QString>

#include "platform/core/Currency.h"

// 23 characters: a space or "-", one digit, ".", 14 digits, "E", the exponent's sign and 4 digits; 15
// significant digits, rounded. " 1.25000000000000E+0001" for 12.5.
QString FloatToStrPonto(double Valor);
// That form, or any plain number with "." as decimal point after optional blanks; 0 when it is not a number.
double StrToFloatPonto(const QString &S);
// The same reading, with nothing when the text is not a number or not a finite one.
std::optional<double> LeFloatPonto(QStringView S);
// "." and exactly the given decimals, rounded half away from zero on the value's 15 significant digits.
QString StrDecPonto(double Valor, int Decimais);
// One decimal, rounded; a trailing ".0" is dropped.
QString StrUmaDecimal(double Valor);
// A number in its shortest form (15 significant digits for a double) with the program's decimal separator,
// as the debug lines write values.
QString NumeroAtivo(double Valor);
QString NumeroAtivo(qz::Currency Valor);
// The money amount in the form of FloatToStrPonto, from its exact digits (15 significant, halves to even).
QString MoedaToStrPonto(qz::Currency Valor);
// The program's currency format with its currency decimals.
QString MoedaStr(qz::Currency Valor);
// Two decimals in the program's format without trailing zeros, then "%": 12,5% and 10%.
QString PercStr(double Valor);
// The value written in the program's format keeping only digits, "," and ".", read back (0 when unreadable):
// the sign is lost.
qz::Currency LimpaValorMoeda(qz::Currency Valor);
// Trimmed; empty gives Padrao; "S", "Y" (any case) or an integer above 0 give true.
bool TextoToBool(const QString &S, bool Padrao);
// T, TRUE, S, SIM, 1, Y, YES in any case.
bool TextoVerdadeiro(const QString &S);
// Adds one to a text of decimal digits ("199" gives "200", "99" gives "100").
QString IncrementaDigitos(QString digitos);
// "hh:mm:ss" of a number of minutes (seconds cut); "-" in front for a negative input.
QString MinutosToHMS(double Minutos);
// The local time zone's current offset from UTC in whole hours, as a fraction of a day.
double FusoHorarioDias();
