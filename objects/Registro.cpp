/*
 * Answers the install location from the program folder through one shared instance.
 */
#include "objects/Registro.h"

#include "objects/PastaPrograma.h"

TRegistro &TRegistro::Get() {
    static TRegistro registro;
    return registro;
}

QString TRegistro::GetQelLocalDaInstalacao() const {
    return PastaPrograma();
}
