#pragma once
// The fiscal document status codes of a transaction (field StatusNFE of Tran) that the lists show, with the
// description each carries there.
#include <QString>

enum StatusNFECodigo : int {
    snfGerarNF = 1,
    snfTransmitindo = 2,
    snfContingencia = 20,
    snfConsultando = 30,
    snfRejeitada = 50,
    snfAprovada = 100,
    snfAprovadaContingencia = 101,
};

// "Gerar NF", "Transmitindo", ...; empty for a code the lists do not show (0: no document).
inline QString DescricaoStatusNFE(int aStatus) {
    switch (aStatus) {
    case snfGerarNF:
        return QStringLiteral("Gerar NF");
    case snfTransmitindo:
        return QStringLiteral("Transmitindo");
    case snfContingencia:
        return QString::fromUtf8("Em contingência");
    case snfConsultando:
        return QStringLiteral("Consultando");
    case snfRejeitada:
        return QStringLiteral("Rejeitada");
    case snfAprovada:
        return QStringLiteral("Aprovada");
    case snfAprovadaContingencia:
        return QString::fromUtf8("Aprovada em contingência");
    default:
        return {};
    }
}
