/*
 * Sends the forgotten-password request in three steps: a GET fetches a token, the digest of the
 * stored prefix followed by that token becomes the request key, and a form with the address and
 * user names is posted with key and token in the URL. The prefix is the state that callers share.
 * Apply replaces it and Prefixo copies it out, both under one mutex, so a request uses whichever
 * prefix is set when its key is built.
 */
#include "cloud/qzLumoApi.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/EqzHttp.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttpTransport.h"
#include "platform/core/CodePage.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/MultipartStream.h"
#include "platform/net/SecretMask.h"

namespace {

const QString kPrefixoPadrao =
    QStringLiteral("Qz.Lumo/prefixo-chave:7Hq2#Vd9@Lw4&Rk8*Tn3^Mb6!Zp1~Xc5_Gf0=Ys2+J");

// Held for each read and write of gPrefixo, since Apply may replace the string while another
// thread builds a key.
QMutex gPrefixoMutex;
QString gPrefixo = kPrefixoPadrao;

// One line per user, the name followed by the separator and nothing else.
QString LinhasSenhas(const QStringList &aUsuarios) {
    QStringList linhas;
    // For ana and rui the text is "ana{%SEP%}", a line break, "rui{%SEP%}", with no break at the
    // end; an empty list gives an empty text.
    for (const QString &u : aUsuarios)
        linhas << u + QStringLiteral("{%SEP%}");
    return linhas.join(QStringLiteral("\r\n"));
}

} // namespace

QString Sha256Hex(const QString &aTexto) {
    // The encoding is part of the result: "é" is one byte in this code page but two in UTF-8,
    // which would give another digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(qz::Win1252::encode(aTexto), QCryptographicHash::Sha256).toHex());
}

QString GetUrl(const QString &aURL) {
    try {
        return TqzHttpIndy().cmd(cmdGet, aURL, {}, {}, {});
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("GetUrl: ") + qz::net::maskSecrets(aURL) + QStringLiteral(" - Exception: ") +
                 QString::fromUtf8(e.what()));
        // A bare throw keeps the exception's own type for the caller's handlers.
        throw;
    }
}

bool lapi_Esqueceu_Senha(const QString &aEmail, const QStringList &aUsuarios) {
    const TqelUrls &urls = TqelUrls::Instance();
    const QString token = GetUrl(urls.Url(QStringLiteral("lapi_token"), {}, true, true, true));
    const QString chave = Sha256Hex(TqzLumoApiConfig::Prefixo() + token);

    qz::net::MultipartStream form;
    form.addFormField(QStringLiteral("tipo"), QStringLiteral("1"));
    form.addFormField(QStringLiteral("email"), aEmail);
    form.addFormField(QStringLiteral("senhas"), LinhasSenhas(aUsuarios));
    LogDebug(QStringLiteral("lapi_Esqueceu_Senha - aEmail: ") + aEmail);

    // The token is percent-encoded because a "+" or "&" in it would alter the query; the key is
    // hexadecimal and needs no encoding. The digest above is taken from the raw token.
    const QString url = urls.Url(QStringLiteral("lapi_employeepass"),
                                 QStringLiteral("key=") + chave + QStringLiteral("&token_lumo=") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(token)),
                                 true, true, true);
    // Checked before anything is posted. An empty or relative URL has no scheme and is refused
    // here too.
    if (QUrl(url).scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0) {
        LogDebug(QStringLiteral("lapi_Esqueceu_Senha - endereço sem https, pedido não enviado"));
        return false;
    }
    try {
        const QString resposta =
            TqzHttpIndy().cmdStream(cmdPost, url, &form, QString::fromLatin1(form.contentType()), {});
        LogDebug(QStringLiteral("qzLumoApi.PostUrl: ") + resposta);
        return true;
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("qzLumoApi.PostUrl - Exception: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TqzLumoApiConfig::Apply(const qz::SettingsFile &aSettings) {
    const QString p = aSettings.value(QStringLiteral("lapi_prefixo"));
    QMutexLocker lock(&gPrefixoMutex);
    // An empty value brings the built-in prefix back, even after an earlier Apply had set another.
    gPrefixo = p.isEmpty() ? kPrefixoPadrao : p;
}

QString TqzLumoApiConfig::Prefixo() {
    QMutexLocker lock(&gPrefixoMutex);
    return gPrefixo;
}
