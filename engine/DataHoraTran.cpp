/*
 * Holds one date-time per thread, default-constructed until that thread sets it.
 */
#include "engine/DataHoraTran.h"

namespace {
thread_local qz::DateTime gDataHoraTran;
}

qz::DateTime DataHoraTran() {
    return gDataHoraTran;
}

void SetDataHoraTran(qz::DateTime aDataHora) {
    gDataHoraTran = aDataHora;
}
