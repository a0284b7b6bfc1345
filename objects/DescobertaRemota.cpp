/*
 * Asks an installed request slot for the list of store servers and repeats until a reply passes
 * the digest check or the thread is interrupted. The reply must open with the digest of the key
 * sent, so an error page or a reply to another key is ignored. FBuscando is held for a whole
 * search to keep a second one out, while FDados guards the slot, the clock, the interval and the
 * last good reply for short moments.
 */
#include "objects/DescobertaRemota.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include "base/qzDebugLog.h"
#include "platform/net/DiscoveryProtocol.h"

namespace {

bool PararPedidoRemoto() {
    QThread *t = QThread::currentThread();
    return t && t->isInterruptionRequested();
}

// Counts from the first call, so early values are close to 0; FTeveOk is what tells a first reply
// from none.
qint64 TickSistema() {
    static const QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

} // namespace

TDescobertaRemota::TDescobertaRemota() : FRelogio(TickSistema) {}

void TDescobertaRemota::SetBusca(TBusca aBusca) {
    std::lock_guard lock(FDados);
    FBusca = std::move(aBusca);
}

bool TDescobertaRemota::TemBusca() const {
    std::lock_guard lock(FDados);
    return bool(FBusca);
}

void TDescobertaRemota::SetRelogio(TRelogio aRelogio) {
    std::lock_guard lock(FDados);
    // The clock is called without a test for empty, so an empty one brings the default back.
    FRelogio = aRelogio ? std::move(aRelogio) : TRelogio(TickSistema);
}

void TDescobertaRemota::SetIntervalo(int aMs) {
    std::lock_guard lock(FDados);
    FIntervalo = qMax(0, aMs);
}

QString TDescobertaRemota::Digesto(const QString &aChave) {
    return QString::fromLatin1(
        QCryptographicHash::hash(aChave.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

std::optional<QStringList> TDescobertaRemota::HostsDaResposta(const QString &aResposta,
                                                              const QString &aChave) {
    QStringList linhas = aResposta.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Case matters: the service writes the digest in upper case.
    if (aResposta.isEmpty() || linhas.first() != Digesto(aChave)) return std::nullopt;
    linhas.removeFirst();
    // A valid reply may list no hosts. The result is then an empty list and not nullopt, so the
    // search ends and the two-minute rest starts.
    QStringList hosts;
    for (const QString &l : linhas) {
        const QString h = l.trimmed();
        if (qz::net::isValidHostText(h) && !hosts.contains(h, Qt::CaseInsensitive)) hosts << h;
    }
    return hosts;
}

QStringList TDescobertaRemota::GetRemoteServerNames() {
    std::unique_lock busca(FBuscando, std::try_to_lock);
    if (!busca.owns_lock()) return {};
    TBusca pedido;
    int intervalo = 0;
    {
        std::lock_guard lock(FDados);
        // The clock runs with FDados held, so it must not call back into this object's setters.
        if (FTeveOk && FRelogio() - FUltimoOk < ValidadeMs) return {};
        // Working on a copy lets the slow request run without the lock, so SetBusca need not wait
        // for it.
        pedido = FBusca;
        intervalo = FIntervalo;
    }
    if (!pedido) {
        LogDebug(QStringLiteral("GetRemoteServerNames - serviço de descoberta remota não instalado"));
        return {};
    }
    // A number from 0 to 999998, without leading zeros; one key serves every attempt of this
    // search.
    const QString chave = QString::number(QRandomGenerator::global()->bounded(999999));
    while (!PararPedidoRemoto()) {
        try {
            if (const auto hosts = HostsDaResposta(pedido(chave), chave)) {
                {
                    std::lock_guard lock(FDados);
                    FTeveOk = true;
                    FUltimoOk = FRelogio();
                }
                LogDebug(QStringLiteral("GetRemoteServerNames - OK - ") + hosts->join(QStringLiteral(", ")));
                return *hosts;
            }
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("GetRemoteServerNames - Exception: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            LogDebug(QStringLiteral("GetRemoteServerNames - Exception: desconhecida"));
        }
        QElapsedTimer espera;
        espera.start();
        while (!PararPedidoRemoto() && espera.elapsed() < intervalo)
            QThread::msleep(ulong(qBound(qint64(1), intervalo - espera.elapsed(), qint64(PassoMs))));
    }
    return {};
}
