#pragma once
// The arguments of a request to start a new transaction, parked while a component installer runs, and the
// process-wide flag that tells the main data module to take it up again.
#include <atomic>
#include <cstdint>

class TqzProcesso {
public:
    // The one instance, made on first use and kept for the rest of the run.
    static TqzProcesso &Get();

    // Shared by every instance; the installer sets it from its own thread.
    static bool ProcessarEvento() { return FProcessarEvento.load(); }
    static void SetProcessarEvento(bool v) { FProcessarEvento.store(v); }

    std::int32_t TipoTran = 0;
    std::int32_t Cliente = 0;
    bool PagPend = false;
    // Loyalty redemption.
    bool idResgate = false;
    std::uint8_t Tamanho = 0;
    bool DFe = false;

private:
    static inline std::atomic<bool> FProcessarEvento{false};
};
