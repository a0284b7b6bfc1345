/*
 * Checks a file on disk in one of two ways: a detached Ed25519 signature over the whole content,
 * which is read into memory for OpenSSL, or an expected length and SHA-256, for which the file is
 * streamed. Malformed input, read errors and mismatches all give false, with no cause reported.
 */
#include "shell/VerificaDownload.h"

#include <cctype>
#include <memory>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

namespace {

// A program to start is small enough to be read whole; a larger file is refused.
constexpr qint64 LimiteAssinado = 512ll * 1024 * 1024;

QByteArray assinaturaBruta(const QByteArray &aAssinatura) {
    // Raw bytes are told from text by length alone: 64 bytes make 88 base64 characters, so the two
    // forms can't be confused.
    if (aAssinatura.size() == 64) return aAssinatura;
    const auto lido =
        QByteArray::fromBase64Encoding(aAssinatura.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return lido && lido.decoded.size() == 64 ? lido.decoded : QByteArray();
}

} // namespace

bool TVerificaDownload::AssinaturaValida(const QString &aArquivo, const QByteArray &aAssinatura,
                                         const QByteArray &aChave) {
    const QByteArray assinatura = assinaturaBruta(aAssinatura);
    if (assinatura.isEmpty() || aChave.size() != 32) return false;
    QFile f(aArquivo);
    if (f.size() > LimiteAssinado || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray dados = f.readAll();
    if (dados.size() != f.size()) return false;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(aChave.constData()), 32),
        &EVP_PKEY_free);
    if (!chave) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named and the whole message goes into one
    // call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                            size_t(assinatura.size()),
                            reinterpret_cast<const unsigned char *>(dados.constData()),
                            size_t(dados.size())) == 1;
}

bool TVerificaDownload::ConfereArquivo(const QString &aArquivo, qint64 aTamanho, const QString &aSha256) {
    const QByteArray hex = aSha256.trimmed().toLatin1();
    // fromHex skips characters that aren't hex digits, so without this loop 64 digits with stray
    // letters among them would still decode to 32 bytes.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const QByteArray esperado = QByteArray::fromHex(hex);
    if (esperado.size() != 32 || QFileInfo(aArquivo).size() != aTamanho) return false;
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The end position catches a file whose length changed after the size test.
    if (!hash.addData(&f) || f.pos() != aTamanho) return false;
    return hash.result() == esperado;
}
