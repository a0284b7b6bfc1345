#include "payments/RegistraPagamentos.h"

// The card road's slots are filled as its screens land; the request and response files come first.
void RegistraPagamentos() {}
