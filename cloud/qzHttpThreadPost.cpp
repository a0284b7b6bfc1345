/*
 * Sends a multipart form from its own thread, with a limited number of attempts. run() counts
 * failures and spaces them out, Wait() sleeps in a way that can be interrupted, and the queued
 * finished handler reports through OnTerminate before the object, which owns the form, is deleted.
 */
#include "cloud/qzHttpThreadPost.h"

#include "base/qzDebugLog.h"
#include "cloud/qzMeuHttp.h"
#include "platform/net/SecretMask.h"

ThttpThreadPost::ThttpThreadPost(const QString &aUrl, std::unique_ptr<qz::net::MultipartStream> aMS,
                                 quint8 aMaxTries)
    : FUrl(aUrl), FMS(std::move(aMS)), FMaxTries(aMaxTries), FClock(TqzTickClock::System()) {
    QObject::connect(
        this, &QThread::finished, this,
        [this] {
            if (OnTerminate) OnTerminate(this);
            deleteLater();
        },
        Qt::QueuedConnection);
}

ThttpThreadPost *ThttpThreadPost::Create(const QString &aUrl, std::unique_ptr<qz::net::MultipartStream> aMS,
                                         quint8 aMaxTries) {
    return new ThttpThreadPost(aUrl, std::move(aMS), aMaxTries);
}

ThttpThreadPost::~ThttpThreadPost() {
    requestInterruption();
    wait();
}

void ThttpThreadPost::Wait(quint32 aMs) {
    // In short steps, so that a thread asked to stop does not sleep on.
    while (aMs > 0 && !isInterruptionRequested()) {
        // The last step takes what remains: 250 ms is slept as 100, 100 and 50.
        const quint32 step = std::min<quint32>(aMs, 100);
        FClock->Sleep(step);
        aMs -= step;
    }
}

void ThttpThreadPost::run() {
    FClock->Sleep(0);
    int count = 0;
    quint32 delay = 5000;
    quint64 due = 0;
    const QString url = qz::net::maskSecrets(FUrl);
    while (count < FMaxTries && !isInterruptionRequested()) {
        if (FClock->Ticks() >= due) {
            try {
                // Thrown inside the try, so a missing form counts as a failed attempt and its
                // message ends up in Res().
                if (!FMS) throw std::runtime_error("ThttpThreadPost sem formulário");
                // A previous attempt may have read part or all of the form; without the rewind a
                // retry would send only the rest.
                FMS->setPosition(0);
                TmeuHttp http;
                http.ContentType = QString::fromLatin1(FMS->contentType());
                FRes = http.Post(FUrl, FMS.get());
                LogDebug(QStringLiteral("ThttpThreadPost.Execute OK - Url: ") + url +
                         QStringLiteral(" - Resultado: ") + qz::net::maskSecrets(FRes));
                // Ends the loop after a success by using up the remaining attempts.
                count = FMaxTries;
            } catch (const std::exception &e) {
                FRes = QString::fromUtf8(e.what());
                LogDebug(QStringLiteral("ThtttpThreadPost.Execute Exception: - Url: ") + url +
                         QStringLiteral(" - ClassName: ") + DebugClassName(typeid(e)) +
                         QStringLiteral(" - Erro: ") + qz::net::maskSecrets(FRes));
                ++count;
                if (count < FMaxTries) {
                    // With FMaxTries at 3, the first failure sets a pause of 10 s and the second
                    // 20 s; the third ends the loop with no pause.
                    delay *= 2;
                    due = FClock->Ticks() + delay;
                }
            }
        }
        // The due time is checked only between these waits, so a retry can start up to about 5 s
        // after it.
        if (count < FMaxTries) Wait(5000);
    }
}
