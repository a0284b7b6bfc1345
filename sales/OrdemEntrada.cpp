/*
 * Keeps the start-with-quantity choice in the local settings as "0"; any other value reads as
 * false.
 */
#include "sales/OrdemEntrada.h"

#include "objects/qzLocalIni.h"

namespace OrdemEntrada {

bool ComecarPorQtd() {
    return IniLocal().value(ChaveComecarPorProd) == QLatin1String("0");
}

void SetComecarPorQtd(bool aQtd) {
    IniLocal().setValue(ChaveComecarPorProd, aQtd ? QStringLiteral("0") : QStringLiteral("1"));
}

} // namespace OrdemEntrada
