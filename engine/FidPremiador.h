#pragma once
// The automatic loyalty award. One worker serves the whole host: a thread of its own with its own database
// connection and engine module, which, half a second after the last customers were handed to it, awards each
// in turn under the host's store-server lock (TDM::PremiaFidAuto).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"

class TDM;

// The credit change that one automatic award posts.
struct TPremioFidAuto {
    QString Func = QStringLiteral("_auto_");
    bool Adicionar = true;
    QString Obs = QStringLiteral("Prêmio Fidelidade");
    std::int32_t Cliente = 0;
    std::int32_t Caixa = 0;
    qz::Currency Valor;
    bool FidResgate = true;
    double FidPontos = 0;
};

class TFidPremiador {
public:
    // Runs one award inside the host's store-server lock; empty: the process-wide server lock
    // (TravaServidor).
    using TTrava = std::function<void(const std::function<void()> &)>;

    // Takes where the store is from `origem`; the worker connects on its own thread when it first has work.
    explicit TFidPremiador(const qz::db::Database &origem, TTrava trava = {}, int atrasoMs = 500);
    // Ends the award under way, if any, and stops.
    ~TFidPremiador();
    TFidPremiador(const TFidPremiador &) = delete;
    TFidPremiador &operator=(const TFidPremiador &) = delete;

    // Thread-safe. Each customer is queued once; the awards start atrasoMs after the last call.
    void Agenda(const std::vector<std::int32_t> &clientes);
    // Waits until the queue is empty and no award runs; false when ms pass first.
    bool AguardaOcioso(int ms);

    // The host's worker, the one that commits hand their queues to; nullptr: none.
    static TFidPremiador *Global();
    static TFidPremiador *SetGlobal(TFidPremiador *premiador);

private:
    void Executa();
    void Premia(std::int32_t cliente);

    qz::db::ConnectionInfo FInfo;
    qz::db::OpenOptions FOpcoes;
    const qz::db::Schema *FSchema;
    TTrava FTrava;
    int FAtrasoMs;

    std::mutex FMutex;
    std::condition_variable FSinal;
    std::vector<std::int32_t> FFila;
    std::chrono::steady_clock::time_point FQuando;
    bool FOcupado = false;
    bool FParar = false;

    std::unique_ptr<qz::db::Database> FDB; // worker thread only
    std::unique_ptr<TDM> FDM;              // worker thread only
    std::thread FThread;
};
