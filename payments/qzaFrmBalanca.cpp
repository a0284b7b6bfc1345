/*
 * Reads one weight from the serial scale. LePeso applies the terminal's settings, opens the port
 * and asks for a reading; the scale object reports through OnLePeso, which lands in BalancaLePeso.
 * That handler either raises a message for an error code or stores the weight in FPeso and sets
 * FLido, which LePeso checks afterwards.
 */
#include "payments/qzaFrmBalanca.h"

#include "base/qzDebugLog.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "printing/ModelosBalanca.h"
#include "printing/qzaConfigRecibo.h"

namespace {
constexpr int TempoLeituraMs = 2000;
const QString MsgTempoEsgotado = QStringLiteral("Tempo de leitura esgotado! Tente novamente.");
} // namespace

qz::Currency TfrmBalanca::pegaPeso() {
    TfrmBalanca frm(gRecibo());
    const qz::Currency peso = frm.LePeso();
    // For this model the value is multiplied by ten: a reading of 0.1234 becomes 1.234.
    if (gRecibo().BalModelo() == ModeloBalanca::Toledo2090) return (peso * 10).rounded(4);
    return peso;
}

TfrmBalanca::TfrmBalanca(const TqzConfigRecibo &aOpcoes) : FOpcoes(aOpcoes) {
    // The handler captures this, so the object must stay at the same address for as long as
    // Balanca can report.
    Balanca.OnLePeso = [this](qz::Currency p) { BalancaLePeso(p); };
}

QString TfrmBalanca::DispositivoPorta(const QString &aPorta) {
    const QString porta = aPorta.trimmed();
    const QString disp = IniLocal().value(porta).trimmed();
    if (disp.isEmpty())
        throw EVeltrin(
            QStringLiteral("A porta serial %1 da balança não está associada a um dispositivo deste "
                           "computador: informe-o na configuração local \"%1\" (por exemplo "
                           "%1=/dev/ttyUSB0).")
                .arg(porta));
    return disp;
}

qz::Currency TfrmBalanca::LePeso() {
    // The settings below are applied with the port closed, so a port left active by an earlier
    // reading is shut first.
    if (Balanca.Ativo()) Balanca.Desativar();
    Balanca.Modelo = FOpcoes.BalModelo();
    Balanca.Device.flowControl = FOpcoes.BalHandShake();
    Balanca.Device.parity = FOpcoes.BalParity();
    Balanca.Device.stopBits = FOpcoes.BalStop();
    Balanca.Device.dataBits = FOpcoes.BalDataBits();
    Balanca.Device.baudRate = FOpcoes.BalBaud();
    Balanca.Porta = DispositivoPorta(FOpcoes.BalPorta());
    Balanca.Ativar();
    Balanca.MonitorarBalanca = true;
    // Cleared before the request, because the event sets it; otherwise an earlier weight could
    // pass for a new one.
    FLido = false;
    Balanca.LePeso(TempoLeituraMs);
    Balanca.Desativar();
    // A reading that never raised its event is no weight.
    if (!FLido) throw EVeltrin(MsgTempoEsgotado);
    return FPeso;
}

void TfrmBalanca::BalancaLePeso(qz::Currency aPeso) {
    // Integer division truncates toward zero, as the codes are read.
    const std::int64_t codigo = aPeso.raw() / qz::Currency::Scale;
    const char *mensagem = nullptr;
    if (codigo == TBalancaSerial::Sobrepeso)
        mensagem = "Sobrepeso!";
    else if (codigo == TBalancaSerial::TempoEsgotado)
        mensagem = "Tempo de leitura esgotado! Tente novamente.";
    else if (codigo == TBalancaSerial::PesoNegativo)
        mensagem = "Peso Negativo!";
    else if (codigo == TBalancaSerial::PesoInstavel)
        mensagem = "Peso Instável!";
    if (mensagem) {
        Balanca.Desativar();
        LogDebug(QStringLiteral("TfrmBalanca.LePeso - ") + QString::fromUtf8(mensagem));
        throw EVeltrin(QString::fromUtf8(mensagem));
    }
    FPeso = aPeso.rounded(4);
    FLido = true;
}
