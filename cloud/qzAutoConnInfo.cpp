/*
 * Builds the "autoconninfo" request and plugs it into the remote search as a plain function, so
 * that the lower layer needs no knowledge of HTTP or of the URL table.
 */
#include "cloud/qzAutoConnInfo.h"

#include <QUrl>

#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"
#include "objects/DescobertaRemota.h"

QString AutoConnInfo(const QString &aChave) {
    const QString url = TqelUrls::Instance().Url(
        QStringLiteral("autoconninfo"),
        QStringLiteral("chave=") + QString::fromLatin1(QUrl::toPercentEncoding(aChave)), true, true, true);
    return TqzHttp::get(url);
}

void InstalaAutoConnInfo(TDescobertaRemota &aRemota) {
    aRemota.SetBusca(AutoConnInfo);
}
