#pragma once
// The access rights test. A user's Direitos text holds lines "<number>=<value>" separated by CR LF: "S" or
// "T" grants the right, any other value denies it, and a right without a line takes its default (see
// CatalogoDireitos.h). Values and names compare exactly in the text; in a text list names ignore case.
#include <QString>

#include "platform/core/StringList.h"

class TqzUsuario;

// The value after "<Nome>=" on the first line that starts exactly so, up to the end of that line; empty when
// no line does.
QString ValorLinhaTexto(const QString &Texto, const QString &Nome);
bool TemDireito(const QString &Direitos, int Direito);
bool TemDireitoSL(const qz::StringList &Lista, int Direito);
// An administrator has every right; anyone else the rights of the text. The screens and the store server ask
// this same test.
bool PermitidoUsuario(const TqzUsuario &Usuario, int Direito);
