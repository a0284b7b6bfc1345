// The store server away: the main data module waits for it and logs in again as the same user, so that the
// work on screen survives a restart of the server.
#include "base/qzDebugLog.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"
#include "shell/AvisoReconexao.h"
#include "shell/Dados.h"

namespace {

// Soon after the loss, then less often: a server down for long costs a line in the log now and then.
int intervaloMs(int aTentativas) {
    if (aTentativas <= 0) return 300;
    if (aTentativas < 5) return 1000;
    if (aTentativas < 20) return 2000;
    return 5000;
}

// One line for the first attempts and then one in twenty.
bool registra(int aTentativa) {
    return aTentativa <= 3 || aTentativa % 20 == 0;
}

} // namespace

void TDados::IniciaReconexao(const QString &aMotivo) {
    if (FEncerrado || FReconectando) return;
    FReconectando = true;
    FTentativas = 0;
    FTimer1.stop();
    LogDebugObjEx(
        this, QStringLiteral("Conexão com o servidor da loja perdida (%1): reconectando").arg(aMotivo), true);
    FNaTentativa = true;
    try {
        if (FCM->Ativo()) FCM->SetAtivo(false);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("IniciaReconexao CM"), e);
    }
    try {
        FServRem->SetAtivo(false);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("IniciaReconexao ServRem"), e);
    }
    FNaTentativa = false;
    FAviso = std::make_unique<TAvisoReconexao>();
    FAviso->Mostra(1);
    FReconexao.start(intervaloMs(0));
}

bool TDados::TentaReconectar() {
    if (!FReconectando) return true;
    if (FNaTentativa) return false;
    ++FTentativas;
    emit Reconectando(FTentativas);
    if (FAviso) FAviso->Mostra(FTentativas);
    bool ok = false;
    FNaTentativa = true;
    try {
        if (FServRem->Ativo()) FServRem->SetAtivo(false);
        // The user and password the login left on the client; the password is never written anywhere.
        FCM->SetAtivo(true);
        ok = FCM->Ativo();
    } catch (const std::exception &e) {
        if (registra(FTentativas))
            LogDebugObjEx(this, QStringLiteral("Reconexão - tentativa %1: %2").arg(FTentativas).arg(e.what()),
                          true);
    }
    FNaTentativa = false;
    if (!ok) {
        if (FReconectando) FReconexao.start(intervaloMs(FTentativas));
        return false;
    }
    FReconectando = false;
    FReconexao.stop();
    FAviso.reset();
    LogDebugObjEx(this,
                  QStringLiteral("Reconectado ao servidor da loja como %1 (tentativa %2)")
                      .arg(FCM->Username)
                      .arg(FTentativas),
                  true);
    try {
        CarregaUsuarios();
        RefreshCaixaAberto();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("TentaReconectar"), e);
    }
    FTimer1.start();
    emit Reconectado();
    return true;
}
