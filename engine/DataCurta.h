#pragma once
// The short date of the small files beside the program ("cest.ini", "Tabelaibpt.ini", the IBPT table):
// written dd/mm/yyyy, as a Brazilian shop's system writes it, and read in that form or as yyyy-mm-dd.
#include <QString>

#include "platform/core/DateTime.h"

// A zero DateTime when the text is neither form.
qz::DateTime LeDataCurta(const QString &aTexto);
QString TextoDataCurta(qz::DateTime aData);
