/*
 * Points the ImportaDuplicatas slot of GanchosGravaME2 at this subsystem's own function.
 */
#include "fiscal/RegistraFiscal.h"

#include "fiscal/ImportaDuplicatas.h"
#include "sales/GravaME2.h"

void RegistraFiscal() {
    GanchosGravaME2().ImportaDuplicatas = &ImportaDuplicatas;
}
