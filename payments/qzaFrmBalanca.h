#pragma once
// One weight from the counter's serial scale, with this terminal's scale settings: the port (COM1 … COM10,
// each standing for the device the local setting of that name gives), the model and the line settings.
#include <QString>

#include "payments/BalancaSerial.h"
#include "platform/core/Currency.h"

class TqzConfigRecibo;

class TfrmBalanca {
public:
    // Reads one weight (4 decimals; model "Toledo2090" ×10). A scale code, no answer within 2000 ms or a
    // port that does not open raises its message; the port is closed on every path.
    static qz::Currency pegaPeso();

    explicit TfrmBalanca(const TqzConfigRecibo &aOpcoes);
    qz::Currency LePeso();

    // The device a port name of the options stands for on this computer.
    static QString DispositivoPorta(const QString &aPorta);

    TBalancaSerial Balanca;

private:
    void BalancaLePeso(qz::Currency aPeso);

    const TqzConfigRecibo &FOpcoes;
    qz::Currency FPeso;
    bool FLido = false;
};
