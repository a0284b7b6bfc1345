/*
 * Runs one GET on its own thread and repeats it with growing pauses while attempts raise
 * exceptions. Each object enters a shared, mutex-guarded list when constructed and leaves it when
 * destroyed, and EmAndamento() searches that list. When run() returns, the queued finished handler
 * calls OnTerminate and then schedules the deletion.
 */
#include "cloud/qzHttpThreadGet.h"

#include <mutex>

#include <QList>

#include "base/qzDebugLog.h"
#include "cloud/qzRequest.h"
#include "platform/core/StringList.h"

namespace {

// A reply that reports an error of the service.
class EErroServico : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::mutex &registryMutex() {
    static std::mutex m;
    return m;
}

// Holds plain pointers without owning them. Use it only with registryMutex() held; the entries
// stay valid because the destructor removes its own under the same lock.
QList<ThttpThreadGet *> &registry() {
    static QList<ThttpThreadGet *> list;
    return list;
}

} // namespace

ThttpThreadGet::ThttpThreadGet(const QString &aURL, const QString &aParams, bool aAddChaveSeg,
                               bool aRetryOnErro)
    : FUrl(aURL), FParams(aParams), FAddChaveSeg(aAddChaveSeg), FRetryOnErro(aRetryOnErro),
      FClock(TqzTickClock::System()) {
    {
        std::lock_guard lock(registryMutex());
        registry().append(this);
    }
    // Queued to the creating thread: the end handler runs there, then the thread is freed.
    QObject::connect(
        this, &QThread::finished, this,
        [this] {
            // Called before deleteLater(), so the handler can still read Res(); it must not keep
            // the pointer afterwards.
            if (OnTerminate) OnTerminate(this);
            deleteLater();
        },
        Qt::QueuedConnection);
}

ThttpThreadGet *ThttpThreadGet::Create(const QString &aURL, const QString &aParams, bool aAddChaveSeg,
                                       bool aRetryOnErro) {
    return new ThttpThreadGet(aURL, aParams, aAddChaveSeg, aRetryOnErro);
}

ThttpThreadGet::~ThttpThreadGet() {
    requestInterruption();
    // run() uses this object's fields, so it has to end before they are destroyed.
    wait();
    std::lock_guard lock(registryMutex());
    registry().removeAll(this);
}

bool ThttpThreadGet::EmAndamento(const QString &aURL, const QString &aParams) {
    std::lock_guard lock(registryMutex());
    for (const ThttpThreadGet *t : registry())
        if (t->FUrl.compare(aURL, Qt::CaseInsensitive) == 0 &&
            t->FParams.compare(aParams, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ThttpThreadGet::run() {
    quint32 delay = 5000;
    quint64 due = 0;
    bool done = false;
    while (!done && !isInterruptionRequested()) {
        if (FClock->Ticks() < due) {
            // Short sleeps instead of one long one let a stop request be noticed within about 100
            // ms during a pause.
            FClock->Sleep(100);
            continue;
        }
        try {
            FRes = GetUrlChaveSeg(FUrl, FParams, FAddChaveSeg);
            if (FRetryOnErro) {
                qz::StringList lines;
                lines.setText(FRes);
                const QString erro = lines.value(QStringLiteral("erro"));
                // A reply with no "erro" line or with "erro=0" is accepted; "erro=5" throws to
                // reach the retry path below, and FRes keeps that reply until another attempt
                // replaces it.
                if (!erro.isEmpty() && erro != QLatin1String("0"))
                    throw EErroServico((QStringLiteral("Erro: ") + erro).toStdString());
            }
            done = true;
        } catch (const std::exception &e) {
            // Doubled before use, so the starting 5000 gives a first pause of 10000 ms, then
            // 20000.
            delay *= 2;
            due = FClock->Ticks() + delay;
            LogDebug(QStringLiteral("ThttpThreadGet.Execute - Exception - ") + DebugClassName(typeid(e)) +
                     QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}
