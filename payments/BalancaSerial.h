#pragma once
// The serial scale at the counter: the model and line settings, activation, and one reading at a time.
//
// Protocol (the Toledo family: models 1 "Filizola", 2 "Toledo" and "Elgin", 3 "Toledo2090"): the program
// sends ENQ (05h); the scale answers STX (02h), five characters and ETX (03h). Five digits are the weight
// in thousandths (kg for the Toledo scales; "01234" is 1,234; model 3 counts in units ten times larger, which
// the caller scales). Five "I" mean an unstable weight, five "N" a negative one and five "S" overweight.
// Bytes outside a frame, a frame of another length or with other characters are no reading: the wait goes
// on until the time-out. Any other model is refused at activation with a message naming it.
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/device/SerialLine.h"

class TBalancaSerial {
public:
    // The codes a reading gives in place of a weight.
    static constexpr int PesoInstavel = -1;
    static constexpr int PesoNegativo = -2;
    static constexpr int TempoEsgotado = -9;
    static constexpr int Sobrepeso = -10;

    TBalancaSerial();
    ~TBalancaSerial();
    TBalancaSerial(const TBalancaSerial &) = delete;
    TBalancaSerial &operator=(const TBalancaSerial &) = delete;

    int Modelo = 0;
    // The device of the port (a path under /dev).
    QString Porta;
    qz::device::SerialSettings Device;
    // Readings raise OnLePeso only while monitoring.
    bool MonitorarBalanca = false;
    // Raised with UltimoPesoLido after each reading, the time-out included.
    std::function<void(qz::Currency aPeso)> OnLePeso;

    // Opens the port with the settings; a model without a protocol, or a port that does not open, throws.
    void Ativar();
    void Desativar();
    bool Ativo() const { return bool(FLinha); }
    // Asks for one weight and waits at most aTimeoutMs for a valid answer; UltimoPesoLido is the weight or
    // one of the codes above (TempoEsgotado when none came).
    void LePeso(int aTimeoutMs);
    qz::Currency UltimoPesoLido() const { return FUltimoPeso; }

    // Whether the model has a protocol here.
    static bool ModeloSuportado(int aModelo);
    // The weight or code of one frame's five characters; empty for characters that are no reading.
    static std::optional<qz::Currency> LeQuadro(const QByteArray &aCorpo);

private:
    std::unique_ptr<qz::device::SerialLine> FLinha;
    qz::Currency FUltimoPeso;
};
