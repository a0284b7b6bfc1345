/*
 * Reads the download settings from IniLocal() on each call, so an edited value counts from the
 * next call. Blank settings fall back to built-in defaults, and every base address leaves through
 * comBarra with its closing slash.
 */
#include "shell/DownloadConfig.h"

#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"

namespace {

QString comBarra(QString url) {
    url = url.trimmed();
    if (!url.isEmpty() && !url.endsWith(u'/')) url += u'/';
    return url;
}

QString base(const QString &chave, const QString &padrao) {
    const QString v = IniLocal().value(chave).trimmed();
    return comBarra(v.isEmpty() ? padrao : v);
}

} // namespace

QString TDownloadConfig::UrlBasePT() {
    return base(ChaveBasePT, QStringLiteral("https://baixar.qel.invalid/"));
}

QString TDownloadConfig::UrlBaseDownload() {
    const QString en = base(ChaveBaseEN, QStringLiteral("https://download.qel.invalid/"));
    if (TqzLang::Get().LinguaEN()) return en;
    // The Spanish default hangs from the English base, so overriding English moves Spanish too
    // unless it has its own setting.
    if (TqzLang::Get().LinguaES()) return base(ChaveBaseES, en + QStringLiteral("es/"));
    return UrlBasePT();
}

QString TDownloadConfig::UrlBaseExtras() {
    return base(ChaveBaseExtras, UrlBasePT() + QStringLiteral("extras/"));
}

QByteArray TDownloadConfig::ChavePublicaEditor() {
    const QByteArray texto = IniLocal().value(ChavePublica).trimmed().toLatin1();
    if (texto.isEmpty()) return {};
    QByteArray chave;
    // Length tells the encodings apart: 32 bytes take 64 hex digits but only 44 padded base64
    // characters.
    if (texto.size() == 64) {
        chave = QByteArray::fromHex(texto);
    } else {
        const auto lido = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
        if (lido) chave = lido.decoded;
    }
    return chave.size() == 32 ? chave : QByteArray();
}

qint64 TDownloadConfig::TamanhoChromium() {
    bool ok = false;
    const qint64 n = IniLocal().value(ChaveTamanhoChromium).trimmed().toLongLong(&ok);
    // Text that is not a number, zero and negatives all give the default size.
    return ok && n > 0 ? n : TamanhoChromiumPadrao;
}

QString TDownloadConfig::Sha256Chromium() {
    return IniLocal().value(ChaveSha256Chromium).trimmed().toLower();
}
