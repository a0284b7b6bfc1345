/*
 * Fetches campaign data as name=value lines and delivers it to a window handle from a background
 * thread. ObtemInfoCampanha() does the request and the parsing and turns failures into a null
 * result; the thread posts a message only for a non-null one.
 */
#include "cloud/qzInfoCampanha.h"

#include <QHash>
#include <QRegularExpression>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"

std::unique_ptr<TInfoCampanha> ObtemInfoCampanha() {
    try {
        const QString url =
            TqelUrls::Instance().Url(QStringLiteral("contas_obteminfocampanha"), {}, true, true, true);
        const QString resposta = TqzHttp::get(url);
        QHash<QString, QString> valores;
        for (const QString &linha : resposta.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            const qsizetype igual = linha.indexOf(u'=');
            // Skips lines with no "=" or with an empty name. Only the first "=" splits, so
            // "utmcct=a=b" gives the value "a=b".
            if (igual <= 0) continue;
            const QString nome = linha.left(igual);
            // The first of several lines with the same name wins.
            if (!valores.contains(nome)) valores.insert(nome, linha.mid(igual + 1));
        }
        // The reply must state "erro=0"; a missing line counts as failure too.
        if (valores.value(QStringLiteral("erro")) != QLatin1String("0")) return nullptr;
        auto ic = std::make_unique<TInfoCampanha>();
        ic->icCampanha = valores.value(QStringLiteral("campanha"));
        ic->icutmccn = valores.value(QStringLiteral("utmccn"));
        ic->icutmctr = valores.value(QStringLiteral("utmctr"));
        ic->icutmcct = valores.value(QStringLiteral("utmcct"));
        ic->icutmcmd = valores.value(QStringLiteral("utmcmd"));
        ic->icutmcsr = valores.value(QStringLiteral("utmcsr"));
        return ic;
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("ObtemInfoCampanha - E.Message: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

TThreadInfoCampanha::TThreadInfoCampanha(qz::ui::MessageHandle aHandle) : FHandle(aHandle) {
    // Connected before start() so that the end of a quick run is not missed. The object deletes
    // itself, so it must be created with new.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TThreadInfoCampanha::run() {
    // Ownership moves into the message. After a failure nothing is posted, so the receiver must
    // not depend on a message arriving.
    if (std::unique_ptr<TInfoCampanha> ic = ObtemInfoCampanha())
        qz::ui::MessageTarget::post(FHandle, wmInfoCampanha, 0, 0, std::move(ic));
}
