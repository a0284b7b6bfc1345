#include "fiscal/RegistraFiscal.h"

void RegistraFiscal() {}
