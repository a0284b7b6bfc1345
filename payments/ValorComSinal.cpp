/*
 * Reads a signed amount by cutting off one leading minus, parsing the rest strictly and negating
 * the result, so "--5" is refused.
 */
#include "payments/ValorComSinal.h"

#include "sales/ValorDigitado.h"

std::optional<qz::Currency> LeValorComSinal(QString aTexto) {
    aTexto = aTexto.trimmed();
    const bool negativo = aTexto.startsWith(u'-');
    if (negativo) aTexto.remove(0, 1);
    // A sign anywhere else makes no amount.
    if (aTexto.contains(u'-')) return std::nullopt;
    const std::optional<qz::Currency> v = LeValorDigitadoEstrito(aTexto);
    if (!v) return v;
    return negativo ? -*v : *v;
}
