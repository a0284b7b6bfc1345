/*
 * Runs openssl req once to write a fresh RSA key and its certificate as PEM files into the
 * caller's folder, then parses both files into a TlsIdentity. A failure at any step, from starting
 * the command to parsing its output, ends in std::runtime_error, so a returned identity has a
 * non-null certificate and key.
 */
#include "tests/support/TestCertificate.h"

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

namespace qz::test {

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
    return f.readAll();
}

} // namespace

TlsIdentity makeSelfSignedIdentity(const QString &folder, const QStringList &altNames,
                                   const QString &commonName) {
    // A fresh UUID per call keeps several identities in one folder apart. The files stay there;
    // removing them is left to the folder's owner.
    const QString stem = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128));
    const QString keyPath = stem + QStringLiteral(".key.pem");
    const QString certPath = stem + QStringLiteral(".cert.pem");
    QProcess openssl;
    // openssl reports errors on stderr; merging the channels lets readAll put that text in the
    // exception.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certPath, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + altNames.join(u','), QStringLiteral("-addext"),
                   QStringLiteral("basicConstraints=critical,CA:TRUE")});
    // waitForFinished is also false when the program could not start, so a missing openssl ends
    // here too.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw std::runtime_error("openssl req failed: " + openssl.readAll().toStdString());

    TlsIdentity id;
    id.certificate = QSslCertificate(readAll(certPath), QSsl::Pem);
    id.key = QSslKey(readAll(keyPath), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    // Qt's PEM constructors return null objects on bad input instead of throwing.
    if (id.certificate.isNull() || id.key.isNull())
        throw std::runtime_error("openssl wrote a certificate or key that cannot be read");
    return id;
}

} // namespace qz::test
