#pragma once
// The sales list's check before a receipt, order or PDF: the document type's receipt options must be usable
// (print on and its template found); an administrator may set them on the spot, anyone else is told to ask.
#include <cstdint>

// True when the options of aTipo (a TipoDocRecibo) are usable, possibly after the administrator edited its
// option page. aParaSemPagina: a cancelled option page ends the check with false at once.
bool ConfereRecibo(std::uint8_t aTipo, bool aParaSemPagina);

// The options container of the sales list, "Opções para Vendas", with the pages this store uses.
void EditaOpcoesVendas();
