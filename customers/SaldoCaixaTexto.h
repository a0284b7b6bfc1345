#pragma once
// A cash balance as the cash dialogs show it (the store's decimals and separator, no symbol) and as a person
// types it back (the symbol allowed).
#include <optional>

#include <QString>

#include "platform/core/Currency.h"

QString SaldoCaixaTexto(qz::Currency aValor);
// Nothing for an unreadable text; an empty one is 0.
std::optional<qz::Currency> SaldoCaixaDigitado(const QString &aTexto);
