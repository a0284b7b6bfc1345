#include "purchases/RegistraCompras.h"

void RegistraCompras() {}
