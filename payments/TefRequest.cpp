/*
 * Collects numbered fields as text lines, in the order they are added, and writes them as one
 * request file. It also turns money into the digits such a field carries.
 */
#include "payments/TefRequest.h"

#include <QDir>
#include <QSaveFile>

#include "objects/qzErros.h"
#include "platform/core/CodePage.h"

namespace qz::payments {

void TefRequest::add(int aCampo, int aIndice, const QString &aValor) {
    // Field 9 with index 0 gives the key "009-000 = ".
    const QString chave =
        QStringLiteral("%1-%2 = ").arg(aCampo, 3, 10, QLatin1Char('0')).arg(aIndice, 3, 10, QLatin1Char('0'));
    m_lines << (chave + aValor.trimmed()).trimmed();
}

QByteArray TefRequest::bytes() const {
    QString text;
    for (const QString &l : m_lines)
        text += l + QStringLiteral("\r\n");
    return Win1252::encode(text);
}

void TefRequest::saveIn(const QString &aPasta) const {
    const QString caminho = QDir(aPasta).filePath(fileName());
    // An uncommitted save file removes its temporary copy, so the TEF client's folder keeps nothing
    // half-written.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw EVeltrin(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
    const QByteArray dados = bytes();
    if (f.write(dados) != dados.size() || !f.commit())
        throw EVeltrin(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
}

QString TefRequest::centavos(Currency aValor) {
    // Refused first because a negative remainder would also defeat the rounding below.
    if (aValor.raw() < 0) throw EVeltrin(QStringLiteral("Valor negativo não pode ser enviado ao TEF."));
    constexpr std::int64_t porCentavo = Currency::Scale / 100;
    std::int64_t c = aValor.raw() / porCentavo;
    const std::int64_t resto = aValor.raw() % porCentavo;
    // With a Scale of 10000, raw 12350 is 123 cents and exactly half, and 123 is odd, so it
    // becomes 124; raw 12450 stays at 124.
    if (resto * 2 > porCentavo || (resto * 2 == porCentavo && (c % 2) != 0)) ++c;
    // Five cents go out as "005".
    return QString::number(c).rightJustified(3, QLatin1Char('0'));
}

} // namespace qz::payments
