/*
 * Turns a password into a storable text and checks a password against such a text. Both directions
 * go through deriva(), so they share the digest, the UTF-8 encoding and the key length, while the
 * check takes salt and iteration count from the stored text.
 */
#include "engine/SenhaHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kIteracoes = 120000;
constexpr int kTamSal = 16;
constexpr int kTamHash = 32;
const QString kPrefixo = QStringLiteral("pbkdf2_sha256");

QByteArray deriva(const QString &senha, const QByteArray &sal, int iteracoes) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, senha.toUtf8(), sal, iteracoes,
                                              kTamHash);
}

bool iguais(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size()) return false;
    unsigned char dif = 0;
    // The differences are gathered over the full length with no early exit.
    for (qsizetype i = 0; i < a.size(); ++i)
        dif |= static_cast<unsigned char>(a[i] ^ b[i]);
    return dif == 0;
}

} // namespace

QString GeraHashSenha(const QString &Senha) {
    if (Senha.isEmpty()) return QString();
    QByteArray sal(kTamSal, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 16 bytes are 4 words. The salt size must stay a multiple
    // of 4, or its last bytes would remain uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sal.data()), kTamSal / 4);
    // Base64 never contains '$', so the text splits back into exactly four parts.
    return QStringList{kPrefixo, QString::number(kIteracoes), QString::fromLatin1(sal.toBase64()),
                       QString::fromLatin1(deriva(Senha, sal, kIteracoes).toBase64())}
        .join(QLatin1Char('$'));
}

bool ConfereSenha(const QString &Senha, const QString &Armazenado) {
    if (Armazenado.isEmpty()) return Senha.isEmpty();
    const QStringList partes = Armazenado.split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != kPrefixo) return false;
    bool ok = false;
    const int iteracoes = partes[1].toInt(&ok);
    // The count is read back so that a later, higher count still checks old hashes; absurd counts are
    // refused.
    if (!ok || iteracoes < 1 || iteracoes > 10000000) return false;
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray hash = QByteArray::fromBase64(partes[3].toLatin1());
    // Decoding skips invalid characters by default, so damaged base64 can show up as a wrong
    // length.
    if (sal.size() < 8 || hash.size() != kTamHash) return false;
    return iguais(deriva(Senha, sal, iteracoes), hash);
}
