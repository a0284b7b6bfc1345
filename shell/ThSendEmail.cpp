#include "shell/ThSendEmail.h"

#include "base/qzDebugLog.h"

TThSendEmail::TThSendEmail(TEnvio aEnvio, QString aEmail, QStringList aUsuarios, QObject *parent)
    : QThread(parent), FEnvio(std::move(aEnvio)), FEmail(std::move(aEmail)), FUsuarios(std::move(aUsuarios)) {
}

TThSendEmail::~TThSendEmail() {
    // A request still under way is asked to stop (the HTTP layer aborts at once) and awaited.
    requestInterruption();
    wait();
}

void TThSendEmail::run() {
    LogDebug(QStringLiteral("TThSendEmail - aEmail: ") + FEmail);
    if (!FEnvio) {
        LogDebug(QStringLiteral("TThSendEmail - o envio de senha por e-mail não está instalado"));
        return;
    }
    try {
        FEnviou = FEnvio(FEmail, FUsuarios);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("Execute"), e);
    } catch (...) {
        LogDebug(QStringLiteral("TThSendEmail - Exception"));
    }
}
