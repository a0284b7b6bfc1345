/*
 * Checks the two exchange folders before use and reduces outside text to characters that can stand
 * in a file name.
 */
#include "payments/TefFolders.h"

#include <QDir>
#include <QFileInfo>

#include "objects/qzErros.h"

namespace qz::payments {

void verificaPastasTef(const QString &aArqReq, const QString &aArqResp) {
    const QString req = aArqReq.trimmed(), resp = aArqResp.trimmed();
    if (req.isEmpty() || resp.isEmpty())
        throw EVeltrin(QStringLiteral("Informe as pastas de requisição e de resposta do TEF."));
    const QFileInfo fReq(req), fResp(resp);
    if (!fReq.isDir()) throw EVeltrin(QStringLiteral("A pasta de requisição do TEF não existe: ") + req);
    if (!fResp.isDir()) throw EVeltrin(QStringLiteral("A pasta de resposta do TEF não existe: ") + resp);
    // canonicalFilePath resolves links and "..", so two spellings of one folder compare equal. It
    // is empty for a missing path, which is why both folders are checked for existence first.
    if (fReq.canonicalFilePath().compare(fResp.canonicalFilePath(), Qt::CaseInsensitive) == 0)
        throw EVeltrin(QStringLiteral("As pastas de requisição e de resposta do TEF devem ser diferentes."));
}

QString nomeSeguro(const QString &aTexto) {
    constexpr int kMax = 40;
    QString r;
    for (QChar c : aTexto) {
        // The limit counts kept characters, not those read: "a/b.c" becomes "abc". The result can
        // be shorter after the trim, or empty when nothing qualifies.
        if (r.size() == kMax) break;
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
                        c == QLatin1Char('_') || c == QLatin1Char('-');
        if (ok) r += c;
    }
    return r.trimmed();
}

} // namespace qz::payments
