/*
 * Delivers change notifications to the one handler an object carries and makes sure the
 * destruction notice goes out a single time. A derived destructor calls NotificaDestruicao() while
 * its key can still be read; the base destructor repeats the call, which then does nothing.
 */
#include "objects/qzClasse.h"

#include "base/qzDebugLog.h"

TqzClasse::~TqzClasse() {
    // The derived part is gone here, so the key can no longer be asked for.
    NotificaDestruicao(QString());
}

void TqzClasse::Notificar(TTipoNotificacao TipoNot) {
    if (FProcNotificar) FProcNotificar(*this, TipoNot);
}

void TqzClasse::NotificaDestruicao() {
    QString chave;
    // The key is only used in the log text, so failing to read it leaves it empty and the notice
    // still goes out.
    try {
        chave = GetChave().toString();
    } catch (const std::exception &) {
    }
    NotificaDestruicao(chave);
}

void TqzClasse::NotificaDestruicao(const QString &chave) {
    if (FDestruicaoNotificada) return;
    // Set before the handler runs, so a handler that throws or leads back here does not cause a
    // second notice.
    FDestruicaoNotificada = true;
    try {
        Notificar(tnDestruicao);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("TqzClasse.Destroy - TipoClasse: %1 - Chave: %2 - Erro: %3")
                     .arg(FTipoClasse)
                     .arg(chave, QString::fromUtf8(e.what())));
    }
}
