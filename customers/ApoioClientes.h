#pragma once
// What the customer screens share: the program's main data module and the current user's rights.
class TDados;

// The program's module; throws when no store is open.
TDados &DadosClientes();
// The current user holds the right (false while no module is logged in).
bool TemDireitoCliente(int aDireito);
// The current user is an administrator.
bool AdminCliente();
