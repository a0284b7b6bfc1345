/*
 * Keeps one static module per type, filled and read through the same reference.
 */
#include "printing/ModulosDoc.h"

#include <array>

TModuloDoc &ModuloDoc(std::uint8_t aTipo) {
    static std::array<TModuloDoc, 8> modulos;
    static TModuloDoc nenhum;
    if (aTipo < modulos.size()) return modulos[aTipo];
    // Cleared on each call, so nothing written to it earlier remains.
    nenhum = {};
    return nenhum;
}
