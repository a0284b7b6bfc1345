#pragma once
// A self-signed certificate made at test time with the openssl command (fixed arguments, no shell), for local
// HTTPS fakes. The subject alternative names say which host names the certificate is good for.
#include <QString>
#include <QStringList>

#include "tests/support/FakeHttpServer.h"

namespace qz::test {

// altNames as openssl writes them: "DNS:localhost", "IP:127.0.0.1". Throws std::runtime_error when openssl
// fails.
TlsIdentity makeSelfSignedIdentity(const QString &folder, const QStringList &altNames,
                                   const QString &commonName = QStringLiteral("localhost"));

} // namespace qz::test
