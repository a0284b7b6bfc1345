/*
 * Runs automatic awards on a thread of its own, with its own database connection. Agenda adds
 * customers to a queue and sets the time before which the worker will not start; Executa waits
 * that out and passes them one by one to Premia. FMutex guards the queue, the due time and the
 * flags, and FSinal wakes both the worker and whoever waits in AguardaOcioso.
 */
#include "engine/FidPremiador.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/qzClientes.h"

namespace {

std::atomic<TFidPremiador *> gPremiador{nullptr};

} // namespace

TFidPremiador *TFidPremiador::Global() {
    return gPremiador.load();
}

TFidPremiador *TFidPremiador::SetGlobal(TFidPremiador *premiador) {
    // Returns the previous worker and deletes nothing, so ownership stays with the callers.
    return gPremiador.exchange(premiador);
}

TFidPremiador::TFidPremiador(const qz::db::Database &origem, TTrava trava, int atrasoMs)
    : FInfo(origem.info()), FOpcoes(origem.options()), FSchema(origem.schema()), FTrava(std::move(trava)),
      FAtrasoMs(atrasoMs) {
    FThread = std::thread([this] { Executa(); });
}

TFidPremiador::~TFidPremiador() {
    TFidPremiador *eu = this;
    // Clears the global pointer only if it still points here, leaving a successor in place.
    gPremiador.compare_exchange_strong(eu, nullptr);
    {
        std::lock_guard lock(FMutex);
        FParar = true;
    }
    FSinal.notify_all();
    if (FThread.joinable()) FThread.join();
}

void TFidPremiador::Agenda(const std::vector<std::int32_t> &clientes) {
    if (clientes.empty()) return;
    {
        std::lock_guard lock(FMutex);
        for (std::int32_t c : clientes)
            if (std::find(FFila.begin(), FFila.end(), c) == FFila.end()) FFila.push_back(c);
        // Each hand-off pushes the due time forward for the whole queue.
        FQuando = std::chrono::steady_clock::now() + std::chrono::milliseconds(FAtrasoMs);
    }
    FSinal.notify_all();
}

bool TFidPremiador::AguardaOcioso(int ms) {
    std::unique_lock lock(FMutex);
    return FSinal.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return FFila.empty() && !FOcupado; });
}

void TFidPremiador::Executa() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FSinal.wait(lock, [this] { return FParar || !FFila.empty(); });
        if (FParar) break;
        // Half a second after the last hand-off, so that a burst of posts is served in one pass.
        while (!FParar && std::chrono::steady_clock::now() < FQuando)
            FSinal.wait_until(lock, FQuando);
        if (FParar) break;
        while (!FFila.empty() && !FParar) {
            const std::int32_t cliente = FFila.front();
            FOcupado = true;
            // Released during the award, so that Agenda can add customers without waiting for the
            // database.
            lock.unlock();
            Premia(cliente);
            lock.lock();
            FOcupado = false;
            // Searched again because the queue may have grown while unlocked, which invalidates
            // older iterators.
            const auto it = std::find(FFila.begin(), FFila.end(), cliente);
            if (it != FFila.end()) FFila.erase(it);
        }
        FSinal.notify_all();
    }
    lock.unlock();
    FDM.reset();
    FDB.reset();
}

void TFidPremiador::Premia(std::int32_t cliente) {
    try {
        // Opened on first use, and so on the worker's thread. FDM is set only after Open succeeds,
        // so a failure is retried from the start.
        if (!FDM) {
            FDB = qz::db::Database::open(FInfo, FOpcoes);
            if (FSchema) FDB->setSchema(FSchema);
            auto dm = std::make_unique<TDM>(*FDB);
            dm->Open(false);
            FDM = std::move(dm);
        }
        // A lock function given by the creator wraps the award; without one, the server's lock is
        // held.
        if (FTrava) {
            FTrava([&] { FDM->PremiaFidAuto(cliente); });
        } else {
            std::lock_guard trava(TravaServidor());
            FDM->PremiaFidAuto(cliente);
        }
    } catch (const std::exception &e) {
        // A lost connection is opened again at the next award.
        LogException(nullptr, QStringLiteral("TFidPremiador.Premia %1").arg(cliente), e);
        // The module goes first, since it was built on the connection.
        FDM.reset();
        FDB.reset();
    }
}
