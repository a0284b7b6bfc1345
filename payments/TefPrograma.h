#pragma once
// The program's TEF module: the store's database, the "TranTef" folder beside the program and the
// identification texts of this PC's settings.
#include <memory>

#include "payments/qzDmTEF.h"

// The texts of 716-000 to 738-000 from the local settings, each defaulting to its built-in value.
TefIdentificacao TefIdentificacaoLocal();

// A new module for one request or reading; throws when the store is not open.
std::unique_ptr<TdmTEF> NovoTdmTEF();
