#pragma once
// Remote discovery: the maker's discovery service lists the store servers registered to the store's account.
// The client draws a key and the reply counts only when its first line is the key's MD5 digest in upper-case
// hexadecimal; the other lines are the hosts. The request itself is a slot the program fills from the cloud
// layer (the service-URL key "autoconninfo"), which sits above this one. One search runs at a time, and none
// within two minutes of a valid reply.
#include <functional>
#include <mutex>
#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDescobertaRemota {
public:
    // The reply body for the key; raises on any failure.
    using TBusca = std::function<QString(const QString &aChave)>;
    // A monotonic millisecond count.
    using TRelogio = std::function<qint64()>;

    static constexpr int ValidadeMs = 120000;
    static constexpr int IntervaloMs = 10000;
    static constexpr int PassoMs = 500;

    TDescobertaRemota();

    void SetBusca(TBusca aBusca);
    bool TemBusca() const;
    void SetRelogio(TRelogio aRelogio);
    // Between two attempts; IntervaloMs unless a test shortens it.
    void SetIntervalo(int aMs);

    // Blocks until a valid reply, on the calling thread: the hosts it lists. Empty when another search is
    // running, a valid reply came less than ValidadeMs ago, the slot is empty, or the thread is asked to
    // stop (QThread::requestInterruption), which ends a wait within PassoMs.
    QStringList GetRemoteServerNames();

    // 32 upper-case hexadecimal digits.
    static QString Digesto(const QString &aChave);
    // The hosts of a valid reply; nullopt when the reply is not valid for the key.
    static std::optional<QStringList> HostsDaResposta(const QString &aResposta, const QString &aChave);

private:
    std::mutex FBuscando;
    mutable std::mutex FDados;
    TBusca FBusca;
    TRelogio FRelogio;
    int FIntervalo = IntervaloMs;
    bool FTeveOk = false;
    qint64 FUltimoOk = 0;
};
