/*
 * Points a program's service table at a local fake and builds the signed reply of its setup
 * service. The URL file is written anew on each call, in Windows-1252 with CR LF line ends. The
 * table's signature is an MD5 over its lines followed by the key, so the key itself does not
 * appear in the reply.
 */
#include "tests/support/FakeServices.h"

#include <stdexcept>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "cloud/qelUrlsDefaults.h"
#include "platform/core/CodePage.h"

namespace qz::test {

void pointServicesAt(const QString &programDir, const QString &baseUrl, const QStringList &extraLines) {
    QStringList lines;
    for (const auto &k : TqelUrlsDefaults::ServiceKeys()) {
        QString path = k.Path;
        // "v2/" becomes "/v2/", since baseUrl ends without a slash; an empty path leaves baseUrl
        // alone.
        if (!path.isEmpty() && !path.startsWith(u'/')) path.prepend(u'/');
        lines.append(k.Nome + u'=' + baseUrl + path);
    }
    lines.append(extraLines);
    QFile f(QDir(programDir).filePath(QStringLiteral("forceurl.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write forceurl.ini");
    f.write(qz::Win1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

qz::SettingsFile fakeServiceSettings(const QString &baseUrl, const QString &authKey) {
    qz::SettingsFile s;
    s.setValue(QStringLiteral("urlbase_setup"), baseUrl);
    s.setValue(QStringLiteral("ChaveAutenticidade"), authKey);
    return s;
}

QByteArray signedUrlTable(const QStringList &lines, const QString &authKey, bool upperCase) {
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    // Hashed as Windows-1252 although the reply goes out as UTF-8; the "chave=" line is not part
    // of the hash.
    QByteArray digest =
        QCryptographicHash::hash(qz::Win1252::encode(text + authKey), QCryptographicHash::Md5).toHex();
    if (upperCase) digest = digest.toUpper();
    return (text + QStringLiteral("chave=") + QString::fromLatin1(digest) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace qz::test
