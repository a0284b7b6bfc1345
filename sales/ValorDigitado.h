#pragma once
// An amount typed by a person: only digits and the separators count (so a minus sign is dropped), the
// format's thousands separator parts groups of three digits of the whole part and its decimal separator is
// the decimal point. Separators that do not fit the format ("60.00,0", two decimal separators, the other
// format's separator) make the text unreadable, never an amount a hundred times another.
#include <optional>

#include <QChar>
#include <QString>

#include "platform/core/Currency.h"

// The amount, or nothing for an unreadable text; an empty text is 0.
std::optional<qz::Currency> LeValorDigitadoEstrito(const QString &aTexto, QChar aDecimal, QChar aMilhar);
// The same with the program's number format.
std::optional<qz::Currency> LeValorDigitadoEstrito(const QString &aTexto);
// The amount, 0 for an unreadable text.
qz::Currency LeValorDigitado(const QString &aTexto, QChar aDecimal, QChar aMilhar);
qz::Currency LeValorDigitado(const QString &aTexto);
// The message that refuses an unreadable text, with an example in the program's format.
QString MsgValorIlegivel(const QString &aTexto);
