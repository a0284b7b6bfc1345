#include "platform/net/SecretMask.h"

#include <QRegularExpression>

namespace qz::net {

QString maskSecrets(const QString &text) {
    // A name is the run of name characters just before "="; its value runs to the next "&", line break or
    // blank.
    static const QRegularExpression item(
        QStringLiteral(
            "([A-Za-z0-9_.\\-\\[\\]]*(?:chave|secret|key|senha|token)[A-Za-z0-9_.\\-\\[\\]]*)=([^&\\r\\n "
            "]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(item, QStringLiteral("\\1=***"));
    return out;
}

} // namespace qz::net
