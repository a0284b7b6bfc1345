#pragma once
// An amount typed by a person: only digits and the separators count (so a minus sign is dropped), the
// locale's thousands separator is skipped and its decimal separator is the decimal point; unreadable text is
// 0.
#include <QChar>
#include <QString>

#include "platform/core/Currency.h"

qz::Currency LeValorDigitado(const QString &aTexto, QChar aDecimal, QChar aMilhar);
// The same with the program's number format.
qz::Currency LeValorDigitado(const QString &aTexto);
