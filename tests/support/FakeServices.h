#pragma once
// Pointing the program's service-URL table at a local fake: "forceurl.ini" in a program folder sends every
// service key to the fake (each keeping its own path), and the settings send the setup service there too.
#include <QString>
#include <QStringList>

#include "platform/core/SettingsFile.h"

namespace qz::test {

// Writes programDir/forceurl.ini: one line per service key (baseUrl + the key's path), then extraLines.
void pointServicesAt(const QString &programDir, const QString &baseUrl, const QStringList &extraLines = {});

// Local settings with the setup service at baseUrl ("/v2/" is its path) and the given authenticity key.
qz::SettingsFile fakeServiceSettings(const QString &baseUrl, const QString &authKey);

// A setup-service reply: the lines, then "chave=" + the digest of the lines (each ended by CR LF) and the
// key, in lower case unless upperCase.
QByteArray signedUrlTable(const QStringList &lines, const QString &authKey, bool upperCase = false);

} // namespace qz::test
