/*
 * Runs a member test on the main data module, turning standard exceptions into false.
 */
#include "sales/SwitchDados.h"

#include <exception>

#include "shell/Dados.h"

bool SwitchDadosLigado(bool (TDados::*aTeste)()) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return false;
    try {
        return (d->*aTeste)();
    } catch (const std::exception &) {
        return false;
    }
}
