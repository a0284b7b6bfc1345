/*
 * Sends GET requests, in a background thread or directly, whose parameters can be extended with a
 * one-time key and its digest. For that GetUrlChaveSeg calls GetChaveSeg, which comes back to
 * GetUrlChaveSeg with the flag off to fetch the key, and GeraSenhaSeg then digests it.
 */
#include "cloud/qzRequest.h"

#include <QCryptographicHash>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzMeuHttp.h"
#include "platform/core/CodePage.h"
#include "platform/net/SecretMask.h"

bool GetEmAndamento(const QString &aURL, const QString &aParams) {
    return ThttpThreadGet::EmAndamento(aURL, aParams);
}

bool IniciaGetThread(const QString &aURL, const QString &aParams, bool aAddChaveSeg,
                     ThttpThreadGet::TOnTerminate aOnTerminate, bool aSkipIfRunning, bool aRetryOnErro) {
    if (aSkipIfRunning && GetEmAndamento(aURL, aParams)) return false;
    ThttpThreadGet *thread = ThttpThreadGet::Create(aURL, aParams, aAddChaveSeg, aRetryOnErro);
    // Set before start, or the thread could end before its handler is in place.
    thread->OnTerminate = std::move(aOnTerminate);
    thread->start();
    return true;
}

QString GetUrlChaveSeg(const QString &aURL, const QString &aParams, bool aAddChaveSeg) {
    QString params = aParams;
    // Declared outside the try so that the handler can log the URL as far as it was built.
    QString url = aURL;
    try {
        if (aAddChaveSeg) {
            const QString chave = GetChaveSeg();
            const QString seg =
                QStringLiteral("chaveseg=") + chave + QStringLiteral("&senhaseg=") + GeraSenhaSeg(chave);
            params = params.isEmpty() ? seg : params + u'&' + seg;
        }
        if (!params.trimmed().isEmpty()) {
            // With a=1 to add, "x/y" becomes "x/y/?a=1" and "x/y?b=2" becomes "x/y?b=2&a=1".
            if (url.contains(u'?')) {
                url += u'&';
            } else {
                if (!url.endsWith(u'/')) url += u'/';
                url += u'?';
            }
            url += params;
        }
        TmeuHttp http;
        return http.Get(url);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("GetUrlChaveSeg - ") + qz::net::maskSecrets(url) + QStringLiteral(" - ") +
                 qz::net::maskSecrets(QString::fromUtf8(e.what())));
        return {};
    }
}

QString GetChaveSeg() {
    // The last argument must stay false: with true, fetching the key would ask for a key again
    // without end.
    return GetUrlChaveSeg(
        TqelUrls::Instance().Url(QStringLiteral("contas_obtemchaveseg"), QString(), true, true, true),
        QString(), false);
}

QString GeraSenhaSeg(const QString &aTexto) {
    const QByteArray bytes = qz::Win1252::encode(TqelUrls::Instance().ChaveAutenticidade() + aTexto);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}
