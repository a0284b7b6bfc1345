#pragma once
// The loyalty change control of one engine module: which customers' points the current database transaction
// changed, the check before its commit (no balance may newly fall below zero), and the customers who now
// reach the automatic award, handed to the award worker once the outermost commit is done.
#include <cstdint>
#include <vector>

#include "platform/core/Variant.h"

struct TFidMudanca {
    std::int32_t ID = 0;
    double PontosAntes = 0; // before the current database transaction
    double Pontos = 0;      // now
};

class TFidControl {
public:
    TFidControl() = default;
    TFidControl(const TFidControl &) = delete;
    TFidControl &operator=(const TFidControl &) = delete;

    // Forgets the change records; the award queue stays.
    void Clear() { FList.clear(); }
    // Customer aID now has aNew points. A first record keeps vOld (0 when Null) as the points before.
    void SaveChange(std::int32_t aID, const qz::Variant &vOld, double aNew);
    // False when a customer's points are below 0 and below what they were. Unless DisableAutoPremiar, and
    // while the store's automatic award is on, queues each customer at or above its threshold (less 0.0001)
    // once, and arms the award timer when the queue holds someone.
    bool CanCommit(bool DisableAutoPremiar);

    const std::vector<TFidMudanca> &Mudancas() const { return FList; }
    const std::vector<std::int32_t> &Premiar() const { return FPremiar; }
    bool TimerAtivo() const { return FTimerAtivo; }

    // The timer's tick, after the outermost commit: the queue goes to the award worker (TFidPremiador) and is
    // emptied; with no worker running it is dropped with a debug line.
    void DisparaTimer();
    // After a rollback nothing of the transaction's points stands: the queue and the timer are dropped.
    void DescartaPremios();

private:
    std::vector<TFidMudanca> FList;
    std::vector<std::int32_t> FPremiar;
    bool FTimerAtivo = false;
};
