#pragma once
// The checks a downloaded file passes before it is run or unpacked: a detached Ed25519 signature by the
// publisher's key, or an expected size and SHA-256 digest.
#include <QByteArray>
#include <QString>

class TVerificaDownload {
public:
    // aAssinatura: the 64 signature bytes, or their base64 text; aChave: the 32 raw public-key bytes. False
    // for any malformed input, an unreadable file or a signature that does not match.
    static bool AssinaturaValida(const QString &aArquivo, const QByteArray &aAssinatura,
                                 const QByteArray &aChave);
    // aSha256: hex, any case; an empty one never matches.
    static bool ConfereArquivo(const QString &aArquivo, qint64 aTamanho, const QString &aSha256);
};
