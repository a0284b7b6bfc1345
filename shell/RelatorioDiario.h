#pragma once
// The daily report that the program was opened: a thread that, once a second, sends the report when the
// store has an account and it was not yet sent today for that account. A failed report waits 30 s more after
// each failure, up to 600 s. The report goes to the service-URL key "contas_abriuadmin"; when that service is
// not configured (no address, or the built-in placeholder host) the thread ends quietly with one debug line.
#include <atomic>
#include <cstdint>
#include <functional>

#include <QDate>
#include <QMutex>
#include <QString>
#include <QThread>

// When to send: the state the thread keeps between rounds.
class TAgendaRelatorio {
public:
    static constexpr std::int64_t PassoMs = 30000;
    static constexpr std::int64_t MaximoMs = 600000;

    bool Devido(const QString &aConta, const QDate &aHoje, std::int64_t aAgoraMs) const;
    void Enviou(const QString &aConta, const QDate &aHoje);
    void Falhou(std::int64_t aAgoraMs);
    std::int64_t Espera() const { return FEspera; }
    std::int64_t Proxima() const { return FProxima; }

private:
    QString FConta;
    QDate FData;
    std::int64_t FProxima = 0;
    std::int64_t FEspera = 0;
};

// The account the thread reads, copied by the user-interface thread (the configuration object is not shared).
class TContaCompartilhada {
public:
    void Set(const QString &aConta);
    QString Get() const;

private:
    mutable QMutex FCS;
    QString FConta;
};

class TThread_AbriuAdmin : public QThread {
public:
    // Sends one report URL; raises on failure.
    using TEnvio = std::function<void(const QString &aUrl)>;

    // aEnvio empty: an HTTP GET through the HTTP layer.
    TThread_AbriuAdmin(const TContaCompartilhada &aConta, QString aVersao, TEnvio aEnvio = {},
                       QObject *parent = nullptr);
    ~TThread_AbriuAdmin() override; // asks the thread to stop and waits for it

    // Also cuts short a report on its way (the HTTP layer ends a request of a thread asked to stop).
    void Para() {
        FParar = true;
        requestInterruption();
    }
    // The report's address, or empty when the service is not configured.
    static QString UrlRelatorio(const QString &aConta, const QString &aVersao);
    int Enviados() const { return FEnviados; }

protected:
    void run() override;

private:
    const TContaCompartilhada &FConta;
    const QString FVersao;
    TEnvio FEnvio;
    std::atomic<bool> FParar{false};
    std::atomic<int> FEnviados{0};
};
