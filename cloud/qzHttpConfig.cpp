/*
 * Reads the HTTP settings and hands them to the platform client through its static setters.
 */
#include "cloud/qzHttpConfig.h"

#include <QSslCertificate>

#include "base/qzDebugLog.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/HttpClient.h"

namespace {

// Falls back to def unless the trimmed text is a whole number above zero: "20" gives 20, while "",
// "abc", "0" and "-5" give def.
int seconds(const qz::SettingsFile &s, const QString &name, int def) {
    bool ok = false;
    const int v = s.value(name).trimmed().toInt(&ok);
    return ok && v > 0 ? v : def;
}

} // namespace

void TqzHttpConfig::Apply(const qz::SettingsFile &aSettings) {
    qz::net::HttpTimeouts t;
    t.connectMs = seconds(aSettings, QStringLiteral("HttpTempoConexao"), 15) * 1000;
    t.transferMs = seconds(aSettings, QStringLiteral("HttpTempoTransferencia"), 60) * 1000;
    qz::net::HttpClient::setTimeouts(t);

    const QString caFile = aSettings.value(QStringLiteral("HttpCertificadosCA")).trimmed();
    QList<QSslCertificate> extra;
    if (!caFile.isEmpty()) {
        extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (extra.isEmpty())
            LogDebugClass(QStringLiteral("TqzHttpConfig"),
                          QStringLiteral("Nenhum certificado lido de \"%1\"").arg(caFile));
    }
    // Called even when the list is empty, whether no file is set or none of its certificates could
    // be read; the latter is only logged.
    qz::net::HttpClient::setExtraCaCertificates(extra);
}
