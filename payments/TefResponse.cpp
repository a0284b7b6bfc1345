/*
 * Splits a response file into lines once and answers every later question by searching them.
 * Receipts are put together from numbered fields, each found through LeCampo, so the key check and
 * the length limit apply to them as well.
 */
#include "payments/TefResponse.h"

#include "platform/core/CodePage.h"

namespace qz::payments {
namespace {

constexpr int kTamChave = 7; // "fff-iii"
constexpr int kMaxValor = 100;

bool ehChave(const QString &aChave) {
    if (aChave.size() != kTamChave || aChave[3] != QLatin1Char('-')) return false;
    for (int i = 0; i < kTamChave; ++i)
        if (i != 3 && !aChave[i].isDigit()) return false;
    return true;
}

} // namespace

TefResponse TefResponse::fromBytes(const QByteArray &aBytes) {
    TefResponse r;
    QString text = TextFile::decode(aBytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.m_lines = text.split(QLatin1Char('\n'));
    // Blank lines at the end are dropped so that complete() finds the closing field in the last
    // line.
    while (!r.m_lines.isEmpty() && r.m_lines.last().trimmed().isEmpty())
        r.m_lines.removeLast();
    return r;
}

bool TefResponse::complete() const {
    return !m_lines.isEmpty() && m_lines.last().startsWith(QStringLiteral("999-999 ="));
}

QString TefResponse::LeCampo(const QString &aChave) const {
    // Keeps the first word, so "009-000 = " is reduced to its key.
    const QString chave = aChave.trimmed().section(QLatin1Char(' '), 0, 0);
    if (!ehChave(chave)) return {};
    // Only a line that begins with the key: a receipt line may carry "012-000" in its text.
    const QString inicio = chave + QStringLiteral(" =");
    for (const QString &l : m_lines)
        if (l.startsWith(inicio)) return l.mid(kTamChave + 3, kMaxValor);
    return {};
}

std::optional<qint64> TefResponse::numero(const QString &aChave) const {
    bool ok = false;
    const qint64 n = LeCampo(aChave).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString TefResponse::LeComprovante(const QString &aPrefixo, int aLinhas) const {
    QStringList linhas;
    for (int i = 1; i <= aLinhas; ++i) {
        QString v =
            LeCampo(aPrefixo + QLatin1Char('-') + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        // A missing line is added as an empty one, so the later lines keep their places in the
        // receipt.
        linhas << v.replace(QLatin1Char('"'), QLatin1Char(' '));
    }
    return linhas.join(QStringLiteral("\r\n"));
}

QString TefResponse::comprovante(const QString &aCampoQtd, const QString &aPrefixo) const {
    const std::optional<qint64> n = numero(aCampoQtd);
    // A receipt has at most one line per index the field numbering allows.
    if (!n || *n <= 0 || *n > 999) return {};
    return LeComprovante(aPrefixo, int(*n)).trimmed();
}

} // namespace qz::payments
