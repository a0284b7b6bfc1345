/*
 * Asks the LAN for store servers in rounds until one round gets an answer, then reduces the
 * announcements to distinct hosts. A query that raises is logged and counts as a round without
 * answer. The thread's interruption flag is looked at before each round and during the pauses.
 */
#include "objects/DescobertaLocal.h"

#include <QElapsedTimer>
#include <QThread>

#include "base/qzDebugLog.h"
#include "platform/net/DiscoveryClient.h"

namespace {

bool PararPedido() {
    QThread *t = QThread::currentThread();
    return t && t->isInterruptionRequested();
}

void Espera(qint64 aMs) {
    QElapsedTimer t;
    t.start();
    // Sleeps in short steps so that a stop request is noticed soon: 1200 ms becomes about 500, 500
    // and 200.
    while (!PararPedido() && t.elapsed() < aMs)
        QThread::msleep(ulong(qBound(qint64(1), aMs - t.elapsed(), qint64(TDescobertaLocal::PassoMs))));
}

} // namespace

TDescobertaLocal::TOpcoes::TOpcoes()
    : Destino(qz::net::DefaultDiscoveryBroadcast), Porta(qz::net::DefaultDiscoveryPort) {}

QStringList TDescobertaLocal::GetLocalServerNames(const TOpcoes &aOpcoes) {
    std::unique_lock busca(FBuscando, std::try_to_lock);
    if (!busca.owns_lock()) return {};
    const qz::net::DiscoveryClient cliente(aOpcoes.Destino, aOpcoes.Porta);
    QStringList anuncios;
    for (int k = 1; k <= aOpcoes.Tentativas && !PararPedido(); ++k) {
        try {
            anuncios = cliente.query(aOpcoes.EsperaMs);
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("GetLocalServerName Exception: ") + QString::fromUtf8(e.what()));
        }
        if (!anuncios.isEmpty()) break;
        LogDebug(QStringLiteral("GetLocalServerNames FAIL"));
        // With the defaults the pauses are 5, 10, 15 and 20 seconds; the last round has none, as
        // nothing follows it.
        if (k < aOpcoes.Tentativas) Espera(qint64(k) * aOpcoes.RecuoMs);
    }
    QStringList hosts;
    for (const QString &a : anuncios) {
        const QString h = qz::net::announcementHost(a);
        if (!hosts.contains(h, Qt::CaseInsensitive)) hosts << h;
    }
    if (!hosts.isEmpty())
        LogDebug(QStringLiteral("GetLocalServerNames OK - ") + hosts.join(QStringLiteral(", ")));
    return hosts;
}
