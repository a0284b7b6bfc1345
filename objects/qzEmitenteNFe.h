#pragma once
// The issuer of an NF-e as its XML gives it, so that supplier screens can take it without the fiscal reader.
#include <QString>

#include "objects/qzEndereco.h"

struct TqzEmitenteNFe {
    // Digits as the document writes them.
    QString CNPJ;
    QString IE;
    QString xNome;
    QString fone;
    TqzEndereco Endereco;
};
