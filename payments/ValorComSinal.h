#pragma once
// An amount typed by a person that may be negative: a leading minus sign is read apart from the amount, which
// follows the program's number format (LeValorDigitadoEstrito).
#include <optional>

#include <QString>

#include "platform/core/Currency.h"

// Nothing for an unreadable text; an empty text is 0.
std::optional<qz::Currency> LeValorComSinal(QString aTexto);
