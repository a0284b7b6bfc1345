#pragma once
// Reading delimited text files (the IBPT table, the NCM and product imports): one field at a time off the
// line, and number fields written with a comma or a point.
#include <QString>

#include "platform/core/Currency.h"

// Takes the next field off aLinha (which loses it and its delimiter): a field in double quotes may hold the
// delimiter and doubled quotes; the result is trimmed, its non-breaking spaces made blanks.
QString ProxCampo(QString &aLinha, QChar aDelim);
// The first "," read as the decimal point, independent of the locale; 0 for an empty text or one that is
// not wholly a number, brought to four decimals.
qz::Currency CampoToCurr(const QString &S);
// Only "0" to "9", "," and ".".
QString SoNumeroVirgulaPonto(const QString &S);
// Every U+00A0 as a blank.
QString TrocaNbsp(const QString &S);
