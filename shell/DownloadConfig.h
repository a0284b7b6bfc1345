#pragma once
// Where the program's downloads come from and what they must match, all local settings: the download base per
// interface language, the extras base, the publisher's Ed25519 public key that every downloaded program must
// be signed with, and the browser runtime archive's size and SHA-256.
#include <QByteArray>
#include <QString>

class TDownloadConfig {
public:
    // Setting names in the local settings file.
    static inline const QString ChaveBaseEN = QStringLiteral("UrlBaseDownloadEN");
    static inline const QString ChaveBaseES = QStringLiteral("UrlBaseDownloadES");
    static inline const QString ChaveBasePT = QStringLiteral("UrlBaseDownloadPT");
    static inline const QString ChaveBaseExtras = QStringLiteral("UrlBaseExtras");
    static inline const QString ChavePublica = QStringLiteral("ChavePublicaDownload");
    static inline const QString ChaveTamanhoChromium = QStringLiteral("TamanhoChromium");
    static inline const QString ChaveSha256Chromium = QStringLiteral("Sha256Chromium");
    static constexpr qint64 TamanhoChromiumPadrao = 67926984;

    // The base of the interface language, ending with "/": English, Spanish, or the Portuguese site for
    // every other language.
    static QString UrlBaseDownload();
    // The Portuguese download site, ending with "/".
    static QString UrlBasePT();
    // The installers' folder: the Portuguese site + "extras/" unless set.
    static QString UrlBaseExtras();
    // The 32 raw bytes of the publisher key (base64 or hex in the settings); empty when unset or malformed.
    static QByteArray ChavePublicaEditor();
    static qint64 TamanhoChromium();
    // Lower-case hex; empty when unset.
    static QString Sha256Chromium();
};
